#pragma once
// The console of a packdb run without a terminal (a script, a cron job):
// no key is ever pressed, and the one question the run can ask, whether an
// existing result may be overwritten, is answered by the command line.
#include "lib/console/console.h"

namespace zelmor::packdb {

class PlainConsole final : public Console {
 public:
  PlainConsole(Clock& clock, bool overwrite) : Console(clock), overwrite_(overwrite) {}
  bool KeyPressed() override { return false; }
  // Only the overwrite prompt reads a key.
  std::uint8_t ReadKey() override {
    asked_ = true;
    return overwrite_ ? 'Y' : 'N';
  }
  void Delay(int) override {}
  bool Asked() const { return asked_; }

 private:
  bool overwrite_;
  bool asked_ = false;
};

}  // namespace zelmor::packdb
