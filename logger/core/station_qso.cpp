#include "logger/core/station_qso.h"

#include <array>
#include <cstring>

#include "logger/core/bands.h"
#include "logger/core/contest_rules.h"

namespace zelmor {
namespace {

constexpr std::string_view kMark = "ZLQ1";
constexpr std::size_t kNameAt = 4, kNrAt = kNameAt + 1 + kStationNameMax, kVersionAt = kNrAt + 4,
                      kRecordAt = kVersionAt + 4, kCrcAt = kRecordAt + kQsoRecordSize;
static_assert(kCrcAt + 4 == kStationQsoSize);

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
  return v;
}

template <std::size_t N>
bool Fits(const PString<N>& field) {
  return field.length <= N;
}

bool FieldsFit(const QsoRecord& r) {
  return Fits(r.Nr) && Fits(r.Date) && Fits(r.Time) && Fits(r.Band) && Fits(r.Call) && Fits(r.RstSent) &&
         Fits(r.RstRcvd) && Fits(r.Province) && Fits(r.Mode) && Fits(r.MultMark);
}

bool Digits(std::string_view text, std::size_t count) {
  if (text.size() != count) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int Number(std::string_view two) { return (two[0] - '0') * 10 + (two[1] - '0'); }

bool Printable(std::string_view text) {
  for (const char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

}  // namespace

bool PlausibleRecord(const QsoRecord& r) {
  if (!FieldsFit(r)) return false;
  const std::string_view date = r.Date.View(), time = r.Time.View(), call = r.Call.View();
  if (!Digits(date, 6) || Number(date.substr(0, 2)) < 1 || Number(date.substr(0, 2)) > 31 ||
      Number(date.substr(2, 2)) < 1 || Number(date.substr(2, 2)) > 12)
    return false;
  if (!Digits(time, 4) || Number(time.substr(0, 2)) > 23 || Number(time.substr(2, 2)) > 59) return false;
  if (BandIndexOf(r.Band.View()) == 0 || ModeIndexOf(r.Mode.View()) == 0) return false;
  if (r.Points != 0 && r.Points != kQsoPoints) return false;
  if (call.empty()) return false;
  for (const char c : call)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  for (const std::string_view mark : {r.Province.View(), r.MultMark.View()})
    if (!mark.empty() && !IsProvince(mark)) return false;
  return Printable(r.Nr.View()) && Printable(r.RstSent.View()) && Printable(r.RstRcvd.View());
}

bool ValidStationName(std::string_view name) {
  if (name.empty() || name.size() > kStationNameMax) return false;
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string EncodeStationQso(const StationQso& qso) {
  std::string out(kStationQsoSize, '\0');
  out.replace(0, kMark.size(), kMark);
  const std::size_t nameLength = std::min(qso.station.size(), kStationNameMax);
  out[kNameAt] = static_cast<char>(nameLength);
  out.replace(kNameAt + 1, nameLength, qso.station.substr(0, nameLength));
  PutU32(out, kNrAt, qso.nr);
  PutU32(out, kVersionAt, qso.version);
  std::memcpy(out.data() + kRecordAt, &qso.record, kQsoRecordSize);
  PutU32(out, kCrcAt, Crc32(std::string_view(out).substr(0, kCrcAt)));
  return out;
}

std::optional<StationQso> DecodeStationQso(std::string_view bytes) {
  if (bytes.size() != kStationQsoSize || bytes.substr(0, kMark.size()) != kMark) return std::nullopt;
  if (GetU32(bytes, kCrcAt) != Crc32(bytes.substr(0, kCrcAt))) return std::nullopt;
  const auto nameLength = static_cast<std::uint8_t>(bytes[kNameAt]);
  if (nameLength > kStationNameMax) return std::nullopt;
  StationQso qso;
  qso.station = std::string(bytes.substr(kNameAt + 1, nameLength));
  qso.nr = GetU32(bytes, kNrAt);
  qso.version = GetU32(bytes, kVersionAt);
  std::memcpy(&qso.record, bytes.data() + kRecordAt, kQsoRecordSize);
  if (!ValidStationName(qso.station) || qso.nr == 0 || qso.version == 0 || !PlausibleRecord(qso.record))
    return std::nullopt;
  return qso;
}

bool SameQso(const QsoRecord& a, const QsoRecord& b) {
  return a.Date.View() == b.Date.View() && a.Time.View() == b.Time.View() && a.Band.View() == b.Band.View() &&
         a.Call.View() == b.Call.View() && a.RstSent.View() == b.RstSent.View() &&
         a.RstRcvd.View() == b.RstRcvd.View() && a.Province.View() == b.Province.View() &&
         a.Mode.View() == b.Mode.View() && a.Points == b.Points;
}

std::string QsoTimeKey(const QsoRecord& r) {
  std::string date = r.Date.Str(), time = r.Time.Str();
  date.resize(6, '0');
  time.resize(4, '0');
  return date.substr(4, 2) + date.substr(2, 2) + date.substr(0, 2) + time;
}

}  // namespace zelmor
