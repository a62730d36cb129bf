#pragma once
// The shared log on a NATS JetStream server or cluster: one stream per
// contest (file storage, created by the first position that finds it
// missing), one subject per position.
#include <memory>
#include <string>
#include <vector>

#include "logger/net/shared_log.h"

namespace zelmor {

std::unique_ptr<SharedLog> MakeJetStreamLog(std::vector<std::string> servers, std::string contest);

}  // namespace zelmor
