#include "logger/keyer/keyer_setting.h"

#include <string_view>

namespace zelmor {
namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// "HOST" or "HOST:PORT"; a bracketed IPv6 address keeps its colons.
void ReadHostAndPort(std::string_view rest, KeyerSetting& s) {
  std::string_view host = rest, port;
  if (StartsWith(rest, "[")) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      s.problem = "no ] after the address";
      return;
    }
    host = rest.substr(1, close - 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        s.problem = "text after the address";
        return;
      }
      port = after.substr(1);
      if (port.empty()) port = "?";
    }
  } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (port.empty()) port = "?";
  }
  if (host.empty()) {
    s.problem = "no host";
    return;
  }
  s.host = std::string(host);
  if (port.empty()) return;
  long n = 0;
  for (char c : port) {
    if (c < '0' || c > '9' || n > 65535) {
      s.problem = "the port is not 1..65535";
      return;
    }
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 65535) {
    s.problem = "the port is not 1..65535";
    return;
  }
  s.port = static_cast<int>(n);
}

}  // namespace

KeyerSetting ParseKeyerSetting(const char* value) {
  KeyerSetting s;
  if (value == nullptr || *value == '\0') return s;
  const std::string_view v = value;
  s.text = "ZELMOR_KEYER=" + std::string(v);
  if (StartsWith(v, "winkeyer:")) {
    s.kind = KeyerKind::kWinKeyer;
    s.device = std::string(v.substr(9));
    if (s.device.empty()) s.problem = "no device after winkeyer:";
  } else if (StartsWith(v, "cwdaemon:")) {
    s.kind = KeyerKind::kCwdaemon;
    ReadHostAndPort(v.substr(9), s);
  } else if (v == "rig") {
    s.kind = KeyerKind::kRig;
  } else {
    s.problem = "not winkeyer:, cwdaemon: or rig";
  }
  return s;
}

std::string KeyerKindName(KeyerKind kind) {
  switch (kind) {
    case KeyerKind::kWinKeyer: return "WK";
    case KeyerKind::kCwdaemon: return "CWD";
    case KeyerKind::kRig: return "RIG";
    case KeyerKind::kLines: break;
  }
  return "";
}

}  // namespace zelmor
