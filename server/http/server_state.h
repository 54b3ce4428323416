#pragma once
// What the listeners and every connection share: the options, the router, the metrics, the
// worker pool, the trusted proxies, and the open connections (counted overall and per address,
// so that a stop can drain them).
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/http/http_server.h"
#include "server/http/metrics.h"
#include "server/http/proxy.h"
#include "server/http/routes.h"
#include "server/http/work_pool.h"

namespace service {

// A connection as the stop sees it.
class Connectable {
 public:
  virtual ~Connectable() = default;
  // Closes the connection if it waits for a request; one in the middle of a request finishes it
  // and then closes. Safe from any thread.
  virtual void Drain() = 0;
};

class ServerState {
 public:
  ServerState(const HttpOptions& options, Router& router, Metrics& metrics, WorkPool& pool, TrustedProxies proxies,
              boost::asio::io_context& io)
      : options(options), router(router), metrics(metrics), pool(pool), proxies(std::move(proxies)), io(io) {}

  // Counts a new connection from address; returns "" or the refusal's reason.
  std::string Admit(const std::string& address);
  void Track(Connectable* c, std::weak_ptr<Connectable> self);
  // A connection from address is gone.
  void Forget(Connectable* c, const std::string& address);
  // Stops taking requests: every connection is asked to drain; onIdle runs once none is open.
  void BeginDrain(std::function<void()> onIdle);
  bool draining() const { return draining_; }

  const HttpOptions& options;
  Router& router;
  Metrics& metrics;
  WorkPool& pool;
  const TrustedProxies proxies;
  boost::asio::io_context& io;

 private:
  std::mutex mutex_;
  long open_ = 0;
  std::unordered_map<std::string, int> perAddress_;
  std::unordered_map<Connectable*, std::weak_ptr<Connectable>> connections_;
  std::atomic<bool> draining_{false};
  std::function<void()> onIdle_;
};

}  // namespace service
