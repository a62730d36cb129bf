#pragma once
// The ZELMOR_KEYER setting: "winkeyer:DEVICE", "cwdaemon:HOST[:PORT]" or
// "rig". Unset or empty: the key and PTT lines of the design.
#include <string>

namespace zelmor {

enum class KeyerKind { kLines, kWinKeyer, kCwdaemon, kRig };

constexpr int kCwdaemonDefaultPort = 6789;

struct KeyerSetting {
  KeyerKind kind = KeyerKind::kLines;
  std::string device;  // WinKeyer
  std::string host;    // cwdaemon
  int port = kCwdaemonDefaultPort;
  std::string text;     // "ZELMOR_KEYER=<value>"
  std::string problem;  // why the value is refused, or ""
};

// A refused value keeps its kind where one is recognisable, so the panel
// still names what the operator asked for; otherwise it is kLines with the
// problem set.
KeyerSetting ParseKeyerSetting(const char* value);
// "WK", "CWD", "RIG"; "" for the lines.
std::string KeyerKindName(KeyerKind kind);

}  // namespace zelmor
