#pragma once
// The end of a worker thread that talks to a device or a server: once it
// has said it finished it is joined; one still stuck in a call that does not
// return is let go, so the program's way out never hangs on it.
#include <thread>

namespace zelmor {

// `finished`: the worker said so within the wait its owner allowed. A
// worker that ends itself (its own call of Stop) is neither joined nor let go.
inline void JoinOrLetGo(std::thread& worker, bool finished) {
  if (!worker.joinable() || worker.get_id() == std::this_thread::get_id()) return;
  if (finished)
    worker.join();
  else
    worker.detach();
}

}  // namespace zelmor
