#pragma once
// Where the main screen's windows sit (absolute coordinates). Here, below
// the screens, because the keyer's speed display and the entry line draw
// into the QSO window too.
#include "lib/console/screen.h"

namespace zelmor {

constexpr Rect kQsoWindow{2, 10, 60, 17};
constexpr Rect kCheckPanel{1, 19, 61, 25};
constexpr Rect kScorePanel{62, 2, 80, 23};
constexpr int kQsoRows = 8;

// Columns of the fields inside the QSO window.
namespace column {
constexpr int kNr = 4, kTime = 9, kCall = 14, kBand = 29, kRstSent = 33, kRstRcvd = 37, kProvince = 42,
              kMode = 46, kPoints = 52, kMultMark = 56;
}

}  // namespace zelmor
