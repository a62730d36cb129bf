#pragma once
// The two ways a running logger is stopped in the middle of a message: one
// it sees coming (SIGTSTP, released on the way into the stop) and one it
// cannot catch (SIGSTOP, released when SIGCONT lets it go on), as a table
// for parameterised tests.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>

namespace zelmor::testing {

struct StopCase {
  const char* name;
  int stop;
  bool stops;  // the process really stops, and goes on with SIGCONT
};

inline void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

inline auto StopCases() {
  return ::testing::Values(StopCase{"SIGTSTP", SIGTSTP, false}, StopCase{"SIGSTOP", SIGSTOP, true});
}

inline std::string StopCaseName(const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; }

}  // namespace zelmor::testing
