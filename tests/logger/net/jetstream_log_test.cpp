// The NATS client library is loaded when the shared log is first opened; a
// library that is missing, or is not the NATS client, is named in the
// answer, which the notice shows.
#include "logger/net/jetstream_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "logger/core/qso_table.h"
#include "tests/support/nats_server.h"
#include "tests/support/qso_builder.h"
#include "tests/support/work_dir.h"

namespace zelmor::testing {
namespace {

const std::vector<std::string> kNobody = {"nats://127.0.0.1:9"};

TEST(JetStreamLogLibrary, ALibraryThatCannotServeIsNamedAtEveryOpen) {
  struct Case {
    const char* soname;
    const char* reason;
  };
  for (const Case& c : {Case{"libnats-not-installed.so.3.4", "libnats-not-installed.so.3.4 not found"},
                        Case{"libm.so.6", "libm.so.6 lacks natsOptions_Create"}}) {
    std::unique_ptr<SharedLog> log = MakeJetStreamLog({kNobody, "test", "A"}, c.soname);
    EXPECT_EQ(log->Open().why, c.reason);
    EXPECT_EQ(log->Open().why, c.reason) << "tried afresh";
    EXPECT_EQ(log->Subscribe(0, {}), "not open");
    EXPECT_EQ(log->Publish(StationQso{"A", 1, 1, MakeQso({.Call = "SP2BBB"}, FreshSlot(1))}), "not open");
    EXPECT_FALSE(log->Connected());
    log->Close();
  }
}

TEST(JetStreamLogLibrary, TheInstalledLibraryStoresAQsoOnARealServer) {
  if (NatsServerProgram().empty()) GTEST_SKIP() << "nats-server not installed (Debian package nats-server)";
  ScopedWorkDir workDir;
  NatsServer server(std::filesystem::current_path().string(), "solo");
  ASSERT_TRUE(server.Start());
  std::unique_ptr<SharedLog> log = MakeJetStreamLog({{server.Url()}, "test", "A"});
  ASSERT_EQ(log->Open().why, "");
  EXPECT_TRUE(log->Connected());
  EXPECT_EQ(log->Publish(StationQso{"A", 1, 1, MakeQso({.Call = "SP2BBB"}, FreshSlot(1))}), "");
  std::mutex mutex;
  std::vector<std::uint64_t> delivered;
  ASSERT_EQ(log->Subscribe(0,
                           [&](const SharedMessage& m) {
                             std::lock_guard lock(mutex);
                             delivered.push_back(m.sequence);
                           }),
            "");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (!delivered.empty() || std::chrono::steady_clock::now() > deadline) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(delivered, std::vector<std::uint64_t>{1});
  }
  log->Close();
}

}  // namespace
}  // namespace zelmor::testing
