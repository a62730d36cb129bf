/*
 * Drives a whole run: StartQsl sets up the operator, printers, screen and log, and MainLoopTurn
 * then maps one key at a time to the list, menu and print actions. Every way out, whether
 * quitting, a fatal message or a failed file operation, throws a QslStop. RunQsl catches it and
 * hands it back, so the for loop has no other exit. Printing goes through PrintSequence: confirm
 * over the preview, mark the QSO, check the printer, then PrintLabel.
 */
#include "qslprint/qsl_run.h"

#include "lib/ui/cells.h"
#include "lib/ui/keyboard.h"
#include "lib/util/screen_saver.h"
#include "lib/util/text.h"
#include "qslprint/label_menus.h"
#include "qslprint/label_output.h"
#include "qslprint/operator_file.h"
#include "qslprint/qsl_screen.h"
#include "qslprint/qso_list.h"

namespace zelmor::qsl {
namespace {

constexpr KeyCode kAltM = Ext(0x32);

void WhiteOnGreen(Screen& screen) {
  screen.SetTextColor(15);
  screen.SetTextBackground(2);
}

void BlackOnGrey(Screen& screen) {
  screen.SetTextColor(0);
  screen.SetTextBackground(7);
}

KeyCode UpCased(KeyCode key) {
  // Letters are folded to upper case so Y and y, and the menu letters, compare the same.
  return (key >= 'a' && key <= 'z') ? static_cast<KeyCode>(key - 'a' + 'A') : key;
}

// Asks "Print this label ?" over the preview; true for Y or Enter.
bool ConfirmPrint(QslProgram& p) {
  Screen& screen = p.console.screen();
  BlackOnGrey(screen);
  PreviewLabel(p, false);
  WhiteOnGreen(screen);
  OpenPopup(screen, p.popups, 23, 22, 57, 24, " PRINT ? ", 12, 14);
  screen.ClrScr();
  screen.SetTextColor(15);
  screen.WriteFrom(5, 1, "Print this label ? (Y/N)");
  screen.GotoXY(25, 1);
  const KeyCode key = UpCased(ReadKeyCode(p.console));
  // Two popups are closed: the PRINT ? box and the one opened beneath it before it.
  ClosePopup(screen, p.popups);
  ClosePopup(screen, p.popups);
  screen.SetTextBackground(0);
  // After Esc, keys typed ahead are dropped so they do not act on the list.
  if (key == keys::kEsc) FlushKeyboard(p.console);
  return key == 'Y' || key == keys::kEnter;
}

void PrintSequence(QslProgram& p) {
  if (!ConfirmPrint(p)) return;
  WhiteOnGreen(p.console.screen());
  // The old mark is copied as a string before it is overwritten, so the mark can be put back after
  // a failed printer check.
  const std::string markBefore(p.Selected().MultMark.View());
  p.Selected().MultMark = "-";
  DrawPrintMark(p);
  // A printer still not ready after its tries sends the operator back to
  // the list with the run's marks: he can mend it and print again. This
  // QSO keeps the mark it had, as no label came out.
  if (p.settings.device == kDevicePrinter && !PrinterReadyCheck(p)) {
    p.Selected().MultMark = markBefore;
    DrawPrintMark(p);
    return;
  }
  PrintLabel(p);
}

void ExitDialog(QslProgram& p) {
  Screen& screen = p.console.screen();
  // The cursor shape is set before the box; the list's own shape comes back through
  // PlaceListCursor on the next turn.
  screen.SetCursorShape({30, 31});
  OpenPopup(screen, p.popups, 23, 15, 64, 17, " EXIT ", 12, 14);
  screen.ClrScr();
  screen.WriteFrom(2, 1, "  Do you really want to quit ?  (Y/N) ");
  screen.GotoXY(35, 1);
  const KeyCode key = UpCased(ReadKeyCode(p.console));
  ClosePopup(screen, p.popups);
  // Stop throws a QslStop; RunQsl returns it and main prints the version line after the screen is
  // gone.
  if (key == 'Y' || key == keys::kEnter) Stop({std::string(" ZELMOR-QSL ver ") + kQslVersion});
}

void NewLog(QslProgram& p) {
  // The old log is cleared before the picker, and Esc in the picker ends the run through
  // FatalExit.
  p.log.clear();
  SelectLog(p);
  DrawList(p);
  ShowSelected(p);
}

}  // namespace

void StartQsl(QslProgram& p) {
  Screen& screen = p.console.screen();
  ResetPopups(p.popups);
  screen.SetWindow(1, 1, 80, 25);
  screen.SetTextAttr(kNormalAttr);
  screen.ClrScr();
  // Settings go back to their defaults here, so device starts as FILE and ShowSelected later fills
  // in the control string.
  p.settings = LabelSettings{};
  p.operatorNames = ListFiles("USR", kMaxOperatorFiles);
  SelectOperator(p);
  p.logNames = ListFiles("LOG");
  // As on a machine whose ports are LPT1..LPTn: the highest port set counts.
  p.settings.printerCount = p.printers[1] ? 2 : p.printers[0] ? 1 : 0;
  DrawMainScreen(p);
  SelectLog(p);
  ShowSelected(p);
  DrawList(p);
}

void MainLoopTurn(QslProgram& p) {
  Screen& screen = p.console.screen();
  PlaceListCursor(p);
  WhiteOnGreen(screen);
  const KeyCode key = UpCased(ReadKeyCode(p.console));
  // current is 0 only for an empty log, so Enter and F6 do nothing then.
  const bool haveQso = p.current > 0;
  switch (key) {
    case keys::kEnter:
      if (haveQso) PrintSequence(p);
      break;
    case keys::kEsc: ExitDialog(p); break;
    case keys::F(1): NewLog(p); break;
    case keys::F(2):
      ChooseSize(p);
      ShowSelected(p);
      break;
    case keys::F(3):
      ChooseDevice(p);
      ShowSelected(p);
      break;
    case keys::F(4): Search(p, true); break;
    case keys::F(5): Search(p, false); break;
    case keys::F(6):
      if (!haveQso) break;
      CursorOff(screen);
      BlackOnGrey(screen);
      PreviewLabel(p, true);
      WhiteOnGreen(screen);
      CursorOn(screen);
      break;
    case keys::F(7):
      p.operatorNames = ListFiles("USR", kMaxOperatorFiles);
      SelectOperator(p);
      break;
    case keys::kUp:
    case keys::kDown:
    case keys::kHome:
    case keys::kEnd: Navigate(p, key); break;
    case keys::kPgUp:
    case keys::kPgDn:
      Navigate(p, key);
      ShowSelected(p);
      break;
    case kAltM:
      // The screen saver leaves its own colours behind, so white on black is set again before the
      // next turn.
      ScreenSaver(p.console, "ZELMOR ver 1.0  op." + p.op.call, p.random);
      screen.SetTextBackground(0);
      screen.SetTextColor(15);
      break;
    default: break;
  }
}

QslStop RunQsl(QslProgram& p) {
  try {
    StartQsl(p);
    // MainLoopTurn never returns a stop itself; the loop ends only by a QslStop thrown below it.
    for (;;) MainLoopTurn(p);
  } catch (QslStop& stop) {
    return std::move(stop);
  }
}

void Stop(std::vector<std::string> lines) { throw QslStop{std::move(lines), {}, {}, 0}; }

void FatalExit(const std::string& message) { Stop({message, std::string("ZELMORQSL ver ") + kQslVersion}); }

void FileFailure(const std::string& file, const std::string& operation, int error) {
  throw QslStop{{}, file, operation, error};
}

}  // namespace zelmor::qsl
