/*
 * Tests reading and writing CONTEST.PAR: 22 fixed lines in file order, then named settings such as
 * SCP, and any lines the reader does not know. ReadContestFile takes a PortTable saying which COM
 * and LPT ports the machine has and checks the stored keying port against it. It returns a
 * ContestFileStatus carrying an errno, the failing line and its message, and notices about the
 * port and the settings. WriteContestFile cuts long texts, writes CR LF lines, keeps the existing
 * name's case and leaves no other file behind. Every test runs in a fresh directory.
 */
#include "logger/core/contest_file.h"

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/console/files.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPar = "CONTEST.PAR";

// A COM port's register is its kComBases entry plus 4 and an LPT port's is its kLptBases entry
// plus 2; n counts from 1.
int ComRegister(int n) { return kComBases[n - 1] + 4; }
int LptRegister(int n) { return kLptBases[n - 1] + 2; }

PortTable Machine(std::vector<int> coms, std::vector<int> lpts) {
  PortTable ports;
  // Ports named in the lists are marked present with kVirtualPort; every other entry keeps the
  // PortTable default.
  for (int n : coms) ports.com[n - 1] = kVirtualPort;
  for (int n : lpts) ports.lpt[n - 1] = kVirtualPort;
  return ports;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A contest file as the logger writes it, line by line in file order.
std::vector<std::string> SampleLines() {
  return {"SP9XYZ", "CW", "JAN KOWALSKI", "UL. DLUGA 1, KRAKOW", "PORTABLE QTH", "SOSB",
          std::to_string(LptRegister(1)),
          "+CQ SP SP9XYZ SP9XYZ", "+%2 -%3", "+TU -SP9XYZSP", "SP9XYZ", "%1", "QRZ? SP9XYZ", "RST?", "CL?",
          "SRI QSO B4 ", "%1#### +%4 %2 -%3", "", "",
          "123456", "4", "TRUE"};
}

// The same as the logger writes it now: the 22 lines, then the settings
// added since.
std::vector<std::string> WrittenLines(const std::string& scp = "SCP=ON") {
  std::vector<std::string> lines = SampleLines();
  // The SCP line is the 23rd, written after the 22 fixed ones.
  lines.push_back(scp);
  return lines;
}

ContestData SampleData() {
  // Field for field the same values as SampleLines, with the keying port set to LPT1's register.
  ContestData d;
  d.OwnCall = "SP9XYZ";
  d.ModeCategory = "CW";
  d.OperatorName = "JAN KOWALSKI";
  d.HomeAddress = "UL. DLUGA 1, KRAKOW";
  d.PortableAddress = "PORTABLE QTH";
  d.StationClass = "SOSB";
  d.KeyingPort = static_cast<std::uint16_t>(LptRegister(1));
  d.CwMessages = {"+CQ SP SP9XYZ SP9XYZ", "+%2 -%3", "+TU -SP9XYZSP", "SP9XYZ", "%1", "QRZ? SP9XYZ",
                  "RST?", "CL?", "SRI QSO B4 ", "%1#### +%4 %2 -%3", "", ""};
  d.OperatingTicks = 123456;
  d.QrqStep = 4;
  d.DbaseOn = true;
  return d;
}

void ExpectSame(const ContestData& a, const ContestData& b) {
  EXPECT_EQ(a.OwnCall, b.OwnCall);
  EXPECT_EQ(a.ModeCategory, b.ModeCategory);
  EXPECT_EQ(a.OperatorName, b.OperatorName);
  EXPECT_EQ(a.HomeAddress, b.HomeAddress);
  EXPECT_EQ(a.PortableAddress, b.PortableAddress);
  EXPECT_EQ(a.StationClass, b.StationClass);
  EXPECT_EQ(a.KeyingPort, b.KeyingPort);
  EXPECT_EQ(a.CwMessages, b.CwMessages);
  EXPECT_EQ(a.OperatingTicks, b.OperatingTicks);
  EXPECT_EQ(a.QrqStep, b.QrqStep);
  EXPECT_EQ(a.DbaseOn, b.DbaseOn);
  EXPECT_EQ(a.ScpOn, b.ScpOn);
}

// Each test works in a fresh current directory, as the logger does.
class ContestFileTest : public testing::InWorkDir {
 protected:
  static std::vector<std::string> DirectoryNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads the lines as CONTEST.PAR on a machine with COM1 and LPT1.
  static ContestData ReadLines(const std::vector<std::string>& lines, const PortTable& ports = Machine({1}, {1})) {
    Put(kPar, CrLf(lines));
    ContestData data;
    const ContestFileStatus status = ReadContestFile(kPar, ports, data);
    // EXPECT rather than ASSERT, so the data read is still returned to the test.
    EXPECT_TRUE(status.Ok()) << status.err << " " << status.message;
    return data;
  }

};

TEST(DefaultCwMessages, AreBuiltAroundTheOwnCall) {
  const std::array<std::string, kCwMessageCount> expected = {
      "+CQ SP AB1CD AB1CD", "+%2 -%3", "+TU -AB1CDSP", "AB1CD", "%1", "QRZ? AB1CD",
      "RST?", "CL?", "SRI QSO B4 ", "%1#### +%4 %2 -%3", "", ""};
  // The own call fills the CQ, TU, plain-call and QRZ? messages, and the last two messages are
  // empty.
  EXPECT_EQ(DefaultCwMessages("AB1CD"), expected);
}

TEST(DefaultCwMessages, AreCutToTheirMaximum) {
  const std::string call = "SP9ABCDEFGHIJK";  // the longest call the set-up screen takes
  const auto messages = DefaultCwMessages(call);
  // With a 14-character call the first message is 7 + 14 + 1 + 14 = 36 characters before the cut.
  EXPECT_EQ(messages[0], ("+CQ SP " + call + " " + call).substr(0, kCwMessageMax));
  EXPECT_EQ(messages[0].size(), kCwMessageMax);
  EXPECT_EQ(messages[2], "+TU -" + call + "SP");
}

TEST_F(ContestFileTest, WritesTwentyTwoCrLfLinesInFileOrderThenTheAddedSettings) {
  ASSERT_EQ(WriteContestFile(kPar, SampleData()), 0);
  EXPECT_EQ(Get(kPar), CrLf(WrittenLines()));
  // Only the contest file remains after writing.
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{kPar}));  // no temporary file left
}

TEST_F(ContestFileTest, WritesDbaseOffAsFalseAndCutsLongTexts) {
  ContestData d = SampleData();
  d.DbaseOn = false;
  d.OwnCall = std::string(40, 'A');
  d.ModeCategory = "MIXED";
  d.StationClass = "SOMBX";
  d.CwMessages[11] = std::string(36, 'E');
  d.ScpOn = false;
  ASSERT_EQ(WriteContestFile(kPar, d), 0);
  std::vector<std::string> lines = WrittenLines("SCP=OFF");
  // A 40-character call is written as 35 characters, MIXED as MIX, SOMBX as SOMB, and the
  // 36-character message as 35.
  lines[0] = std::string(35, 'A');
  lines[1] = "MIX";
  lines[5] = "SOMB";
  lines[18] = std::string(35, 'E');
  lines[21] = "FALSE";
  EXPECT_EQ(Get(kPar), CrLf(lines));
}

TEST_F(ContestFileTest, ReadsWhatWasWritten) {
  ContestData d = SampleData();
  // The largest 32-bit tick count, a QrqStep of 255, a COM1 keying port and bytes above 127 in a
  // message must all read back unchanged.
  d.OperatingTicks = 4294967295u;
  d.QrqStep = 255;
  d.KeyingPort = static_cast<std::uint16_t>(ComRegister(1));
  d.CwMessages[10] = "\x84\xe1 cp437";
  // Both pairings of DbaseOn and ScpOn are written and read back, so neither switch can follow the
  // other.
  for (bool dbase : {true, false}) {
    d.DbaseOn = dbase;
    d.ScpOn = !dbase;
    ASSERT_EQ(WriteContestFile(kPar, d), 0);
    ContestData back;
    ASSERT_TRUE(ReadContestFile(kPar, Machine({1}, {1}), back).Ok());
    ExpectSame(back, d);
  }
}

TEST_F(ContestFileTest, LongLinesAreCutWhenRead) {
  std::vector<std::string> lines = SampleLines();
  // Long lines lose their tail on reading too: texts keep 35 characters, the mode category 3 and
  // the station class 4.
  lines[0] = std::string(35, 'C') + "REST";
  lines[1] = "SSBX";
  lines[2] = std::string(35, 'O') + "X";
  lines[3] = std::string(35, 'H') + "X";
  lines[4] = std::string(35, 'P') + "X";
  lines[5] = "MOMBX";
  lines[9] = std::string(35, 'M') + "TAIL";
  const ContestData d = ReadLines(lines);
  EXPECT_EQ(d.OwnCall, std::string(35, 'C'));
  EXPECT_EQ(d.ModeCategory, "SSB");
  EXPECT_EQ(d.OperatorName, std::string(35, 'O'));
  EXPECT_EQ(d.HomeAddress, std::string(35, 'H'));
  EXPECT_EQ(d.PortableAddress, std::string(35, 'P'));
  EXPECT_EQ(d.StationClass, "MOMB");
  EXPECT_EQ(d.CwMessages[2], std::string(35, 'M'));
}

TEST_F(ContestFileTest, OnlyFalseTurnsTheDatabaseOff) {
  struct Case {
    std::string line;
    bool on;
  };
  const Case cases[] = {
      {"TRUE", true}, {"FALSE", false}, {"", true}, {"false", true}, {"NO", true},
      {"FALSE ", true}, {"FALSEX", true}, {" FALSE", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = SampleLines();
    lines[21] = c.line;
    EXPECT_EQ(ReadLines(lines).DbaseOn, c.on) << '"' << c.line << '"';
  }
}

// The SCP switch is a named line after the 22; a file without it (written
// before the switch existed) has it on. Name and value are read case-blind
// with the blanks around them ignored, as a hand editor may leave them; a
// value that is neither ON nor OFF leaves the switch as it was and says so,
// and the rest of the file is read all the same.
TEST_F(ContestFileTest, TheScpSwitchIsReadCaseBlindWithBlanksTrimmed) {
  struct Case {
    std::vector<std::string> added;
    bool on;
    std::string notice;
  };
  const std::string bad = std::string(kPar) + " line 23: ";
  const Case cases[] = {
      {{}, true, ""},
      {{"SCP=OFF"}, false, ""},
      {{"SCP=ON"}, true, ""},
      {{"SCP=off"}, false, ""},
      {{"SCP=OFF "}, false, ""},
      {{"scp=OFF"}, false, ""},
      {{" Scp = Off\t"}, false, ""},
      {{"scp=on"}, true, ""},
      {{"RIG=1", "SCP=OFF"}, false, ""},
      {{"SCP=OFF", "SCP=ON"}, true, ""},
      {{"XSCP=OFF"}, true, ""},
      {{"SCP="}, true, bad + "\"SCP=\" not ON/OFF; SCP stays ON."},
      {{"SCP=NO"}, true, bad + "\"SCP=NO\" not ON/OFF; SCP stays ON."},
      {{"SCP=the database"}, true, bad + "\"SCP=the d...\" not ON/OFF; SCP stays ON."},
      {{"SCP=OFF", "SCP=0"}, false, std::string(kPar) + " line 24: \"SCP=0\" not ON/OFF; SCP stays OFF."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = SampleLines();
    lines.insert(lines.end(), c.added.begin(), c.added.end());
    Put(kPar, CrLf(lines));
    ContestData d;
    const ContestFileStatus status = ReadContestFile(kPar, Machine({1}, {1}), d);
    EXPECT_TRUE(status.Ok()) << status.message;
    EXPECT_EQ(d.ScpOn, c.on) << ::testing::PrintToString(c.added);
    EXPECT_EQ(status.settingsNotice, c.notice) << ::testing::PrintToString(c.added);
    ContestData expected = SampleData();
    expected.ScpOn = c.on;
    // Apart from ScpOn every field equals the sample, so a bad or unknown settings line spoils
    // nothing else.
    ExpectSame(d, expected);
  }
}

// A file written by a newer version holds settings this one does not know:
// they survive a run of this one, after the switch, in their order.
TEST_F(ContestFileTest, LinesThisVersionDoesNotKnowAreWrittenBack) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {{"scp=OFF ", "RIG=IC7300", "# a note"}, {"SCP=OFF", "RIG=IC7300", "# a note"}},
      {{"RIG=1", "SCP=off", "KEYER=winkeyer"}, {"SCP=OFF", "RIG=1", "KEYER=winkeyer"}},
      {{"SCP=maybe", "NEXT=1"}, {"SCP=ON", "NEXT=1"}},
      {{"EXTRA"}, {"SCP=ON", "EXTRA"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = SampleLines();
    lines.insert(lines.end(), c.added.begin(), c.added.end());
    Put(kPar, CrLf(lines));
    ContestData d;
    ASSERT_TRUE(ReadContestFile(kPar, Machine({1}, {1}), d).Ok());
    // The file is read and written straight back, with nothing changed in between.
    ASSERT_EQ(WriteContestFile(kPar, d), 0);
    std::vector<std::string> expected = SampleLines();
    // The SCP line comes first, in upper case, then the unknown lines in their order. A bad SCP
    // value is written as the state it left, not kept among the unknown lines.
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    EXPECT_EQ(Get(kPar), CrLf(expected)) << ::testing::PrintToString(c.added);
  }
}

// The keyer drives a port of this machine; the file keeps the port the
// operator chose, so an adapter missing in one run keys again in the next.
TEST_F(ContestFileTest, AMissingKeyingPortIsStoodInForButStaysTheChosenOne) {
  struct Case {
    const char* what;
    PortTable machine;
    std::string stored;
    int keys, written;
  };
  const int com2 = ComRegister(2), lpt1 = LptRegister(1);
  // The port that keys is the stored register when the machine has it, otherwise the first LPT
  // present, otherwise kDefaultKeyingPort; the file keeps the stored number. So a stored COM2 on a
  // machine with COM1 and LPT1 keys LPT1 but is written back as COM2's register. A number beyond
  // 16 bits, or a negative one, is both keyed and written as LPT1.
  const Case cases[] = {
      {"own COM1", Machine({1}, {1}), std::to_string(ComRegister(1)), ComRegister(1), ComRegister(1)},
      {"own COM4", Machine({1, 4}, {1}), std::to_string(ComRegister(4)), ComRegister(4), ComRegister(4)},
      {"own LPT1", Machine({1}, {1}), std::to_string(lpt1), lpt1, lpt1},
      {"own LPT3", Machine({}, {1, 3}), std::to_string(LptRegister(3)), LptRegister(3), LptRegister(3)},
      {"COM2 unplugged", Machine({1}, {1}), std::to_string(com2), lpt1, com2},
      {"a base, not a register", Machine({1}, {1}), std::to_string(kComBases[0]), lpt1, kComBases[0]},
      {"the start-up default", Machine({1}, {1}), std::to_string(kDefaultKeyingPort), lpt1, kDefaultKeyingPort},
      {"beyond 16 bits", Machine({1}, {1}), std::to_string(65536 + lpt1), lpt1, lpt1},
      {"negative", Machine({1}, {1}), "-1", lpt1, lpt1},
      {"absent COM1 below COM2", Machine({2}, {1}), "4", lpt1, 4},
      {"first parallel port present is LPT2", Machine({1}, {2}), std::to_string(com2), LptRegister(2), com2},
      {"no parallel port: default keys", Machine({1}, {}), std::to_string(com2), kDefaultKeyingPort, com2},
      {"no port at all", Machine({}, {}), std::to_string(lpt1), kDefaultKeyingPort, lpt1},
      {"blanks around the number", Machine({1}, {1}), " " + std::to_string(ComRegister(1)) + " ", ComRegister(1),
       ComRegister(1)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = SampleLines();
    lines[6] = c.stored;
    const ContestData data = ReadLines(lines, c.machine);
    EXPECT_EQ(ActiveKeyingPort(data), c.keys) << c.what;
    std::vector<std::string> written = WrittenLines();
    written[6] = std::to_string(c.written);
    EXPECT_EQ(ContestFileText(data), CrLf(written)) << c.what;
  }
}

// A stored port this machine lacks (an unplugged adapter, a file from
// another station) is said, with the port that keys instead.
TEST_F(ContestFileTest, AKeyingPortThatMatchesNoPortIsReported) {
  // A notice names the stored port as COMn when it is a COM register, otherwise as its number,
  // then the port that keys, or says that no port keys. Nothing is said when the stored port is
  // present or is kDefaultKeyingPort.
  const struct {
    PortTable machine;
    std::string stored, notice;
  } cases[] = {
      {Machine({1}, {1}), std::to_string(ComRegister(2)), "Keying port COM2 is not on this machine; keying LPT1 "},
      {Machine({1}, {}), std::to_string(ComRegister(2)), "Keying port COM2 is not on this machine; no port keys "},
      {Machine({}, {2}), "1234", "Keying port 1234 is not on this machine; keying LPT2 "},
      {Machine({1}, {1}), std::to_string(ComRegister(1)), ""},
      {Machine({}, {}), std::to_string(kDefaultKeyingPort), ""},  // nothing to key with, nothing asked for
      {Machine({1}, {1}), std::to_string(kDefaultKeyingPort), ""},  // no port was chosen
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = SampleLines();
    lines[6] = c.stored;
    Put(kPar, CrLf(lines));
    ContestData data;
    const ContestFileStatus status = ReadContestFile(kPar, c.machine, data);
    EXPECT_TRUE(status.Ok());
    EXPECT_EQ(status.portNotice, c.notice) << c.stored;
  }
}

TEST_F(ContestFileTest, ABadNumberNamesTheFileAndTheLine) {
  struct Case {
    int line;
    std::string text;
    std::string fault;
  };
  const Case cases[] = {
      {7, "abc", "not a number"},
      {7, "", "not a number"},
      {7, "890x", "not a number"},
      {7, "0x37A", "not a number"},
      {20, "12.5", "not a number"},
      {20, "   ", "not a number"},
      {20, "-1", "number out of range"},
      {20, "4294967296", "number out of range"},
      {20, "99999999999999999999999", "number out of range"},
      {21, "fast", "not a number"},
      {21, "+-3", "not a number"},
      {21, "256", "number out of range"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = SampleLines();
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    Put(kPar, CrLf(lines));
    ContestData data = SampleData();
    // A marker value shows that a failed read changes none of the data, not even fields from lines
    // before the bad one.
    data.OwnCall = "UNCHANGED";
    const ContestFileStatus status = ReadContestFile(kPar, Machine({1}, {1}), data);
    EXPECT_FALSE(status.Ok()) << c.text;
    // Format errors carry err 0; these cases set no errno.
    EXPECT_EQ(status.err, 0) << c.text;
    EXPECT_EQ(status.line, c.line) << c.text;
    EXPECT_EQ(status.message, std::string(kPar) + ": line " + std::to_string(c.line) + ": " + c.fault) << c.text;
    EXPECT_EQ(data.OwnCall, "UNCHANGED") << c.text;
  }
}

TEST_F(ContestFileTest, AcceptedNumberForms) {
  std::vector<std::string> lines = SampleLines();
  // A leading plus and blanks around the number are accepted, and the top of the 32-bit range
  // still fits.
  lines[19] = "+4294967295";
  lines[20] = " 0 ";
  const ContestData d = ReadLines(lines);
  EXPECT_EQ(d.OperatingTicks, 4294967295u);
  EXPECT_EQ(d.QrqStep, 0);
}

TEST_F(ContestFileTest, AShortFileNamesItsFirstMissingLine) {
  for (std::size_t count : {std::size_t{0}, std::size_t{6}, std::size_t{21}}) {
    std::vector<std::string> lines = SampleLines();
    lines.resize(count);
    Put(kPar, CrLf(lines));
    ContestData data;
    const ContestFileStatus status = ReadContestFile(kPar, Machine({1}, {1}), data);
    EXPECT_EQ(status.err, 0) << count;
    EXPECT_EQ(status.line, static_cast<int>(count) + 1) << count;
    EXPECT_EQ(status.message.rfind(std::string(kPar) + ": line " + std::to_string(count + 1) + ": ", 0), 0u)
        << status.message;
  }
}

TEST_F(ContestFileTest, LfAloneIsAccepted) {
  std::string bytes;
  // Every line ends with LF and no CR.
  for (const auto& line : SampleLines()) bytes += line + "\n";
  Put(kPar, bytes);
  ContestData d;
  ASSERT_TRUE(ReadContestFile(kPar, Machine({1}, {1}), d).Ok());
  ExpectSame(d, SampleData());
}

TEST_F(ContestFileTest, FileSystemFailuresReturnTheErrno) {
  ContestData d;
  const ContestFileStatus missing = ReadContestFile(kPar, Machine({1}, {1}), d);
  // A missing file gives ENOENT in err.
  EXPECT_EQ(missing.err, ENOENT);
  EXPECT_FALSE(missing.Ok());
  // A directory of the same name makes both reading and writing fail.
  fs::create_directory(kPar);
  EXPECT_NE(ReadContestFile(kPar, Machine({1}, {1}), d).err, 0);
  EXPECT_NE(WriteContestFile(kPar, SampleData()), 0);
}

TEST_F(ContestFileTest, TheFileIsFoundAndRewrittenWhateverTheCaseOfItsName) {
  // Only a lower-case file exists, yet it is read under the upper-case name.
  Put("contest.par", CrLf(SampleLines()));
  ContestData d;
  ASSERT_TRUE(ReadContestFile(kPar, Machine({1}, {1}), d).Ok());
  ExpectSame(d, SampleData());
  d.OperatingTicks += 1;
  ASSERT_EQ(WriteContestFile(kPar, d), 0);
  // The write replaces the lower-case file and makes no second one.
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"contest.par"}));
  std::vector<std::string> lines = WrittenLines();
  lines[19] = std::to_string(d.OperatingTicks);
  EXPECT_EQ(Get("contest.par"), CrLf(lines));
}

}  // namespace
}  // namespace zelmor
