#include "logger/keyer/morse.h"

#include <array>

#include "logger/keyer/external_keyer.h"
#include "logger/keyer/lines.h"
#include "logger/keyer/macros.h"
#include "logger/keyer/timing.h"

namespace zelmor {
namespace {

constexpr std::array<std::string_view, 256> kCodes = [] {
  std::array<std::string_view, 256> t{};
  constexpr std::string_view letters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                            ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                            "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
  constexpr std::string_view digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                           ".....", "-....", "--...", "---..", "----."};
  for (int i = 0; i < 26; ++i) {
    t[static_cast<std::size_t>('A' + i)] = letters[i];
    t[static_cast<std::size_t>('a' + i)] = letters[i];
  }
  for (int i = 0; i < 10; ++i) t[static_cast<std::size_t>('0' + i)] = digits[i];
  t['?'] = "..--..";
  t['='] = "-...-";
  t['/'] = "-..-.";
  return t;
}();

// One tick of a dot or dash: key down with the sidetone; on the tick after
// `length` ticks the key goes up and the next state begins.
void KeyElement(Logger& logger, Keyer& keyer, std::uint16_t length) {
  KeyLine(keyer, true);
  // An external keyer sounds its own sidetone.
  if (logger.flags.SidetoneOn && !keyer.backEnd) keyer.machine.tone->On(keyer.SidetoneHz);
  if (keyer.ElementTicks < length) {
    ++keyer.ElementTicks;
    return;
  }
  keyer.ElementTicks = 0;
  ++keyer.ElementIndex;
  KeyLine(keyer, false);
  keyer.machine.tone->Off();
}

void Space(Keyer& keyer, std::uint16_t length) {
  if (keyer.ElementTicks < length) {
    ++keyer.ElementTicks;
  } else {
    keyer.ElementTicks = 0;
    ++keyer.ElementIndex;
  }
}

void StepCharacter(Logger& logger, Keyer& keyer, std::string_view code) {
  const std::size_t n = code.size();
  const std::size_t state = keyer.ElementIndex;
  if (state >= 2 * n) {
    NextCharacter(keyer);
  } else if (state % 2 == 0) {
    KeyElement(logger, keyer, code[state / 2] == '.' ? keyer.DotTicks : keyer.DashTicks);
  } else if (state == 2 * n - 1) {
    LetterSpace(keyer);
  } else {
    ElementSpace(keyer);
  }
}

}  // namespace

std::string_view MorseCode(char ch) { return kCodes[static_cast<unsigned char>(ch)]; }

void ElementSpace(Keyer& keyer) { Space(keyer, keyer.ElementSpaceTicks); }
void LetterSpace(Keyer& keyer) { Space(keyer, keyer.LetterSpaceTicks); }

void NextCharacter(Keyer& keyer) {
  const char c = static_cast<char>(keyer.SendBuffer.Front());
  if (c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) keyer.SentText.Append(c);
  keyer.SendBuffer.EraseFront(1);
  keyer.ElementIndex = 0;
  keyer.ElementTicks = 0;
}

void ProcessSendBuffer(Logger& logger, Keyer& keyer) {
  const char c = static_cast<char>(keyer.SendBuffer.Front());
  const std::string_view code = MorseCode(c);
  if (!code.empty()) {
    HandOverOnFirstTick(keyer, c);
    StepCharacter(logger, keyer, code);
    return;
  }
  switch (c) {
    case ' ':
      HandOverOnFirstTick(keyer, c);
      if (keyer.ElementIndex == 0)
        ElementSpace(keyer);
      else
        NextCharacter(keyer);
      break;
    case '+':
      SetTimingHeld(keyer, static_cast<std::uint8_t>(keyer.CwSpeed + logger.contest.QrqStep));
      NextCharacter(keyer);
      break;
    case '-':
      SetTimingHeld(keyer, keyer.CwSpeed);
      NextCharacter(keyer);
      break;
    case '%':
      ExpandMacro(logger, keyer);
      break;
    case '#':
      InsertTypeAhead(logger, keyer);
      break;
    case kCqLoopEnd:
      keyer.CqLoopTimer = 0;
      NextCharacter(keyer);
      break;
    default:
      NextCharacter(keyer);
      break;
  }
}

}  // namespace zelmor
