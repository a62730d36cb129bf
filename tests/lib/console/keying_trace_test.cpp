/*
 * Checks the keying trace file that OpenKeyingTraceFile and OpenKeyingTrace produce. ReadTrace
 * parses each line into a microsecond stamp and an event, and Events drops the stamps so tests can
 * compare event order. Together the tests cover appending to an existing file, naming the file
 * through ZELMOR_TRACE, a silent trace when the file cannot be opened, and a FIFO with no reader
 * being reported instead of blocking. They also cover keeping lines whole across threads and the
 * lines a crash handler adds.
 */
#include "lib/console/keying_trace.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/fatal.h"
#include "lib/console/keying.h"
#include "tests/support/work_dir.h"

namespace zelmor {
namespace {

struct TraceLine {
  std::uint64_t micros;
  std::string event;  // "KEY 1"
};

// The trace file as lines; a malformed line fails the test.
std::vector<TraceLine> ReadTrace(const std::string& path) {
  // The whole line must match: a decimal stamp, a space, then one event, so "7 KEY 1" gives micros
  // 7 and event "KEY 1", while a torn or merged line fails.
  static const std::regex kLine(R"(([0-9]+) ((KEY|PTT) [01]|(TONE|SPEED) [0-9]+|TEXT "."|ABORT))");
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(text, m, kLine)) << "'" << text << "'";
    // After a mismatch the failure is already recorded, and skipping keeps stoull away from an
    // empty group.
    if (m.empty()) continue;
    lines.push_back({std::stoull(m[1].str()), m[2].str()});
  }
  return lines;
}

std::vector<std::string> Events(const std::vector<TraceLine>& lines) {
  std::vector<std::string> events;
  for (const auto& line : lines) events.push_back(line.event);
  return events;
}

class KeyingTraceFile : public testing::InWorkDir {
 protected:
  std::string Path() const { return (WorkDir() / "trace.txt").string(); }
};

TEST_F(KeyingTraceFile, WhatAnExternalKeyerIsHandedIsLinesInOrder) {
  auto trace = OpenKeyingTraceFile(Path());
  trace->Speed(32);
  trace->Text('C');
  trace->Text(' ');
  trace->Abort();
  EXPECT_EQ(Events(ReadTrace(Path())), (std::vector<std::string>{"SPEED 32", "TEXT \"C\"", "TEXT \" \"", "ABORT"}));
}

TEST_F(KeyingTraceFile, RegisterAndToneChangesAreLinesInOrder) {
  auto trace = OpenKeyingTraceFile(Path());
  auto reg = OpenKeyingRegister(PortKind::kSerial, "virtual", *trace);
  // Only changes become lines: 0x02 gives PTT 1, 0x03 gives KEY 1, the repeated 0x03 gives
  // nothing, 0x02 gives KEY 0 and 0x00 gives PTT 0.
  for (std::uint8_t value : {0x02, 0x03, 0x03, 0x02, 0x00}) reg->Write(value);
  trace->Tone(600);
  trace->Tone(0);
  const auto lines = ReadTrace(Path());
  EXPECT_EQ(Events(lines), (std::vector<std::string>{"PTT 1", "KEY 1", "KEY 0", "PTT 0", "TONE 600",
                                                      "TONE 0"}));
  // Stamps may repeat but never go backwards.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i - 1].micros, lines[i].micros);
}

TEST_F(KeyingTraceFile, AppendsToWhatIsThere) {
  // A line already in the file, stamped 7, must survive the new open.
  Put("trace.txt", "7 KEY 1\n");
  OpenKeyingTraceFile(Path())->Key(false);
  EXPECT_EQ(Events(ReadTrace(Path())), (std::vector<std::string>{"KEY 1", "KEY 0"}));
}

TEST_F(KeyingTraceFile, TheEnvironmentNamesTheFile) {
  ASSERT_EQ(::setenv("ZELMOR_TRACE", Path().c_str(), 1), 0);
  OpenKeyingTrace()->Ptt(true);
  ::unsetenv("ZELMOR_TRACE");
  // With the variable unset the trace writes nowhere, so only PTT 1 reaches the file.
  OpenKeyingTrace()->Ptt(false);  // silent: no file named
  EXPECT_EQ(Events(ReadTrace(Path())), std::vector<std::string>{"PTT 1"});
}

TEST_F(KeyingTraceFile, AnUnwritableFileGivesASilentTrace) {
  auto trace = OpenKeyingTraceFile((WorkDir() / "no-such-dir" / "trace.txt").string());
  trace->Key(true);
  // Opening does not create missing directories.
  EXPECT_FALSE(std::filesystem::exists(WorkDir() / "no-such-dir"));
}

// A FIFO nobody reads held up the start for ever.
TEST_F(KeyingTraceFile, AFifoWithoutAReaderIsReportedAtOnce) {
  ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
  ASSERT_EQ(::setenv("ZELMOR_TRACE", Path().c_str(), 1), 0);
  // Run on another thread so an open that blocks on the FIFO cannot hang the test itself.
  auto opening = std::async(std::launch::async, [] {
    std::string problem;
    OpenKeyingTrace(problem)->Key(true);
    return problem;
  });
  if (opening.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
    // A reader on the FIFO lets a blocked writer's open return, so the future can finish before
    // the test fails.
    const int reader = ::open(Path().c_str(), O_RDONLY | O_NONBLOCK);  // lets the waiting open go
    opening.wait();
    ::close(reader);
    ::unsetenv("ZELMOR_TRACE");
    FAIL() << "opening the trace waited for a reader";
  }
  ::unsetenv("ZELMOR_TRACE");
  // A non-blocking write open of a FIFO with no reader fails with ENXIO, whose text appears in the
  // message.
  EXPECT_EQ(opening.get(), "ZELMOR_TRACE: " + Path() + " cannot be opened (No such device or address); keying is not traced");
}

TEST_F(KeyingTraceFile, LinesOfManyThreadsNeverMix) {
  constexpr int kThreads = 4, kLinesEach = 500;
  auto trace = OpenKeyingTraceFile(Path());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&trace, t] {
      // Thread t writes TONE values 100*(t+1) and one more, so thread 0 writes 100 and 101; any
      // interleaved write would break the regex or the count of 2000 lines.
      for (int i = 0; i < kLinesEach; ++i) trace->Tone(100 * (t + 1) + i % 2);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ReadTrace(Path()).size(), std::size_t{kThreads * kLinesEach});
}

// A crash keeps every line already reported and adds the release of the
// lines, written from the signal handler.
TEST_F(KeyingTraceFile, ACrashReleasesTheLinesAndKeepsTheTrace) {
  // The block runs in a child process, and the file is read here after that child dies.
  EXPECT_EXIT(
      {
        auto trace = OpenKeyingTraceFile(Path());
        auto reg = OpenKeyingRegister(PortKind::kParallel, "virtual", *trace);
        InstallCrashHandlers();
        reg->Write(reg->Read() & ~0x0A);  // PTT and key active (low)
        ::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(Events(ReadTrace(Path())),
            (std::vector<std::string>{"PTT 1", "KEY 1", "KEY 0", "PTT 0"}));
}

}  // namespace
}  // namespace zelmor
