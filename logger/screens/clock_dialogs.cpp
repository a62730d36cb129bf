#include "logger/screens/clock_dialogs.h"

#include <optional>
#include <string>

#include "lib/ui/popup.h"
#include "logger/screens/dialog_field_editor.h"
#include "logger/core/clock_text.h"

namespace zelmor {
namespace {

constexpr int kValueColumn = 9;
constexpr int kTimeWidth = 5;
constexpr int kDateWidth = 7;

// The two fields of both dialogs, each with the label in front.
void WriteLabels(Screen& s, const std::string& time, const std::string& date) {
  s.ClrScr();
  s.GotoXY(2, 1);
  s.Write("TIME : " + time);
  s.GotoXY(2, 2);
  s.Write("DATE : " + date);
}

// The number written in `count` characters from `from` (1-based); leading
// blanks are allowed, anything else that is not a digit makes it no number.
std::optional<int> NumberIn(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from) return std::nullopt;
  std::string part = text.substr(from - 1, count);
  part.erase(0, part.find_first_not_of(' '));
  if (part.empty()) return std::nullopt;
  int value = 0;
  for (char ch : part) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

void SetTimeFrom(Clock& clock, const std::string& text) {
  const auto hours = NumberIn(text, 1, 2);
  const auto minutes = NumberIn(text, 3, 2);
  if (hours && minutes) clock.SetTime(*hours, *minutes, 0, 0);
}

void SetDateFrom(Clock& clock, const std::string& text) {
  const auto day = NumberIn(text, 1, 2);
  const auto month = NumberIn(text, 3, 2);
  const auto year = NumberIn(text, 5, 2);
  if (day && month && year) clock.SetDate(DialogYear(*year), *month, *day);
}

// Edits the two fields in turn; `onTime` and `onDate` run when Enter ends
// the field. Up and Down on the date go back to the time; Esc on the time,
// and Enter, Tab or Esc on the date close the dialog.
template <typename OnTime, typename OnDate>
void EditTimeAndDate(Logger& logger, std::string& time, std::string& date, OnTime onTime, OnDate onDate) {
  bool& modified = logger.flags.FieldModified;
  for (;;) {
    const int timeEnd = EditField(logger.console, modified, FieldKind::kDialog, kValueColumn, 1, kTimeWidth, time);
    if (timeEnd == kFieldEsc) return;
    if (timeEnd == kFieldEnter) onTime();
    const int dateEnd = EditField(logger.console, modified, FieldKind::kDialog, kValueColumn, 2, kDateWidth, date);
    if (dateEnd == kFieldUp || dateEnd == kFieldDown) continue;
    if (dateEnd == kFieldEnter) onDate();
    return;
  }
}

}  // namespace

int DialogYear(int twoDigits) { return twoDigits <= 50 ? 2000 + twoDigits : 1900 + twoDigits; }

void SetClock(Logger& logger) {
  Screen& s = logger.screen();
  Clock& clock = logger.console.clock();
  logger.flags.FieldModified = false;
  std::string time = UtcTimeText(clock);
  std::string date = DateText(clock);
  s.SetTextBackground(2);
  OpenPopup(s, logger.popups, 59, 3, 77, 6, " GMT OK? ", 10, 11);
  WriteLabels(s, time, date);
  EditTimeAndDate(
      logger, time, date,
      [&] {
        // Only a time the operator typed is set: the shown one is already
        // behind the running clock by the time Enter is pressed.
        if (logger.flags.FieldModified) SetTimeFrom(clock, time);
      },
      [&] { SetDateFrom(clock, date); });
  ClosePopup(s, logger.popups);
}

void EditQsoTime(Logger& logger) {
  Screen& s = logger.screen();
  QsoRecord& record = logger.Current();
  std::string time = record.Time.Str();
  std::string date = record.Date.Str();
  s.SetTextBackground(5);
  OpenPopup(s, logger.popups, 35, 10, 62, 13, " " + record.Call.Str() + " ", 10, 11);
  WriteLabels(s, time, date);
  EditTimeAndDate(
      logger, time, date, [&] { record.Time = time; }, [&] { record.Date = date; });
  ClosePopup(s, logger.popups);
}

}  // namespace zelmor
