#include "logger/outputs/res_file.h"

#include <gtest/gtest.h>

#include "tests/logger/outputs/outputs_fixture.h"

namespace zelmor::testing {
namespace {

using ResTest = OutputsTest;

TEST_F(ResTest, EmptyLogIsAnEmptyFile) {
  Put("TEST.RES", "old listing\r\n");
  ASSERT_EQ(WriteRes(logger_), 0);
  EXPECT_EQ(Get("TEST.RES"), "");
}

TEST_F(ResTest, LinesAre46CharactersInFixedColumns) {
  QsoFields ssb;
  ssb.Mode = "SSB";
  ssb.Band = "80 ";
  ssb.RstSent = ssb.RstRcvd = "59 ";
  Add(ssb);
  AddMany(10);
  QsoFields twelfth;
  twelfth.Date = "050399";
  twelfth.Time = "1402";
  twelfth.Call = "SP5XYZ";
  Add(twelfth);
  // The running number is the slot's, whatever the Nr text says.
  logger_.table.slots[12].Nr = "   9";
  ASSERT_EQ(WriteRes(logger_), 0);
  const auto lines = CrLfLines(Get("TEST.RES"));
  ASSERT_EQ(lines.size(), 12u);
  for (const auto& line : lines) EXPECT_EQ(line.size(), 46u) << line;
  EXPECT_EQ(lines[0], "12/16/26 1405    1 80  SSB  SP9XYZ         59 ");
  EXPECT_EQ(lines[11], "03/05/99 1402   12 20  CW   SP5XYZ         599");
}

}  // namespace
}  // namespace zelmor::testing
