// What a spot node sends, cut into reads at any places: the lines are the
// same however the bytes arrive, each is printable ASCII of bounded length,
// and a line read as a spot holds a call, a contest band and mode that fit
// its frequency; the book of spots stays within its bound.
#include <string>
#include <string_view>
#include <vector>

#include "logger/cluster/cluster_lines.h"
#include "logger/core/bands.h"
#include "logger/core/spot_book.h"
#include "logger/core/spot_line.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

namespace {

std::vector<std::string> Lines(std::string_view bytes, std::string_view cuts) {
  ClusterLines reader;
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (unsigned char cut : cuts) {
    const std::size_t len = std::min<std::size_t>(cut % 64 + 1, bytes.size() - at);
    for (std::string& line : reader.Feed(bytes.substr(at, len))) lines.push_back(std::move(line));
    at += len;
  }
  for (std::string& line : reader.Feed(bytes.substr(at))) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // The first bytes choose where reads end; the rest is what the node sent.
  std::size_t cutCount = size == 0 ? 0 : data[0] % 16;
  if (cutCount + 1 > size) cutCount = size == 0 ? 0 : size - 1;
  const std::string_view cuts = all.substr(size == 0 ? 0 : 1, cutCount);
  const std::string_view bytes = all.substr(std::min(size, cutCount + 1));

  const std::vector<std::string> lines = Lines(bytes, cuts);
  if (lines != Lines(bytes, {})) fuzz::Fail("lines depend on how the bytes were split");
  SpotBook book;
  book.capacity = 8;
  for (const std::string& line : lines) {
    if (line.size() > kClusterLineMax) fuzz::Fail("a line longer than its bound");
    for (const char c : line)
      if (c < ' ' || c > '~') fuzz::Fail("a byte that is not printable ASCII in a line");
    const auto spot = ParseSpotLine(line);
    if (!spot) continue;
    if (spot->band < 1 || spot->band > kBandCount || spot->band != BandOfTenthsKhz(spot->tenthsKhz))
      fuzz::Fail("a spot's band does not fit its frequency");
    if (spot->mode != kModeCw && spot->mode != kModeSsb) fuzz::Fail("a spot of a mode the contest lacks");
    if (spot->call.size() < 3 || spot->call.size() > 14) fuzz::Fail("a call of an impossible length");
    for (const char c : spot->call)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) fuzz::Fail("a call with a stray character");
    AddSpot(book, *spot, 0);
    if (book.spots.size() > book.capacity) fuzz::Fail("the book outgrew its bound");
  }
  return 0;
}
