#pragma once
// Shared by the fuzz targets: each reader under test takes its bytes from a
// file of the current directory, so every target works in its own scratch
// directory (on tmpfs when there is one: the loaders flush to disk).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmor::fuzz {

// Moves into the target's scratch directory on the first call.
void EnterScratchDir(std::string_view target);
// Replaces `name` in the scratch directory with the bytes.
void WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size);
// Ends the run with a message when a property of the reader does not hold:
// libFuzzer keeps the input that did it.
[[noreturn]] void Fail(std::string_view what);

}  // namespace zelmor::fuzz

// The entry point every target defines (libFuzzer's, or the replay driver's).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
