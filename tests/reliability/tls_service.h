#pragma once
// TlsService: an https service on 127.0.0.1 for the fault tests.
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/reliability/test_certificate.h"

namespace reliability {

// An https service on 127.0.0.1 that either redirects every post to `redirectTo` or answers it,
// counting the bodies it answered.
class TlsService {
 public:
  TlsService(const TestCertificate& cert, int port = 0) {
    server_ = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
    server_->set_keep_alive_max_count(1);
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      if (!redirectTo_.empty()) {
        res.status = 307;
        res.set_header("Location", redirectTo_);
        return;
      }
      ++delivered_[req.body];
      res.set_content(R"({"status":true,"message":""})", "application/json");
    });
    if (port == 0) {
      port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (server_->bind_to_port("127.0.0.1", port)) {
      port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  ~TlsService() {
    while (!server_->is_running()) std::this_thread::yield();
    server_->stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  void RedirectTo(std::string url) {
    std::lock_guard lock(mutex_);
    redirectTo_ = std::move(url);
  }
  std::map<std::string, int> delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
  }

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string redirectTo_;
  std::map<std::string, int> delivered_;
};

}  // namespace reliability
