/*
 * Runs posted tasks in order on one thread started by the first post. drain sets stopping_, wakes
 * the thread and joins it once the loop has emptied the queue.
 */
#include "bridge/worker.h"

namespace host {

void SerialWorker::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  }
  ready_.notify_one();
}

void SerialWorker::drain() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_one();
  // Joining from the worker thread itself would throw, so a drain called from inside a task skips
  // the join.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SerialWorker::loop() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and nothing left
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace host
