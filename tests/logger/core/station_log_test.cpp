/*
 * Checks the sharing of QSOs between positions of one station. A QsoRecord travels as a StationQso
 * message of fixed size, and decoding refuses damaged bytes or values the logger could not write.
 * StationLog merges messages keyed by station and number, keeps the highest version and tallies
 * only other positions' QSOs for totals, duplicates and multipliers. StationOutbox holds this
 * position's QSOs until acknowledged and numbers their versions. The station file stores messages
 * as fixed-size records, with marks that start a shared log, and on load it drops damaged records,
 * rewrites itself and falls back to reading from the start.
 */
#include "logger/core/station_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "logger/core/station_file.h"
#include "logger/core/station_outbox.h"
#include "tests/support/qso_builder.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

// Builds a record from slot 1 with the given fields. The defaults are a 20 m CW QSO with province
// K, 3 points, at 1200.
QsoRecord Qso(const char* call, const char* band = "20 ", const char* mode = "CW ", const char* prov = "K",
              int points = 3, const char* time = "1200") {
  return testing::MakeQso(
      {.Time = time, .Band = band, .Mode = mode, .Call = call, .Province = prov, .Points = points}, FreshSlot(1));
}

// Fields go in the order station, QSO number, version and record.
StationQso Msg(const char* station, std::uint32_t nr, std::uint32_t version, const QsoRecord& r) {
  return StationQso{station, nr, version, r};
}

TEST(StationQsoTest, MessageRoundTrips) {
  const StationQso sent = Msg("RUN1", 1234, 7, Qso("SP9ABC/P"));
  const std::string bytes = EncodeStationQso(sent);
  // Every encoded message has the same size, kStationQsoSize.
  ASSERT_EQ(bytes.size(), kStationQsoSize);
  const auto got = DecodeStationQso(bytes);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->station, "RUN1");
  EXPECT_EQ(got->nr, 1234u);
  EXPECT_EQ(got->version, 7u);
  EXPECT_EQ(got->record.Call.View(), "SP9ABC/P");
  EXPECT_TRUE(SameQso(got->record, sent.record));
}

TEST(StationQsoTest, DamagedMessagesAreNotRead) {
  const std::string good = EncodeStationQso(Msg("A", 1, 1, Qso("SP9ABC")));
  std::string flipped = good;
  // One bit changed at byte 30 must be enough for the decoder to refuse the message.
  flipped[30] ^= 0x01;
  std::string overlong = EncodeStationQso(Msg("A", 1, 1, Qso("SP9ABC")));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte more", good + "x"},
      {"flipped bit", flipped},
      {"other mark", "X" + good.substr(1)},
      {"bad station", EncodeStationQso(Msg("A-1", 1, 1, Qso("SP9ABC")))},
      {"number 0", EncodeStationQso(Msg("A", 0, 1, Qso("SP9ABC")))},
      {"version 0", EncodeStationQso(Msg("A", 1, 0, Qso("SP9ABC")))},
  };
  // A size one byte off either way, a different first byte, a station name with a dash, and a
  // number or version of 0 are all refused.
  for (const auto& c : cases) EXPECT_FALSE(DecodeStationQso(c.bytes)) << c.what;
  QsoRecord longCall = Qso("SP9ABC");
  // A length byte larger than the call field's room must be refused rather than read past the
  // field.
  longCall.Call.length = 20;  // longer than its room
  EXPECT_FALSE(DecodeStationQso(EncodeStationQso(Msg("A", 1, 1, longCall))));
}

TEST(StationLogTest, SameQsoTwiceIsKeptOnce) {
  StationLog log;
  log.own = "A";
  // The same station, number and version a second time is reported as kKept and changes nothing,
  // so the tallies count the QSO once.
  EXPECT_EQ(MergeStationQso(log, Msg("B", 1, 1, Qso("SP9ABC"))), MergeResult::kNew);
  EXPECT_EQ(MergeStationQso(log, Msg("B", 1, 1, Qso("SP9ABC"))), MergeResult::kKept);
  EXPECT_EQ(log.qsos.size(), 1u);
  EXPECT_EQ(log.others.qsos, 1);
  // A 20 m QSO is tallied on band index 4.
  EXPECT_EQ(log.others.PointsPerBand[4], 3);
}

TEST(StationLogTest, EditReplacesWhicheverArrivesFirst) {
  // Whichever message arrives first, version 2 wins. Its QSO counts on 40 m (index 3) instead of
  // 20 m, and province K on 20 m is no longer worked.
  for (const bool editFirst : {false, true}) {
    StationLog log;
    log.own = "A";
    const StationQso original = Msg("B", 5, 1, Qso("SP9ABC", "20 ", "CW ", "K"));
    const StationQso edit = Msg("B", 5, 2, Qso("SP9ABD", "40 ", "CW ", "M"));
    MergeStationQso(log, editFirst ? edit : original);
    MergeStationQso(log, editFirst ? original : edit);
    ASSERT_EQ(log.qsos.size(), 1u) << editFirst;
    EXPECT_EQ(log.qsos.begin()->second.record.Call.View(), "SP9ABD") << editFirst;
    EXPECT_EQ(log.others.QsoPerBand[4], 0) << editFirst;
    EXPECT_EQ(log.others.QsoPerBand[3], 1) << editFirst;
    EXPECT_FALSE(OthersWorked(log, 4, "K")) << editFirst;
    EXPECT_TRUE(OthersWorked(log, 3, "M")) << editFirst;
  }
}

// Three keys, B 1, B 2 and C 1, get several versions in forward and then reverse order. Both logs
// must end with the highest version of each key.
TEST(StationLogTest, OutOfOrderArrivalEndsInTheSameLog) {
  const std::vector<StationQso> messages = {
      Msg("B", 1, 1, Qso("SP1AA")), Msg("B", 2, 1, Qso("SP2BB")), Msg("C", 1, 1, Qso("SP3CC")),
      Msg("B", 1, 2, Qso("SP1AX")), Msg("C", 1, 2, Qso("SP3CX")), Msg("C", 1, 3, Qso("SP3CY"))};
  StationLog inOrder, reversed;
  inOrder.own = reversed.own = "A";
  for (const auto& m : messages) MergeStationQso(inOrder, m);
  // Reverse order delivers C 1 version 3 first, so the lower versions that follow must not replace
  // it.
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) MergeStationQso(reversed, *it);
  ASSERT_EQ(inOrder.qsos.size(), 3u);
  ASSERT_EQ(reversed.qsos.size(), 3u);
  for (const auto& [key, entry] : inOrder.qsos) {
    const StationEntry& other = reversed.qsos.at(key);
    EXPECT_EQ(entry.version, other.version);
    EXPECT_TRUE(SameQso(entry.record, other.record)) << key.first << key.second;
  }
  EXPECT_EQ(inOrder.qsos.at({"C", 1}).record.Call.View(), "SP3CY");
  EXPECT_EQ(inOrder.others.qsos, reversed.others.qsos);
  EXPECT_EQ(inOrder.others.PointsPerBand, reversed.others.PointsPerBand);
}

TEST(StationLogTest, DamagedMessageIsSkippedAndCounted) {
  StationLog log;
  log.own = "A";
  std::string bad = EncodeStationQso(Msg("B", 1, 1, Qso("SP9ABC")));
  // MergeMessage decodes raw bytes first; a refused decode raises damaged and adds nothing, while
  // a good message is still merged after it.
  bad[40] ^= 0x20;
  EXPECT_EQ(MergeMessage(log, bad), MergeResult::kRefused);
  EXPECT_EQ(MergeMessage(log, "garbage"), MergeResult::kRefused);
  EXPECT_EQ(MergeMessage(log, EncodeStationQso(Msg("B", 2, 1, Qso("SP9ABD")))), MergeResult::kNew);
  EXPECT_EQ(log.damaged, 2);
  EXPECT_EQ(log.qsos.size(), 1u);
}

TEST(StationQsoTest, OnlyRecordsTheLoggerCouldHaveWrittenAreRead) {
  const auto with = [](auto change) {
    QsoRecord r = Qso("SP9ABC");
    change(r);
    return EncodeStationQso(Msg("B", 1, 1, r));
  };
  // Zero points, an empty province and a multiplier mark are all values the logger writes, so each
  // is accepted.
  EXPECT_TRUE(DecodeStationQso(with([](QsoRecord&) {})));
  EXPECT_TRUE(DecodeStationQso(with([](QsoRecord& r) { r.Points = 0; })));
  EXPECT_TRUE(DecodeStationQso(with([](QsoRecord& r) { r.Province.Clear(); })));
  EXPECT_TRUE(DecodeStationQso(with([](QsoRecord& r) { r.MultMark = "K"; })));
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"points 255", with([](QsoRecord& r) { r.Points = 255; })},
      {"band 99", with([](QsoRecord& r) { r.Band = "99 "; })},
      {"mode XYZ", with([](QsoRecord& r) { r.Mode = "XYZ"; })},
      {"ESC in the call", with([](QsoRecord& r) { r.Call = "SP9\x1b[2J"; })},
      {"lower case call", with([](QsoRecord& r) { r.Call = "sp9abc"; })},
      {"empty call", with([](QsoRecord& r) { r.Call.Clear(); })},
      {"date 32nd", with([](QsoRecord& r) { r.Date = "321226"; })},
      {"month 13", with([](QsoRecord& r) { r.Date = "011326"; })},
      {"short date", with([](QsoRecord& r) { r.Date = "1612"; })},
      {"time 2460", with([](QsoRecord& r) { r.Time = "2460"; })},
      {"time with letters", with([](QsoRecord& r) { r.Time = "12AB"; })},
      {"province Q", with([](QsoRecord& r) { r.Province = "Q"; })},
      {"NUL in a report", with([](QsoRecord& r) { r.RstSent = std::string("5\0" "9", 3); })},
  };
  // Each row changes one field to a value outside what the logger writes: points, band, mode, call
  // characters or case, date or time range, province, or a NUL in a report.
  for (const auto& c : refused) EXPECT_FALSE(DecodeStationQso(c.bytes)) << c.what;
}

TEST(StationLogTest, AVersionFarAboveTheOneHeldIsRefused) {
  StationLog log;
  log.own = "A";
  // With nothing held for B 1, a version may be at most kMaxVersionStep. 0xFFFFFFFF is refused,
  // and kMaxVersionStep itself is accepted as new.
  EXPECT_EQ(MergeStationQso(log, Msg("B", 1, 0xFFFFFFFFu, Qso("SP9ABC"))), MergeResult::kRefused);
  EXPECT_EQ(MergeStationQso(log, Msg("B", 1, kMaxVersionStep, Qso("SP9ABC"))), MergeResult::kNew);
  // With kMaxVersionStep held, 2 * kMaxVersionStep is the highest accepted version and one more is
  // refused; the two refusals so far give a count of 2.
  EXPECT_EQ(MergeStationQso(log, Msg("B", 1, 2 * kMaxVersionStep + 1, Qso("SP9ABD"))), MergeResult::kRefused);
  EXPECT_EQ(MergeStationQso(log, Msg("B", 1, 2 * kMaxVersionStep, Qso("SP9ABD"))), MergeResult::kReplaced);
  EXPECT_EQ(log.refused, 2);
  // This position's own: the next edit gets the next number.
  EXPECT_EQ(MergeStationQso(log, Msg("A", 5, 0xFFFFFFF0u, Qso("SP9ABE"))), MergeResult::kRefused);
  StationOutbox box;
  // The refused message for A 5 left no version held, so this position's next QSO 5 gets version
  // 1.
  EXPECT_EQ(QueueOwnQso(box, log, 5, Qso("SP9ABE")).version, 1u);
}

// A message from this position's own station is held, so KnownVersion reports it. It is left out
// of the others' totals and of their duplicate checks.
TEST(StationLogTest, OwnQsosAreHeldButNotCountedAsOthers) {
  StationLog log;
  log.own = "A";
  MergeStationQso(log, Msg("A", 1, 1, Qso("SP9ABC")));
  EXPECT_EQ(KnownVersion(log, "A", 1), 1u);
  EXPECT_EQ(log.others.qsos, 0);
  EXPECT_FALSE(FindOthersDuplicate(log, Qso("SP9ABC")));
}

TEST(StationLogTest, DuplicateOfAnotherPositionSaysWhoAndWhen) {
  StationLog log;
  log.own = "A";
  MergeStationQso(log, Msg("B", 1, 1, Qso("SP9ABC", "20 ", "CW ", "K", 3, "1201")));
  MergeStationQso(log, Msg("C", 1, 1, Qso("SP9ABC", "40 ", "CW ", "K", 3, "1202")));
  // The portable form of the call matches B's 20 m CW QSO. C's 40 m one is not chosen, and on SSB
  // there is no match.
  const auto dupe = FindOthersDuplicate(log, Qso("SP9ABC/P", "20 ", "CW "));
  ASSERT_TRUE(dupe);
  EXPECT_EQ(dupe->station, "B");
  EXPECT_EQ(dupe->record.Time.View(), "1201");
  EXPECT_FALSE(FindOthersDuplicate(log, Qso("SP9ABC", "20 ", "SSB")));
  // An older QSO is judged only by what came before it.
  EXPECT_FALSE(FindOthersDuplicate(log, Qso("SP9ABC"), QsoTimeKey(Qso("X", "20 ", "CW ", "K", 3, "1200"))));
  EXPECT_TRUE(FindOthersDuplicate(log, Qso("SP9ABC"), QsoTimeKey(Qso("X", "20 ", "CW ", "K", 3, "1205"))));
}

TEST(StationLogTest, MultipliersOfTheWholeStationCountOnce) {
  StationLog log;
  log.own = "A";
  MergeStationQso(log, Msg("B", 1, 1, Qso("SP9ABC", "20 ", "CW ", "K")));
  MergeStationQso(log, Msg("B", 2, 1, Qso("SP9ABD", "20 ", "CW ", "M")));
  // A QSO with 0 points is taken as a duplicate and brings no multiplier.
  MergeStationQso(log, Msg("B", 3, 1, Qso("SP9ABE", "20 ", "CW ", "R", 0)));  // a duplicate: no multiplier
  std::array<std::string, 16> own{};
  own[0] = "K";
  own[1] = "D";
  // On band 4 the own K and D join the others' K and M, with K counted once, giving 3. On band 3
  // the others have nothing, so it is the own 2.
  EXPECT_EQ(StationMultipliers(log, 4, own), 3);  // K, D, M
  EXPECT_EQ(StationMultipliers(log, 3, own), 2);
}

TEST(StationOutboxTest, UnacknowledgedQsosStayQueued) {
  StationLog log;
  log.own = "A";
  StationOutbox box;
  for (std::uint32_t nr = 1; nr <= 3; ++nr) QueueOwnQso(box, log, nr, Qso("SP9ABC"));
  // Only the acknowledged number and version leaves the queue, and reading PendingQsos does not
  // remove anything.
  AcknowledgeQso(box, 2, 1);
  const auto pending = PendingQsos(box);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].nr, 1u);
  EXPECT_EQ(pending[1].nr, 3u);
  EXPECT_EQ(PendingQsos(box).size(), 2u);  // read again after a reconnection: still there
}

TEST(StationOutboxTest, AnEditReplacesTheQueuedVersionAndOutlivesItsAcknowledgement) {
  StationLog log;
  log.own = "A";
  StationOutbox box;
  EXPECT_EQ(QueueOwnQso(box, log, 4, Qso("SP9ABC")).version, 1u);
  // Queuing the same number again replaces the waiting message with the next version.
  EXPECT_EQ(QueueOwnQso(box, log, 4, Qso("SP9ABD")).version, 2u);
  // An acknowledgement of version 1 must not drop the waiting version 2.
  AcknowledgeQso(box, 4, 1);  // the older one, taken before the edit was queued
  ASSERT_EQ(PendingQsos(box).size(), 1u);
  EXPECT_EQ(PendingQsos(box)[0].record.Call.View(), "SP9ABD");
  AcknowledgeQso(box, 4, 2);
  EXPECT_TRUE(PendingQsos(box).empty());
  // Acknowledged but not yet back from the shared log: the next edit still
  // gets a higher version.
  EXPECT_EQ(QueueOwnQso(box, log, 4, Qso("SP9ABE")).version, 3u);
}

// SP1AA, SP2AA and SP3AA, logged at this position.
void FillThreeQsos(QsoTable& table) {
  // 2^40 bytes of free memory give the full capacity; NextRecord 4 marks slots 1 to 3 as logged.
  AllocateQsoTable(table, std::int64_t{1} << 40);
  for (int n = 1; n <= 3; ++n) table.Slot(n) = Qso(("SP" + std::to_string(n) + "AA").c_str());
  table.NextRecord = 4;
}

TEST(StationOutboxTest, StartUpQueuesWhatTheSharedLogLacks) {
  QsoTable table;
  FillThreeQsos(table);
  StationLog log;
  log.own = "A";
  MergeStationQso(log, Msg("A", 1, 1, table.Slot(1)));            // shared as it is
  MergeStationQso(log, Msg("A", 2, 3, Qso("SP2XX")));             // edited since
  StationOutbox box;
  // Slot 1 is held in the same form and is skipped. Slot 2 is held at version 3 with another call,
  // so it is queued at version 4 with the local SP2AA. Slot 3 is unknown and goes at version 1,
  // for a count of 2.
  EXPECT_EQ(QueueUnsharedQsos(box, log, table), 2);
  const auto pending = PendingQsos(box);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].nr, 2u);
  EXPECT_EQ(pending[0].version, 4u);
  EXPECT_EQ(pending[0].record.Call.View(), "SP2AA");
  EXPECT_EQ(pending[1].nr, 3u);
  EXPECT_EQ(pending[1].version, 1u);
}

TEST(StationOutboxTest, ANewSharedLogGetsEveryQsoItLacksAgainWithoutUndoingAnEdit) {
  QsoTable table;
  FillThreeQsos(table);
  StationLog log;
  log.own = "A";
  MergeStationQso(log, Msg("A", 1, 1, table.Slot(1)));  // shared at the last start
  StationOutbox box;
  QueueUnsharedQsos(box, log, table);
  // Acknowledging everything empties the queue before the edit of QSO 3 is queued at a higher
  // version.
  for (const StationQso& q : PendingQsos(box)) AcknowledgeQso(box, q.nr, q.version);  // 2 and 3 sent since
  const StationQso& edit = QueueOwnQso(box, log, 3, Qso("SP3XX"));  // waiting when the store goes
  // Two QSOs are queued again, SP1AA and SP2AA. The waiting edit of QSO 3 stays as it is and keeps
  // its version instead of going back to SP3AA.
  EXPECT_EQ(QueueSharedAgain(box), 2);
  const auto pending = PendingQsos(box);
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0].record.Call.View(), "SP1AA");
  EXPECT_EQ(pending[1].record.Call.View(), "SP2AA");
  EXPECT_EQ(pending[2].record.Call.View(), "SP3XX");
  EXPECT_EQ(pending[2].version, edit.version);
}

class StationFileTest : public testing::InWorkDir {};

TEST_F(StationFileTest, RestartGoesOnFromTheLastSequence) {
  const std::string name = StationFileName("TEST");
  // The file name is the given name plus ".NET".
  EXPECT_EQ(name, "TEST.NET");
  std::string records = StreamMarkRecord(1234, 0);
  records += StationFileRecord(7, EncodeStationQso(Msg("B", 1, 1, Qso("SP9ABC"))));
  records += StationFileRecord(8, "");  // a message not taken in
  records += StationFileRecord(9, EncodeStationQso(Msg("B", 1, 2, Qso("SP9ABD"))));
  // Written in two appends, so a load must join records across separate writes.
  ASSERT_EQ(AppendStationFile(name, records.substr(0, kStationFileRecordSize)), 0);
  ASSERT_EQ(AppendStationFile(name, records.substr(kStationFileRecordSize)), 0);
  std::string torn = StationFileRecord(10, EncodeStationQso(Msg("B", 3, 1, Qso("SP9ABF"))));
  // Only 40 bytes of a further record are written.
  ASSERT_EQ(AppendStationFile(name, torn.substr(0, 40)), 0);  // a crash mid-write
  StationLog log;
  log.own = "A";
  const StationFileLoad load = LoadStationFile(name, log);
  EXPECT_EQ(load.error, 0);
  // The mark, both messages and the empty record count as four whole records, while the 40-byte
  // tail does not.
  EXPECT_EQ(load.records, 4);
  EXPECT_EQ(load.damaged, 0);
  // The sequence is the highest one loaded, the mark gives streamCreated, and both messages for B
  // 1 merge into version 2.
  EXPECT_EQ(log.lastSequence, 9u);
  EXPECT_EQ(log.streamCreated, 1234);
  ASSERT_EQ(log.qsos.size(), 1u);
  EXPECT_EQ(log.qsos.begin()->second.record.Call.View(), "SP9ABD");
  // The torn tail is cut off, so the file is again a whole number of records.
  EXPECT_EQ(std::filesystem::file_size(name), 4 * kStationFileRecordSize);  // the next record lands in step
}

TEST_F(StationFileTest, AMarkStartsTheSharedLogAgain) {
  const std::string name = StationFileName("TEST");
  std::string records = StreamMarkRecord(1, 0) + StationFileRecord(7, EncodeStationQso(Msg("B", 1, 1, Qso("SP9ABC"))));
  records += StreamMarkRecord(2, 0);  // a new shared log, read from the start
  records += StationFileRecord(2, EncodeStationQso(Msg("B", 2, 1, Qso("SP9ABD"))));
  ASSERT_EQ(AppendStationFile(name, records), 0);
  StationLog log;
  LoadStationFile(name, log);
  // The second mark starts over, so the sequence is taken from the records after it and
  // streamCreated from the new mark.
  EXPECT_EQ(log.lastSequence, 2u);
  EXPECT_EQ(log.streamCreated, 2);
  EXPECT_EQ(log.qsos.size(), 2u) << "what the old one held stays";
}

TEST_F(StationFileTest, DamageIsFetchedAgainFromTheStartAndTheFileKeepsWhatWasGood) {
  const std::string good1 = StationFileRecord(7, EncodeStationQso(Msg("B", 1, 1, Qso("SP9ABC"))));
  const std::string good2 = StationFileRecord(9, EncodeStationQso(Msg("B", 2, 1, Qso("SP9ABD"))));
  std::string flipped = StationFileRecord(8, EncodeStationQso(Msg("B", 3, 1, Qso("SP9ABE"))));
  flipped[40] ^= 0x01;
  QsoRecord impossible = Qso("SP9ABF");
  impossible.Points = 255;
  std::string badMark = StreamMarkRecord(5, 3);
  // Changing the mark's last byte gives a mark with more after it, which is treated as damage.
  badMark.back() = 'x';
  const struct {
    const char* what;
    std::string damage;
  } cases[] = {
      {"a flipped byte", flipped},
      {"random bytes", std::string(kStationFileRecordSize, '\x5a')},
      {"a record no position could have written", StationFileRecord(8, EncodeStationQso(Msg("B", 3, 1, impossible)))},
      {"a mark with more after it", badMark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = StationFileName("TEST");
    std::filesystem::remove(name);
    // Each damaged record sits between two good ones after a mark with stream 77.
    ASSERT_EQ(AppendStationFile(name, StreamMarkRecord(77, 0) + good1 + c.damage + good2), 0);
    StationLog log;
    const StationFileLoad load = LoadStationFile(name, log);
    // The load reports one damaged record and no error. Both good QSOs are kept, and the sequence
    // is reset to 0 so the records are fetched again from the start.
    EXPECT_EQ(load.damaged, 1);
    EXPECT_EQ(load.error, 0);
    EXPECT_EQ(log.lastSequence, 0u) << "read again from the start";
    EXPECT_EQ(log.qsos.size(), 2u);
    // Written again without the damage, and a mark that keeps the next
    // start reading from the start too, until the records come again.
    EXPECT_EQ(Get(name), StreamMarkRecord(77, 0) + good1 + good2 + StreamMarkRecord(77, 0));
    StationLog next;
    // A second load of the rewritten file finds no damage, and its final mark keeps the sequence
    // at 0.
    EXPECT_EQ(LoadStationFile(name, next).damaged, 0);
    EXPECT_EQ(next.lastSequence, 0u);
  }
}

TEST_F(StationFileTest, ADirectoryInPlaceOfTheFileIsAnError) {
  std::filesystem::create_directory("TEST.NET");
  StationLog log;
  // A directory named like the file is reported as EISDIR on load, and appending to it fails.
  EXPECT_EQ(LoadStationFile("TEST.NET", log).error, EISDIR);
  EXPECT_NE(AppendStationFile("TEST.NET", StationFileRecord(1, "")), 0);
}

TEST_F(StationFileTest, NoFileIsAnEmptyLog) {
  StationLog log;
  // A missing file gives no error, no records and a sequence of 0, the same as a new shared log.
  const StationFileLoad load = LoadStationFile("NONE.NET", log);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(load.records, 0);
  EXPECT_EQ(log.lastSequence, 0u);
}

}  // namespace
}  // namespace zelmor
