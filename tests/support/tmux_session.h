#pragma once
// Runs a program in a real terminal for end-to-end tests: a private tmux
// server with one 80x25 window, keys sent by name or as text, the screen
// read back with capture-pane.
#include <string>
#include <utility>
#include <vector>

namespace zelmor::testing {

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh) in `workdir` with extra environment.
  TmuxSession(const std::string& command, const std::string& workdir,
              const std::vector<std::pair<std::string, std::string>>& env = {}, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name ("Enter", "Escape", "F4", "M-x", "C-j", "Up").
  void SendKeys(const std::vector<std::string>& keys);
  // Literal text.
  void Type(const std::string& text);
  // Raw bytes, exactly as a terminal would send them.
  void SendBytes(const std::string& bytes);
  // The screen as rows of UTF-8 text (trailing blanks kept up to the width).
  std::vector<std::string> Screen();
  // The screen with its SGR colour codes.
  std::string ScreenWithEscapes();
  // The screen as one text, for failure messages.
  std::string Dump();
  // Polls until screen row `row` (1-based) contains `text`.
  bool WaitForRow(int row, const std::string& text, int timeoutMs = 3000);
  // Polls the screen until it contains `text` (true) or the time is up.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Polls until the program has ended; its exit status, or -1 on time-out.
  int WaitForExit(int timeoutMs = 5000);
  int PanePid();
  void Resize(int cols, int rows);
  // The tmux command line prefix for this session's server (for diagnostics).
  std::string Tmux() const;

 private:
  std::string Run(const std::string& args);
  std::string socket_;
};

// Environment that pins the wall clock of a program to `when`
// ("2026-12-16 14:05:30", then running on) through libfaketime, leaving the
// monotonic clock alone. The program keeps its own process id.
std::vector<std::pair<std::string, std::string>> FakeTimeEnv(const std::string& when);

// A fresh empty directory under the test temp area, removed by the caller.
std::string MakeTempDir(const std::string& tag);
// Path of a built program (the build directory comes from the environment).
std::string BuiltProgram(const std::string& name);
// Whole file as bytes ("" when missing).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace zelmor::testing
