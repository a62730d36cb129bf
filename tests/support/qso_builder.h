#pragma once
// One QSO record for any test: the fields a test does not name are those of
// an ordinary contact, 20 m CW at 14:05 on 16 December 2026.
//   MakeQso({.Call = "SP9ABC", .Province = "K"})
#include <cstdint>
#include <string>

#include "logger/core/qso_record.h"

namespace zelmor::testing {

struct QsoFields {
  std::string Date = "161226", Time = "1405", Band = "20 ", Mode = "CW ", Call = "SP9XYZ";
  std::string RstSent = "599", RstRcvd = "599", Province = "K";
  int Points = 3;
  std::string MultMark = "";
};

// The record's number, and any bytes past the texts, come from `r`.
inline QsoRecord MakeQso(const QsoFields& q, QsoRecord r = {}) {
  r.Date = q.Date;
  r.Time = q.Time;
  r.Band = q.Band;
  r.Mode = q.Mode;
  r.Call = q.Call;
  r.RstSent = q.RstSent;
  r.RstRcvd = q.RstRcvd;
  r.Province = q.Province;
  r.Points = static_cast<std::uint8_t>(q.Points);
  r.MultMark = q.MultMark;
  return r;
}

}  // namespace zelmor::testing
