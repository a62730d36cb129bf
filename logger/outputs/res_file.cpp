/*
 * Writes the RES listing from WholeStationLog over the table and the station, one CR LF line per
 * record in the order that call returns them. Lines are numbered by their place, counted from 1,
 * and the text replaces <name>.RES through WriteFileAtomic.
 */
#include "logger/outputs/res_file.h"

#include "lib/console/files.h"
#include "logger/core/whole_station_log.h"
#include "logger/outputs/output_text.h"

namespace zelmor {

std::string ResFileName(const LoggerModel& logger) { return logger.ContestName + ".RES"; }

std::string ResText(const LoggerModel& logger) {
  std::string out;
  out.reserve(static_cast<std::size_t>(logger.table.NextRecord) * 48);
  int k = 0;
  for (const StationRecord& q : WholeStationLog(logger.table, logger.station)) {
    const QsoRecord& r = *q.record;
    ++k;
    out += DateSlashed(r.Date.View());
    out += ' ';
    out += r.Time.View();
    out += ' ';
    out += RightAligned(k, 4);  // the place in the station's log, not the Nr text
    out += ' ';
    out += r.Band.View();
    out += ' ';
    out += r.Mode.View();
    out += "  ";
    out += PadRight14(r.Call.View());
    out += ' ';
    out += r.RstRcvd.View();
    out += "\r\n";
  }
  return out;
}

int WriteRes(const LoggerModel& logger) { return WriteFileAtomic(ResFileName(logger), ResText(logger)); }

}  // namespace zelmor
