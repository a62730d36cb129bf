#include "logger/keyer/cwdaemon_keyer.h"

namespace zelmor {
namespace {

constexpr char kEsc = 27;
const std::string kAbort = {kEsc, '4'};
const std::string kTellWhenSent = {kEsc, 'h'};
// Long enough for a refusal from this host or the local network.
constexpr int kRefusalWaitMs = 100;

}  // namespace

CwdaemonKeyer::CwdaemonKeyer(std::unique_ptr<ByteLink> link) : link_(std::move(link)) {
  link_->SetLastWords(kAbort);
}

CwdaemonKeyer::~CwdaemonKeyer() = default;

// Each character is a request of its own, told to answer when sent: the
// answer comes once the daemon's queue has run empty.
void CwdaemonKeyer::Send(char c) {
  link_->Write(kTellWhenSent);
  link_->Write(std::string_view(&c, 1));
}

void CwdaemonKeyer::Speed(int wpm) { link_->Write(std::string{kEsc, '2'} + std::to_string(wpm)); }

void CwdaemonKeyer::Abort() { link_->Write(kAbort); }

void CwdaemonKeyer::Resume() { link_->Resume(); }

std::string CwdaemonKeyer::WaitForAnswer(int ms) {
  std::string answer = link_->Read(ms);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

OpenedKeyer OpenCwdaemon(const std::string& host, int port) {
  std::string problem;
  std::unique_ptr<ByteLink> link = ConnectUdp(host, port, problem);
  if (!link) return {nullptr, problem};
  // A request that changes nothing by itself (a reset would hold up the
  // next abort for most of a second).
  if (!link->Write(kTellWhenSent)) return {nullptr, "cannot send to it"};
  link->Read(kRefusalWaitMs, &problem);
  if (!problem.empty()) return {nullptr, "no cwdaemon answers: " + problem};
  return {std::make_unique<CwdaemonKeyer>(std::move(link)), ""};
}

}  // namespace zelmor
