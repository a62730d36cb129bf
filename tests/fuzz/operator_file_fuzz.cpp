// Operator files (.USR) on any bytes, together with a log record of any
// bytes: reading the file, showing it, and every size and font of label
// and preview built from both stay within their fields.
#include <cstring>
#include <string>

#include "lib/console/clock.h"
#include "lib/console/scripted_console.h"
#include "qslprint/label_layout.h"
#include "qslprint/operator_file.h"
#include "qslprint/qsl_program.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;
using namespace zelmor::qsl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDir("usr");
  // The first record's worth of bytes is a QSO as a log holds it, the rest
  // the operator file.
  QsoRecord qso;
  std::size_t recordBytes = std::min(size, sizeof(QsoRecord));
  std::memcpy(&qso, data, recordBytes);
  fuzz::WriteInput("FUZZ.USR", data + recordBytes, size - recordBytes);

  FixedClock clock;
  ScriptedConsole console(clock);
  QslProgram p(console);
  p.operatorFileName = "FUZZ.USR";
  ReadOperatorFile(p);
  ShowOperatorData(p);
  for (int labelSize = 0; labelSize <= 5; ++labelSize) {
    for (int font : {kFontStandard, kFontCondensed}) {
      p.settings.size = labelSize;
      p.settings.font = font;
      p.settings.rows = 5 + ((size > 0 ? data[0] : 0) % 16 + labelSize) % 16;  // 5..20
      LabelFileEntry(qso, p.op, p.settings);
      int leading = 0, trailing = 0;
      PreviewBody(qso, p.op, p.settings, leading, trailing);
    }
  }
  return 0;
}
