#include "logger/entry/startup.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>
#include <memory>

#include "lib/console/fatal.h"
#include "lib/console/files.h"
#include "lib/ui/error_box.h"
#include "lib/ui/popup.h"
#include "lib/util/text.h"
#include "logger/commands/command_line.h"
#include "logger/commands/contest_picker.h"
#include "logger/commands/notebook_file.h"
#include "logger/screens/settings_panel.h"
#include "logger/core/auto_save.h"
#include "logger/screens/check_panel.h"
#include "logger/screens/clock_dialogs.h"
#include "logger/core/file_checks.h"
#include "logger/core/log_file.h"
#include "logger/entry/keyer_follow.h"
#include "logger/keyer/external_keyer.h"
#include "logger/core/partial_sources.h"
#include "logger/core/scp_file.h"
#include "logger/screens/main_screen.h"
#include "logger/screens/score_panel.h"
#include "logger/screens/contest_setup_screen.h"
#include "logger/screens/keyer_setup_screens.h"
#include "logger/keyer/ticks.h"
#include "logger/rig/rig_link.h"

namespace zelmor {
namespace {

constexpr int kNoKeyingPortRow = 19;
// An error box shows 63 places of a message that ends in a full stop: a
// long path gives way at its end, the reason is read whole.
constexpr std::size_t kNoticeRoom = 63;
constexpr std::string_view kNoKeyingPortNotice = "No keying port - set ZELMOR_COM1 (see --help)";

// The contests already in the directory, and below them the prompt for the
// one to open or create; nothing when Esc leaves the program.
std::optional<std::string> PromptContestName(Logger& logger) {
  Screen& s = logger.screen();
  s.WriteLn();
  const int row = ShowArchivedContests(logger.console, logger.popups, 5, 3, 73, 19, "*.PAR", 11, 10);
  const WindowState picker = s.SaveState();
  s.SetWindow(1, 1, kScreenCols, kScreenRows);
  std::optional<std::string> name;
  do {
    s.GotoXY(5, row);
    s.ClrEol();
    s.Write("Enter file name (max. 8 char) : ");
    name = logger.console.ReadLineOrEscape(8);
  } while (name && !ValidContestName(*name));
  // The picker's popup closes from its own window.
  s.RestoreState(picker);
  ClosePopup(s, logger.popups);
  // New files get the DOS spelling; existing ones are found whatever theirs.
  if (name) return UpcaseText(*name);
  return name;
}

// Loads the contest's files; returns a notice for the operator, if any, and
// in `contestRead` how the contest file was read (its notices).
std::string LoadContest(Logger& logger, ContestFileStatus& contestRead) {
  const ContestFileStatus status = ReadContestFile(logger.ParFileName, logger.ports, logger.contest);
  if (status.err) RunTimeError(logger.ParFileName, "read", status.err);
  if (!status.Ok()) FatalMessage(status.message);
  contestRead = status;
  // A CW-only contest starts in CW; a log's last QSO then sets the mode.
  if (logger.contest.ModeCategory == "CW") logger.table.CurrentMode = kModeCw;
  if (!FileExists(logger.LogFileName)) return "";
  const LogLoadResult log = LoadLog(logger.table, logger.worked, logger.LogFileName);
  if (log.error) RunTimeError(logger.LogFileName, "read", log.error);
  std::string notice;
  if (log.tornBytes > 0) {
    // Keep the file as it was before anything writes over the torn record.
    const std::string backup = logger.ContestName + ".BAD";
    if (int err = BackupLog(logger.LogFileName, backup))
      FatalMessage(logger.LogFileName + " has an incomplete last record, and a copy of it could not be kept as " +
                   backup + " (" + DiskTrouble(err) + "). Nothing was changed; " +
                   (err == ENOSPC || err == EDQUOT ? "free some space" : "fix that") + " and start again.");
    notice = "Incomplete last record dropped; " + logger.LogFileName + " kept as " + backup + " ";
  }
  ShowRecentQsos(logger);
  return notice;
}

// The calls the partial list knows besides the log: the database's now,
// the SCP file's once the worker has read it (see StartPartialIndex). A
// notice, naming the setting and the path, when the SCP file is there but
// will not be read.
std::string IndexPartialSources(Logger& logger) {
  logger.ScpFile = LocateScpFile(logger.ScpSetting);
  SetKnownCalls(logger.partials, DatabaseCalls(logger.db));
  const std::string problem = ScpFileProblem(logger.ScpFile);
  if (problem.empty()) return "";
  const std::string where = (logger.ScpSetting ? "ZELMOR_SCP=" : "") + std::exchange(logger.ScpFile, "");
  return FitValueBeforeReason(where, ": " + problem + "; not read.", kNoticeRoom);
}

// The SCP file is read and the partial list's indexes are built on a worker
// once the main screen is up, from copies of the calls; until they arrive
// the list is made by a plain pass over the database's calls.
void StartPartialIndex(Logger& logger) {
  if (logger.partials.indexed || logger.partialIndexer.Busy()) return;
  logger.partialIndexer.Start(logger.partials.known.calls, LoggedCallsOf(logger.table), logger.ScpFile);
}

bool HasKeyingPort(const PortTable& ports) {
  for (const std::string& device : ports.com)
    if (!device.empty()) return true;
  for (const std::string& device : ports.lpt)
    if (!device.empty()) return true;
  return false;
}

// A contest set up where there was no port keys through none, even once a
// port is here: the operator is told the command that binds the first one,
// which is not bound behind their back. "" when the contest's port is here.
std::string UnboundPortNotice(const Logger& logger) {
  if (!KeyingPortNameOf(logger.ports, ActiveKeyingPort(logger.contest)).empty()) return "";
  const auto first = [](const auto& devices, const char* kind) -> std::string {
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (!devices[i].empty())
        return std::string(" No keying port in this contest - type ") + kind + std::to_string(i + 1) +
               " to key through " + devices[i] + " ";
    return "";
  };
  const std::string com = first(logger.ports.com, "COM");
  return com.empty() ? first(logger.ports.lpt, "LPT") : com;
}

}  // namespace

std::string ContestNameFromArgument(const std::string& argument) { return UpcaseText(argument).substr(0, 8); }

StartResult StartLogger(Logger& logger, const std::optional<std::string>& contestName, InstanceLock& lock) {
  Screen& s = logger.screen();
  logger.console.ClearCapsLock();
  ResetPopups(logger.popups);
  // Files that could not be written are found now, not at the first QSO.
  for (const std::string& problem : {DirectoryProblem(), ContestFileProblem(kCallDatabaseFileName)})
    if (!problem.empty()) FatalMessage(problem);
  AllocateCallDatabase(logger.db);
  if (FileExists(kCallDatabaseFileName)) {
    if (int err = LoadCallDatabase(logger.db)) RunTimeError(std::string(kCallDatabaseFileName), "read", err);
  }
  AllocateQsoTable(logger.table, LargestFreeBlock());
  s.SetTextAttr(kNormalAttr);
  s.ClrScr();

  if (contestName) {
    logger.ContestName = *contestName;
  } else {
    const std::optional<std::string> picked = PromptContestName(logger);
    if (!picked) {  // as Esc in the set-up screen
      s.ClrScr();
      s.Write("Program aborted by user...");
      return StartResult::kAborted;
    }
    logger.ContestName = *picked;
    if (!lock.Acquire("zelmor", logger.ContestName))
      FatalMessage(logger.ContestName + ": the contest is open in another zelmor");
  }
  logger.ParFileName = logger.ContestName + ".PAR";
  logger.LogFileName = logger.ContestName + ".LOG";
  for (const std::string& problem :
       {ContestFileProblem(logger.ParFileName), ContestFileProblem(logger.LogFileName, true)})
    if (!problem.empty()) FatalMessage(problem);
  RemoveInterruptedWrites(logger.ContestName);
  if (!FileExists(logger.ParFileName) && RunSetupScreen(logger) == SetupResult::kAborted) return StartResult::kAborted;

  DrawMainScreen(logger);
  ContestFileStatus contestRead;
  const std::string notice = LoadContest(logger, contestRead);
  const std::string& portNotice = contestRead.portNotice;
  LoadContestNotes(logger);
  const std::string loadedNotice = logger.contestLoaded ? logger.contestLoaded() : "";
  const std::string scpNotice = IndexPartialSources(logger);
  // An external keyer keys in place of the lines: what the lines lack does
  // not concern the operator.
  const bool externalKeys = logger.keyer && UsesExternalKeyer(*logger.keyer);
  // The start setup, before the keyer's ticks run on it.
  const std::string setupNotice = logger.keyer ? LoadStartSetup(logger) : "";
  // The port the keyer will bind when it is installed, by its name.
  DrawSettingsPanel(logger, PanelPortName(logger), kStartSetupName);
  // The radio's notice covers the panel's port row; when it goes, the row
  // comes back as the panel shows it now.
  if (logger.rig)
    logger.rig->followed.redrawUnderNotice = [&logger] {
      DrawPanelPortRow(logger, PanelPortName(logger));
    };
  // A newcomer reads the keys first.
  if (logger.flags.NewContest) ProcessCommand(logger, "HELP");
  CheckDuplicate(logger, "SP", "", "");
  DrawScorePanel(logger, logger.table.NextRecord - 1);
  // Without any keying port the sidetone sounds and nothing is keyed: say
  // so once, with the setting that gives the keyer a port.
  if (!HasKeyingPort(logger.ports) && !externalKeys) ShowNotice(logger, kNoKeyingPortRow, kNoKeyingPortNotice);
  // A port from another machine has its own notice below.
  if (const std::string unbound = UnboundPortNotice(logger); !unbound.empty() && !externalKeys && portNotice.empty()) {
    const WindowState entry = s.SaveState();
    ShowStatus(logger, kScreenCols - 1, CutWithEllipsis(unbound, kScreenCols - 3));
    s.RestoreState(entry);
  }
  if (!setupNotice.empty()) {
    const WindowState entry = s.SaveState();
    ErrorBox(logger.console, logger.popups, setupNotice);
    s.RestoreState(entry);
  }
  for (const std::string& text :
       {notice, contestRead.settingsNotice, externalKeys ? std::string() : portNotice, scpNotice, loadedNotice}) {
    if (text.empty()) continue;
    const WindowState entry = s.SaveState();
    ErrorBox(logger.console, logger.popups, text);
    s.RestoreState(entry);
  }
  // The QSO times come from this clock: a new contest starts by checking it.
  if (logger.flags.NewContest) {
    const WindowState entry = s.SaveState();
    SetClock(logger);
    s.RestoreState(entry);
  }
  if (logger.keyer) {
    InstallKeyer(logger);
    // An external keyer is named once it has opened.
    if (externalKeys) DrawPanelPortRow(logger, PanelPortName(logger));
  }
  logger.console.SetIdleTask(
      [&logger, files = MakeAutoSave(logger), notes = std::make_shared<NoteSaveState>()] {
        files();
        AutoSaveNotes(logger, *notes, AutoSaveClock::now());
        StartPartialIndex(logger);
      });
  return StartResult::kRun;
}

}  // namespace zelmor
