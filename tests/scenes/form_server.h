/*
 * Accepts a POST to any path on a free loopback port and keeps its parsed fields, so a test can
 * read later what was sent. The constructor starts a thread that listens and the destructor stops
 * and joins it. Handlers add to forms_ under mutex_, and forms() returns a copy taken under the
 * same lock.
 */
#pragma once
// FormServer: a game service stand-in on 127.0.0.1 that records every form it is posted and
// answers {"status":true,"message":""}.
#include <httplib.h>

#include "tests/support/form_fields.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumvero::testing {

struct PostedForm {
  std::string endpoint;
  std::vector<std::pair<std::string, std::string>> fields;
};

class FormServer {
 public:
  FormServer() {
    server_.Post("(.*)", [this](const httplib::Request& req, httplib::Response& res) {
      // Keeps the last part of the path: "/a/b/Send" is stored as "Send".
      PostedForm form{req.path.substr(req.path.rfind('/') + 1), testing_support::ParseForm(req.body)};
      {
        std::lock_guard lock(mutex_);
        forms_.push_back(std::move(form));
      }
      res.set_content(R"({"status":true,"message":""})", "application/json");
    });
    server_.set_keep_alive_max_count(1);
    // Bound before the thread starts, so host() has the real port once the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~FormServer() {
    while (!server_.is_running()) std::this_thread::yield();  // a stop before listening is lost
    server_.stop();
    thread_.join();
  }
  FormServer(const FormServer&) = delete;
  FormServer& operator=(const FormServer&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<PostedForm> forms() const {
    std::lock_guard lock(mutex_);
    return forms_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<PostedForm> forms_;
};

}  // namespace lumvero::testing
