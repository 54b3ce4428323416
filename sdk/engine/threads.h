#pragma once
// Whether this build may start threads. The desktop always may; the browser build runs on the
// page's one thread (it is built without pthreads), so work meant for a helper thread runs
// inline there instead.
namespace engine {

bool ThreadsAvailable();

}  // namespace engine
