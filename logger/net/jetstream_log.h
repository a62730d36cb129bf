#pragma once
// The shared log on a NATS JetStream server or cluster: one stream per
// contest (file storage, created by the first position that finds it
// missing), one subject per position. The NATS client library (`soname`)
// is loaded at the first Open; while it cannot be, Open says why.
#include <memory>
#include <string>
#include <vector>

#include "logger/net/shared_log.h"

namespace zelmor {

constexpr const char* kNatsSoname = "libnats.so.3.4";

std::unique_ptr<SharedLog> MakeJetStreamLog(std::vector<std::string> servers, std::string contest,
                                            const char* soname = kNatsSoname);

}  // namespace zelmor
