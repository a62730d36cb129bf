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
// cannot be opened (the trace is a diagnostic, never a reason to stop), with
// the errno in `err` when given. Opening never waits: a FIFO without a
// reader is a file that cannot be opened (ENXIO).
std::unique_ptr<KeyingTrace> OpenKeyingTraceFile(const std::string& path, int* err = nullptr);
// The trace named by ZELMOR_TRACE, as OpenKeyingTrace(); a named file that
// cannot be opened also puts the line that tells the operator so in
// `problem`.
std::unique_ptr<KeyingTrace> OpenKeyingTrace(std::string& problem);
// A trace that writes nothing.
std::unique_ptr<KeyingTrace> MakeSilentTrace();

}  // namespace zelmor
