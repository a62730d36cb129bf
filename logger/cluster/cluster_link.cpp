#include "logger/cluster/cluster_link.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>

#include "lib/util/worker_thread.h"
#include "logger/cluster/cluster_lines.h"

namespace zelmor {

struct ClusterLink::Node {
  ClusterNode where;
  std::thread thread;
  int fd = -1;          // the socket while logged in, for Send (under the lock)
  bool loggedIn = false;
  std::string problem;
};

namespace {

constexpr auto kStopWait = std::chrono::seconds(2);

std::string NodeName(const ClusterNode& n) { return n.host + ":" + std::to_string(n.port); }

// Connects within `ms`, or -1 with the reason; the stop fd cuts the wait.
int Connect(const ClusterNode& node, int ms, int stopFd, std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int err = ::getaddrinfo(node.host.c_str(), std::to_string(node.port).c_str(), &hints, &found)) {
    why = err == EAI_NONAME || err == EAI_FAIL || err == EAI_NODATA ? "host not found" : ::gai_strerror(err);
    return -1;
  }
  int fd = -1;
  why = "no address";
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      why = std::strerror(errno);
      ::close(fd);
      fd = -1;
      continue;
    }
    pollfd p[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
    int err = 0;
    socklen_t len = sizeof err;
    if (::poll(p, 2, ms) <= 0 || (p[1].revents & POLLIN)) {
      err = ETIMEDOUT;
    } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
      err = errno;
    }
    if (err != 0) {
      why = err == ETIMEDOUT ? "no answer" : std::strerror(err);
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

}  // namespace

ClusterLink::ClusterLink(std::vector<ClusterNode> nodes, std::string call, std::function<void()> changed,
                         ClusterTiming timing)
    : call_(std::move(call)), changed_(std::move(changed)), timing_(timing) {
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  for (ClusterNode& n : nodes) {
    nodes_.push_back(std::make_unique<Node>());
    nodes_.back()->where = std::move(n);
  }
  report_.configured = static_cast<int>(nodes_.size());
}

ClusterLink::~ClusterLink() {
  // The threads hold the link: it goes only after the last has ended.
  for (auto& n : nodes_)
    if (n->thread.joinable()) n->thread.detach();
  if (stopFd_ >= 0) ::close(stopFd_);
}

std::shared_ptr<ClusterLink> ClusterLink::Start(std::vector<ClusterNode> nodes, std::string call,
                                                std::function<void()> changed, ClusterTiming timing) {
  auto link = std::make_shared<ClusterLink>(std::move(nodes), std::move(call), std::move(changed), timing);
  for (auto& n : link->nodes_) n->thread = std::thread([link, node = n.get()] { link->Run(*node); });
  return link;
}

std::vector<SpotLine> ClusterLink::TakeSpots() {
  std::lock_guard lock(mutex_);
  std::vector<SpotLine> out;
  out.swap(spots_);
  return out;
}

std::string ClusterLink::TakeAnnouncement() {
  std::lock_guard lock(mutex_);
  std::string out;
  out.swap(announcement_);
  return out;
}

ClusterReport ClusterLink::Report() const {
  std::lock_guard lock(mutex_);
  return report_;
}

bool ClusterLink::Send(const std::string& line) {
  std::lock_guard lock(mutex_);
  for (auto& n : nodes_) {
    if (!n->loggedIn || n->fd < 0) continue;
    const std::string out = line + "\r\n";
    return ::send(n->fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(out.size());
  }
  return false;
}

void ClusterLink::Stop() {
  bool finished;
  {
    std::unique_lock lock(mutex_);
    if (!stop_) {
      stop_ = true;
      const std::uint64_t one = 1;
      if (::write(stopFd_, &one, sizeof one) < 0) {
        // The threads also look at stop_ between waits.
      }
    }
    wake_.notify_all();
    finished = wake_.wait_for(lock, kStopWait, [this] { return finished_ == static_cast<int>(nodes_.size()); });
  }
  for (auto& n : nodes_) JoinOrLetGo(n->thread, finished);
}

bool ClusterLink::Pause(int ms) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
  return stop_;
}

void ClusterLink::SetState(Node& node, bool loggedIn, const std::string& problem) {
  {
    std::lock_guard lock(mutex_);
    node.loggedIn = loggedIn;
    if (!problem.empty()) node.problem = problem;
    ClusterReport report{0, static_cast<int>(nodes_.size()), report_.problem};
    for (const auto& n : nodes_) report.connected += n->loggedIn ? 1 : 0;
    if (!problem.empty()) report.problem = NodeName(node.where) + ": " + problem;
    if (loggedIn && report.connected == report.configured) report.problem.clear();
    if (report == report_) return;
    report_ = report;
    serial_.fetch_add(1);
  }
  if (changed_) changed_();
}

void ClusterLink::Run(Node& node) {
  int retryMs = timing_.firstRetryMs;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
    }
    std::string why;
    const int fd = Connect(node.where, timing_.connectMs, stopFd_, why);
    if (fd >= 0) {
      Session(node, fd);  // returns when the link is gone, with the reason set
      retryMs = timing_.firstRetryMs;
    } else {
      SetState(node, false, why);
    }
    if (Pause(retryMs)) break;
    retryMs = std::min(retryMs * 2, timing_.maxRetryMs);
  }
  {
    std::lock_guard lock(mutex_);
    ++finished_;
  }
  wake_.notify_all();
}

void ClusterLink::Session(Node& node, int fd) {
  ClusterLines lines;
  bool loggedIn = false;
  const auto connected = std::chrono::steady_clock::now();
  auto lastWake = connected - std::chrono::milliseconds(kSpotWakeMs);
  bool wakeDue = false;  // spots handed over that the main thread was not woken for
  const auto wake = [&] {
    lastWake = std::chrono::steady_clock::now();
    wakeDue = false;
    if (changed_) changed_();
  };
  std::string why = "connection closed";
  char buffer[4096];
  for (;;) {
    pollfd p[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int waitMs = 1000;
    if (wakeDue) {
      const auto since = std::chrono::steady_clock::now() - lastWake;
      waitMs = std::max<int>(0, kSpotWakeMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
    }
    const int ready = ::poll(p, 2, waitMs);
    if (p[1].revents & POLLIN) break;
    if (wakeDue && std::chrono::steady_clock::now() - lastWake >= std::chrono::milliseconds(kSpotWakeMs)) wake();
    if (!loggedIn && std::chrono::steady_clock::now() - connected > std::chrono::milliseconds(timing_.promptMs)) {
      why = "never asked for the call";
      break;
    }
    if (ready <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      why = std::strerror(errno);
      break;
    }
    std::vector<SpotLine> spots;
    std::string announcement;
    for (const std::string& line : lines.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      if (auto spot = ParseSpotLine(line)) spots.push_back(std::move(*spot));
      else if (std::string a = AnnouncementOf(line); !a.empty()) announcement = std::move(a);
    }
    if (!loggedIn && lines.AsksForCall()) {
      const std::string answer = call_ + "\r\n";
      if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) break;
      loggedIn = true;
      lines.DropPartial();  // what follows the prompt starts a line of its own
      {
        std::lock_guard lock(mutex_);
        node.fd = fd;
      }
      SetState(node, true, "");
    }
    if (spots.empty() && announcement.empty()) continue;
    {
      std::lock_guard lock(mutex_);
      for (SpotLine& s : spots) spots_.push_back(std::move(s));
      if (spots_.size() > kClusterQueueMax)
        spots_.erase(spots_.begin(), spots_.begin() + static_cast<long>(spots_.size() - kClusterQueueMax));
      if (!announcement.empty()) announcement_ = std::move(announcement);
      handed_.fetch_add(1);
    }
    if (std::chrono::steady_clock::now() - lastWake >= std::chrono::milliseconds(kSpotWakeMs))
      wake();
    else
      wakeDue = true;
  }
  {
    std::lock_guard lock(mutex_);
    node.fd = -1;
  }
  ::close(fd);
  bool stopping;
  {
    std::lock_guard lock(mutex_);
    stopping = stop_;
  }
  if (!stopping) SetState(node, false, why);
}

}  // namespace zelmor
