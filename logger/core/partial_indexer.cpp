/*
 * Runs the partial list's index build on a worker thread, one per Start, over a heap Job that the
 * worker reaches through a raw pointer. The main thread polls the Job's done flag through
 * TakeIfReady or AdoptPartialIndex. Cancel, and any new Start, sets the Job's stop flag, joins the
 * worker and only then frees the Job.
 */
#include "logger/core/partial_indexer.h"

#include <iterator>
#include <utility>

#include "logger/core/scp_file.h"

namespace zelmor {

void PartialIndexer::Start(std::vector<std::string> known, std::vector<PString<14>> logged, std::string scpFile) {
  Cancel();
  job_ = std::make_unique<Job>();
  job_->result.known.calls = std::move(known);
  // The worker gets a copy of the callback as it is now, so a later SetWhenReady does not reach a
  // build already under way.
  worker_ = std::thread([job = job_.get(), logged = std::move(logged), scpFile = std::move(scpFile),
                         whenReady = whenReady_]() mutable {
    std::vector<std::string> calls;
    ReadScpFile(scpFile, calls);  // its problem was told at start-up
    if (!calls.empty() && !job->stop.load(std::memory_order_relaxed)) {
      std::vector<std::string> all = std::move(job->result.known.calls);
      all.insert(all.end(), std::make_move_iterator(calls.begin()), std::make_move_iterator(calls.end()));
      SetKnownCalls(job->result, std::move(all));
    }
    if (!IndexCalls(job->result, std::move(logged), job->stop)) return;
    job->done.store(true, std::memory_order_release);
    if (whenReady) whenReady();
  });
}

std::optional<PartialSources> PartialIndexer::TakeIfReady() {
  if (!job_ || !job_->done.load(std::memory_order_acquire)) return std::nullopt;
  worker_.join();  // it has finished: this only reaps it
  std::optional<PartialSources> result(std::move(job_->result));
  job_.reset();
  return result;
}

void PartialIndexer::Cancel() {
  if (job_) job_->stop.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
  // The Job is freed only after the join, since until then the worker writes through its pointer
  // to it.
  job_.reset();
}

bool AdoptPartialIndex(PartialSources& sources, PartialIndexer& indexer) {
  std::optional<PartialSources> built = indexer.TakeIfReady();
  if (!built) return false;
  sources = std::move(*built);
  return true;
}

}  // namespace zelmor
