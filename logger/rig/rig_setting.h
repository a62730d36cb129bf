#pragma once
// The ZELMOR_RIG setting: which radio the logger follows, if any.
//   hamlib:MODEL:DEVICE[:BAUD]   a radio opened directly through Hamlib
//   rigctld:HOST[:PORT]          a running rigctld (Hamlib's network model)
#include <optional>
#include <string>
#include <string_view>

namespace zelmor {

constexpr const char* kRigSettingName = "ZELMOR_RIG";
constexpr int kRigctldDefaultPort = 4532;

struct RigSetting {
  enum class Kind { kDirect, kRigctld };
  Kind kind = Kind::kDirect;
  int model = 0;        // Hamlib model number (direct)
  std::string device;   // serial device (direct)
  int baud = 0;         // 0: the model's default (direct)
  std::string host;     // rigctld's host
  int port = kRigctldDefaultPort;
};

struct ParsedRigSetting {
  std::optional<RigSetting> rig;  // nothing: no rig (unset, empty or refused)
  std::string error;              // why a non-empty value was refused
};

ParsedRigSetting ParseRigSetting(std::string_view text);

}  // namespace zelmor
