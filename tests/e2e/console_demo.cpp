// A small full-screen program on the terminal console, for the end-to-end
// tests: it draws frames, code-page-437 characters and every colour, and it
// leaves in each of the ways a program can (signal, run-time error, crash).
//
//   console_demo draw DUMPFILE   draw the demo screen, write its screen memory
//                                to DUMPFILE, then read keys until 'q'
//   console_demo wait            enter the console and wait for keys for ever
//   console_demo runtime-error   enter the console, then fail a file operation
//   console_demo crash           enter the console, then die of SIGSEGV
//   console_demo stuck           key a virtual port (traced to ZELMOR_TRACE)
//                                with the ticks running, then never read
//                                keys again: a main thread that cannot act
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/console/fatal.h"
#include "lib/console/keying.h"
#include "lib/console/screen.h"
#include "lib/console/terminal_console.h"

namespace {

using zelmor::Screen;

void DrawDemo(Screen& s) {
  s.SetTextAttr(0x07);
  s.ClrScr();
  s.WriteAttrRun(1, 1, ' ', 80, 0x1F);
  s.WriteAttr(2, 1, "ZELMOR console demo", 0x1E);

  // All 256 characters of the code page, 32 to a row.
  for (int b = 0; b < 256; ++b)
    s.WriteAttrRun(2 + b % 32, 3 + b / 32, static_cast<std::uint8_t>(b), 1, 0x07);

  // Every foreground on every background, steady and blinking.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const auto attr = static_cast<std::uint8_t>(bg << 4 | fg);
      s.WriteAttrRun(2 + fg, 12 + bg, static_cast<std::uint8_t>('A' + fg), 1, attr);
      s.WriteAttrRun(20 + fg, 12 + bg, static_cast<std::uint8_t>('a' + fg), 1, static_cast<std::uint8_t>(attr | 0x80));
    }
  }

  // Shades and blocks, Greek and German letters, an accented letter.
  const std::string sample = "\xB0\xB1\xB2\xDB \xE0 \xE1 \xA2 \xE3\xE4\xEA";
  s.WriteAttr(2, 21, sample, 0x0E);
  s.WriteAttr(2, 22, "Blinking:", 0x07);
  s.WriteAttr(12, 22, "ATTENTION", 0xCF);

  // A double frame with a title, text written inside it through the window.
  s.SetWindow(40, 3, 78, 10);
  s.FrameWindow(zelmor::kDoubleFrame, " Double ", 0x1F, 0x1E);
  s.SetTextAttr(0x1F);
  s.ClrScr();
  s.Write("Inside the double frame: \xE0\xE1 \xA2\r\n");
  s.SetTextAttr(0x1A);
  s.Write("\xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xC5 \xCE \xB3 \xBA");
  s.GrowWindow();

  // A single frame inside a window of its own.
  s.SetWindow(40, 12, 78, 20);
  s.FrameWindow(zelmor::kSingleFrame, "Single", 0x2E, 0x2F);
  s.SetTextAttr(0x2F);
  s.ClrScr();
  s.Write("\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB");
  s.GrowWindow();

  s.SetWindow(1, 1, 80, 25);
  s.WriteAttrRun(1, 25, 0xC4, 80, 0x08);
  s.SetTextAttr(0x07);
  s.GotoXY(20, 23);
}

bool DumpScreen(const Screen& s, const std::string& path) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(s.Memory().data(), 1, s.Memory().size(), f) == s.Memory().size();
  if (std::fclose(f) != 0 || !ok) return false;
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  zelmor::SetProgramName(slash ? slash + 1 : argv[0]);
  const std::string mode = argc > 1 ? argv[1] : "";
  zelmor::SystemClock clock;

  if (mode == "draw" && argc > 2) {
    zelmor::TerminalConsole console(clock);
    DrawDemo(console.screen());
    if (!DumpScreen(console.screen(), argv[2])) zelmor::RunTimeError(argv[2], "write", errno);
    while (console.ReadKey() != 'q') {
    }
    return 0;
  }
  if (mode == "wait" || mode == "runtime-error" || mode == "crash") {
    zelmor::TerminalConsole console(clock);
    console.screen().WriteAttr(1, 1, "READY", 0x1E);
    console.Present();
    if (mode == "runtime-error") zelmor::RunTimeError("DEMO.LOG", "write", ENOSPC);
    if (mode == "crash") ::raise(SIGSEGV);
    for (;;) console.ReadKey();
  }
  if (mode == "stuck") {
    auto trace = zelmor::OpenKeyingTrace();
    zelmor::TerminalConsole console(clock);
    auto port = zelmor::OpenKeyingRegister(zelmor::PortKind::kSerial, "virtual", *trace);
    auto ticker = zelmor::MakeTicker();
    ticker->Start([] {});
    port->Write(0x03);  // key and PTT down
    console.screen().WriteAttr(1, 1, "READY", 0x1E);
    console.Present();
    for (;;) ::pause();
  }
  std::fprintf(stderr, "usage: %s draw DUMPFILE | wait | runtime-error | crash | stuck\n", argv[0]);
  return 2;
}
