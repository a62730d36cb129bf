/*
 * Reads and writes keyer setup files, for the start setup and for operator setups, and draws the
 * popups that ask for a name or list the files. The start-setup save and the operator-setup load
 * keep the entry screen's cursor in an EntryCursor and put it back at the end. Write errors from
 * WriteSetupFile go to ShowFileNotWritten with the resolved file name. Notices from ReadSetupFile
 * are returned for the caller to show.
 */
#include "logger/screens/keyer_setup_screens.h"

#include <vector>

#include "lib/console/files.h"
#include "lib/ui/menu.h"
#include "lib/ui/popup.h"
#include "logger/keyer/keyer.h"
#include "logger/screens/write_failure.h"
#include "logger/keyer/setup_file.h"

namespace zelmor {
namespace {

// The operator's answer is cut to this length before it becomes <name>.SET.
constexpr std::size_t kNameMax = 8;
// Only this many files are listed, lettered from A, and the settings panel gets at most
// kSetupNameShown characters of the chosen name.
constexpr std::size_t kListedSetups = 20;
constexpr std::size_t kSetupNameShown = 12;

// The cursor of the entry screen, kept across a popup or a notice.
struct EntryCursor {
  // These are absolute screen coordinates, not coordinates in the window.
  int col, row;
  explicit EntryCursor(const Screen& screen) : col(screen.CursorCol()), row(screen.CursorRow()) {}
  void Restore(Screen& screen) const {
    // Turns the absolute position back into one inside the current window, so the window must be
    // set first. Example: col 20 in a window starting at x1 = 5 gives column 16.
    screen.GotoXY(col - screen.Window().x1 + 1, row - screen.Window().y1 + 1);
  }
};

}  // namespace

bool ValidSetupName(std::string_view name) {
  return ValidContestName(name);  // a setup is named like a contest
}

std::string LoadStartSetup(Logger& logger) {
  if (!FileExists(kStartSetupName)) return "";
  return ReadSetupFile(logger, kStartSetupName);
}

void SaveStartSetup(Logger& logger, const ShowNoticeFn& showNotice) {
  const EntryCursor cursor(logger.screen());
  if (const int err = WriteSetupFile(logger, kStartSetupName); err != 0)
    ShowFileNotWritten(logger, ResolveName(kStartSetupName), err);
  else if (showNotice)
    showNotice(19, " Start setup saved -> DEFAULT.SET ");
  cursor.Restore(logger.screen());
}

void SaveOperatorSetup(Logger& logger) {
  Screen& screen = logger.screen();
  OpenPopup(screen, logger.popups, 45, 3, 72, 5, " SAVE SETUP ", 11, 11);
  screen.ClrScr();
  screen.Write(" OPERATOR : ");
  // A longer name is kept by its first 8 characters and only then validated.
  const std::string name = logger.console.ReadLine().substr(0, kNameMax);
  ClosePopup(screen, logger.popups);
  if (!ValidSetupName(name)) return;
  const std::string file = name + ".SET";
  if (const int err = WriteSetupFile(logger, file); err != 0) ShowFileNotWritten(logger, ResolveName(file), err);
}

std::string LoadOperatorSetup(Logger& logger, const DrawSettingsPanelFn& drawSettingsPanel) {
  Screen& screen = logger.screen();
  const EntryCursor cursor(screen);
  std::vector<std::string> files = FindFiles("*.SET");
  // With no setup file nothing is drawn and the notice stays empty.
  if (files.empty()) return "";
  if (files.size() > kListedSetups) files.resize(kListedSetups);
  const int count = static_cast<int>(files.size());

  screen.SetTextBackground(0);
  // The popup grows with the list: 20 files put its bottom edge on row 23.
  OpenPopup(screen, logger.popups, 57, 2, 78, count + 3, " LOAD SETUP ", 14, 12);
  screen.ClrScr();
  std::string letters;
  for (int i = 0; i < count; ++i) {
    const std::string& file = files[static_cast<std::size_t>(i)];
    // Letter i is the hot key for files[i], so MenuPick's result indexes the same vector.
    letters += static_cast<char>('A' + i);
    screen.GotoXY(6, i + 1);
    screen.Write(std::string(1, letters.back()) + ".  " + file.substr(0, file.find('.')));
  }
  const int pick = MenuPick(logger.console, 4, 1, 24, count, 0, 0x40, letters);  // 0 = the first file
  ClosePopup(screen, logger.popups);

  std::string notice;
  if (pick != kMenuEscaped) {
    const std::string& file = files[static_cast<std::size_t>(pick)];
    notice = ReadSetupFile(logger, file);
    std::string port;
    {
      // Only the port name is copied under the keyer lock; the panel is drawn after the lock is
      // released.
      auto lock = LockKeyer(logger);
      port = logger.keyer->KeyingPortName;
    }
    if (drawSettingsPanel) drawSettingsPanel(port, std::string_view(file).substr(0, kSetupNameShown));
  }
  // The QSO window and its background come back before Restore, which computes from the current
  // window.
  screen.SetTextBackground(2);
  screen.SetWindow(kQsoWindow);
  cursor.Restore(screen);
  return notice;
}

}  // namespace zelmor
