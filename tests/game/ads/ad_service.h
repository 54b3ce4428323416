#pragma once
// AdService: a game service stand-in on 127.0.0.1 for the advertising tests. It records every
// form and answers "HasVideoAdvertise" with the reply the test sets (an empty reply: HTTP 500,
// so the callback never runs); everything else gets {"status":true,"message":""}.
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/form_fields.h"

namespace lumvero::testing {

class AdService {
 public:
  struct Form {
    std::string endpoint;
    std::vector<std::pair<std::string, std::string>> fields;
  };

  AdService() {
    server_.Post("(.*)", [this](const httplib::Request& req, httplib::Response& res) {
      Form form{req.path.substr(req.path.rfind('/') + 1), testing_support::ParseForm(req.body)};
      std::lock_guard lock(mutex_);
      const bool hasVideo = form.endpoint == "HasVideoAdvertise";
      forms_.push_back(std::move(form));
      if (hasVideo && hasVideoReply_.empty()) {
        res.status = 500;
        return;
      }
      res.set_content(hasVideo ? hasVideoReply_ : R"({"status":true,"message":""})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~AdService() {
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  void SetHasVideoReply(std::string reply) {
    std::lock_guard lock(mutex_);
    hasVideoReply_ = std::move(reply);
  }
  std::vector<Form> forms() const {
    std::lock_guard lock(mutex_);
    return forms_;
  }
  // How many forms went to the endpoint; with a type, how many "AddUserAdvertiseActivity" of it.
  int Count(const std::string& endpoint, const std::string& type = "") const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(forms_.begin(), forms_.end(), [&](const Form& f) {
      if (f.endpoint != endpoint) return false;
      if (type.empty()) return true;
      return std::find(f.fields.begin(), f.fields.end(), std::pair<std::string, std::string>{"type", type}) !=
             f.fields.end();
    }));
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Form> forms_;
  std::string hasVideoReply_ = R"({"status":true,"message":"","remained":4})";
};

}  // namespace lumvero::testing
