#pragma once
// cwdaemon, the keying daemon driven over UDP: plain text is sent, escape
// requests set the speed (ESC 2), abort (ESC 4) and ask to be told when
// the text has been sent (ESC h, answered "h").
#include <memory>
#include <string>

#include "lib/console/byte_link.h"
#include "logger/keyer/back_end.h"

namespace zelmor {

class CwdaemonKeyer final : public KeyingBackEnd {
 public:
  explicit CwdaemonKeyer(std::unique_ptr<ByteLink> link);
  ~CwdaemonKeyer() override;

  void Send(char c) override;
  void Speed(int wpm) override;
  void Abort() override;
  // The stop's abort holds; the daemon keeps its speed.
  void Resume() override;

  // Waits up to `ms` for cwdaemon's answer that what it was given has been
  // sent ("h") or aborted ("break"); "" when none came.
  std::string WaitForAnswer(int ms);

 private:
  std::unique_ptr<ByteLink> link_;
};

// Checks that something answers at host:port (a daemon that is not there
// is refused at once on this host and the local network).
OpenedKeyer OpenCwdaemon(const std::string& host, int port);

}  // namespace zelmor
