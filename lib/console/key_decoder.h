#pragma once
// Turns the bytes a terminal sends into PC key codes. A table maps each
// known sequence to its key and answers match / need more / no match; the
// extended forms `CSI k;m u` and `CSI 27;m;k ~` are parsed by rule.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/console/key_codes.h"

namespace zelmor {

enum class DecodeStatus { kMatch, kNeedMore, kNoMatch };

struct DecodeResult {
  DecodeStatus status = DecodeStatus::kNoMatch;
  std::size_t consumed = 0;           // bytes taken (also for ignored sequences)
  std::optional<KeyCode> key;         // absent when the bytes mean no PC key
  bool fromPlainTable = false;        // an unmodified navigation/function key
  std::optional<bool> capsLock;       // lock state, when the report carries it
};

// A key of the plain table with the modifiers the Linux console reports on
// request. Its keymap sends F11/F12 for Shift-F1/F2, so with Shift alone those
// two are Shift-F1/F2 (Shift-F11/F12 cannot be told from them there).
KeyCode WithConsoleModifiers(KeyCode plain, unsigned modifiers);

// Decodes the first key of `bytes`. Never consumes on kNeedMore.
DecodeResult DecodeOne(std::string_view bytes);

// Buffers input across reads. Feed bytes, then Take() the keys; a buffer
// left waiting on an incomplete sequence is settled by Settle() when the
// terminal stays silent (a lone ESC is the Esc key).
class KeyDecoder {
 public:
  struct Key {
    KeyCode code;
    bool fromPlainTable;
  };
  void Feed(std::string_view bytes) { pending_.append(bytes); }
  std::vector<Key> Take();
  std::vector<Key> Settle();
  bool Waiting() const { return !pending_.empty(); }
  // The last lock state a report carried. The keyer's tick thread reads it
  // for SSB PTT while the main thread decodes, hence the atomic.
  std::optional<bool> CapsLock() const {
    const signed char state = capsLock_.load(std::memory_order_relaxed);
    return state < 0 ? std::nullopt : std::optional<bool>(state != 0);
  }

 private:
  std::string pending_;
  std::atomic<signed char> capsLock_{-1};  // -1: never reported
};

}  // namespace zelmor
