#include "logger/keyer/winkeyer.h"

#include <utility>

namespace zelmor {
namespace {

using namespace winkeyer;

constexpr int kAnswerWaitMs = 1000;
constexpr int kReadSliceMs = 20;  // how soon the reader sees the stop
// What is kept of the echo, and of the text held back while the keyer says
// XOFF: a keyer that floods or never clears XOFF costs no more memory.
constexpr std::size_t kEchoKept = 256, kHeldMax = 1024;

std::string Bytes(std::initializer_list<std::uint8_t> bytes) {
  std::string s;
  for (std::uint8_t b : bytes) s += static_cast<char>(b);
  return s;
}

const std::string kStopAndClose = Bytes({kClearBuffer, kAdmin, kHostClose});
const std::string kHostOpening = Bytes({kAdmin, kHostOpen});
const std::string kSetUp = Bytes({kMode, kSerialEcho, kPttLeadTail, kPttLead, kPttTail});

// The device opened and in host mode, set up; its version in `version`.
// `stop` ends the wait for the answer early.
std::unique_ptr<ByteLink> HostOpened(const std::string& device, int& version, std::string& problem,
                                     const std::function<bool()>& stop = {}) {
  std::unique_ptr<ByteLink> link = OpenSerial1200(device, problem);
  if (!link) return nullptr;
  link->Write(kHostOpening);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
  std::string answer;
  while (answer.empty() && std::chrono::steady_clock::now() < until && !(stop && stop()))
    answer = link->Read(kReadSliceMs);
  if (answer.empty()) {
    problem = "no WinKeyer answers";
    return nullptr;
  }
  version = static_cast<unsigned char>(answer[0]);
  link->Write(kSetUp);
  return link;
}

}  // namespace

WinKeyer::WinKeyer(std::string device, std::unique_ptr<ByteLink> link, int version, std::function<void()> changed,
                   WinKeyerWatch watch)
    : device_(std::move(device)),
      watch_(watch),
      changed_(std::move(changed)),
      link_(std::move(link)),
      version_(version),
      lastProgress_(Clock::now()) {
  link_->SetLastWords(kStopAndClose);
  reader_ = std::thread([this] { Run(); });
}

WinKeyer::~WinKeyer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  reader_.join();
  if (link_) link_->Write(kStopAndClose);
}

void WinKeyer::Put(std::string bytes) {
  if (!link_) return;  // gone: what it would have sent is lost with it
  if (xoff_ || !held_.empty()) {
    if (held_.size() + bytes.size() <= kHeldMax) held_ += bytes;
    return;
  }
  link_->Write(bytes);
}

void WinKeyer::Send(char c) {
  std::lock_guard lock(mutex_);
  if (!busy_) lastProgress_ = Clock::now();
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
  if (link_) link_->Write(Bytes({kClearBuffer}));
}

void WinKeyer::Resume() {
  std::lock_guard lock(mutex_);
  held_.clear();
  xoff_ = busy_ = false;
  if (!link_) return;  // taken up again, with the set-up, when it is back
  link_->Resume();
  std::string bytes = kHostOpening + kSetUp;
  if (speed_ != 0) bytes += Bytes({kSpeed, static_cast<std::uint8_t>(speed_)});
  keyerSpeed_ = speed_;
  link_->Write(bytes);
}

std::string WinKeyer::Echoed() const {
  std::lock_guard lock(mutex_);
  return echoed_;
}

std::string WinKeyer::Problem() const {
  std::lock_guard lock(mutex_);
  return ProblemHeld();
}

std::string WinKeyer::ProblemHeld() const {
  if (!link_) return "gone (" + goneReason_ + ")";
  if (flooding_) return "floods the line";
  if (xoff_ && Clock::now() - lastProgress_ > watch_.stall) return "stuck in XOFF, sends nothing";
  return "";
}

void WinKeyer::Run() {
  std::string told;
  std::size_t windowBytes = 0;
  Clock::time_point windowStart = Clock::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    if (!link_) {
      Pause(watch_.retry);
      TakeUpAgain();
    } else {
      ReadOnce(windowBytes, windowStart);
    }
    std::string now;
    bool flooding;
    {
      std::lock_guard lock(mutex_);
      now = ProblemHeld();
      flooding = flooding_;
    }
    if (now != told) {
      told = now;
      if (changed_) changed_();
    }
    // A keyer that floods is read no faster than a line could bring it.
    if (flooding) Pause(std::chrono::milliseconds(kReadSliceMs));
  }
}

void WinKeyer::ReadOnce(std::size_t& windowBytes, Clock::time_point& windowStart) {
  std::string problem;
  const std::string bytes = link_->Read(kReadSliceMs, &problem);
  if (!problem.empty()) {
    Lose(problem);
    return;
  }
  const Clock::time_point now = Clock::now();
  windowBytes += bytes.size();
  std::lock_guard lock(mutex_);
  if (now - windowStart >= std::chrono::seconds(1)) {
    flooding_ = windowBytes > watch_.floodBytes;
    windowBytes = 0;
    windowStart = now;
  } else if (windowBytes > watch_.floodBytes) {
    flooding_ = true;
  }
  for (char b : bytes) Take(static_cast<std::uint8_t>(b));
}

void WinKeyer::Take(std::uint8_t byte) {
  if ((byte & kStatusMask) == kStatus) {
    const bool wasXoff = xoff_;
    xoff_ = (byte & kXoff) != 0;
    if (xoff_ && !wasXoff) lastProgress_ = Clock::now();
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
  lastProgress_ = Clock::now();
  echoed_ += static_cast<char>(byte);
  if (echoed_.size() > kEchoKept) echoed_.erase(0, echoed_.size() - kEchoKept);
}

// The device went away: it is let go at once, so its end costs no reads.
void WinKeyer::Lose(const std::string& reason) {
  std::unique_ptr<ByteLink> gone;
  std::lock_guard lock(mutex_);
  gone = std::move(link_);
  goneReason_ = reason;
  held_.clear();
  xoff_ = busy_ = flooding_ = false;
}

void WinKeyer::TakeUpAgain() {
  int version = 0;
  std::string problem;
  std::unique_ptr<ByteLink> link = HostOpened(device_, version, problem, [this] {
    std::lock_guard lock(mutex_);
    return stop_;
  });
  if (!link) return;
  link->SetLastWords(kStopAndClose);
  std::lock_guard lock(mutex_);
  if (speed_ != 0) link->Write(Bytes({kSpeed, static_cast<std::uint8_t>(speed_)}));
  keyerSpeed_ = speed_;
  version_ = version;
  link_ = std::move(link);
  lastProgress_ = Clock::now();
}

void WinKeyer::Pause(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, d, [this] { return stop_; });
}

OpenedKeyer OpenWinKeyer(const std::string& device, std::function<void()> changed, WinKeyerWatch watch) {
  int version = 0;
  std::string problem;
  std::unique_ptr<ByteLink> link = HostOpened(device, version, problem);
  if (!link) return {nullptr, problem};
  return {std::make_unique<WinKeyer>(device, std::move(link), version, std::move(changed), watch), ""};
}

}  // namespace zelmor
