#pragma once
// The service's own figures in Prometheus' text format: requests by endpoint and status, a
// latency histogram by endpoint, refusals by reason, and gauges read when scraped.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace service {

class Metrics {
 public:
  // endpoint: a name from a small fixed set (the service's endpoints, "bundle", "healthz"...).
  void Request(const std::string& endpoint, int status, std::chrono::steady_clock::duration took);
  // reason: "connections", "connections_per_address", "queue_full", "head_timeout",
  // "body_timeout", "body_too_large", "bad_request", "draining"...
  void Refusal(const std::string& reason);

  std::atomic<long> openConnections{0};
  std::atomic<long> queueDepth{0};
  std::atomic<long> poolInUse{0};

  // The exposition text, as GET /metrics answers it.
  std::string Text() const;

  static const std::vector<double>& Buckets();  // seconds

 private:
  struct Histogram {
    std::vector<long> counts;  // per bucket, not cumulative; the last is +Inf
    double sum = 0;
    long count = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, long> requests_;
  std::map<std::string, Histogram> latency_;
  std::map<std::string, long> refusals_;
};

}  // namespace service
