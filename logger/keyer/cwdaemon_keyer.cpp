#include "logger/keyer/cwdaemon_keyer.h"

#include "logger/keyer/morse.h"

namespace zelmor {
namespace {

constexpr char kEsc = 27;
const std::string kAbort = {kEsc, '4'};
const std::string kTellWhenSent = {kEsc, 'h'};
// Long enough for a refusal from this host or the local network.
constexpr int kRefusalWaitMs = 100;
// How soon the reader sees the end, and how often it looks at the time.
constexpr int kReadSliceMs = 100;
constexpr int kDashDots = 3, kLetterSpaceDots = 3, kWordSpaceDots = 7;

// The time the daemon takes to send `c` with the space after it; a dot is
// 1200 ms / wpm.
std::chrono::milliseconds CharTime(char c, int wpm) {
  int dots = kWordSpaceDots;
  if (const std::string_view code = MorseCode(c); !code.empty()) {
    dots = kLetterSpaceDots - 1;
    for (char element : code) dots += (element == '-' ? kDashDots : 1) + 1;
  }
  return std::chrono::milliseconds(dots * 1200 / wpm);
}

}  // namespace

CwdaemonKeyer::CwdaemonKeyer(std::unique_ptr<ByteLink> link, std::function<void()> changed, CwdaemonWatch watch)
    : link_(std::move(link)), watch_(watch), changed_(std::move(changed)) {
  link_->SetLastWords(kAbort);
  reader_ = std::thread([this] { Run(); });
}

CwdaemonKeyer::~CwdaemonKeyer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  reader_.join();
}

// Characters go one to a request, each keyed as soon as it arrives; the
// answer to a request comes once the daemon has sent what followed it.
void CwdaemonKeyer::Send(char c) {
  std::lock_guard lock(mutex_);
  if (!asked_) {
    link_->Write(kTellWhenSent);
    asked_ = true;
    due_.reset();
  }
  if (!due_) due_ = Clock::now() + watch_.margin;
  *due_ += CharTime(c, wpm_);
  link_->Write(std::string_view(&c, 1));
}

void CwdaemonKeyer::Speed(int wpm) {
  std::lock_guard lock(mutex_);
  if (wpm > 0) wpm_ = wpm;
  link_->Write(std::string{kEsc, '2'} + std::to_string(wpm));
}

// The daemon forgets the request with the text it drops: the next text
// asks again.
void CwdaemonKeyer::Abort() {
  std::lock_guard lock(mutex_);
  link_->Write(kAbort);
  asked_ = false;
  due_.reset();
}

void CwdaemonKeyer::Resume() {
  std::lock_guard lock(mutex_);
  link_->Resume();
  asked_ = false;
  due_.reset();
}

std::string CwdaemonKeyer::Problem() const {
  std::lock_guard lock(mutex_);
  if (!refused_.empty()) return "not there (" + refused_ + ")";
  if (silent_) return "does not answer";
  return "";
}

std::string CwdaemonKeyer::LastAnswer() const {
  std::lock_guard lock(mutex_);
  return lastAnswer_;
}

int CwdaemonKeyer::Answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

void CwdaemonKeyer::Run() {
  std::string told;
  for (;;) {
    std::string problem;
    std::string answer = link_->Read(kReadSliceMs, &problem);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    std::string now;
    {
      std::unique_lock lock(mutex_);
      if (stop_) return;
      if (!answer.empty()) {
        lastAnswer_ = answer;
        ++answers_;
        asked_ = false;
        due_.reset();
        silent_ = false;
        refused_.clear();
      } else if (!problem.empty()) {
        refused_ = problem;
        asked_ = false;  // the next text asks a daemon that may be back
        due_.reset();
        // Looked at again a slice later, not at once.
        wake_.wait_for(lock, std::chrono::milliseconds(kReadSliceMs), [this] { return stop_; });
      }
      if (due_ && Clock::now() > *due_) silent_ = true;
    }
    now = Problem();
    if (now != told) {
      told = now;
      if (changed_) changed_();
    }
  }
}

OpenedKeyer OpenCwdaemon(const std::string& host, int port, std::function<void()> changed, CwdaemonWatch watch) {
  std::string problem;
  std::unique_ptr<ByteLink> link = ConnectUdp(host, port, problem);
  if (!link) return {nullptr, problem};
  // A request that changes nothing by itself (a reset would hold up the
  // next abort for most of a second).
  if (!link->Write(kTellWhenSent)) return {nullptr, "cannot send to it"};
  link->Read(kRefusalWaitMs, &problem);
  if (!problem.empty()) return {nullptr, "no cwdaemon answers: " + problem};
  return {std::make_unique<CwdaemonKeyer>(std::move(link), std::move(changed), watch), ""};
}

}  // namespace zelmor
