#include "logger/keyer/winkeyer.h"

#include <chrono>
#include <utility>

namespace zelmor {
namespace {

using namespace winkeyer;

constexpr int kAnswerWaitMs = 1000;
constexpr int kReadSliceMs = 20;  // how soon the reader sees the stop

std::string Bytes(std::initializer_list<std::uint8_t> bytes) {
  std::string s;
  for (std::uint8_t b : bytes) s += static_cast<char>(b);
  return s;
}

const std::string kStopAndClose = Bytes({kClearBuffer, kAdmin, kHostClose});
const std::string kHostOpening = Bytes({kAdmin, kHostOpen});
const std::string kSetUp = Bytes({kMode, kSerialEcho, kPttLeadTail, kPttLead, kPttTail});

}  // namespace

WinKeyer::WinKeyer(std::unique_ptr<ByteLink> link, int version) : link_(std::move(link)), version_(version) {
  link_->SetLastWords(kStopAndClose);
  reader_ = std::thread([this] { Read(); });
}

WinKeyer::~WinKeyer() {
  stop_ = true;
  reader_.join();
  link_->Write(kStopAndClose);
}

void WinKeyer::Put(std::string bytes) {
  if (xoff_ || !held_.empty()) {
    held_ += bytes;
    return;
  }
  link_->Write(bytes);
}

void WinKeyer::Send(char c) {
  std::lock_guard lock(mutex_);
  busy_ = true;  // until the keyer says otherwise
  Put(std::string(1, c));
}

// A change inside a message goes into the buffer, where the keyer reaches
// it after the characters before it; an idle keyer takes it at once.
void WinKeyer::Speed(int wpm) {
  std::lock_guard lock(mutex_);
  speed_ = wpm;
  const auto b = static_cast<std::uint8_t>(wpm);
  if (busy_ || !held_.empty()) {
    Put(Bytes({kBufferedSpeed, b}));
  } else {
    keyerSpeed_ = wpm;
    Put(Bytes({kSpeed, b}));
  }
}

void WinKeyer::Abort() {
  std::lock_guard lock(mutex_);
  held_.clear();
  link_->Write(Bytes({kClearBuffer}));
}

void WinKeyer::Resume() {
  std::lock_guard lock(mutex_);
  link_->Resume();
  held_.clear();
  xoff_ = busy_ = false;
  std::string bytes = kHostOpening + kSetUp;
  if (speed_ != 0) bytes += Bytes({kSpeed, static_cast<std::uint8_t>(speed_)});
  keyerSpeed_ = speed_;
  link_->Write(bytes);
}

std::string WinKeyer::Echoed() const {
  std::lock_guard lock(mutex_);
  return echoed_;
}

void WinKeyer::Read() {
  while (!stop_) {
    const std::string bytes = link_->Read(kReadSliceMs);
    std::lock_guard lock(mutex_);
    for (char b : bytes) Take(static_cast<std::uint8_t>(b));
  }
}

void WinKeyer::Take(std::uint8_t byte) {
  if ((byte & kStatusMask) == kStatus) {
    xoff_ = (byte & kXoff) != 0;
    const bool wasBusy = busy_;
    busy_ = (byte & kBusy) != 0;
    if (!xoff_ && !held_.empty()) link_->Write(std::exchange(held_, {}));
    // A buffered speed may end with the buffer: the keyer's own speed is
    // made the one last asked for.
    if (wasBusy && !busy_ && held_.empty() && speed_ != 0 && speed_ != keyerSpeed_) {
      keyerSpeed_ = speed_;
      link_->Write(Bytes({kSpeed, static_cast<std::uint8_t>(speed_)}));
    }
    return;
  }
  if ((byte & kSpeedPotMask) == kSpeedPot) return;  // the speed knob: the logger sets the speed
  if (byte < 0x20) return;  // the version byte of a host open again
  echoed_ += static_cast<char>(byte);
}

OpenedKeyer OpenWinKeyer(const std::string& device) {
  std::string problem;
  std::unique_ptr<ByteLink> link = OpenSerial1200(device, problem);
  if (!link) return {nullptr, problem};
  link->Write(kHostOpening);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
  std::string answer;
  while (answer.empty() && std::chrono::steady_clock::now() < until) answer = link->Read(kReadSliceMs);
  if (answer.empty()) return {nullptr, "no WinKeyer answers"};
  const int version = static_cast<unsigned char>(answer[0]);
  link->Write(kSetUp);
  return {std::make_unique<WinKeyer>(std::move(link), version), ""};
}

}  // namespace zelmor
