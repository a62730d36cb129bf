#include "logger/keyer/messages.h"

#include "logger/core/bands.h"
#include "logger/keyer/lines.h"

namespace zelmor {
namespace {

const std::string& Message(const Logger& logger, int n) {
  return logger.contest.CwMessages[static_cast<std::size_t>(n - 1)];
}

std::string_view EntryCall(Logger& logger) { return logger.Current().Call.View(); }

void QueueMessage(Logger& logger, Keyer& keyer, KeyCode key) {
  LoggerFlags& flags = logger.flags;
  FixedText<kSendBufferMax>& buffer = keyer.SendBuffer;
  if (key == keys::F(1)) {
    if (flags.CqLoopPaused) {
      flags.CqLoopPaused = false;
      keyer.CqLoopTimer = keyer.CqLoopDelay - 5;
    }
    buffer.Append(Message(logger, 1));
    if (flags.CqLoopEnabled) buffer.Append(kCqLoopEnd);
  } else if (key >= keys::F(2) && key <= keys::F(10)) {
    buffer.Append(Message(logger, ScanOf(key) - 0x3A));
    buffer.Append(' ');
  } else if (key == keys::F(12)) {
    buffer.Append(Message(logger, 12));
  } else if (key == keys::kInsert) {
    flags.CallWasSent = true;
    flags.TypeAheadOn = true;
    logger.TypeAheadText.clear();
    buffer.Append(Message(logger, flags.CurrentIsDupe ? 9 : 10));
  }
}

}  // namespace

void SendMessageKey(Logger& logger, KeyCode key) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  // The entry slot is made here if it is missing, under the lock, as the
  // tick reads the table for the macros.
  (void)logger.Current();
  keyer.SentText.Clear();
  if (keyer.SendBuffer.Empty()) keyer.PttLeadCounter = -1;
  if (!keyer.SendBuffer.Empty() && keyer.SendBuffer.Back() == static_cast<unsigned char>(kCqLoopEnd)) {
    StopKeyingHeld(logger, keyer);
    keyer.SendBuffer.Clear();
  }
  if (logger.flags.CqLoopEnabled) logger.flags.CqLoopPaused = true;
  QueueMessage(logger, keyer, key);
}

bool AbortForDupe(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  if (keyer.SendBuffer.Empty()) return false;
  StopKeyingHeld(logger, keyer);
  keyer.SendBuffer.Assign("  ");
  keyer.SendBuffer.Append(Message(logger, 9));
  return true;
}

void QueueTuOnLog(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  const std::string call(EntryCall(logger));
  const LoggerFlags& flags = logger.flags;
  if (!flags.SendTuOnLog || logger.table.CurrentMode != kModeCw) return;
  if (flags.CallEditedAfterSend && !keyer.SentText.View().starts_with(call)) {
    keyer.SendBuffer.Assign(call);
    keyer.SendBuffer.Append(Message(logger, 3));
  } else {
    keyer.SendBuffer.Append(Message(logger, 3));
  }
}

void OnEscape(Logger& logger) {
  Keyer& keyer = *logger.keyer;
  std::lock_guard lock(keyer.mutex);
  StopKeyingHeld(logger, keyer);
  logger.TypeAheadText.clear();
  logger.flags.TypeAheadOn = false;
}

void TypeAheadAddHeld(Logger& logger, char ch) {
  if (logger.flags.TypeAheadOn && logger.TypeAheadText.size() < kTypeAheadMax) logger.TypeAheadText += ch;
}

void TypeAheadBackspace(Logger& logger) {
  auto lock = LockKeyer(logger);
  if (!logger.TypeAheadText.empty()) logger.TypeAheadText.pop_back();
  logger.flags.TypeAheadOn = false;
}

void TypeAheadClear(Logger& logger) {
  auto lock = LockKeyer(logger);
  logger.TypeAheadText.clear();
  logger.flags.TypeAheadOn = false;
}

}  // namespace zelmor
