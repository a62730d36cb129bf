// No signal whose default action ends the process is left to that action:
// each either asks for the orderly ending or is ignored on purpose.
#include "lib/console/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>

namespace zelmor {
namespace {

TEST(Signals, EveryTerminatingSignalIsCaughtOrIgnored) {
  ASSERT_GE(InstallSignalHandlers(), 0);
  // Not ending the process by default, not catchable, or the crash
  // handlers' (which release the lines and die of the signal).
  const std::set<int> others = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGURG,  SIGWINCH, SIGTSTP,
                                SIGTTIN, SIGTTOU, SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
  const auto ends = TerminatingSignals();
  const auto ignored = IgnoredSignals();
  int checked = 0;
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    struct sigaction now {};
    if (others.count(sig) || ::sigaction(sig, nullptr, &now) != 0) continue;  // glibc keeps 32 and 33
    ++checked;
    const bool ending = std::find(ends.begin(), ends.end(), sig) != ends.end();
    const bool ignoring = std::find(ignored.begin(), ignored.end(), sig) != ignored.end();
    EXPECT_NE(ending, ignoring) << "signal " << sig << " is in exactly one list";
    EXPECT_NE(now.sa_handler, SIG_DFL) << "signal " << sig << " (" << strsignal(sig) << ") would end the program";
    if (ignoring) EXPECT_EQ(now.sa_handler, SIG_IGN) << sig;
  }
  EXPECT_GT(checked, 40);  // the classic signals and the real-time ones
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction now {};
    ASSERT_EQ(::sigaction(sig, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_DFL) << strsignal(sig);
  }
}

}  // namespace
}  // namespace zelmor
