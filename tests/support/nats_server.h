#pragma once
// A NATS server with JetStream that a test starts itself: on a free port of
// the loopback, with a store directory of its own, alone or as one of a
// cluster, killed and started again on the same port and store.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/peer_process.h"

namespace zelmor::testing {

// A port nobody listens on now. The kernel may offer a port again once its
// probe socket is closed, so a port already handed out in this process (a
// cluster takes six) is not handed out twice.
inline int FreeLoopbackPort() {
  static std::set<int> handedOut;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int port = FreeLocalPort(SOCK_STREAM);
    if (port != 0 && handedOut.insert(port).second) return port;
  }
  return 0;
}

inline bool PortAnswers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The nats-server program: on the path, or where Debian installs it.
inline std::string NatsServerProgram() {
  if (std::system("command -v nats-server >/dev/null 2>&1") == 0) return "nats-server";
  if (std::filesystem::exists("/usr/sbin/nats-server")) return "/usr/sbin/nats-server";
  return "";
}

class NatsServer {
 public:
  // `routes`: the cluster ports of the other servers (empty: alone).
  NatsServer(std::string store, std::string name) : store_(std::move(store)), name_(std::move(name)) {
    port_ = FreeLoopbackPort();
    clusterPort_ = FreeLoopbackPort();
  }
  ~NatsServer() { Kill(); }
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  void SetRoutes(std::vector<int> clusterPorts) { routes_ = std::move(clusterPorts); }
  // More command-line options (a user and password, TLS).
  void SetOptions(std::vector<std::string> options) { options_ = std::move(options); }

  bool Start() {
    std::vector<std::string> args = {NatsServerProgram(), "-js", "-a", "127.0.0.1", "-p", std::to_string(port_),
                                     "-sd", store_, "-n", name_};
    if (!routes_.empty()) {
      std::string routes;
      for (const int p : routes_) routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(p);
      args.insert(args.end(), {"--cluster_name", "ZELMORTEST", "--cluster",
                               "nats://127.0.0.1:" + std::to_string(clusterPort_), "--routes", routes});
    }
    args.insert(args.end(), options_.begin(), options_.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    // A loaded machine may take seconds; a server that ended (its port
    // taken meanwhile by someone else) is not waited for.
    for (int i = 0; i < 600; ++i) {
      if (PortAnswers(port_)) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  int clusterPort() const { return clusterPort_; }
  std::string Url(const std::string& scheme = "nats://") const {
    return scheme + "127.0.0.1:" + std::to_string(port_);
  }
  const std::string& store() const { return store_; }

 private:
  std::string store_, name_;
  int port_ = 0, clusterPort_ = 0;
  std::vector<int> routes_;
  std::vector<std::string> options_;
  pid_t pid_ = -1;
};

}  // namespace zelmor::testing
