#pragma once
// Builds the partial list's indexes on a worker thread, so that start-up
// does not wait for them: with a big log they take longer than the rest of
// the start together. The worker has copies of the calls and touches
// nothing else; the main thread takes the result over at its next partial
// check and brings it up to the QSOs logged or edited meanwhile.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logger/core/partial_sources.h"
#include "logger/core/pstring.h"

namespace zelmor {

class PartialIndexer {
 public:
  PartialIndexer() = default;
  PartialIndexer(const PartialIndexer&) = delete;
  PartialIndexer& operator=(const PartialIndexer&) = delete;
  // The worker never outlives its owner: it is told to stop and waited for,
  // which takes at most one slice of its work.
  ~PartialIndexer() { Cancel(); }

  // Starts indexing `known` (the known calls as SetKnownCalls left them)
  // and the log's calls `logged` (LoggedCallsOf); a build under way is
  // given up first. The calls of the SCP file `scpFile` (ReadScpFile), if
  // one is named, are read there and join the known calls.
  void Start(std::vector<std::string> known, std::vector<PString<14>> logged, std::string scpFile = "");
  // The finished indexes, handed over once; nothing while the worker is at
  // work, and nothing after Cancel.
  std::optional<PartialSources> TakeIfReady();
  // Gives the build up and waits for the worker.
  void Cancel();
  // Run on the worker once the result waits to be taken, so that a key
  // wait can take it over at once (it must be safe from any thread).
  void SetWhenReady(std::function<void()> whenReady) { whenReady_ = std::move(whenReady); }
  // True from Start until the result is taken or the build given up.
  bool Busy() const { return job_ != nullptr; }
  // True once the result waits to be taken.
  bool Ready() const { return job_ && job_->done.load(std::memory_order_acquire); }

 private:
  struct Job {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};  // set, with release, once `result` is whole
    PartialSources result;
  };
  std::unique_ptr<Job> job_;
  std::thread worker_;
  std::function<void()> whenReady_;
};

// Takes the indexes over into `sources` when `indexer` has them ready;
// true when it did.
bool AdoptPartialIndex(PartialSources& sources, PartialIndexer& indexer);

}  // namespace zelmor
