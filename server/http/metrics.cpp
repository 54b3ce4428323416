#include "server/http/metrics.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace service {
namespace {

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

const std::vector<double>& Metrics::Buckets() {
  static const std::vector<double> buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                              0.1,    0.25,  0.5,    1,     2.5,  5,     10};
  return buckets;
}

void Metrics::Request(const std::string& endpoint, int status, std::chrono::steady_clock::duration took) {
  const double seconds = std::chrono::duration<double>(took).count();
  const auto& b = Buckets();
  const auto bucket = static_cast<std::size_t>(std::lower_bound(b.begin(), b.end(), seconds) - b.begin());
  std::lock_guard lock(mutex_);
  ++requests_[{endpoint, status}];
  Histogram& h = latency_[endpoint];
  if (h.counts.empty()) h.counts.assign(b.size() + 1, 0);
  ++h.counts[bucket];
  h.sum += seconds;
  ++h.count;
}

void Metrics::Refusal(const std::string& reason) {
  std::lock_guard lock(mutex_);
  ++refusals_[reason];
}

std::string Metrics::Text() const {
  std::ostringstream out;
  std::lock_guard lock(mutex_);
  out << "# HELP lumvero_http_requests_total Requests answered, by endpoint and status.\n"
         "# TYPE lumvero_http_requests_total counter\n";
  for (const auto& [key, n] : requests_)
    out << "lumvero_http_requests_total{endpoint=\"" << key.first << "\",status=\"" << key.second << "\"} " << n
        << "\n";
  out << "# HELP lumvero_http_request_duration_seconds Time from a request's last byte to its answer.\n"
         "# TYPE lumvero_http_request_duration_seconds histogram\n";
  for (const auto& [endpoint, h] : latency_) {
    long cumulative = 0;
    for (std::size_t i = 0; i < Buckets().size(); ++i) {
      cumulative += h.counts[i];
      out << "lumvero_http_request_duration_seconds_bucket{endpoint=\"" << endpoint << "\",le=\""
          << Number(Buckets()[i]) << "\"} " << cumulative << "\n";
    }
    out << "lumvero_http_request_duration_seconds_bucket{endpoint=\"" << endpoint << "\",le=\"+Inf\"} " << h.count
        << "\n";
    out << "lumvero_http_request_duration_seconds_sum{endpoint=\"" << endpoint << "\"} " << Number(h.sum) << "\n";
    out << "lumvero_http_request_duration_seconds_count{endpoint=\"" << endpoint << "\"} " << h.count << "\n";
  }
  out << "# HELP lumvero_http_refusals_total Connections and requests refused before a handler, by reason.\n"
         "# TYPE lumvero_http_refusals_total counter\n";
  for (const auto& [reason, n] : refusals_)
    out << "lumvero_http_refusals_total{reason=\"" << reason << "\"} " << n << "\n";
  out << "# HELP lumvero_http_open_connections Client connections open now.\n"
         "# TYPE lumvero_http_open_connections gauge\n"
         "lumvero_http_open_connections "
      << openConnections.load() << "\n"
      << "# HELP lumvero_work_queue_depth Requests waiting for a database worker.\n"
         "# TYPE lumvero_work_queue_depth gauge\n"
         "lumvero_work_queue_depth "
      << queueDepth.load() << "\n"
      << "# HELP lumvero_db_pool_in_use Database workers busy now.\n"
         "# TYPE lumvero_db_pool_in_use gauge\n"
         "lumvero_db_pool_in_use "
      << poolInUse.load() << "\n";
  return out.str();
}

}  // namespace service
