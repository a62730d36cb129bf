// The shared log keeps every QSO through what a station meets beyond a
// lost connection: a server that lost its store, two positions given one
// name, a damaged .NET file, messages no position sent, a server that asks
// who connects, and a position whose clock is off.
#include <cstdlib>
#include <random>
#include <string>

#include "logger/core/qso_table.h"
#include "logger/core/station_qso.h"
#include "tests/e2e/net_station.h"
#include "tests/support/nats_wire.h"
#include "tests/support/qso_builder.h"

namespace zelmor::testing {
namespace {

class NetFaultsE2e : public NetE2e {
 protected:
  // Logs `count` QSOs at the position started under `key`, all with province K and calls made of
  // `stem` followed by 0 to count-1; for stem "SP1AA" and count 3 the calls are SP1AA0, SP1AA1 and
  // SP1AA2.
  void LogSeveral(const std::string& key, const std::string& stem, int count) {
    for (int i = 0; i < count; ++i) Log(*positions_[key], stem + std::to_string(i), "K");
  }
  // Checks that the first listed position holds exactly n QSOs and that every listed position
  // holds the same map; `keys` must not be empty, and since Held reads files, the positions should
  // have quit first.
  void ExpectSameHeld(const std::vector<std::string>& keys, std::size_t n) {
    const HeldLog first = Held(keys[0]);
    EXPECT_EQ(first.size(), n);
    for (const std::string& key : keys) EXPECT_EQ(Held(key), first) << key;
  }
  // Closes the start-up's error box once it says `text`.
  static void Acknowledge(TmuxSession& s, const std::string& text) {
    // If the text does not show within ten seconds, the test fails and returns here without
    // pressing Escape.
    ASSERT_TRUE(s.WaitForText(text, 10000)) << s.Dump();
    s.SendKeys({"Escape"});
  }
};

TEST_F(NetFaultsE2e, AServerThatLostItsStoreGetsTheWholeLogBackFromThePositions) {
  NatsServer& server = AddServer("one");
  ASSERT_TRUE(server.Start());
  TmuxSession& a = Start("A");
  TmuxSession& b = Start("B");
  LogSeveral("A", "SP1AA", 3);
  LogSeveral("B", "SP2BB", 2);
  ASSERT_TRUE(ShowsQsos(a, 5) && ShowsQsos(b, 5)) << a.Dump() << b.Dump();

  // The store is gone while both run: the new, empty shared log is noticed
  // and each position sends it its own QSOs again.
  server.Kill();
  // Removing and recreating the directory leaves the restarted server with no shared log at the
  // same store path.
  fs::remove_all(server.store());
  fs::create_directories(server.store());
  ASSERT_TRUE(server.Start());
  LogSeveral("A", "SP3AA", 2);
  LogSeveral("B", "SP4BB", 1);
  // Eight QSOs: the 5 from before the wipe, which the positions must send again, plus A's 2 and
  // B's 1 from after it; the longer timeout leaves room for the resending.
  EXPECT_TRUE(ShowsQsos(a, 8, 20000)) << a.Dump();
  EXPECT_TRUE(ShowsQsos(b, 8, 20000)) << b.Dump();
  // C starts in a directory of its own, so it can get its 8 QSOs only from the rebuilt server
  // store.
  TmuxSession& c = Start("C");
  EXPECT_TRUE(ShowsQsos(c, 8, 20000)) << c.Dump();
  for (const char* key : {"A", "B", "C"}) Quit(key);
  // The positions quit first so that Held reads each one's final .LOG and .NET files.
  ExpectSameHeld({"A", "B", "C"}, 8);

  // Lost again while nobody runs: the positions send theirs again at start.
  server.Kill();
  fs::remove_all(server.store());
  fs::create_directories(server.store());
  ASSERT_TRUE(server.Start());
  // A and B start again with their files kept; D is new, so its 8 QSOs can come only from what A
  // and B send again.
  Start("A");
  Start("B");
  TmuxSession& d = Start("D");
  EXPECT_TRUE(ShowsQsos(d, 8, 20000)) << d.Dump();
  Quit("D");
  // C's files were written before the second wipe and hold the whole log; D must match them
  // exactly.
  EXPECT_EQ(Held("D"), Held("C"));
}

TEST_F(NetFaultsE2e, ASecondPositionWithTheSameNameSharesNothingAndSaysWhy) {
  NatsServer& server = AddServer("one");
  ASSERT_TRUE(server.Start());
  TmuxSession& a = Start("A");
  TmuxSession& b = Start("B");
  LogSeveral("A", "SP1AA", 2);
  ASSERT_TRUE(ShowsQsos(b, 2)) << b.Dump();

  // The twin has its own directory but uses the station name A; netOk is false because it should
  // never show NET OK.
  TmuxSession& twin = Start("TWIN", Position{.station = "A", .netOk = false});
  EXPECT_TRUE(twin.WaitForRow(kNoticeRow, "NET: name A in use elsewhere - set ZELMOR_STATION", 10000))
      << twin.Dump();
  EXPECT_TRUE(twin.WaitForRow(2, "NET --")) << twin.Dump();
  // The twin logs one QSO and the real A logs another; B must count only A's, so it shows 3 and
  // not 4.
  Log(twin, "SP9TWN", "M");
  Log(a, "SP1AA2", "K");
  ASSERT_TRUE(ShowsQsos(b, 3)) << b.Dump();
  // Nothing of the twin's anywhere, not even once the first A has gone.
  Quit("A");
  // The pause gives any message from the twin time to reach B after A has gone, before the short
  // 100 ms checks below.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(ShowsQsos(b, 3, 100)) << b.Dump();
  EXPECT_FALSE(b.WaitForText("SP9TWN", 100));
  const HeldLog atB = Held("B");
  // A's QSO number 1 is still SP1AA0, the call the real A logged through LogSeveral.
  EXPECT_EQ(atB.at({"A", 1}), "SP1AA0");
  // The twin's QSO waits, and the quit dialog says so.
  twin.SendKeys({"M-x"});
  EXPECT_TRUE(twin.WaitForText("1 QSO is not yet shared: they go out at the next start")) << twin.Dump();
  twin.Type("y");
  EXPECT_EQ(twin.WaitForExit(), 0);
  Quit("B");
  // A's number 3 is SP1AA2 from the real A, and exactly 3 entries means none of the twin's came
  // in.
  EXPECT_EQ(Held("B").count({"A", 3}), 1u);
  EXPECT_EQ(Held("B").size(), 3u);
}

TEST_F(NetFaultsE2e, ADamagedNetFileCostsNoQso) {
  NatsServer& server = AddServer("one");
  ASSERT_TRUE(server.Start());
  Start("A");
  TmuxSession& b = Start("B");
  LogSeveral("A", "SP1AA", 3);
  ASSERT_TRUE(ShowsQsos(b, 3)) << b.Dump();
  // B quits so that its .NET file is complete before the cases rewrite it.
  Quit("B");
  const std::string file = dir_ + "/B/TEST.NET";
  const std::string good = ReadFile(file);
  // At least three records are needed, because the cases flip a byte in the second record and
  // patch the last one.
  ASSERT_GE(good.size(), 3 * kStationFileRecordSize);
  // Returns the good file with the first 8 bytes of its last record set to `sequence`, least
  // significant byte first; for 1<<62 only the eighth byte is nonzero, 0x40.
  const auto withSequence = [&](std::uint64_t sequence) {
    std::string bytes = good;
    const std::size_t last = bytes.size() - kStationFileRecordSize;
    for (int i = 0; i < 8; ++i) bytes[last + static_cast<std::size_t>(i)] = static_cast<char>(sequence >> (8 * i));
    return bytes;
  };
  // With a fixed seed, every run gets the same two records' worth of noise, which matches the 2
  // damaged records the notice expects.
  std::mt19937 random(7);
  std::string noise(kStationFileRecordSize * 2, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string flipped = good;
  flipped[kStationFileRecordSize + 30] ^= 0x04;  // inside the second QSO's call
  // An empty `bytes` makes the loop create a directory where the file was; `notice` is null when
  // no error box is expected.
  const struct {
    const char* what;
    std::string bytes;
    const char* notice;  // the start-up's error box, or none
  } cases[] = {
      {"a flipped byte", flipped, "TEST.NET: 1 damaged record: the shared log is read again"},
      {"a sequence far beyond the shared log", withSequence(std::uint64_t{1} << 62), nullptr},
      {"a sequence beyond what JetStream takes", withSequence((std::uint64_t{1} << 63) + 5), nullptr},
      {"random bytes after the records", good + noise, "TEST.NET: 2 damaged records: the shared log is read again"},
      {"a directory in its place", "", "TEST.NET: Is a directory - not kept between starts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all is used rather than remove because the last case leaves a directory behind.
    fs::remove_all(file);
    if (c.bytes.empty())
      fs::create_directory(file);
    else
      WriteFile(file, c.bytes);
    // netOk is false so that the error box can be closed before the wait for NET OK on the next
    // lines.
    TmuxSession& again = Start("B", Position{.netOk = false});
    if (c.notice) Acknowledge(again, c.notice);
    // Whatever the damage, B ends with A's 3 QSOs, read from the server.
    EXPECT_TRUE(again.WaitForRow(2, "NET OK", 15000)) << again.Dump();
    EXPECT_TRUE(ShowsQsos(again, 3, 15000)) << again.Dump();
    Quit("B");
    // This check is skipped for the directory case, whose notice says the file is not kept between
    // starts.
    if (!c.bytes.empty()) {
      // Read again, and kept: the next start needs no second reading.
      EXPECT_EQ(Held("B"), Held("A"));
      TmuxSession& next = Start("B");
      EXPECT_TRUE(ShowsQsos(next, 3)) << next.Dump();
      // Half a second with no "damaged" on screen counts as no error box at this start.
      EXPECT_FALSE(next.WaitForText("damaged", 500)) << next.Dump();
      Quit("B");
    }
  }
}

TEST_F(NetFaultsE2e, MessagesNoPositionCouldHaveSentAreNotTakenInLiveOrAfterARestart) {
  NatsServer& server = AddServer("one");
  ASSERT_TRUE(server.Start());
  TmuxSession& a = Start("A");
  TmuxSession& b = Start("B");
  Log(a, "SP1AAA", "K");
  Log(a, "SP1AAB", "M");
  ASSERT_TRUE(ShowsQsos(b, 2)) << b.Dump();

  // Every forged QSO has the same date and slot, FreshSlot(1), and differs only in its call.
  const auto qso = [](const char* call) { return MakeQso({.Date = "171226", .Call = call}, FreshSlot(1)); };
  // Packs a station, QSO number, version and record into the bytes of an encoded StationQso.
  const auto message = [](const char* station, std::uint32_t nr, std::uint32_t version, QsoRecord r) {
    return EncodeStationQso(StationQso{station, nr, version, r});
  };
  // Each of the four records is spoiled in one field: 255 points, band "99 ", mode "XYZ", and a
  // call holding the ANSI clear-screen escape sequence.
  QsoRecord points = qso("SP6PTS"), band = qso("SP6BND"), mode = qso("SP6MOD"), call = qso("SP6CTL");
  points.Points = 255;
  band.Band = "99 ";
  mode.Mode = "XYZ";
  call.Call = "SP6\x1b[2J";
  const struct {
    const char* subject;
    std::string bytes;
  } forged[] = {
      {"EVIL", message("A", 1, 2, qso("SP6EVL"))},      // A's QSO replaced from another subject
      {"A", message("A", 2, 0xFFFFFFFFu, qso("SP6MAX"))},  // a version that blocks A's edits
      {"B", message("B", 7, 1, points)},
      {"B", message("B", 8, 1, band)},
      {"B", message("B", 9, 1, mode)},
      {"B", message("B", 10, 1, call)},
      {"0", message("0", 1, 1, qso("SP6ZER")) + "junk"},  // a message followed by junk
  };
  // Each forged message is published straight to the server on the subject zelmor.TEST.<subject>,
  // not through any position.
  for (const auto& f : forged)
    ASSERT_TRUE(PublishOnWire(server.port(), "zelmor.TEST." + std::string(f.subject), f.bytes)) << f.subject;

  // A's edit of its second QSO still goes through, and reaches B.
  Log(a, "SP1AAC", "R");
  // Up twice reaches SP1AAB; Backspace and X make it SP1AAX, and the Enters step through the
  // remaining fields.
  a.SendKeys({"Up", "Up", "BSpace"});
  a.Type("X");
  a.SendKeys({"Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(a.WaitForText("SP1AAX")) << a.Dump();
  // B shows 3, so none of the forged QSOs was counted.
  ASSERT_TRUE(ShowsQsos(b, 3)) << b.Dump();
  // Typing five letters lists the matching calls; SP1AAX in the list means B took the edit despite
  // the forged version 0xFFFFFFFF. The Backspaces then clear the five letters.
  b.Type("SP1AA");
  EXPECT_TRUE(b.WaitForText("SP1AAX", 10000)) << b.Dump();
  b.SendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  EXPECT_EQ(ScoreOf("B"), ScoreOf("A"));

  // A restart reads the .NET file by the same rules.
  Quit("B");
  // This copy is compared after the restart below, where reading the .NET file must change
  // nothing.
  const HeldLog held = Held("B");
  TmuxSession& again = Start("B");
  EXPECT_TRUE(ShowsQsos(again, 3)) << again.Dump();
  EXPECT_EQ(ScoreOf("B"), ScoreOf("A"));
  Quit("B");
  EXPECT_EQ(Held("B"), held);
  EXPECT_EQ(held.size(), 3u);
  // A's first QSO is still its own call, not SP6EVL from the other subject.
  EXPECT_EQ(held.at({"A", 1}), "SP1AAA");
  EXPECT_EQ(held.at({"A", 2}), "SP1AAX");
}

TEST_F(NetFaultsE2e, AServerThatAsksWhoConnectsIsReachedWithAPasswordOrOverTls) {
  // The test is skipped, not failed, when openssl is missing, because the certificates are made
  // with it.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl not installed (Debian package openssl)";
  // A certificate authority of the test's own, and the server's certificate
  // for 127.0.0.1 signed by it.
  const std::string ca = dir_ + "/ca.pem", key = dir_ + "/server.key", cert = dir_ + "/server.pem";
  const std::string make =
      "cd " + dir_ + " && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=ZelmorTestCA -keyout ca.key -out ca.pem"
      " && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr"
      " && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext"
      " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile san.ext -out server.pem"
      " >/dev/null 2>&1";
  // A nonzero status from any step in the && chain fails the test here.
  ASSERT_EQ(std::system((make + " 2>/dev/null").c_str()), 0);

  NatsServer& locked = AddServer("locked");
  // The server requires a user name and password, and TLS with the certificate made above.
  locked.SetOptions({"--user", "ops", "--pass", "s3cret", "--tls", "--tlscert", cert, "--tlskey", key});
  ASSERT_TRUE(locked.Start());
  const std::string host = "127.0.0.1:" + std::to_string(locked.port());
  // ZELMOR_NET_CA points the positions at the test's own CA.
  const std::vector<std::pair<std::string, std::string>> trust = {{"ZELMOR_NET_CA", ca}};
  TmuxSession& a = Start("A", Position{.env = trust, .urls = "tls://ops:s3cret@" + host});
  // A nats:// URL to a server that wants TLS is met with TLS.
  TmuxSession& b = Start("B", Position{.env = trust, .urls = "nats://ops:s3cret@" + host});
  // One QSO from A reaching B shows that both forms of URL connected.
  Log(a, "SP1AAA", "K");
  EXPECT_TRUE(ShowsQsos(b, 1)) << b.Dump();

  // Each refused case starts a position that must show its notice and NET --: one with a wrong
  // password, one with no CA to check the certificate, and one with a credentials file that does
  // not exist.
  const struct {
    const char* key;
    std::string urls;
    std::vector<std::pair<std::string, std::string>> env;
    const char* notice;
  } refused[] = {
      {"WRONG", "tls://ops:guess@" + host, trust, "login refused"},
      {"NOCA", "tls://ops:s3cret@" + host, {}, "TLS failed"},
      {"NOCREDS", "tls://" + host, {trust[0], {"ZELMOR_NET_CREDS", dir_ + "/none.creds"}},
       "ZELMOR_NET_CREDS: No such file or directory"},
  };
  for (const auto& r : refused) {
    TmuxSession& s = Start(r.key, Position{.env = r.env, .urls = r.urls, .netOk = false});
    EXPECT_TRUE(s.WaitForRow(kNoticeRow, r.notice, 15000)) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(2, "NET --")) << s.Dump();
    // The screen is searched for both the right and the wrong password.
    EXPECT_EQ(s.Dump().find("guess"), std::string::npos) << "a password never shows";
    EXPECT_EQ(s.Dump().find("s3cret"), std::string::npos) << "a password never shows";
  }
}

TEST_F(NetFaultsE2e, APositionWhoseClockIsHoursOffIsTold) {
  NatsServer& server = AddServer("one");
  ASSERT_TRUE(server.Start());
  // The pinned time is kept, but FAKETIME becomes -3h, which the notice below expects to read as 3
  // h 0 min behind.
  std::vector<std::pair<std::string, std::string>> late = FakeTimeEnv("2026-12-16 14:05:30");
  for (auto& [name, value] : late)
    if (name == "FAKETIME") value = "-3h";
  TmuxSession& a = Start("A", Position{.env = late});
  TmuxSession& b = Start("B");
  // Both positions log a QSO, but the notice is expected only at A.
  Log(a, "SP1AAA", "K");
  Log(b, "SP2BBB", "K");
  EXPECT_TRUE(a.WaitForRow(kNoticeRow, "NET: this clock is 3 h 0 min behind the server's - set it", 10000))
      << a.Dump();
  EXPECT_TRUE(ShowsQsos(b, 2)) << b.Dump();
  // B runs on the true clock and shows no clock notice within half a second.
  EXPECT_FALSE(b.WaitForText("this clock", 500)) << b.Dump();
}

}  // namespace
}  // namespace zelmor::testing
