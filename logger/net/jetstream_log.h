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

struct JetStreamConfig {
  std::vector<std::string> servers;  // nats:// or tls:// URLs, a user and password in them or not
  std::string contest;
  std::string station;    // this position's name, claimed at every Open
  std::string credsFile;  // a NATS credentials file, or empty
  std::string caFile;     // certificates that vouch for a TLS server; empty: the system's
};

std::unique_ptr<SharedLog> MakeJetStreamLog(JetStreamConfig config, const char* soname = kNatsSoname);

}  // namespace zelmor
