// The key decoder on any terminal bytes, cut into reads at any places: it
// always makes progress, and however the bytes are split the keys are the
// same as when they arrive in one read.
#include <string_view>
#include <vector>

#include "lib/console/key_decoder.h"
#include "tests/fuzz/fuzz_input.h"

using namespace zelmor;

namespace {

std::vector<KeyCode> Decode(std::string_view bytes, std::string_view cuts) {
  KeyDecoder decoder;
  std::vector<KeyCode> keys;
  auto take = [&](const std::vector<KeyDecoder::Key>& got) {
    for (const auto& key : got) keys.push_back(key.code);
  };
  std::size_t at = 0;
  for (unsigned char cut : cuts) {
    std::size_t len = std::min<std::size_t>(cut % 8 + 1, bytes.size() - at);
    decoder.Feed(bytes.substr(at, len));
    take(decoder.Take());
    at += len;
  }
  decoder.Feed(bytes.substr(at));
  take(decoder.Take());
  // The terminal stays silent: whatever waits is settled.
  for (int i = 0; i < 64 && decoder.Waiting(); ++i) take(decoder.Settle());
  if (decoder.Waiting()) fuzz::Fail("settling never empties the buffer");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  // The first bytes choose where reads end; the rest is what the terminal sent.
  std::size_t cutCount = size == 0 ? 0 : data[0] % 16;
  if (cutCount + 1 > size) cutCount = size == 0 ? 0 : size - 1;
  std::string_view cuts = all.substr(size == 0 ? 0 : 1, cutCount);
  std::string_view bytes = all.substr(std::min(size, cutCount + 1));

  for (std::size_t at = 0; at < bytes.size();) {
    DecodeResult one = DecodeOne(bytes.substr(at));
    if (one.status == DecodeStatus::kNeedMore) break;
    if (one.consumed == 0 || one.consumed > bytes.size() - at) fuzz::Fail("no progress on a decodable sequence");
    at += one.consumed;
  }
  if (Decode(bytes, cuts) != Decode(bytes, {})) fuzz::Fail("keys depend on how the bytes were split");
  return 0;
}
