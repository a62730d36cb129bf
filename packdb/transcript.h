#pragma once
// The screen as plain text. The terminal's alternate screen goes away when
// the program ends, and with it the summary the operator ran the program
// for; printing the screen afterwards keeps it in the terminal, as the box
// stayed on screen above the prompt on the machine the program comes from.
#include <string>

#include "lib/console/screen.h"

namespace zelmor::packdb {

// Rows 1 to the last one with text, as UTF-8 lines without trailing blanks.
std::string ScreenTranscript(const Screen& screen);

// The box's text below its title (help, messages, summary) as plain UTF-8
// lines without the frame or rule lines: what packdb prints when it runs
// without a terminal.
std::string PlainMessages(const Screen& screen);

}  // namespace zelmor::packdb
