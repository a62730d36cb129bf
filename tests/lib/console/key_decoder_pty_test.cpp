// The key decoder seen through a real pseudo-terminal: the byte sequences
// xterm, tmux and the Linux console send for the keys the programs use,
// typed at the master side, read back as PC key bytes by a TerminalConsole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/console/key_decoder.h"
#include "tests/lib/console/pty_console.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What ReadKey gives for an extended key and for an ordinary one.
Bytes Scan(std::uint8_t scan) { return {0, scan}; }
// Code expects a single ordinary byte; Scan expects the two-byte extended form, where the leading
// zero is what marks an extended key. For example, Scan(0x3B) means one ReadKey call gives 0 and
// the next gives 0x3B.
Bytes Code(std::uint8_t code) { return {code}; }
// The empty vector marks a sequence that must yield no key at all, so in the one-write-per-key
// test the sentinel is the first and only thing KeysUntil collects after it.
const Bytes kIgnored{};

// Each row pairs the bytes the terminal writes with the bytes ReadKey must give back; the same row
// feeds the pty tests and the table tests below.
struct KeyCase {
  std::string sequence;  // what the terminal sends
  // terminal and key are labels read only by Describe for failure traces, which is why one row can
  // name several terminals that share a sequence.
  const char* terminal;
  const char* key;
  Bytes pc;  // what ReadKey gives: [code] or [0, scan]; nothing when ignored
};

// Every key the programs use, as each terminal spells it. Sequences the
// terminals share are listed once with all their names.
const std::vector<KeyCase>& Cases() {
  // A function-local static built once on first call and shared by every test in this file. A new
  // row is also checked split at every byte, bunched with all the others, and cut to every proper
  // prefix, so none of its proper prefixes may itself decode to a complete key.
  static const std::vector<KeyCase> cases = {
      // Function keys.
      {"\x1bOP", "xterm tmux", "F1", Scan(0x3B)},
      {"\x1bOQ", "xterm tmux", "F2", Scan(0x3C)},
      {"\x1bOR", "xterm tmux", "F3", Scan(0x3D)},
      {"\x1bOS", "xterm tmux", "F4", Scan(0x3E)},
      {"\x1b[[A", "linux", "F1", Scan(0x3B)},
      {"\x1b[[B", "linux", "F2", Scan(0x3C)},
      {"\x1b[[C", "linux", "F3", Scan(0x3D)},
      {"\x1b[[D", "linux", "F4", Scan(0x3E)},
      {"\x1b[[E", "linux", "F5", Scan(0x3F)},
      {"\x1b[15~", "xterm tmux", "F5", Scan(0x3F)},
      {"\x1b[17~", "xterm tmux linux", "F6", Scan(0x40)},
      {"\x1b[18~", "xterm tmux linux", "F7", Scan(0x41)},
      {"\x1b[19~", "xterm tmux linux", "F8", Scan(0x42)},
      {"\x1b[20~", "xterm tmux linux", "F9", Scan(0x43)},
      {"\x1b[21~", "xterm tmux linux", "F10", Scan(0x44)},
      {"\x1b[23~", "xterm tmux linux", "F11", Scan(0x85)},
      {"\x1b[24~", "xterm tmux linux", "F12", Scan(0x86)},
      // Shift-F1..F12.
      {"\x1b[1;2P", "xterm tmux", "Shift-F1", Scan(0x54)},
      {"\x1b[1;2Q", "xterm tmux", "Shift-F2", Scan(0x55)},
      {"\x1b[1;2R", "xterm tmux", "Shift-F3", Scan(0x56)},
      {"\x1b[1;2S", "xterm tmux", "Shift-F4", Scan(0x57)},
      {"\x1b[15;2~", "xterm tmux", "Shift-F5", Scan(0x58)},
      {"\x1b[17;2~", "xterm tmux", "Shift-F6", Scan(0x59)},
      {"\x1b[18;2~", "xterm tmux", "Shift-F7", Scan(0x5A)},
      {"\x1b[19;2~", "xterm tmux", "Shift-F8", Scan(0x5B)},
      {"\x1b[20;2~", "xterm tmux", "Shift-F9", Scan(0x5C)},
      {"\x1b[21;2~", "xterm tmux", "Shift-F10", Scan(0x5D)},
      {"\x1b[23;2~", "xterm tmux", "Shift-F11", Scan(0x87)},
      {"\x1b[24;2~", "xterm tmux", "Shift-F12", Scan(0x88)},
      {"\x1bO2P", "xterm (old PC-style)", "Shift-F1", Scan(0x54)},
      {"\x1b[25~", "linux", "Shift-F3", Scan(0x56)},
      {"\x1b[26~", "linux", "Shift-F4", Scan(0x57)},
      {"\x1b[28~", "linux", "Shift-F5", Scan(0x58)},
      {"\x1b[29~", "linux", "Shift-F6", Scan(0x59)},
      {"\x1b[31~", "linux", "Shift-F7", Scan(0x5A)},
      {"\x1b[32~", "linux", "Shift-F8", Scan(0x5B)},
      {"\x1b[33~", "linux", "Shift-F9", Scan(0x5C)},
      {"\x1b[34~", "linux", "Shift-F10", Scan(0x5D)},
      // Ctrl-F1..F12.
      {"\x1b[1;5P", "xterm tmux", "Ctrl-F1", Scan(0x5E)},
      {"\x1b[1;5Q", "xterm tmux", "Ctrl-F2", Scan(0x5F)},
      {"\x1b[1;5R", "xterm tmux", "Ctrl-F3", Scan(0x60)},
      {"\x1b[1;5S", "xterm tmux", "Ctrl-F4", Scan(0x61)},
      {"\x1b[15;5~", "xterm tmux", "Ctrl-F5", Scan(0x62)},
      {"\x1b[17;5~", "xterm tmux", "Ctrl-F6", Scan(0x63)},
      {"\x1b[18;5~", "xterm tmux", "Ctrl-F7", Scan(0x64)},
      {"\x1b[19;5~", "xterm tmux", "Ctrl-F8", Scan(0x65)},
      {"\x1b[20;5~", "xterm tmux", "Ctrl-F9", Scan(0x66)},
      {"\x1b[21;5~", "xterm tmux", "Ctrl-F10", Scan(0x67)},
      {"\x1b[23;5~", "xterm tmux", "Ctrl-F11", Scan(0x89)},
      {"\x1b[24;5~", "xterm tmux", "Ctrl-F12", Scan(0x8A)},
      // Alt-F1..F12.
      {"\x1b[1;3P", "xterm tmux", "Alt-F1", Scan(0x68)},
      {"\x1b[1;3Q", "xterm tmux", "Alt-F2", Scan(0x69)},
      {"\x1b[1;3R", "xterm tmux", "Alt-F3", Scan(0x6A)},
      {"\x1b[1;3S", "xterm tmux", "Alt-F4", Scan(0x6B)},
      {"\x1b[15;3~", "xterm tmux", "Alt-F5", Scan(0x6C)},
      {"\x1b[17;3~", "xterm tmux", "Alt-F6", Scan(0x6D)},
      {"\x1b[18;3~", "xterm tmux", "Alt-F7", Scan(0x6E)},
      {"\x1b[19;3~", "xterm tmux", "Alt-F8", Scan(0x6F)},
      {"\x1b[20;3~", "xterm tmux", "Alt-F9", Scan(0x70)},
      {"\x1b[21;3~", "xterm tmux", "Alt-F10", Scan(0x71)},
      {"\x1b[23;3~", "xterm tmux", "Alt-F11", Scan(0x8B)},
      {"\x1b[24;3~", "xterm tmux", "Alt-F12", Scan(0x8C)},
      // Cursor block, normal and application cursor mode.
      {"\x1b[A", "xterm tmux linux", "Up", Scan(0x48)},
      {"\x1b[B", "xterm tmux linux", "Down", Scan(0x50)},
      {"\x1b[C", "xterm tmux linux", "Right", Scan(0x4D)},
      {"\x1b[D", "xterm tmux linux", "Left", Scan(0x4B)},
      {"\x1bOA", "xterm tmux (application)", "Up", Scan(0x48)},
      {"\x1bOB", "xterm tmux (application)", "Down", Scan(0x50)},
      {"\x1bOC", "xterm tmux (application)", "Right", Scan(0x4D)},
      {"\x1bOD", "xterm tmux (application)", "Left", Scan(0x4B)},
      {"\x1b[H", "xterm", "Home", Scan(0x47)},
      {"\x1bOH", "xterm (application)", "Home", Scan(0x47)},
      {"\x1b[1~", "tmux linux", "Home", Scan(0x47)},
      {"\x1b[F", "xterm", "End", Scan(0x4F)},
      {"\x1bOF", "xterm (application)", "End", Scan(0x4F)},
      {"\x1b[4~", "tmux linux", "End", Scan(0x4F)},
      {"\x1b[5~", "xterm tmux linux", "PgUp", Scan(0x49)},
      {"\x1b[6~", "xterm tmux linux", "PgDn", Scan(0x51)},
      {"\x1b[2~", "xterm tmux linux", "Ins", Scan(0x52)},
      {"\x1b[3~", "xterm tmux linux", "Del", Scan(0x53)},
      {"\x1b[1;5D", "xterm tmux", "Ctrl-Left", Scan(0x73)},
      {"\x1b[1;5C", "xterm tmux", "Ctrl-Right", Scan(0x74)},
      {"\x1b[1;5H", "xterm tmux", "Ctrl-Home", Scan(0x77)},
      {"\x1b[1;5F", "xterm tmux", "Ctrl-End", Scan(0x75)},
      {"\x1b[5;5~", "xterm tmux", "Ctrl-PgUp", Scan(0x84)},
      {"\x1b[6;5~", "xterm tmux", "Ctrl-PgDn", Scan(0x76)},
      // Alt with letters and digits: ESC and the key.
      {"\x1b" "b", "xterm tmux linux", "Alt-B", Scan(0x30)},
      {"\x1b" "e", "xterm tmux linux", "Alt-E", Scan(0x12)},
      {"\x1b" "w", "xterm tmux linux", "Alt-W", Scan(0x11)},
      {"\x1b" "k", "xterm tmux linux", "Alt-K", Scan(0x25)},
      {"\x1b" "h", "xterm tmux linux", "Alt-H", Scan(0x23)},
      {"\x1b" "t", "xterm tmux linux", "Alt-T", Scan(0x14)},
      {"\x1b" "f", "xterm tmux linux", "Alt-F", Scan(0x21)},
      {"\x1b" "s", "xterm tmux linux", "Alt-S", Scan(0x1F)},
      {"\x1b" "d", "xterm tmux linux", "Alt-D", Scan(0x20)},
      {"\x1b" "p", "xterm tmux linux", "Alt-P", Scan(0x19)},
      {"\x1b" "n", "xterm tmux linux", "Alt-N", Scan(0x31)},
      {"\x1b" "m", "xterm tmux linux", "Alt-M", Scan(0x32)},
      {"\x1b" "x", "xterm tmux linux", "Alt-X", Scan(0x2D)},
      {"\x1b" "i", "xterm tmux linux", "Alt-I", Scan(0x17)},
      {"\x1b" "c", "xterm tmux linux", "Alt-C", Scan(0x2E)},
      {"\x1b" "q", "xterm tmux linux", "Alt-Q", Scan(0x10)},
      {"\x1b" "a", "xterm tmux linux", "Alt-A", Scan(0x1E)},
      {"\x1b" "z", "xterm tmux linux", "Alt-Z", Scan(0x2C)},
      {"\x1b" "X", "xterm tmux linux", "Alt-Shift-X", Scan(0x2D)},
      {"\x1b" "1", "xterm tmux linux", "Alt-1", Scan(0x78)},
      // Enter, Ctrl-Enter, Tab, Backspace and control keys.
      {"\r", "xterm tmux linux", "Enter", Code(13)},
      {"\n", "xterm tmux linux", "Ctrl-J / Ctrl-Enter", Code(10)},
      {"\x1b[27;5;13~", "xterm (modifyOtherKeys)", "Ctrl-Enter", Code(10)},
      {"\x1b[13;5u", "tmux (extended-keys) kitty", "Ctrl-Enter", Code(10)},
      {"\x1b[13u", "kitty", "Enter", Code(13)},
      {"\t", "xterm tmux linux", "Tab", Code(9)},
      {"\x1b[Z", "xterm tmux", "Shift-Tab", Scan(0x0F)},
      {"\x1b[27;2;9~", "xterm (modifyOtherKeys)", "Shift-Tab", Scan(0x0F)},
      {"\x7f", "xterm tmux linux", "Backspace", Code(8)},
      {"\x08", "xterm (backarrowKey)", "Backspace", Code(8)},
      {"\x04", "xterm tmux linux", "Ctrl-D", Code(4)},
      {"\x13", "xterm tmux linux", "Ctrl-S", Code(0x13)},
      {"\x0c", "xterm tmux linux", "Ctrl-L", Code(0x0C)},
      {"\x0e", "xterm tmux linux", "Ctrl-N", Code(0x0E)},
      {"\x03", "xterm tmux linux", "Ctrl-C", Code(3)},
      // Letters, digits and typed characters.
      {"a", "xterm tmux linux", "a", Code('a')},
      {"Z", "xterm tmux linux", "Z", Code('Z')},
      {"7", "xterm tmux linux", "7", Code('7')},
      {" ", "xterm tmux linux", "Space", Code(' ')},
      {"\xc3\xb3", "xterm tmux (UTF-8)", "o acute", Code(0xA2)},
      {"\xc3\x9f", "xterm tmux (UTF-8)", "sharp s", Code(0xE1)},
      {"\xe2\x96\x91", "xterm tmux (UTF-8)", "light shade", Code(0xB0)},
      {"\xe2\x82\xac", "xterm tmux (UTF-8)", "euro sign (not in CP437)", kIgnored},
      {"\xf0\x9f\x98\x80", "xterm tmux (UTF-8)", "emoji (not in CP437)", kIgnored},
      {"\xe2\x86\x90", "xterm tmux (UTF-8)", "left arrow (glyph of ESC)", kIgnored},
      {"\xe2\x98\xba", "xterm tmux (UTF-8)", "smiley (glyph of Ctrl-A)", kIgnored},
  };
  // Returned by reference, so the tests iterate the one static table instead of rebuilding it per
  // test.
  return cases;
}

// Marks the end of each case's keys; no case produces it.
constexpr std::uint8_t kSentinel = 0x01;

// Each byte becomes two uppercase hex digits and a space, so "\x1bOP" shows as "1B 4F 50 " in a
// failure trace.
std::string Hex(const std::string& bytes) {
  std::string out;
  // Four bytes hold two digits, the space and the terminating null that snprintf writes.
  char b[4];
  // Iterating as unsigned char keeps bytes above 0x7F, such as the UTF-8 lead byte C3, from being
  // sign-extended into a negative int. That would print as more than two digits and be cut short
  // by the 4-byte buffer.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

// Gives each failure its context, for example "F1 from xterm tmux: 1B 4F 50 ".
std::string Describe(const KeyCase& c) { return std::string(c.key) + " from " + c.terminal + ": " + Hex(c.sequence); }

// One pty serves every case in turn. Each sequence goes out with the sentinel right behind it, and
// KeysUntil collects the decoded bytes up to the sentinel, so the result is exactly what that one
// sequence produced.
TEST(KeyDecoderPty, EveryKeyEachInItsOwnWrite) {
  testing::PtyConsole pty;
  for (const KeyCase& c : Cases()) {
    SCOPED_TRACE(Describe(c));
    // The sentinel is appended in the same write, so it reaches the decoder directly after the
    // sequence's last byte.
    pty.Send(c.sequence + static_cast<char>(kSentinel));
    bool arrived = false;
    EXPECT_EQ(pty.KeysUntil(kSentinel, arrived), c.pc);
    // ASSERT rather than EXPECT: if the sentinel never came, the stream is out of step and every
    // later case would read the previous case's leftovers, so the loop stops here.
    ASSERT_TRUE(arrived) << "the key after it never came";
  }
}

// The whole table goes out as one write, so the decoder must find every boundary by itself. The
// expected bytes are every pc concatenated in table order, with ignored rows adding nothing.
TEST(KeyDecoderPty, AllKeysBunchedInOneWriteArriveInOrder) {
  testing::PtyConsole pty;
  std::string all;
  Bytes expected;
  for (const KeyCase& c : Cases()) {
    all += c.sequence;
    // Extended keys add two bytes and ordinary keys add one, matching how ReadKey hands them out.
    expected.insert(expected.end(), c.pc.begin(), c.pc.end());
  }
  pty.Send(all + static_cast<char>(kSentinel));
  bool arrived = false;
  EXPECT_EQ(pty.KeysUntil(kSentinel, arrived), expected);
  EXPECT_TRUE(arrived);
}

// For each cut point the first part is sent and typed on its own before the rest, so the decoder
// sees an incomplete sequence at the end of a read. For the three-byte "\x1bOP" the cuts come
// after 1 and 2 bytes; one-byte rows get no cut at all.
TEST(KeyDecoderPty, SequenceSplitAcrossTwoReadsIsCompleted) {
  testing::PtyConsole pty;
  for (const KeyCase& c : Cases()) {
    for (std::size_t cut = 1; cut < c.sequence.size(); ++cut) {
      SCOPED_TRACE(Describe(c) + " cut after " + std::to_string(cut) + " bytes");
      pty.Send(c.sequence.substr(0, cut));
      // The KeyPressed check below only says something about the partial sequence if its bytes
      // were typed first, so a failed wait ends the test.
      ASSERT_TRUE(pty.WaitTyped());
      // The console reads the first part now; it is not a key yet.
      EXPECT_FALSE(pty.console().KeyPressed());
      pty.Send(c.sequence.substr(cut) + static_cast<char>(kSentinel));
      ASSERT_TRUE(pty.WaitTyped());
      bool arrived = false;
      // Exactly pc, once: the held first part must be joined to the rest, not dropped and not
      // emitted as a key of its own.
      EXPECT_EQ(pty.KeysUntil(kSentinel, arrived), c.pc);
      ASSERT_TRUE(arrived);
    }
  }
}

// Keys(1) waits for a key. The lone ESC must come out as 27 no earlier than kEscSettleMs after it
// was sent, showing the decoder waited to see whether more of a sequence would follow.
TEST(KeyDecoderPty, LoneEscIsTheEscKeyOnceTheTerminalStaysSilent) {
  testing::PtyConsole pty;
  const auto start = std::chrono::steady_clock::now();
  pty.Send("\x1b");
  EXPECT_EQ(pty.Keys(1), Code(27));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kEscSettleMs));
  // A letter typed after the Esc settled is the letter, not Alt with it.
  pty.Send("b");
  EXPECT_EQ(pty.Keys(1), Code('b'));
  // Esc pressed twice.
  pty.Send("\x1b\x1b");
  // Two ESCs in one write must give two Esc keys, not one key built from both and not one ESC
  // swallowed.
  EXPECT_EQ(pty.Keys(2), Bytes({27, 27}));
  // Esc followed by a function key in the same read.
  pty.Send("\x1b\x1bOP");
  // Three bytes in all: 27 for the first ESC, then 0 and 0x3B for F1 decoded from the ESC O P that
  // follows it.
  EXPECT_EQ(pty.Keys(3), Bytes({27, 0, 0x3B}));
}

// ReadKey is called directly here. It must wait for the lone Esc to settle before returning 27,
// and Ctrl-Home then comes back over two calls, 0 followed by its scan 0x77.
TEST(KeyDecoderPty, ReadKeyBlocksUntilTheSettledEsc) {
  testing::PtyConsole pty;
  pty.Send("\x1b");
  ASSERT_TRUE(pty.WaitTyped());
  EXPECT_EQ(pty.console().ReadKey(), 27);
  pty.Send("\x1b[1;5H");
  ASSERT_TRUE(pty.WaitTyped());
  EXPECT_EQ(pty.console().ReadKey(), 0);
  EXPECT_EQ(pty.console().ReadKey(), 0x77);
}

// --- The decoder's own table answers, without a terminal.

TEST(KeyDecoderTable, EveryProperPrefixOfAnEscapeSequenceNeedsMoreAndTakesNothing) {
  // DecodeOne on each proper prefix must answer kNeedMore with nothing consumed, so a partial
  // sequence is never cut into a shorter key. This covers the lone ESC before a letter, leaving
  // the settle timeout to the console rather than the table, and a truncated UTF-8 character such
  // as the lone C3 of o acute.
  for (const KeyCase& c : Cases()) {
    for (std::size_t len = 1; len < c.sequence.size(); ++len) {
      SCOPED_TRACE(Describe(c) + " first " + std::to_string(len) + " bytes");
      const DecodeResult r = DecodeOne(c.sequence.substr(0, len));
      EXPECT_EQ(r.status, DecodeStatus::kNeedMore);
      EXPECT_EQ(r.consumed, 0u);
    }
  }
}

// A byte sequence the decoder must consume without producing a key, with a label for the trace.
struct SwallowCase {
  std::string sequence;
  const char* what;
};

// A 'k' follows each sequence. DecodeOne must consume exactly the sequence and report no key. A
// KeyDecoder fed the whole input must then produce exactly one key, 'k', so the swallowing neither
// eats the letter nor leaks stray bytes as keys.
TEST(KeyDecoderTable, SequencesThatAreNoKeyAreSwallowedWhole) {
  const SwallowCase cases[] = {
      {"\x1b[?1;2c", "device attributes reply"},
      {"\x1b[>41;390;0c", "secondary device attributes reply"},
      {"\x1b[I", "focus in"},
      {"\x1b[O", "focus out"},
      {"\x1b[200~", "paste start"},
      {"\x1b[57399u", "kitty keypad key"},
      {"\x1bOx", "unknown SS3 key"},
      {"\x1b[1;5X", "unknown CSI final"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The trailing byte lets the consumed count detect overreach: taking even one byte too many
    // would make consumed exceed sequence.size().
    const std::string input = c.sequence + "k";
    const DecodeResult r = DecodeOne(input);
    EXPECT_EQ(r.status, DecodeStatus::kMatch);
    EXPECT_EQ(r.consumed, c.sequence.size());
    EXPECT_FALSE(r.key.has_value());
    KeyDecoder decoder;
    decoder.Feed(input);
    const auto keysOut = decoder.Take();
    // ASSERT guards the keysOut[0] index below.
    ASSERT_EQ(keysOut.size(), 1u);
    EXPECT_EQ(keysOut[0].code, KeyCode{'k'});
  }
}

// CapsLock() stays empty until a kitty key report arrives. Each report then sets it: the modifier
// field 65 is 1 plus the CapsLock bit 64, giving true. A report with no modifier field gives
// false, while the key itself still decodes as 'a'.
TEST(KeyDecoderTable, KittyReportsCarryTheCapsLockState) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.CapsLock().has_value());
  decoder.Feed("\x1b[97;65u");  // 'a' with CapsLock (64) and no other modifier
  auto keysOut = decoder.Take();
  ASSERT_EQ(keysOut.size(), 1u);
  // The CapsLock state is kept by the decoder after Take, not carried with the key.
  EXPECT_EQ(decoder.CapsLock(), std::optional<bool>(true));
  decoder.Feed("\x1b[97u");
  keysOut = decoder.Take();
  ASSERT_EQ(keysOut.size(), 1u);
  EXPECT_EQ(keysOut[0].code, KeyCode{'a'});
  EXPECT_EQ(decoder.CapsLock(), std::optional<bool>(false));
}

// plain is the key decoded from the sequence, mods the shift state the console reports, and
// expected the key once both are combined.
struct ConsoleModifierCase {
  KeyCode plain;
  unsigned mods;
  KeyCode expected;
  const char* what;
};

// The Linux console sends the plain sequence and tells the modifiers on request.
TEST(KeyDecoderTable, LinuxConsoleShiftStateTurnsPlainKeysIntoModifiedOnes) {
  // The Linux console sends the same sequence with or without modifiers, so WithConsoleModifiers
  // combines it with the reported shift state. Ctrl turns F1 into Ctrl-F1. Shift on F11 and F12
  // gives Shift-F1 and Shift-F2. A mods value of 0 leaves the key unchanged.
  const ConsoleModifierCase cases[] = {
      {keys::F(1), kCtrl, keys::CtrlF(1), "Ctrl-F1"},
      {keys::F(12), kCtrl, keys::CtrlF(12), "Ctrl-F12"},
      {keys::F(11), kShift, keys::ShiftF(1), "Shift-F1 (sent as F11)"},
      {keys::F(12), kShift, keys::ShiftF(2), "Shift-F2 (sent as F12)"},
      {keys::kHome, kCtrl, zelmor::Ext(0x77), "Ctrl-Home"},
      {keys::kPgUp, kCtrl, zelmor::Ext(0x84), "Ctrl-PgUp"},
      {keys::kLeft, kCtrl, zelmor::Ext(0x73), "Ctrl-Left"},
      {keys::kHome, 0, keys::kHome, "Home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithConsoleModifiers(c.plain, c.mods), c.expected);
  }
}

}  // namespace
}  // namespace zelmor
