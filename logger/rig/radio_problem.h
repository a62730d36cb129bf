#pragma once
// Why a radio did not answer, in words an operator can act on: where it was
// looked for and what is wrong there ("rigctld 127.0.0.1:4532: connection
// refused", "/dev/ttyUSB0: no such file or directory"). Hamlib's own words
// ("IO error") are kept only when the place itself can be reached.
#include <string>

#include "logger/rig/rig_setting.h"

namespace zelmor {

// "" when a TCP connection to host:port opens within waitMs, else why not.
std::string TcpConnectProblem(const std::string& host, int port, int waitMs);

// The reason for a failed command of the setting's radio, which Hamlib gave
// as hamlibReason.
std::string RadioProblem(const RigSetting& setting, const std::string& hamlibReason);

}  // namespace zelmor
