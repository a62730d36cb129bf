#pragma once
// The handle of a link whose thread must stop on every way out: the logger
// keeps it and the link stops when it goes, and exit() (a run-time error,
// which never unwinds to the handle's owner) stops the one still running.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

namespace zelmor {

// `Link` has Stop(), safe to call twice. `released` runs after the stop
// when the handle goes (nothing at exit()). The thread may keep its own
// share of the link until it ends.
template <typename Link>
std::shared_ptr<Link> StoppedAtExit(std::shared_ptr<Link> link, std::function<void()> released = {}) {
  static std::atomic<Link*> running{nullptr};
  static const bool hooked = std::atexit([] {
    if (Link* l = running.load()) l->Stop();
  }) == 0;
  (void)hooked;
  running = link.get();
  Link* raw = link.get();
  return std::shared_ptr<Link>(raw, [link = std::move(link), released = std::move(released)](Link* p) mutable {
    Link* expected = p;
    running.compare_exchange_strong(expected, nullptr);
    p->Stop();
    if (released) released();
    link.reset();
  });
}

}  // namespace zelmor
