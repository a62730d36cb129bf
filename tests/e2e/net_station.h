#pragma once
// Positions of one station, each a real logger in tmux with a directory of
// its own, sharing their log through nats-servers the test starts: what a
// position shows and what its files hold at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logger/core/contest_file.h"
#include "logger/core/log_records.h"
#include "logger/core/station_file.h"
#include "tests/support/nats_server.h"
#include "tests/support/test_contest.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {

namespace fs = std::filesystem;

constexpr int kNoticeRow = 8, kSumRow = 14, kScoreRow = 19, kTwentyMetreRow = 23;

// What a position holds at the end: (position, number) -> call.
using HeldLog = std::map<std::pair<std::string, std::uint32_t>, std::string>;

class NetE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (NatsServerProgram().empty()) GTEST_SKIP() << "nats-server not installed (Debian package nats-server)";
    dir_ = MakeTempDir("net-e2e");
  }
  void TearDown() override {
    positions_.clear();
    servers_.clear();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  NatsServer& AddServer(const std::string& name) {
    fs::create_directories(dir_ + "/store-" + name);
    servers_.push_back(std::make_unique<NatsServer>(dir_ + "/store-" + name, name));
    return *servers_.back();
  }
  std::string Urls() const {
    std::string urls;
    for (const auto& s : servers_) urls += (urls.empty() ? "" : ",") + s->Url();
    return urls;
  }
  // How a position is started: its directory is named after `key`.
  struct Position {
    std::string station;  // ZELMOR_STATION; the key when empty
    std::vector<std::pair<std::string, std::string>> env;  // more settings
    std::string urls;     // ZELMOR_NET; every server when empty
    bool netOk = true;    // waits until "NET OK" shows
  };
  TmuxSession& Start(const std::string& key) { return Start(key, Position{}); }
  TmuxSession& Start(const std::string& key, Position p) {
    const std::string dir = dir_ + "/" + key;
    fs::create_directories(dir);
    if (!fs::exists(dir + "/TEST.PAR")) WriteFile(dir + "/TEST.PAR", ContestFileText(TestStation()));
    p.env.insert(p.env.begin(), {{"ZELMOR_NET", p.urls.empty() ? Urls() : p.urls},
                                 {"ZELMOR_STATION", p.station.empty() ? key : p.station},
                                 {"ZELMOR_COM1", "virtual"}});
    positions_.erase(key);
    auto s = std::make_unique<TmuxSession>(BuiltProgram("zelmor") + " test", dir, p.env);
    EXPECT_TRUE(s->WaitForText("STATISTICS")) << s->Dump();
    if (p.netOk) EXPECT_TRUE(s->WaitForRow(2, "NET OK", 15000)) << key << "\n" << s->Dump();
    positions_[key] = std::move(s);
    return *positions_[key];
  }
  static void Log(TmuxSession& s, const std::string& call, const std::string& province) {
    s.Type(call);
    s.SendKeys({"Enter", "Enter", "Enter"});
    s.Type(province);
    s.SendKeys({"Enter"});
  }
  static bool ShowsQsos(TmuxSession& s, int n, int timeoutMs = 15000) {
    std::string count = std::to_string(n);
    count.insert(0, 4 - std::min<std::size_t>(4, count.size()), ' ');
    return s.WaitForRow(kSumRow, "SUM " + count, timeoutMs);
  }
  std::string ScoreOf(const std::string& station) { return positions_[station]->Screen()[kScoreRow - 1].substr(61); }
  void Quit(const std::string& station) {
    TmuxSession& s = *positions_[station];
    s.SendKeys({"M-x"});
    ASSERT_TRUE(s.WaitForText("Are you sure ?")) << s.Dump();
    s.Type("y");
    EXPECT_EQ(s.WaitForExit(), 0) << station;
  }
  // The position's own .LOG and the other positions' QSOs of its .NET file.
  HeldLog Held(const std::string& station) const {
    HeldLog held;
    const std::string dir = dir_ + "/" + station + "/";
    const LogRecords own = ReadLogRecords(dir + "TEST.LOG");
    for (std::size_t i = 0; i < own.records.size(); ++i)
      held[{station, static_cast<std::uint32_t>(i + 1)}] = own.records[i].Call.Str();
    StationLog log;
    log.own = station;
    LoadStationFile(dir + "TEST.NET", log);
    for (const auto& [key, entry] : log.qsos)
      if (key.first != station) held[key] = entry.record.Call.Str();
    return held;
  }
  std::string dir_;
  std::vector<std::unique_ptr<NatsServer>> servers_;
  std::map<std::string, std::unique_ptr<TmuxSession>> positions_;
};

}  // namespace zelmor::testing
