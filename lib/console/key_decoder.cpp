#include "lib/console/key_decoder.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "lib/console/cp437.h"

namespace zelmor {
namespace {

// One navigation or function key: its BIOS codes plain, with Shift, Ctrl and
// Alt, and the ways terminals spell it.
struct NavKey {
  std::uint8_t plain, shift, ctrl, alt;
  char csiFinal;      // CSI X / SS3 X / CSI 1;m X  (0: none)
  int tilde;          // CSI n ~ / CSI n;m ~        (0: none)
  int altTilde;       // a second CSI n ~ number (rxvt and Linux console Home/End)
};

constexpr NavKey kNavKeys[] = {
    {0x48, 0x48, 0x8D, 0x98, 'A', 0, 0},     // Up
    {0x50, 0x50, 0x91, 0xA0, 'B', 0, 0},     // Down
    {0x4D, 0x4D, 0x74, 0x9D, 'C', 0, 0},     // Right
    {0x4B, 0x4B, 0x73, 0x9B, 'D', 0, 0},     // Left
    {0x47, 0x47, 0x77, 0x97, 'H', 1, 7},     // Home
    {0x4F, 0x4F, 0x75, 0x9F, 'F', 4, 8},     // End
    {0x49, 0x49, 0x84, 0x99, 0, 5, 0},       // PgUp
    {0x51, 0x51, 0x76, 0xA1, 0, 6, 0},       // PgDn
    {0x52, 0x52, 0x92, 0xA2, 0, 2, 0},       // Insert
    {0x53, 0x53, 0x93, 0xA3, 0, 3, 0},       // Delete
    {0x3B, 0x54, 0x5E, 0x68, 'P', 11, 0},    // F1
    {0x3C, 0x55, 0x5F, 0x69, 'Q', 12, 0},    // F2
    {0x3D, 0x56, 0x60, 0x6A, 'R', 13, 0},    // F3
    {0x3E, 0x57, 0x61, 0x6B, 'S', 14, 0},    // F4
    {0x3F, 0x58, 0x62, 0x6C, 0, 15, 0},      // F5
    {0x40, 0x59, 0x63, 0x6D, 0, 17, 0},      // F6
    {0x41, 0x5A, 0x64, 0x6E, 0, 18, 0},      // F7
    {0x42, 0x5B, 0x65, 0x6F, 0, 19, 0},      // F8
    {0x43, 0x5C, 0x66, 0x70, 0, 20, 0},      // F9
    {0x44, 0x5D, 0x67, 0x71, 0, 21, 0},      // F10
    {0x85, 0x87, 0x89, 0x8B, 0, 23, 0},      // F11
    {0x86, 0x88, 0x8A, 0x8C, 0, 24, 0},      // F12
};

std::uint8_t Pick(const NavKey& k, unsigned mods) {
  if (mods & kCtrl) return k.ctrl;
  if (mods & kAlt) return k.alt;
  if (mods & kShift) return k.shift;
  return k.plain;
}

struct Entry {
  KeyCode key;
  bool plain;
};

using Table = std::map<std::string, Entry, std::less<>>;

void Add(Table& t, std::string seq, KeyCode key, bool plain = false) { t.emplace(std::move(seq), Entry{key, plain}); }

Table BuildTable() {
  Table t;
  for (const NavKey& k : kNavKeys) {
    const bool arrowLike = k.csiFinal >= 'A' && k.csiFinal <= 'H';
    if (k.csiFinal) {
      if (arrowLike) Add(t, std::string("\x1b[") + k.csiFinal, Ext(k.plain), true);
      Add(t, std::string("\x1bO") + k.csiFinal, Ext(k.plain), true);
    }
    if (k.tilde) Add(t, "\x1b[" + std::to_string(k.tilde) + "~", Ext(k.plain), true);
    if (k.altTilde) Add(t, "\x1b[" + std::to_string(k.altTilde) + "~", Ext(k.plain), true);
    for (unsigned m = 1; m <= 7; ++m) {
      const std::string mod = std::to_string(m + 1);
      const KeyCode code = Ext(Pick(k, m));
      if (k.csiFinal) {
        Add(t, "\x1b[1;" + mod + k.csiFinal, code);
        if (!arrowLike) Add(t, "\x1bO" + mod + k.csiFinal, code);  // older xterm F1-F4
      }
      if (k.tilde) Add(t, "\x1b[" + std::to_string(k.tilde) + ";" + mod + "~", code);
    }
  }
  // Linux console: F1-F5 as ESC [ [ A..E. Its keymap (and rxvt's) turns
  // Shift-F1..F10 into F11..F20, so F13..F20 are Shift-F3..F10; Shift-F1/F2
  // look like F11/F12 and only the console's shift state tells them apart.
  for (int i = 0; i < 5; ++i) Add(t, std::string("\x1b[[") + static_cast<char>('A' + i), Ext(kNavKeys[10 + i].plain), true);
  const int shiftF[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) Add(t, "\x1b[" + std::to_string(shiftF[i]) + "~", Ext(kNavKeys[12 + i].shift));
  // rxvt: shifted arrows ESC [ a..d, Ctrl arrows ESC O a..d.
  const char* arrows = "abcd";
  for (int i = 0; i < 4; ++i) {
    Add(t, std::string("\x1b[") + arrows[i], Ext(kNavKeys[i].shift));
    Add(t, std::string("\x1bO") + arrows[i], Ext(kNavKeys[i].ctrl));
  }
  Add(t, "\x1b[Z", keys::kShiftTab);
  return t;
}

const Table& KeyTable() {
  static const Table table = BuildTable();
  return table;
}

constexpr char kAltLetters[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";  // from scan 0x10

// A typed character as the CP437 byte that shows it. CP437 also draws glyphs
// for the control bytes (an arrow for ESC, a smiley for Ctrl-A), but typing
// such a glyph must not act as that control key, so those are ignored.
std::optional<KeyCode> TypedCharacter(char32_t cp) {
  auto b = UnicodeToCp437(cp);
  if (!b || *b < 0x20 || *b == 0x7F) return std::nullopt;
  return KeyCode{*b};
}

// A key given by code point and modifiers (CSI u and modifyOtherKeys reports).
std::optional<KeyCode> KeyFromCodePoint(char32_t cp, unsigned mods) {
  switch (cp) {
    case 13: return (mods & kCtrl) ? KeyCode{10} : (mods & kAlt) ? Ext(0x1C) : KeyCode{13};
    case 9: return (mods & kShift) ? keys::kShiftTab : (mods & kCtrl) ? Ext(0x94) : KeyCode{9};
    case 27: return KeyCode{27};
    case 8:
    case 127: return (mods & kAlt) ? Ext(0x0E) : (mods & kCtrl) ? KeyCode{127} : KeyCode{8};
    default: break;
  }
  if (cp < 32) return KeyCode{static_cast<KeyCode>(cp)};
  if (cp < 127) {
    const char ch = static_cast<char>(cp);
    if (mods & kAlt) {
      if (std::uint8_t scan = AltScanOf(ch)) return Ext(scan);
    }
    if ((mods & kCtrl) && std::isalpha(static_cast<unsigned char>(ch)))
      return static_cast<KeyCode>(std::toupper(static_cast<unsigned char>(ch)) & 0x1F);
    if ((mods & kShift) && std::islower(static_cast<unsigned char>(ch)))
      return static_cast<KeyCode>(std::toupper(static_cast<unsigned char>(ch)));
    return static_cast<KeyCode>(ch);
  }
  return TypedCharacter(cp);  // kitty's functional keys and characters CP437 lacks: nothing
}

// Length of a complete CSI sequence at the start of `s` (ESC [ params final),
// 0 when it is still incomplete.
std::size_t CsiLength(std::string_view s) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return i;  // malformed: drop what came before
  }
  return 0;
}

std::vector<unsigned> Params(std::string_view body) {
  std::vector<unsigned> out(1, 0);
  bool skipSub = false;
  for (char c : body) {
    if (c == ';') {
      out.push_back(0);
      skipSub = false;
    } else if (c == ':') {
      skipSub = true;  // kitty sub-parameters: only the first one counts
    } else if (c >= '0' && c <= '9' && !skipSub) {
      out.back() = out.back() * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return out;
}

DecodeResult DecodeCsiByRule(std::string_view s) {
  DecodeResult r;
  const std::size_t len = CsiLength(s);
  if (len == 0) {
    r.status = DecodeStatus::kNeedMore;
    return r;
  }
  r.status = DecodeStatus::kMatch;
  r.consumed = len;
  const char final = s[len - 1];
  std::string_view body = s.substr(2, len - 3);
  if (!body.empty() && (body[0] < '0' || body[0] > ';')) return r;  // private replies: ignored
  const auto p = Params(body);
  unsigned code = 0, modParam = 1;
  if (final == 'u') {
    code = p[0];
    if (p.size() > 1) modParam = std::max(1u, p[1]);
  } else if (final == '~' && p.size() >= 3 && p[0] == 27) {
    modParam = std::max(1u, p[1]);
    code = p[2];
  } else {
    return r;  // a sequence we do not know: swallowed whole
  }
  const unsigned mods = modParam - 1;
  if (final == 'u') r.capsLock = (mods & 64) != 0;
  r.key = KeyFromCodePoint(code, mods & 7);
  return r;
}

DecodeResult DecodeUtf8(std::string_view s) {
  const unsigned char lead = static_cast<unsigned char>(s[0]);
  std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  DecodeResult r;
  if (need == 1 || lead >= 0xF8) {  // stray continuation byte or invalid lead
    r.status = DecodeStatus::kMatch;
    r.consumed = 1;
    return r;
  }
  char32_t cp = lead & (0x7F >> need);
  for (std::size_t i = 1; i < need; ++i) {
    if (i >= s.size()) {
      r.status = DecodeStatus::kNeedMore;
      return r;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) {
      r.status = DecodeStatus::kMatch;
      r.consumed = i;
      return r;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  r.status = DecodeStatus::kMatch;
  r.consumed = need;
  r.key = TypedCharacter(cp);
  return r;
}

}  // namespace

std::uint8_t AltScanOf(char ch) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (up >= 'A' && up <= 'Z') {
    for (std::size_t i = 0; i < sizeof(kAltLetters) - 1; ++i)
      if (kAltLetters[i] == up) return static_cast<std::uint8_t>(0x10 + i);
  }
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(0x78 + (ch - '1'));
  if (ch == '0') return 0x81;
  if (ch == '-') return 0x82;
  if (ch == '=') return 0x83;
  return 0;
}

KeyCode AltKey(char ch) { return Ext(AltScanOf(ch)); }

KeyCode WithModifiers(KeyCode plain, unsigned modifiers) {
  if (!IsExtended(plain) || modifiers == 0) return plain;
  for (const NavKey& k : kNavKeys)
    if (k.plain == ScanOf(plain)) return Ext(Pick(k, modifiers));
  return plain;
}

KeyCode WithConsoleModifiers(KeyCode plain, unsigned modifiers) {
  if ((modifiers & (kCtrl | kAlt)) == 0 && (modifiers & kShift)) {
    if (plain == keys::F(11)) return keys::ShiftF(1);
    if (plain == keys::F(12)) return keys::ShiftF(2);
  }
  return WithModifiers(plain, modifiers);
}

DecodeResult DecodeOne(std::string_view s) {
  DecodeResult r;
  if (s.empty()) {
    r.status = DecodeStatus::kNeedMore;
    return r;
  }
  const unsigned char first = static_cast<unsigned char>(s[0]);
  if (first != 0x1B) {
    if (first >= 0x80) return DecodeUtf8(s);
    r.status = DecodeStatus::kMatch;
    r.consumed = 1;
    if (first == 0x7F || first == 0x08) r.key = keys::kBackspace;
    else if (first == 0) r.key = Ext(0x03);  // Ctrl-@ / Ctrl-2
    else r.key = first;
    return r;
  }

  const Table& table = KeyTable();
  // Longest table entry that the input starts with.
  for (std::size_t len = std::min<std::size_t>(s.size(), 8); len >= 2; --len) {
    auto it = table.find(s.substr(0, len));
    if (it != table.end()) {
      r.status = DecodeStatus::kMatch;
      r.consumed = len;
      r.key = it->second.key;
      r.fromPlainTable = it->second.plain;
      return r;
    }
  }
  // Input that is still the beginning of some entry waits for more bytes.
  auto it = table.lower_bound(s);
  if (it != table.end() && it->first.size() > s.size() && it->first.compare(0, s.size(), s) == 0) {
    r.status = DecodeStatus::kNeedMore;
    return r;
  }
  if (s.size() == 1) {
    r.status = DecodeStatus::kNeedMore;  // a lone ESC, settled by the timer
    return r;
  }
  if (s[1] == '[') return DecodeCsiByRule(s);
  if (s[1] == 'O') {  // an SS3 key we do not know
    if (s.size() < 3) {
      r.status = DecodeStatus::kNeedMore;
      return r;
    }
    r.status = DecodeStatus::kMatch;
    r.consumed = 3;
    return r;
  }
  // ESC + key: the key with Alt held.
  r.status = DecodeStatus::kMatch;
  const unsigned char second = static_cast<unsigned char>(s[1]);
  if (second == 0x1B) {
    r.consumed = 1;
    r.key = keys::kEsc;
  } else if (second == '\r') {
    r.consumed = 2;
    r.key = Ext(0x1C);
  } else if (second == 0x7F || second == 0x08) {
    r.consumed = 2;
    r.key = Ext(0x0E);
  } else if (std::uint8_t scan = AltScanOf(static_cast<char>(second))) {
    r.consumed = 2;
    r.key = Ext(scan);
  } else {
    r.consumed = 1;  // no Alt form: drop the ESC, the key follows on its own
  }
  return r;
}

std::vector<KeyDecoder::Key> KeyDecoder::Take() {
  std::vector<Key> out;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    DecodeResult r = DecodeOne(rest);
    if (r.status == DecodeStatus::kNeedMore) break;
    if (r.consumed == 0) r.consumed = 1;
    if (r.capsLock) capsLock_.store(*r.capsLock ? 1 : 0, std::memory_order_relaxed);
    if (r.key) out.push_back({*r.key, r.fromPlainTable});
    rest.remove_prefix(r.consumed);
  }
  pending_.erase(0, pending_.size() - rest.size());
  return out;
}

std::vector<KeyDecoder::Key> KeyDecoder::Settle() {
  std::vector<Key> out;
  while (!pending_.empty()) {
    auto keysNow = Take();
    out.insert(out.end(), keysNow.begin(), keysNow.end());
    if (pending_.empty()) break;
    // What is left is an incomplete sequence the terminal will not finish:
    // its ESC is the Esc key (or ESC O is Alt-O), the rest is decoded anew.
    if (pending_ == "\x1bO") {
      out.push_back({AltKey('O'), false});
      pending_.clear();
      break;
    }
    if (static_cast<unsigned char>(pending_[0]) == 0x1B) out.push_back({keys::kEsc, false});
    pending_.erase(0, 1);
  }
  return out;
}

}  // namespace zelmor
