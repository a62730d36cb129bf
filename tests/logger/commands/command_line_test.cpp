// The typed commands, each as the entry loop hands it over.
#include "logger/commands/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/console/files.h"
#include "logger/screens/settings_panel.h"
#include "logger/screens/main_screen.h"
#include "logger/keyer/lines.h"
#include "tests/support/command_fixture.h"

namespace zelmor::testing {
namespace {

// Serial key and PTT: DTR and RTS of the modem-control register.
constexpr std::uint8_t kDtrRts = 0x03;

struct Case {
  std::string text;
  std::string keys;                           // typed ahead of the command
  CommandResult off, on;                      // with FixSp off, on
  std::function<void(CommandTest&)> before;   // after start-up
  std::function<void(CommandTest&, bool fixSp)> check;
};

class CommandTableTest : public CommandTest {};

TEST_F(CommandTableTest, EachCommandAnswersChangesAndShows) {
  const auto done = kCommandDone, prefix = kCommandDonePrefix, none = kNoCommand;
  // Key and PTT down on the port in use, for the commands that must idle them.
  const auto keyed = [](CommandTest& t) {
    auto lock = LockKeyer(t.logger());
    KeyLine(t.keyer(), true);
    PttLine(t.keyer(), true);
  };
  const std::string kQsoLine9 = "    " "   9 1405 SP9ABI         20  599 599 K   CW    3";
  const Case cases[] = {
      // 1: a province code lists its QSOs, seven to a page; the last page stays.
      {"B", "", done, done, nullptr,
       [](CommandTest& t, bool) {
         for (int row = 1; row <= 7; ++row) EXPECT_EQ(t.Lower(row), "") << row;
         EXPECT_EQ(t.screen().AttrAt(1, 19), 0x5F);
         EXPECT_EQ(t.screen().AttrAt(60, 25), 0x5F);
       }},
      {"K", "x", done, done, nullptr,
       [&](CommandTest& t, bool) {
         EXPECT_EQ(t.Lower(1), "       8 1405 SP9ABH         20  599 599 K   CW    3");
         EXPECT_EQ(t.Lower(2), kQsoLine9);
         EXPECT_EQ(t.Lower(3), "");
       }},
      // 2: the charts; anything else after QSO/ does nothing, still a command.
      {"QSO/H", "x", done, done, nullptr, nullptr},
      {"QSO/M", "x", done, done, nullptr, nullptr},
      {"QSO/X", "", done, done, nullptr, nullptr},
      {"QSO/", "", done, done, nullptr, nullptr},
      // 3, 17, 18: the outputs.
      // 3, 17, 18: the files are written and the notices confirm them.
      {"ADIF", "", done, done, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_TRUE(FileExists("TEST.ADI"));
         EXPECT_EQ(t.screen().TextAt(14, 19, 31), " CONVERSION READY -> TEST.ADI !");
       }},
      {"PRINTLOG", "IC-7300\r100\rDIPOLE\rDL1ABC\rDARC\r30\r", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_TRUE(FileExists("TEST.FIL"));
         EXPECT_TRUE(FileExists("TEST.CBR"));
         EXPECT_EQ(t.screen().TextAt(14, 19, 29), " CONTEST LOG OK -> TEST.FIL !");
         EXPECT_EQ(t.screen().TextAt(14, 20, 30), " CABRILLO LOG OK -> TEST.CBR !");
       }},
      {"LOG/RES", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_TRUE(FileExists("TEST.RES"));
         EXPECT_EQ(t.screen().TextAt(14, 19, 31), " CONVERSION READY -> TEST.RES !");
       }},
      // 4: the fixed prefix goes into every free slot, or out again.
      {"FIXSP", "", prefix, prefix, nullptr,
       [](CommandTest& t, bool fixSp) {
         QsoTable& table = t.logger().table;
         EXPECT_EQ(t.logger().flags.FixSp, !fixSp);
         const std::string_view want = fixSp ? "" : "SP";
         EXPECT_EQ(table.Slot(table.NextRecord).Call, want);
         EXPECT_EQ(table.Slot(table.QsoCapacity).Call, want);
         EXPECT_EQ(table.Slot(1).Call, "SP9ABA");
       }},
      // 5: the F1 loop and its pause: 2 seconds unless a number says more.
      {"CQCQ", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_TRUE(t.logger().flags.CqLoopEnabled);
         EXPECT_FALSE(t.logger().flags.CqLoopPaused);
         EXPECT_EQ(t.keyer().CqLoopDelay, 35);
         EXPECT_EQ(t.keyer().CqLoopTimer, 30);
         EXPECT_EQ(t.Panel(46, 8, 11), "ON 2 sec.  ");
       }},
      {"CQCQ3", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.keyer().CqLoopDelay, 54);
         EXPECT_EQ(t.Panel(46, 8, 11), "ON 3 sec.  ");
       }},
      {"CQCQ0", "", done, prefix, nullptr, [](CommandTest& t, bool) { EXPECT_EQ(t.keyer().CqLoopDelay, 35); }},
      {"CQCQAB", "", done, prefix, nullptr, [](CommandTest& t, bool) { EXPECT_EQ(t.keyer().CqLoopDelay, 35); }},
      {"CQCQ", "", done, prefix, [](CommandTest& t) { ProcessCommand(t.logger(), "CQCQ5"); },
       [](CommandTest& t, bool) {
         EXPECT_FALSE(t.logger().flags.CqLoopEnabled);
         EXPECT_EQ(t.Panel(46, 8, 11), "OFF        ");
       }},
      // 6, 7, 15: the dialogs, each closed again.
      {"QUIT", "n", done, prefix, nullptr, [](CommandTest& t, bool) { EXPECT_FALSE(t.logger().QuitConfirmed); }},
      {"TIME", "\x1B", done, prefix, nullptr, nullptr},
      {"HELP", "\x1B", done, prefix, nullptr, nullptr},
      // 8, 12: the switches.
      {"DBASE", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_TRUE(t.logger().contest.DbaseOn);
         EXPECT_EQ(t.Panel(46, 4, 3), "ON ");
       }},
      {"SCP", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_FALSE(t.logger().contest.ScpOn);
         EXPECT_EQ(t.Panel(51, 4, 9), "SCP : OFF");
         EXPECT_EQ(t.PanelAttr(57, 4), 0x4F);
       }},
      {"SCP", "", done, prefix, [](CommandTest& t) { ProcessCommand(t.logger(), "SCP"); },
       [](CommandTest& t, bool) {
         EXPECT_TRUE(t.logger().contest.ScpOn);
         EXPECT_EQ(t.Panel(51, 4, 9), "SCP : ON ");
       }},
      {"ABBREV", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_FALSE(t.logger().flags.AbbrevOn);
         EXPECT_EQ(t.Panel(46, 7, 3), "OFF");
       }},
      // 9: the multipliers per band, the current band (20 m) marked.
      {"MULT", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.Lower(1), "                MULTIPLIERS WKD/REMAINING");
         EXPECT_EQ(t.Lower(5), "20   B  C  D  F  G  J  K  L  M  O  P  R  S  U  W  Z  <2/14>");
         EXPECT_EQ(t.Lower(3), "80   B  C  D  F  G  J  K  L  M  O  P  R  S  U  W  Z  <0/16>");
         // The current band's whole row turns black; every text on it keeps
         // its own colour, so the worked provinces stay readable.
         const Screen& s = t.screen();
         EXPECT_EQ(s.AttrAt(1, 23), 0x0F);   // the band in white
         EXPECT_EQ(s.AttrAt(6, 23), 0x0B);   // B not worked on 20 m: light cyan
         EXPECT_EQ(s.AttrAt(24, 23), 0x02);  // K worked: green
         EXPECT_EQ(s.AttrAt(54, 23), 0x0F);  // the count in white
         for (int x = 1; x <= 60; ++x) {
           EXPECT_EQ(s.AttrAt(x, 23) & 0xF0, 0x00) << x;
           EXPECT_EQ(s.AttrAt(x, 22) & 0xF0, 0x70) << x;  // 40 m is not marked
           EXPECT_NE(s.AttrAt(x, 23) & 0x0F, 0x00) << x;  // no text black on black
         }
         EXPECT_EQ(s.AttrAt(24, 22), 0x7B);  // K on 40 m: needed, not marked
       }},
      // 10, 11: the keying port. The old port's lines are idle first.
      {"COM2", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.logger().contest.KeyingPort, CommandTest::kCom2);
         EXPECT_EQ(t.keyer().KeyingPortName, "COM2");
         EXPECT_EQ(t.Panel(19, 7, 4), "COM2");
       }},
      {"COM3", "", done, prefix, keyed,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.Status(35), "  No COM3on this machine...        ");
         EXPECT_EQ(t.screen().AttrAt(3, 25), 0x6F);
         EXPECT_EQ(t.screen().AttrAt(37, 25), 0x6F);
         EXPECT_EQ(t.logger().contest.KeyingPort, CommandTest::kCom1);
         EXPECT_EQ(t.Panel(19, 7, 4), "COM1");
         EXPECT_EQ(t.register_->Read() & kDtrRts, 0);
       }},
      {"COM0", "", done, prefix, keyed,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.logger().contest.KeyingPort, CommandTest::kCom1);
         EXPECT_EQ(t.Panel(19, 7, 4), "COM0");
         EXPECT_EQ(t.register_->Read() & kDtrRts, 0);
       }},
      {"COM", "", done, prefix, keyed,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.logger().contest.KeyingPort, CommandTest::kCom1);
         EXPECT_EQ(t.keyer().KeyingPortName, "COM1");
         EXPECT_EQ(t.Panel(19, 7, 4), "COM1");
         EXPECT_NE(t.screen().AttrAt(3, 25), 0x6F);  // no status line
         EXPECT_EQ(t.register_->Read() & kDtrRts, 0);
       }},
      {"LPT1", "", done, done, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.logger().contest.KeyingPort, CommandTest::kLpt1);
         EXPECT_EQ(t.keyer().KeyingPortName, "LPT1");
         EXPECT_EQ(t.Panel(19, 7, 4), "LPT1");
         EXPECT_EQ(t.rec_.opened.back(), "virtual");
       }},
      {"LPT2", "", done, done, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.Status(27), "  No LPT2on this machine...");
         EXPECT_EQ(t.logger().contest.KeyingPort, CommandTest::kCom1);
       }},
      // 13: the sidetone switches; a number sets its pitch.
      {"SOUND", "", done, prefix, nullptr,
       [](CommandTest& t, bool) {
         EXPECT_FALSE(t.logger().flags.SidetoneOn);
         EXPECT_EQ(t.keyer().SidetoneHz, 500);
         EXPECT_EQ(t.Panel(46, 5, 6), "OFF   ");
       }},
      {"SOUND700", "", done, prefix, [](CommandTest& t) { t.logger().flags.SidetoneOn = false; },
       [](CommandTest& t, bool) {
         EXPECT_TRUE(t.logger().flags.SidetoneOn);
         EXPECT_EQ(t.keyer().SidetoneHz, 700);
         EXPECT_EQ(t.Panel(46, 5, 8), "700 Hz  ");
       }},
      // 14: the acceleration, kept to 60 WPM with the speed.
      {"QRQ30", "", done, prefix, [](CommandTest& t) { t.keyer().CwSpeed = 40; },
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.logger().contest.QrqStep, 20);
         EXPECT_EQ(t.Panel(19, 6, 7), "20 WPM ");
       }},
      {"QRQ5", "", done, prefix, nullptr, [](CommandTest& t, bool) { EXPECT_EQ(t.logger().contest.QrqStep, 5); }},
      {"QRQX", "", done, prefix, [](CommandTest& t) { t.logger().contest.QrqStep = 7; },
       [](CommandTest& t, bool) { EXPECT_EQ(t.Panel(19, 6, 6), "7 WPM "); }},
      // 16: the province list takes the key that closes it, and all others.
      {"LIST", "xyz", done, prefix, nullptr, [](CommandTest& t, bool) { EXPECT_TRUE(t.logger().popups.open.empty()); }},
      // 19: the room left in the table.
      {"MEM", "", done, prefix, [](CommandTest& t) { t.logger().table.QsoCapacity = 3000; },
       [](CommandTest& t, bool) {
         EXPECT_EQ(t.Status(36), "  Memory available for 2990 QSO`s   ");
         EXPECT_EQ(t.screen().AttrAt(38, 25), 0x6F);
         EXPECT_NE(t.screen().AttrAt(39, 25), 0x6F);
       }},
      // Calls, not commands.
      {"SP9ABC", "", none, none, nullptr, nullptr},
      {"X", "", none, none, nullptr, nullptr},
      {"BK", "", none, none, nullptr, nullptr},
      {"QSO", "", none, none, nullptr, nullptr},
      {"DBASE1", "", none, none, nullptr, nullptr},
      {"SCPX", "", none, none, nullptr, nullptr},
      {"CQC", "", none, none, nullptr, nullptr},
  };
  // Nine QSOs with K, one with R: 2 provinces worked on 20 m.
  WriteLog("KKKKKKKKKR");
  for (const Case& c : cases) {
    for (const bool fixSp : {false, true}) {
      SCOPED_TRACE(c.text + (fixSp ? " with FixSp" : ""));
      Start();
      logger().flags.FixSp = fixSp;
      if (c.before) c.before(*this);
      const std::vector<std::uint8_t> before(screen().Memory().begin(), screen().Memory().end());
      console_->Type(c.keys);
      EXPECT_EQ(ProcessCommand(logger(), c.text), fixSp ? c.on : c.off);
      EXPECT_EQ(console_->PendingKeys(), 0u);
      EXPECT_TRUE(logger().popups.open.empty());
      EXPECT_EQ(screen().Window(), kQsoWindow);
      EXPECT_EQ(screen().TextAttr(), 0x2F);
      if (c.check) c.check(*this, fixSp);
      const bool unchanged = std::equal(before.begin(), before.end(), screen().Memory().begin());
      if (c.text == "QSO/X" || c.off == none) {
        EXPECT_TRUE(unchanged);
      }
    }
  }
}

}  // namespace
}  // namespace zelmor::testing
