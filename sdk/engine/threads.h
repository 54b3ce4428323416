#pragma once
// Whether this build may start threads, and the engine's worker threads. The desktop always may;
// the browser build runs on the page's one thread (it is built without pthreads), so work meant
// for a helper thread runs inline there instead.
#include <functional>

namespace engine {

bool ThreadsAvailable();

// Runs work on a worker thread the engine owns (inline when threads are not available); the
// engine joins it at Runtime::Reset and when the program ends.
void RunWorker(std::function<void()> work);
// Waits for every worker started so far to end; while it waits, WorkersStopping() is true, so
// that a worker waiting on something outside (a child process) can give up.
void JoinWorkers();
bool WorkersStopping();
// Workers started and not yet joined (finished ones included until the next join).
int WorkerCount();

}  // namespace engine
