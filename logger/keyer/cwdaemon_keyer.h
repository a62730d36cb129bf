#pragma once
// cwdaemon, the keying daemon driven over UDP: plain text is sent, escape
// requests set the speed (ESC 2), abort (ESC 4) and ask to be told when
// the text that follows has been sent (ESC h, answered "h").
//
// The answer tells that the daemon still keys: one request is out at a
// time, asked before the first character after the last answer, and a
// daemon that has not answered by the time the characters handed since
// could have been sent (and a margin) is said so in Problem().
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lib/console/byte_link.h"
#include "logger/keyer/back_end.h"

namespace zelmor {

// How long past the characters' own time an answer may take.
struct CwdaemonWatch {
  std::chrono::milliseconds margin{3000};
};

class CwdaemonKeyer final : public KeyingBackEnd {
 public:
  // `changed` is called from the link's thread, without its lock, when
  // Problem() changes: it must only wake the main thread.
  explicit CwdaemonKeyer(std::unique_ptr<ByteLink> link, std::function<void()> changed = {},
                         CwdaemonWatch watch = {});
  ~CwdaemonKeyer() override;

  void Send(char c) override;
  void Speed(int wpm) override;
  void Abort() override;
  // The stop's abort holds; the daemon keeps its speed.
  void Resume() override;
  std::string Problem() const override;

  // cwdaemon's last answer ("h" once what it was given has been sent,
  // "break" after an abort) and how many have come.
  std::string LastAnswer() const;
  int Answers() const;

 private:
  using Clock = std::chrono::steady_clock;
  void Run();

  std::unique_ptr<ByteLink> link_;
  const CwdaemonWatch watch_;
  const std::function<void()> changed_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool asked_ = true;  // the opening's request is out
  std::optional<Clock::time_point> due_;  // the answer's latest time, once text follows the request
  bool silent_ = false;
  std::string refused_;
  int wpm_ = 20;
  std::string lastAnswer_;
  int answers_ = 0;
  std::thread reader_;
};

// Checks that something answers at host:port (a daemon that is not there
// is refused at once on this host and the local network).
OpenedKeyer OpenCwdaemon(const std::string& host, int port, std::function<void()> changed = {},
                         CwdaemonWatch watch = {});

}  // namespace zelmor
