#pragma once
// The keying trace file. Each line is formatted on the stack and written
// with one write(2) on an O_APPEND descriptor: lines of several threads never
// mix, nothing waits in a buffer when the program dies, and the calls are
// async-signal-safe, so the emergency release can trace too.
#include <memory>
#include <string>

#include "lib/console/keying.h"

namespace zelmor {

// A trace appending to `path`, timed from now; a silent one when the file
// cannot be opened (the trace is a diagnostic, never a reason to stop).
std::unique_ptr<KeyingTrace> OpenKeyingTraceFile(const std::string& path);
// A trace that writes nothing.
std::unique_ptr<KeyingTrace> MakeSilentTrace();

}  // namespace zelmor
