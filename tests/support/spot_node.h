#pragma once
// A DX cluster or RBN node for the tests, at the protocol level: it listens
// on a free port of 127.0.0.1, asks for the call the way its family does
// (a prompt without a line end), records what the client sends, and then
// sends whatever the test gives it, byte for byte. It can drop the
// connection, or accept and never ask.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/peer_process.h"

namespace zelmor::testing {

class SpotNode {
 public:
  // `prompt`: "login: " (DXSpider, CC Cluster), "Please enter your call: "
  // (AR-Cluster, RBN), or "" for a node that never asks.
  explicit SpotNode(std::string prompt) : prompt_(std::move(prompt)) {
    listen_ = BoundLoopbackSocket(SOCK_STREAM, port_);
    ::listen(listen_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SpotNode() {
    stop_ = true;
    thread_.join();
    Drop();
    ::close(listen_);
  }
  SpotNode(const SpotNode&) = delete;
  SpotNode& operator=(const SpotNode&) = delete;

  int port() const { return port_; }
  std::string Setting() const { return "127.0.0.1:" + std::to_string(port_); }
  // Sends to the client logged in (waits up to 5 s for one).
  bool Send(const std::string& bytes) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (client_ >= 0 && loggedIn_)
          return ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Closes the client's connection.
  void Drop() {
    std::lock_guard lock(mutex_);
    if (client_ >= 0) ::close(client_);
    client_ = -1;
    loggedIn_ = false;
  }
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  int Connections() const { return connections_.load(); }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p[2] = {{listen_, POLLIN, 0}, {-1, POLLIN, 0}};
      {
        std::lock_guard lock(mutex_);
        p[1].fd = client_;
      }
      if (::poll(p, 2, 20) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        Drop();
        std::lock_guard lock(mutex_);
        client_ = fd;
        ++connections_;
        if (!prompt_.empty()) ::send(fd, prompt_.data(), prompt_.size(), MSG_NOSIGNAL);
        continue;
      }
      if (p[1].fd >= 0 && (p[1].revents & (POLLIN | POLLHUP))) {
        char buffer[512];
        std::lock_guard lock(mutex_);
        const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
        if (n <= 0) {
          ::close(client_);
          client_ = -1;
          loggedIn_ = false;
          continue;
        }
        received_.append(buffer, static_cast<std::size_t>(n));
        if (received_.find('\n') != std::string::npos) loggedIn_ = true;
      }
    }
  }

  std::string prompt_;
  int listen_ = -1, port_ = 0;
  std::mutex mutex_;
  int client_ = -1;
  bool loggedIn_ = false;
  std::string received_;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zelmor::testing
