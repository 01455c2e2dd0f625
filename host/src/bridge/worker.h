// Where the bridge runs the work that must not hold up the window: one thread, tasks in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class Executor {
 public:
  using Task = std::function<void()>;
  virtual ~Executor() = default;
  /// Queues `task`; tasks run one after another in the order given.
  virtual void post(Task task) = 0;
  /// Runs every task queued so far to its end and returns when they are done; tasks posted later
  /// are dropped. Called before the owner of the tasks' data goes away.
  virtual void drain() = 0;
};

/// Runs the tasks on a thread of its own, started with the first task.
class SerialWorker final : public Executor {
 public:
  SerialWorker() = default;
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;
  ~SerialWorker() override { drain(); }
  void post(Task task) override;
  void drain() override;

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

/// Runs each task at once on the caller's thread (tests).
class InlineExecutor final : public Executor {
 public:
  void post(Task task) override { task(); }
  void drain() override {}
};

}  // namespace host
