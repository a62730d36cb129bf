#pragma once
// rigctld running Hamlib's dummy radio on a port of its own, for the tests
// that follow or tune a radio: started and killed by the test, asked
// through rigctl.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace zelmor::testing {

inline bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// rigctld with the dummy radio (its PTT switchable by CAT).
class Rigctld {
 public:
  explicit Rigctld(int port) : port_(port) {}
  ~Rigctld() { Kill(); }
  bool Start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string port = std::to_string(port_);
      ::execlp("rigctld", "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", port.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200; ++i) {
      if (Ask("f") != "") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // rigctl's answer to commands, through rigctld ("" when it cannot connect).
  std::string Ask(const std::string& commands) const {
    const std::string cmd =
        "rigctl -m 2 -r 127.0.0.1:" + std::to_string(port_) + " " + commands + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      if (::pclose(p) != 0) return "";
    }
    return out;
  }
  // Sets the radio; true when rigctld took the commands.
  bool Set(const std::string& commands) const { return Ask(commands + " f") != ""; }
  std::string Ptt() const { return Ask("t"); }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
};

}  // namespace zelmor::testing
