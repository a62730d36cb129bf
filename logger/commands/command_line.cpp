#include "logger/commands/command_line.h"
#include "logger/commands/spot_commands.h"
#include "logger/commands/voice_commands.h"

#include <algorithm>
#include <string>

#include "logger/commands/command_lists.h"
#include "logger/commands/help_pages.h"
#include "logger/commands/keyer_commands.h"
#include "logger/commands/output_commands.h"
#include "logger/commands/quit.h"
#include "logger/commands/rate_charts.h"
#include "logger/screens/settings_panel.h"
#include "logger/screens/clock_dialogs.h"
#include "logger/core/contest_rules.h"
#include "logger/screens/main_screen.h"
#include "logger/keyer/keyer.h"

namespace zelmor {
namespace {

constexpr int kMemoryStatusEnd = 38;

// FIXSP: the free slots start with "SP", or empty again. Logged QSOs keep
// their calls.
void ToggleFixedPrefix(Logger& logger) {
  auto guard = logger.TickGuard();  // the entry record is among the free slots
  const bool on = logger.flags.FixSp = !logger.flags.FixSp;
  QsoTable& t = logger.table;
  const int last = std::max(t.QsoCapacity, t.Allocated());
  for (int n = t.NextRecord; n <= last; ++n) t.Slot(n).Call = on ? "SP" : "";
}

void ToggleDbase(Logger& logger) {
  logger.contest.DbaseOn = !logger.contest.DbaseOn;
  WritePanelValue(logger, panel::kDbase, OnOffText(logger.contest.DbaseOn));
}

// The partial list with or without the database, the SCP file and the
// near misses.
void ToggleScp(Logger& logger) {
  logger.contest.ScpOn = !logger.contest.ScpOn;
  WritePanelValue(logger, panel::kScp, OnOffText(logger.contest.ScpOn));
}

void ToggleAbbrev(Logger& logger) {
  bool on = false;
  {
    auto guard = logger.TickGuard();  // the Morse generator reads it
    on = logger.flags.AbbrevOn = !logger.flags.AbbrevOn;
  }
  WritePanelValue(logger, panel::kAbbrev, OnOffText(on));
}

void ShowMemory(Logger& logger) {
  const QsoTable& t = logger.table;
  // The table grows past its computed capacity, so nothing is refused there.
  const int free = std::max(0, t.QsoCapacity - t.NextRecord + 1);
  ShowStatus(logger, kMemoryStatusEnd, "  Memory available for " + std::to_string(free) + " QSO`s");
}

void Help(Logger& logger) {
  ShowHelp(logger);
  logger.screen().SetTextBackground(2);
}

void Quit(Logger& logger) {
  if (QuitDialog(logger)) logger.QuitConfirmed = true;
}

void Charts(Logger& logger, std::string_view text) {
  if (text.size() < 5) return;
  if (text[4] == 'H') ShowHourChart(logger);
  if (text[4] == 'M') ShowBandModeChart(logger);
}

}  // namespace

CommandResult ProcessCommand(Logger& logger, std::string_view text) {
  enum class Test { kProvince, kEquals, kBegins };
  enum class Answer { kDone, kPrefix, kByFixSp };
  using Run = void (*)(Logger&, std::string_view);
  // The commands in the order they are tested; no text matches two.
  static constexpr struct {
    Test test;
    std::string_view word;
    Answer answer;
    Run run;
  } kCommands[] = {
      {Test::kProvince, "", Answer::kDone, ProvinceFilter},
      {Test::kBegins, "QSO/", Answer::kDone, Charts},
      {Test::kEquals, "ADIF", Answer::kDone, [](Logger& l, std::string_view) { AdifCommand(l); }},
      {Test::kEquals, "FIXSP", Answer::kPrefix, [](Logger& l, std::string_view) { ToggleFixedPrefix(l); }},
      {Test::kBegins, "CQCQ", Answer::kByFixSp, CqLoopCommand},
      {Test::kEquals, "QUIT", Answer::kByFixSp, [](Logger& l, std::string_view) { Quit(l); }},
      {Test::kEquals, "TIME", Answer::kByFixSp, [](Logger& l, std::string_view) { SetClock(l); }},
      {Test::kEquals, "DBASE", Answer::kByFixSp, [](Logger& l, std::string_view) { ToggleDbase(l); }},
      {Test::kEquals, "MULT", Answer::kByFixSp, [](Logger& l, std::string_view) { MultiplierTable(l); }},
      {Test::kBegins, "COM", Answer::kByFixSp, SerialPortCommand},
      {Test::kBegins, "LPT", Answer::kDone, ParallelPortCommand},
      {Test::kEquals, "ABBREV", Answer::kByFixSp, [](Logger& l, std::string_view) { ToggleAbbrev(l); }},
      {Test::kBegins, "SOUND", Answer::kByFixSp, SoundCommand},
      {Test::kBegins, "QRQ", Answer::kByFixSp, QrqCommand},
      {Test::kEquals, "HELP", Answer::kByFixSp, [](Logger& l, std::string_view) { Help(l); }},
      {Test::kEquals, "LIST", Answer::kByFixSp, [](Logger& l, std::string_view) { ProvinceList(l); }},
      {Test::kEquals, "PRINTLOG", Answer::kByFixSp, [](Logger& l, std::string_view) { PrintLogCommand(l); }},
      {Test::kEquals, "LOG/RES", Answer::kByFixSp, [](Logger& l, std::string_view) { ResCommand(l); }},
      {Test::kEquals, "MEM", Answer::kByFixSp, [](Logger& l, std::string_view) { ShowMemory(l); }},
      {Test::kEquals, "SCP", Answer::kByFixSp, [](Logger& l, std::string_view) { ToggleScp(l); }},
      {Test::kEquals, "BANDMAP", Answer::kByFixSp, [](Logger& l, std::string_view) { ToggleBandMap(l); }},
      {Test::kEquals, "SPOT", Answer::kByFixSp, [](Logger& l, std::string_view) { SpotLastQso(l); }},
      {Test::kEquals, "VOICE", Answer::kByFixSp, [](Logger& l, std::string_view) { VoicePopup(l); }},
  };
  for (const auto& c : kCommands) {
    const bool matches = c.test == Test::kProvince ? text.size() == 1 && IsProvince(text)
                         : c.test == Test::kEquals ? text == c.word
                                                   : text.substr(0, c.word.size()) == c.word;
    if (!matches) continue;
    // The answer stands before the command runs: FIXSP answers by itself.
    const CommandResult result = c.answer == Answer::kDone     ? kCommandDone
                                 : c.answer == Answer::kPrefix ? kCommandDonePrefix
                                 : logger.flags.FixSp          ? kCommandDonePrefix
                                                               : kCommandDone;
    c.run(logger, text);
    return result;
  }
  return kNoCommand;
}

}  // namespace zelmor
