#pragma once
// A scoreboard a test starts itself (score_board.py, next to this file):
// HTTP or HTTPS on a free port of 127.0.0.1, every post kept with its
// headers and body, answering 200, 500 or never.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/peer_process.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {

struct BoardPost {
  std::string requestLine;  // "POST /path"
  std::string headers;      // as received, one per line
  std::string body;
};

class ScoreBoard {
 public:
  // `answer`: "200", "500" or "silent". With `cert` and `key`, HTTPS.
  ScoreBoard(const std::string& dir, const std::string& answer, const std::string& cert = "",
             const std::string& key = "")
      : dir_(dir) {
    std::filesystem::create_directories(dir_ + "/posts");
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(ZELMOR_SOURCE_DIR) + "/tests/support/score_board.py",
                                     "--port-file", dir_ + "/port", "--posts", dir_ + "/posts", "--answer", answer};
    if (!cert.empty()) argv.insert(argv.end(), {"--cert", cert, "--key", key});
    if (!process_.Start(argv, dir_ + "/board.out")) return;
    for (int i = 0; i < 500 && port_ == 0 && process_.Running(); ++i) {
      const std::string text = ReadFile(dir_ + "/port");
      if (!text.empty()) port_ = std::stoi(text);
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  int Port() const { return port_; }
  std::string Log() const { return ReadFile(dir_ + "/board.out"); }

  std::vector<BoardPost> Posts() const {
    std::vector<BoardPost> posts;
    for (int n = 1;; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/posts/post-%04d.txt", n);
      if (!std::filesystem::exists(dir_ + name)) return posts;
      const std::string text = ReadFile(dir_ + name);
      const std::size_t line = text.find('\n'), blank = text.find("\n\n");
      posts.push_back({text.substr(0, line), text.substr(line + 1, blank - line - 1), text.substr(blank + 2)});
    }
  }
  // Polls until the board holds `count` posts.
  bool WaitForPosts(std::size_t count, int timeoutMs = 10000) const {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
      if (Posts().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Posts().size() >= count;
  }

 private:
  std::string dir_;
  PeerProcess process_;
  int port_ = 0;
};

}  // namespace zelmor::testing
