#include "tests/support/tmux_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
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

}  // namespace

TmuxSession::TmuxSession(const std::string& command, const std::string& workdir,
                         const std::vector<std::pair<std::string, std::string>>& env, int cols, int rows) {
  static int counter = 0;
  socket_ = "zelmor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::string envs;
  for (const auto& [k, v] : env) envs += k + "=" + Quote(v) + " ";
  const std::string shell = "cd " + Quote(workdir) + " && exec env " + envs + command;
  Run("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " +
      Quote(shell));
  Run("set-option -g remain-on-exit on");
  Run("set-option -g status off");
}

TmuxSession::~TmuxSession() { Run("kill-server"); }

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
    std::string dead = Run("display-message -p -t 0 '#{pane_dead} #{pane_dead_status}'");
    if (dead.rfind("1 ", 0) == 0) return std::atoi(dead.c_str() + 2);
    Sleep(50);
  }
  return -1;
}

int TmuxSession::PanePid() { return std::atoi(Run("display-message -p -t 0 '#{pane_pid}'").c_str()); }

void TmuxSession::Resize(int cols, int rows) {
  Run("resize-window -t 0 -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

std::string MakeTempDir(const std::string& tag) {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base ? base : "/tmp") + "/zelmor-" + tag + "-XXXXXX";
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}

std::string BuiltProgram(const std::string& name) {
  const char* dir = std::getenv("ZELMOR_BUILD_DIR");
  return std::string(dir ? dir : "build") + "/" + name;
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
