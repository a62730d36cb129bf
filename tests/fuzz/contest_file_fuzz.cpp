// The contest file reader on any bytes: a file it accepts is written back
// as text that reads to the same data.
#include "lib/console/port_table.h"
#include "logger/core/contest_file.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("par");
  fuzz::WriteInput("FUZZ.PAR", data, size);
  PortTable ports;
  ports.com[0] = kVirtualPort;
  ports.lpt[0] = kVirtualPort;
  ContestData first;
  if (!ReadContestFile("FUZZ.PAR", ports, first).Ok()) return 0;
  const std::string text = ContestFileText(first);
  fuzz::WriteInput("FUZZ.PAR", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  ContestData second;
  if (!ReadContestFile("FUZZ.PAR", ports, second).Ok()) fuzz::Fail("a written contest file is refused");
  if (ContestFileText(second) != text) fuzz::Fail("a written contest file reads differently");
  return 0;
}
