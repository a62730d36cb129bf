#include "tests/support/tmux_session.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zelmor::testing {
namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// tmux sometimes marks a pane dead without ever reaping its process, and
// then has no exit status to report; the zombie still carries it (the
// exit_code field, the 52nd of /proc/PID/stat).
std::optional<int> ZombieExitStatus(int pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::vector<std::string> after;  // fields 3, 4, ...
  for (std::string f; fields >> f;) after.push_back(f);
  if (after.size() < 50 || after[0] != "Z") return std::nullopt;
  const int wait = std::atoi(after[49].c_str());
  if (WIFEXITED(wait)) return WEXITSTATUS(wait);
  if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
  return std::nullopt;
}

}  // namespace

TmuxSession::TmuxSession(const std::string& command, const std::string& workdir,
                         const std::vector<std::pair<std::string, std::string>>& env, int cols, int rows) {
  static int counter = 0;
  socket_ = "zelmor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::string envs;
  for (const auto& [k, v] : env) envs += k + "=" + Quote(v) + " ";
  const std::string shell = "cd " + Quote(workdir) + " && exec env " + envs + command;
  // The options come first, in the same call that starts the server: a
  // program that ends at once would otherwise take its pane and the server
  // with it before remain-on-exit is set, and its exit status would be lost.
  // An empty remain-on-exit-format keeps tmux from scrolling the pane to
  // write its "Pane is dead" line, so the screen stays as the program left it.
  Run("-f /dev/null set-option -g remain-on-exit on \\; set-option -g remain-on-exit-format '' \\; "
      "set-option -g status off \\; new-session -d -x " +
      std::to_string(cols) + " -y " + std::to_string(rows) + " " + Quote(shell));
}

TmuxSession::~TmuxSession() {
  // The program gets SIGHUP when the server goes and may still be saving its
  // files; wait (a little) until it has gone, so a test that removes its
  // directory next does not race it.
  const int pid = PanePid();
  Run("kill-server");
  for (int waited = 0; pid > 0 && waited < 3000 && ::kill(pid, 0) == 0 && !ZombieExitStatus(pid); waited += 20)
    Sleep(20);
}

std::string TmuxSession::Tmux() const { return "LC_ALL=C.UTF-8 TERM=xterm-256color tmux -L " + socket_; }

std::string TmuxSession::Run(const std::string& args) { return Capture(Tmux() + " " + args + " 2>/dev/null"); }

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  for (const auto& k : keys) Run("send-keys -t 0 " + Quote(k));
}

void TmuxSession::Type(const std::string& text) { Run("send-keys -t 0 -l " + Quote(text)); }

void TmuxSession::SendBytes(const std::string& bytes) {
  std::string hex;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    hex += std::string(" 0x") + b;
  }
  Run("send-keys -t 0 -H" + hex);
}

std::vector<std::string> TmuxSession::Screen() {
  std::istringstream in(Run("capture-pane -t 0 -p -N"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string TmuxSession::ScreenWithEscapes() { return Run("capture-pane -t 0 -p -e -N"); }

std::string TmuxSession::Dump() {
  std::string out;
  for (const auto& row : Screen()) out += row + "\n";
  return out;
}

bool TmuxSession::WaitForRow(int row, const std::string& text, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    const auto rows = Screen();
    if (row >= 1 && row <= static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos)
      return true;
    Sleep(50);
  }
  return false;
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    for (const auto& row : Screen())
      if (row.find(text) != std::string::npos) return true;
    Sleep(50);
  }
  return false;
}

int TmuxSession::WaitForExit(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    std::istringstream dead(Run("display-message -p -t 0 '#{pane_dead}|#{pane_dead_status}|#{pane_dead_signal}|#{pane_pid}'"));
    std::string isDead, status, signal, pid;
    std::getline(dead, isDead, '|');
    std::getline(dead, status, '|');
    std::getline(dead, signal, '|');
    std::getline(dead, pid);
    if (isDead == "1") {
      if (!status.empty()) return std::atoi(status.c_str());
      if (!signal.empty()) return 128 + std::atoi(signal.c_str());
      if (auto code = ZombieExitStatus(std::atoi(pid.c_str()))) return *code;
    }
    Sleep(50);
  }
  return -1;
}

int TmuxSession::PanePid() { return std::atoi(Run("display-message -p -t 0 '#{pane_pid}'").c_str()); }

void TmuxSession::Resize(int cols, int rows) {
  Run("resize-window -t 0 -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

std::vector<std::pair<std::string, std::string>> FakeTimeEnv(const std::string& when) {
  std::string library;
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
                          "/usr/lib/faketime", "/usr/local/lib/faketime"}) {
    const std::string candidate = std::string(dir) + "/libfaketime.so.1";
    if (std::filesystem::exists(candidate)) library = candidate;
  }
  return {{"LD_PRELOAD", library}, {"FAKETIME", "@" + when}, {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
}

std::string MakeTempDir(const std::string& tag) {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base ? base : "/tmp") + "/zelmor-" + tag + "-XXXXXX";
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}

std::string BuiltProgram(const std::string& name) {
  // Absolute: the programs under test run in directories of their own.
  const char* dir = std::getenv("ZELMOR_BUILD_DIR");
  return std::filesystem::absolute(std::string(dir ? dir : "build") + "/" + name).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace zelmor::testing
