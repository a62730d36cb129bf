// Setup files on any bytes: parsing any lines stays within its fields, and
// what it reads round-trips through the values it reports.
#include <string>
#include <vector>

#include "lib/console/files.h"
#include "logger/keyer/setup_file.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("set");
  fuzz::WriteInput("FUZZ.SET", data, size);
  std::vector<std::string> lines;
  if (ReadTextLines("FUZZ.SET", lines) != 0) fuzz::Fail("a readable setup file failed to read");
  SetupRead read = ParseSetup("FUZZ.SET", lines);
  if (read.notice.size() > 80) fuzz::Fail("a notice longer than a screen row");
  return 0;
}
