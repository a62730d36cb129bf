/*
 * Builds the printed log as one CR LF text in three parts: the summary sheet, the multiplier check
 * list with the score, and the QSO pages from page 3 on, with the first two parts each closed by a
 * form-feed line. WritePrintedLog fills printLog.BandUsed through ComputeBandUsed before it builds
 * the text. The check list reads that array, and the Cabrillo category reads it afterwards. Every
 * page line prints the total from PrintedLogPages, which must agree with where QsoPages breaks;
 * both use the clamped lines per page.
 */
#include "logger/outputs/printed_log.h"

#include <algorithm>
#include <cstdint>

#include "lib/console/files.h"
#include "lib/util/text.h"
#include "logger/core/version.h"
#include "logger/outputs/output_text.h"

namespace zelmor {

// Printed with two leading blanks; every line but the middle one is right-trimmed.
const std::array<std::string_view, 10> kZelmorBanner = {
    "#########  #########  ##         ##     ##   #######   ######## ",
    "#########  #########  ##         ###   ###  #########  #########",
    "      ##   ##         ##         #### ####  ##     ##  ##     ##",
    "     ##    ##         ##         ## ### ##  ##     ##  ##     ##",
    "    ##     #######    ##         ##  #  ##  ##     ##  ######## ",
    "   ##      #######    ##         ##     ##  ##     ##  #######  ",
    "  ##       ##         ##         ##     ##  ##     ##  ##   ##  ",
    " ##        ##         ##         ##     ##  ##     ##  ##    ## ",
    "#########  #########  #########  ##     ##  #########  ##     ##",
    "#########  #########  #########  ##     ##   #######   ##     ##",
};

namespace {

// AddLine puts CR LF after it, so each form feed stands on a line of its own.
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kHeader1 = "   Nr    DATE     UTC MODE  CALL          BAND RS  RR PR P MUL";

// The dialog keeps it in 30..70; a direct caller cannot make it divide by 0.
int LinesPerPage(const Logger& logger) { return std::clamp(logger.printLog.LinesPerPage, 30, 70); }

// An empty or all-blank text gives "" through the npos case.
std::string RightTrimmed(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

void EmptyLines(std::string& out, int count) {
  for (int i = 0; i < count; ++i) out += "\r\n";
}

void PageLine(std::string& out, int page, int pages) {
  AddLine(out, "                           PAGE : " + std::to_string(page) + " of " + std::to_string(pages));
}

void SummarySheet(std::string& out, const Logger& logger, const DateTime& today) {
  const ContestData& c = logger.contest;
  const PrintLogData& p = logger.printLog;
  const std::string year = std::to_string(today.year);
  EmptyLines(out, 6);
  for (std::size_t i = 0; i < kZelmorBanner.size(); ++i) {
    // The year stands beside the banner's middle line, so that line keeps its width.
    AddLine(out, i == 5 ? "  " + std::string(kZelmorBanner[i]) + " " + year
                        : RightTrimmed("  " + std::string(kZelmorBanner[i])));
  }
  EmptyLines(out, 11);
  AddLine(out, "           ***** ZELMOR - CONTEST " + year + " *****");
  EmptyLines(out, 3);
  AddLine(out, "       C  A  L  L       :  " + c.OwnCall);
  AddLine(out, "      ===============================");
  AddLine(out, "       M O D E          :  " + c.ModeCategory);
  AddLine(out, "       OPERATOR         :  " + c.OperatorName);
  AddLine(out, "       HOME ADRESS      :  " + c.HomeAddress);
  AddLine(out, "       PORTABLE ADRESS  :  " + c.PortableAddress);
  AddLine(out, "       C L A S S        :  " + c.StationClass + " " + c.ModeCategory);
  EmptyLines(out, 1);
  AddLine(out, "       RIG DESCRIPTION");
  AddLine(out, "       ================");
  AddLine(out, "       TX/RX    : " + p.RigText);
  AddLine(out, "       A N T    : " + p.AntennaText);
  AddLine(out, "       SOFTWARE : ZELMOR ver " + std::string(FileVersionText));
  EmptyLines(out, 2);
  AddLine(out, "     This is to certify that in the contest I have operated");
  AddLine(out, "     my station in accordance to the license resolution, contest");
  AddLine(out, "     rules and ham-spirit principle`s.");
  EmptyLines(out, 8);
  // Day and month are not zero-padded, so each takes one or two digits.
  AddLine(out, "      DATE  " + std::to_string(today.day) + "-" + std::to_string(today.month) + "-" + year +
                   "                   SIGNATURE................");
  AddLine(out, kFormFeed);
}

void CheckList(std::string& out, const Logger& logger, int pages) {
  PageLine(out, 2, pages);
  EmptyLines(out, 1);
  AddLine(out, "                  *****  MULTIPLIER CHECK LIST *****");
  EmptyLines(out, 2);
  for (int b = 1; b <= kBandCount; ++b) {
    if (!logger.printLog.BandUsed[static_cast<std::size_t>(b)]) continue;
    const std::string band = StripChar(kBandTexts[static_cast<std::size_t>(b)], ' ');
    // The separator is '=' only above band 1 and '-' above every other used band.
    AddLine(out, std::string(69, b == 1 ? '=' : '-'));
    AddLine(out, " BAND  " + band + " m :");
    std::string provinces;
    int total = 0;
    for (const std::string& code : logger.worked.slots[static_cast<std::size_t>(b)]) {
      // A band's worked list ends at its first empty code; any codes after it are not shown.
      if (code.empty()) break;
      provinces += " " + code + " ";
      ++total;
    }
    AddLine(out, provinces);
    AddLine(out, " TOTAL(" + band + " m):  " + std::to_string(total));
  }
  AddLine(out, std::string(69, '='));
  EmptyLines(out, 2);
  const std::int64_t claimed = std::int64_t{logger.TotalMultipliers} * logger.TotalPoints;
  // Slots start at 1, so NextRecord - 1 is the number of QSOs.
  AddLine(out, "       NR OF QSO        :  " + std::to_string(logger.table.NextRecord - 1));
  AddLine(out, "       TOTAL POINTS     :  " + std::to_string(logger.TotalPoints));
  AddLine(out, "       TOTAL MULTIPIERS :  " + std::to_string(logger.TotalMultipliers));
  AddLine(out, "       CLAIMED SCORE    :  " + std::to_string(claimed));
  AddLine(out, kFormFeed);
  EmptyLines(out, 1);
}

void QsoPageTop(std::string& out, int page, int pages, std::string_view dashes) {
  PageLine(out, page, pages);
  EmptyLines(out, 2);
  AddLine(out, kHeader1);
  AddLine(out, dashes);
}

// The stored texts go in as they are; only the date is reformatted, the call is padded to 14, and
// the points are printed as an unpadded number.
void QsoLine(std::string& out, const QsoRecord& r) {
  out += ' ';
  out += r.Nr.View();
  out += "  ";
  out += DateDashed(r.Date.View());
  out += "  ";
  out += r.Time.View();
  out += "  ";
  out += r.Mode.View();
  out += "  ";
  out += PadRight14(r.Call.View());
  out += ' ';
  out += r.Band.View();
  out += ' ';
  out += r.RstSent.View();
  out += ' ';
  out += r.RstRcvd.View();
  out += ' ';
  out += r.Province.View();
  out += ' ';
  out += std::to_string(r.Points);
  out += ' ';
  out += r.MultMark.View();
  out += "\r\n";
}

// Page 3 is opened before the loop, so a log without QSOs still gets one QSO page with its header.
void QsoPages(std::string& out, const Logger& logger, int pages) {
  const std::string dashes = " " + std::string(62, '-');
  const int perPage = LinesPerPage(logger);
  int page = 3;
  QsoPageTop(out, page, pages, dashes);
  for (int k = 1; k < logger.table.NextRecord; ++k) {
    QsoLine(out, logger.table.slots[static_cast<std::size_t>(k)]);
    // A page closes after every perPage-th QSO, counted from QSO 1, and the next page opens at
    // once, even after the last QSO.
    if (k % perPage == 0) {
      AddLine(out, dashes);
      AddLine(out, kFormFeed);
      EmptyLines(out, 1);
      QsoPageTop(out, ++page, pages, dashes);
    }
  }
  AddLine(out, dashes);
  AddLine(out, "  ZELMOR  ver " + std::string(FileVersionText));
}

}  // namespace

// k runs through NextRecord itself, the slot of the entry line, so the band being entered is
// marked even when no QSO has been logged.
void ComputeBandUsed(Logger& logger) {
  auto& used = logger.printLog.BandUsed;
  used.fill(false);
  QsoTable& table = logger.table;
  for (int k = 1; k <= table.NextRecord; ++k) {
    used[static_cast<std::size_t>(BandIndexOf(table.Slot(k).Band.View()))] = true;
  }
  used[0] = false;  // a band text outside the six marks nothing
}

// Example: NextRecord 61 (60 QSOs) at 30 per page gives 61/30 = 2, plus 2, plus 1 for the
// remainder, so 5 pages: the summary, the check list and pages 3 to 5, where page 5 is opened by
// the break after QSO 60. NextRecord 1 gives 3.
int PrintedLogPages(int nextRecord, int linesPerPage) {
  return nextRecord / linesPerPage + 2 + (nextRecord % linesPerPage != 0 ? 1 : 0);
}

std::string PrintedLogText(const Logger& logger) {
  const int perPage = LinesPerPage(logger);
  const int pages = PrintedLogPages(logger.table.NextRecord, perPage);
  std::string out;
  out.reserve(static_cast<std::size_t>(logger.table.NextRecord) * 66 + 4096);
  // The date on the sheet is read from the console clock each time the text is built.
  SummarySheet(out, logger, logger.console.clock().Now());
  CheckList(out, logger, pages);
  QsoPages(out, logger, pages);
  return out;
}

int WritePrintedLog(Logger& logger) {
  // This must come first, because the check list in the text reads BandUsed.
  ComputeBandUsed(logger);
  return WriteFileAtomic(PrintedLogFileName(logger), PrintedLogText(logger));
}

std::string PrintedLogFileName(const Logger& logger) { return logger.ContestName + ".FIL"; }

}  // namespace zelmor
