/*
 * Lists the current directory's .LOG and .USR files for the pickers and reads, asks for or saves
 * the operator's call, TX, ANT and name into p.op. SelectOperator is the entry point: with no .USR
 * files, and also on Esc or NEW FILE, it falls to EnterOperatorData. EnterOperatorData loads the
 * typed file when it exists and otherwise asks the four lines and offers to save them as CR/LF
 * lines. Both paths then end in ShowOperatorData, which redraws the data inside the main screen's
 * USER'S INFO box. A failed read or write ends the whole run through FileFailure.
 */
#include "qslprint/operator_file.h"

#include <algorithm>
#include <vector>

#include "lib/console/files.h"
#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/ui/menu.h"
#include "lib/util/text.h"

namespace zelmor::qsl {
namespace {

constexpr int kMaxText = 16, kMaxName = 8;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Letters, digits and the punctuation listed here are accepted; a path separator, space or '.' is
// refused.
bool DosNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

std::string Cut(const std::string& s, std::size_t max) { return s.substr(0, max); }

// Writes the prompt and reads the answer on the same line until it names a
// file of the current directory; a refused answer is wiped and asked again.
std::string AskOperatorFileName(QslProgram& p) {
  Screen& screen = p.console.screen();
  // The row is taken once, so each retry rewrites the prompt on the same screen line instead of
  // scrolling.
  const int row = screen.WhereY();
  for (;;) {
    screen.GotoXY(1, row);
    screen.ClrEol();
    screen.Write("  Enter name of the OPERATOR file : ");
    // ReadLine is limited to 8 characters, and OperatorFileName then cuts at a dot and
    // upper-cases, so "w1abc.usr" becomes "W1ABC".
    const std::string name = OperatorFileName(p.console.ReadLine(kMaxName));
    if (!name.empty()) {
      screen.WriteLn();
      return name;
    }
  }
}

std::string AskLine(QslProgram& p, std::string_view prompt, int max) {
  Screen& screen = p.console.screen();
  screen.Write(prompt);
  std::string answer = p.console.ReadLine(max);
  screen.WriteLn();
  return answer;
}

}  // namespace

FileNames ListFiles(std::string_view extension, int limit) {
  FileNames list;
  // DOS names are case-blind, and so is their order.
  std::vector<std::string> files = FindFiles("*." + std::string(extension));
  // Stable sort on upper-cased names: "abc.LOG" and "ABC.LOG" compare equal and keep the order
  // FindFiles gave them.
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return UpcaseText(a) < UpcaseText(b);
  });
  for (const std::string& file : files) {
    // The name ends at the first dot. The length test then drops names with a further dot:
    // "A.B.LOG" gives name "A", and 7 != 1 + 1 + 3.
    const std::string name = file.substr(0, file.find('.'));
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxName) ||
        file.size() != name.size() + 1 + extension.size())
      continue;
    // more is set only when a further qualifying name exists. With limit 20, the 21st good name
    // sets it and stops the scan.
    if (static_cast<int>(list.names.size()) == limit) {
      list.more = true;
      break;
    }
    list.names.push_back(name);
  }
  return list;
}

std::string OperatorFileName(std::string_view typed) {
  const std::string name = UpcaseText(typed.substr(0, std::min(typed.find('.'), std::size_t{kMaxName})));
  if (name.empty()) return {};
  for (char c : name)
    if (!DosNameChar(c)) return {};
  return name;
}

void SelectOperator(QslProgram& p) {
  Screen& screen = p.console.screen();
  const auto& names = p.operatorNames.names;
  if (names.empty()) {
    EnterOperatorData(p);
    ShowOperatorData(p);
    return;
  }
  // Rows 1..last+1 hold the names and row last+2 holds NEW FILE. With 20 names, last is 19 and NEW
  // FILE gets kLetters[20], 'U'.
  const int last = static_cast<int>(names.size()) - 1;
  screen.SetTextBackground(0);
  // One row more when the directory holds files the picker cannot show.
  OpenPopup(screen, p.popups, 54, 2, 78, last + 5 + (p.operatorNames.more ? 1 : 0), " OPERATOR FILE ", 14, 12);
  screen.ClrScr();
  screen.SetTextColor(7);
  for (int i = 0; i <= last; ++i)
    WriteAt(screen, 6, i + 1, std::string(1, kLetters[static_cast<std::size_t>(i)]) + ".  " + names[static_cast<std::size_t>(i)]);
  screen.SetTextColor(15);
  WriteAt(screen, 6, last + 2, std::string(1, kLetters[static_cast<std::size_t>(last + 1)]) + ".  NEW FILE... ");
  if (p.operatorNames.more) {
    screen.SetTextColor(8);
    WriteAt(screen, 2, last + 3, "(more .USR not listed)");
  }
  // The remembered choice is clamped because the list is read again on F7 and may have shrunk.
  const int initial = std::min(p.lastOperatorChoice, last + 1);
  const int pick = MenuPick(p.console, 5, 1, 21, last + 2, initial, 0x40,
                            kLetters.substr(0, static_cast<std::size_t>(last + 2)));
  if (pick == kMenuEscaped || pick == last + 1) {
    ClosePopup(screen, p.popups);
    EnterOperatorData(p);
  } else {
    p.lastOperatorChoice = pick;
    // Only the chosen index is remembered; NEW FILE and Esc leave lastOperatorChoice as it was.
    p.operatorFileName = names[static_cast<std::size_t>(pick)] + ".USR";
    ReadOperatorFile(p);
    ClosePopup(screen, p.popups);
  }
  ShowOperatorData(p);
}

void EnterOperatorData(QslProgram& p) {
  Screen& screen = p.console.screen();
  screen.SetTextBackground(1);
  OpenPopup(screen, p.popups, 2, 2, 52, 20, " USER DATA ", 14, 10);
  screen.ClrScr();
  p.operatorFileName = AskOperatorFileName(p) + ".USR";
  // An existing file is read as it stands, and none of the four questions is asked.
  if (FileExists(p.operatorFileName)) {
    ReadOperatorFile(p);
    ClosePopup(screen, p.popups);
    return;
  }
  OperatorData& op = p.op;
  op.call = UpcaseText(AskLine(p, "  Enter your call-sign : ", kMaxText));
  screen.WriteLn("  Equipment description :");
  op.tx = UpcaseText(AskLine(p, "  TX/RX (max.14 char) : ", kMaxText));
  op.ant = AskLine(p, "  ANT   (max.14 char) : ", kMaxText);
  screen.WriteLn("  ------------------------");
  op.ant = UpcaseText(op.ant);
  op.name = AskLine(p, "  your NAME (max.8 char) : ", kMaxName);
  screen.WriteLn();
  screen.WriteLn("  Following info will be printed on labels :");
  screen.WriteLn("  Call  -  " + op.call);
  screen.WriteLn("  TX    -  " + op.tx);
  screen.WriteLn("  ANT   -  " + op.ant);
  screen.WriteLn("  NAME  -  " + op.name);
  screen.WriteLn("  =========================");
  screen.WriteLn();
  screen.Write("  Do you wish to save ? (Y/N)");
  screen.GotoXY(26, screen.WhereY());
  // Only Y, y or Enter saves. Any other key keeps the typed data in p.op for this run only, and
  // nothing is written.
  const KeyCode key = ReadKeyCode(p.console);
  if (key == 'Y' || key == 'y' || key == keys::kEnter) {
    const std::string bytes = JoinCrLf({op.call, op.tx, op.ant, op.name});
    // The file holds exactly the four fields, joined with CR/LF, in the order ReadOperatorFile
    // expects.
    if (int err = WriteFileAtomic(p.operatorFileName, bytes)) FileFailure(p.operatorFileName, "write", err);
    screen.WriteLn();
    screen.Write("  Info saved in " + p.operatorFileName + " file !  any key...");
    ReadKeyCode(p.console);
    FlushKeyboard(p.console);
  }
  ClosePopup(screen, p.popups);
}

void ReadOperatorFile(QslProgram& p) {
  std::vector<std::string> lines;
  if (int err = ReadTextLines(p.operatorFileName, lines)) FileFailure(p.operatorFileName, "read", err);
  // resize(4) pads a short file with empty fields and drops any lines past the fourth.
  lines.resize(4);
  p.op = {Cut(lines[0], kMaxText), Cut(lines[1], kMaxText), Cut(lines[2], kMaxText), Cut(lines[3], kMaxName)};
}

void ShowOperatorData(QslProgram& p) {
  Screen& screen = p.console.screen();
  // The window sits one cell inside the USER'S INFO box (28,20..58,25), so ClrScr leaves the frame
  // intact.
  screen.SetWindow(29, 21, 57, 24);
  screen.SetTextBackground(0);
  screen.ClrScr();
  screen.SetTextColor(10);
  screen.WriteFrom(3, 1, "CALL :  " + p.op.call);
  screen.WriteFrom(3, 2, "TX   :  " + p.op.tx);
  screen.WriteFrom(3, 3, "ANT  :  " + p.op.ant);
  screen.WriteFrom(3, 4, "NAME :  " + p.op.name);
}

}  // namespace zelmor::qsl
