#pragma once
// A position's claim on its name in the shared log, so that two positions
// with one name never replace each other's QSOs. A running position answers
// on the name's claim subject; a position that connects asks there first and
// shares only when nobody answers "held". Two positions that ask at the same
// moment both answer "claiming" with a number drawn for the run, and the
// lower number keeps the name.
#include <atomic>
#include <cstdint>
#include <string>

#include "logger/net/nats_library.h"

namespace zelmor {

class NameClaim {
 public:
  NameClaim();  // draws this run's number
  ~NameClaim() { End(); }
  NameClaim(const NameClaim&) = delete;
  NameClaim& operator=(const NameClaim&) = delete;

  // Asks whether another running position holds the name on `subject`, and
  // holds it when none does: "" when held, else why not. The connection
  // must not echo this position's own messages back to it.
  std::string Claim(const NatsCalls& n, natsConnection* nc, const std::string& subject, std::int64_t waitMs);
  // Lets the name go (before the connection closes).
  void End();

  const std::string& Run() const { return run_; }

 private:
  enum class State { kIdle, kClaiming, kHeld };
  static void OnAsked(natsConnection* nc, natsSubscription*, natsMsg* msg, void* closure);

  std::string run_;
  const NatsCalls* n_ = nullptr;
  natsSubscription* sub_ = nullptr;
  std::atomic<State> state_{State::kIdle};
};

}  // namespace zelmor
