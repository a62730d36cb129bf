// The notebook and the search keys as an operator meets them: the real
// logger in a real terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "logger/core/contest_file.h"
#include "logger/core/qso_table.h"
#include "tests/e2e/logger_in_terminal.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {
namespace {

class NotesSearchE2e : public LoggerInTerminal {
 protected:
  // A log of n QSOs SP1A1, SP1A2 ... with one call replaced.
  void WriteLog(int n, int special, const std::string& call) {
    std::string bytes;
    for (int k = 1; k <= n; ++k) {
      QsoRecord r = FreshSlot(k);
      r.Date = "161226";
      r.Time = "1405";
      r.Band = "20 ";
      r.Call = k == special ? call : "SP1A" + std::to_string(k);
      r.RstSent = "59 ";
      r.RstRcvd = "59 ";
      r.Province = "K";
      r.Mode = "SSB";
      r.Points = 3;
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    WriteFile(dir_ + "/TEST.LOG", bytes);
  }
};

TEST_F(NotesSearchE2e, ANoteTypedIsCopiedToTheEntryLineWithCtrlJAndSaved) {
  auto s = StartLogger();
  s->SendKeys({"M-n"});
  ASSERT_TRUE(s->WaitForText("NOTEBOOK HELP")) << s->Dump();
  ASSERT_TRUE(s->WaitForText("CTR-ENT -  COPY RECORD TO LOG")) << s->Dump();
  s->Type("sp9abc");
  s->SendKeys({"Tab"});
  s->Type("k");
  s->SendKeys({"Tab"});
  s->Type("sked 14.020");
  s->SendKeys({"Enter"});  // note 1 done, on to the new note 2
  ASSERT_TRUE(s->WaitForRow(3, "SP9ABC          K    SKED 14.020")) << s->Dump();
  s->SendKeys({"Up", "C-j"});
  // The notebook closes; the call and province stand on the entry line.
  ASSERT_TRUE(s->WaitForRow(10, "   1      SP9ABC         20  59  59   K")) << s->Dump();
  EXPECT_EQ(s->Screen()[2].find("SP9ABC"), std::string::npos) << s->Dump();
  s->SendKeys({"C-n"});
  ASSERT_TRUE(s->WaitForText("NOTE-BOOK SAVED -> TEST.NOT")) << s->Dump();
  const std::string file = ReadFile(dir_ + "/TEST.NOT");
  ASSERT_EQ(file.size(), 37u);
  EXPECT_EQ(file.substr(0, 7), "\x06SP9ABC");
  EXPECT_EQ(file.substr(15, 2), "\x01K");
  EXPECT_EQ(file.substr(17, 12), "\x0bSKED 14.020");
  // The province completes the QSO from the note.
  s->SendKeys({"Enter", "Enter", "Enter", "Enter"});
  EXPECT_TRUE(s->WaitForRow(11, "   2")) << s->Dump();
  EXPECT_EQ(ReadFile(dir_ + "/TEST.LOG").substr(22, 6), "SP9ABC");
}

// A note left with Esc, never saved with Ctrl-N: on disk at the pause that
// follows, and in the notebook again after a restart.
TEST_F(NotesSearchE2e, ANoteLeftWithEscIsBackAfterARestart) {
  {
    auto s = StartLogger();
    s->SendKeys({"M-n"});
    ASSERT_TRUE(s->WaitForText("NOTEBOOK HELP")) << s->Dump();
    s->Type("sp7esc");
    s->SendKeys({"Enter"});
    s->Type("k");
    s->SendKeys({"Enter"});
    s->Type("call later");
    ASSERT_TRUE(s->WaitForRow(3, "SP7ESC          K    CALL LATER")) << s->Dump();
    s->SendKeys({"Escape"});
    std::string file;
    for (int waited = 0; waited < 3000 && file.size() != 37u; waited += 50) {
      ::usleep(50'000);
      file = ReadFile(dir_ + "/TEST.NOT");
    }
    ASSERT_EQ(file.size(), 37u) << "saved at the pause, before any quit";
    EXPECT_EQ(file.substr(0, 7), "\x06SP7ESC");
    EXPECT_EQ(file.substr(17, 11), "\x0a" "CALL LATER");
    s->SendKeys({"M-x"});
    ASSERT_TRUE(s->WaitForText("Are you sure ?")) << s->Dump();
    s->Type("y");
    ASSERT_EQ(s->WaitForExit(), 0);
  }
  auto s = StartLogger();
  s->SendKeys({"M-n"});
  ASSERT_TRUE(s->WaitForText("NOTEBOOK HELP")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(3, "SP7ESC          K    CALL LATER")) << s->Dump();
}

TEST_F(NotesSearchE2e, AltSFindsAnEarlierCallAltOneJumpsAndAltDListsTheDatabase) {
  WriteLog(20, 5, "SQ7FIND");
  WriteFile(dir_ + "/SP_CALL.DAT", "SP9XYZ        K\r\nSQ7FIND       W\r\nSP9QQ         M\r\n");
  auto s = StartLogger();
  ASSERT_TRUE(s->WaitForRow(15, "  20 1405 SP1A20")) << s->Dump();

  s->SendKeys({"M-s"});
  ASSERT_TRUE(s->WaitForText(" SEARCH ")) << s->Dump();
  s->Type("7find");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(10, "   5 1405 SQ7FIND")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(17, "  12 1405 SP1A12")) << s->Dump();

  s->SendKeys({"M-1"});
  ASSERT_TRUE(s->WaitForText("QSO Nr : ")) << s->Dump();
  s->Type("17");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForRow(10, "  17 1405 SP1A17")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(14, "  21")) << s->Dump();

  s->SendKeys({"M-d"});
  ASSERT_TRUE(s->WaitForText("SEARCH DBASE")) << s->Dump();
  s->Type("sp9");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("FOUND in DBASE")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(3, "     1 SP9XYZ        K")) << s->Dump();
  EXPECT_TRUE(s->WaitForRow(4, "     2 SP9QQ         M")) << s->Dump();
  // Any key closes the list; the next one is the CALL editor's again.
  s->SendKeys({"Escape"});
  ::usleep(150'000);  // a lone ESC is told from an Alt key by the silence after it
  s->Type("q");
  ASSERT_TRUE(s->WaitForRow(10, "  17 1405 SP1A17Q")) << s->Dump();
  EXPECT_EQ(s->Dump().find("FOUND in DBASE"), std::string::npos) << s->Dump();
}

}  // namespace
}  // namespace zelmor::testing
