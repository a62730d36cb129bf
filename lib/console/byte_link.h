#pragma once
// Byte links to keyers outside the program: a UDP peer (cwdaemon) and a
// serial line (a WinKeyer). Writing never waits, so the keyer's tick can
// hand over text; reading waits at most the time asked.
//
// A link may leave last words: bytes the emergency release writes to it on
// every way out that skips the orderly close (a signal, a run-time error, a
// crash, a stop), so the external keyer stops and lets the transmitter go.
// After them the link writes nothing (a tick or a reader thread still
// running cannot start the keyer again) until it is resumed.
#include <memory>
#include <string>
#include <string_view>

namespace zelmor {

class ByteLink {
 public:
  explicit ByteLink(int fd) : fd_(fd) {}
  ~ByteLink();
  ByteLink(const ByteLink&) = delete;
  ByteLink& operator=(const ByteLink&) = delete;

  // False when the system did not take all of the bytes, or the link's
  // last words were said and it takes nothing.
  bool Write(std::string_view bytes);
  // What arrives within `ms` milliseconds ("" when nothing does); a UDP
  // link gives one datagram. `problem` is set when the link failed (a
  // refused datagram: nothing listens at the peer; a serial device that
  // went away or hung up).
  std::string Read(int ms, std::string* problem = nullptr);
  // Async-signal-safe from the emergency release; at most 8 bytes, written
  // before the terminal is restored. Replaces the link's earlier words.
  void SetLastWords(std::string_view bytes);
  // After a continued stop: the link writes again (its last words stay set).
  void Resume();

  struct LastWords;

 private:
  bool Released() const;

  int fd_;
  LastWords* words_ = nullptr;
};

// A UDP socket connected to host:port (a name or an address). nullptr and
// the reason when the name does not resolve or no socket can be made.
std::unique_ptr<ByteLink> ConnectUdp(const std::string& host, int port, std::string& problem);
// A serial device at 1200 baud, 8 data bits, no parity, 2 stop bits, raw,
// with DTR and RTS as the device leaves them. nullptr and the reason when
// it cannot be opened or set so (a pty takes the settings as they come).
std::unique_ptr<ByteLink> OpenSerial1200(const std::string& device, std::string& problem);

}  // namespace zelmor
