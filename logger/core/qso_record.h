#pragma once
// One contact, and the 54-byte record of the .LOG file. The layout is a file
// format read by the exporters and the label printer: no padding, fixed
// offsets, text fields length-prefixed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/console/memory.h"
#include "logger/core/pstring.h"

namespace zelmor {

struct QsoRecord {
  PString<4> Nr;         // right-aligned serial, also the slot number
  PString<6> Date;       // DDMMYY
  PString<4> Time;       // HHMM UTC
  PString<3> Band;       // "160", "80 " ...
  PString<14> Call;
  PString<3> RstSent;
  PString<3> RstRcvd;
  PString<2> Province;   // one letter; the second position exists in the layout only
  PString<3> Mode;       // "SSB" or "CW "
  PString<1> MultMark;   // the province letter when it was a new multiplier
  std::uint8_t Points = 0;
};

constexpr std::size_t kQsoRecordSize = 54;
static_assert(sizeof(QsoRecord) == kQsoRecordSize);
static_assert(offsetof(QsoRecord, Date) == 5 && offsetof(QsoRecord, Time) == 12 &&
              offsetof(QsoRecord, Band) == 17 && offsetof(QsoRecord, Call) == 21 &&
              offsetof(QsoRecord, RstSent) == 36 && offsetof(QsoRecord, RstRcvd) == 40 &&
              offsetof(QsoRecord, Province) == 44 && offsetof(QsoRecord, Mode) == 47 &&
              offsetof(QsoRecord, MultMark) == 51 && offsetof(QsoRecord, Points) == 53);

// The records of a log held in memory: a long contest fills megabytes of them
// at start-up, so they live in large regions.
using QsoRecords = std::vector<QsoRecord, LargeRegionAllocator<QsoRecord>>;

}  // namespace zelmor
