#pragma once
// ScriptedServer: a stand-in game service on 127.0.0.1. It records every POST it receives (raw
// body and the form fields decoded in order) and answers each endpoint as the test scripts it:
// a status and body, optionally held back until the test releases it.
#include <httplib.h>

#include "tests/support/form_fields.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace service_testing {

struct Received {
  std::string endpoint;  // the last part of the path
  std::string path;
  std::string body;  // as it came over the wire
  std::vector<std::pair<std::string, std::string>> fields;

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& f : fields) out.push_back(f.first);
    return out;
  }
};

struct Reply {
  int status = 200;
  std::string body = R"({"status":true,"message":""})";
  bool held = false;  // answered only after Release()
};

using testing_support::FormDecode;
using testing_support::ParseForm;

// A port on 127.0.0.1 where nothing listens: a connection to it is refused.
inline int RefusingPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class ScriptedServer {
 public:
  ScriptedServer() {
    server_.Post("(.*)", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    server_.set_keep_alive_max_count(1);  // one exchange per connection, so stop() need not wait
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~ScriptedServer() {
    Release();
    while (!server_.is_running()) std::this_thread::yield();  // a stop before listening is lost
    server_.stop();
    thread_.join();
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& endpoint) const { return "http://" + host() + "/" + endpoint; }

  // How an endpoint answers from now on; unscripted ones answer with the default Reply.
  void Script(const std::string& endpoint, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[endpoint] = std::move(reply);
  }
  // Lets every held answer go, and those held later.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return received_.size();
  }
  std::vector<std::string> endpoints() const {
    std::vector<std::string> out;
    for (auto& r : received()) out.push_back(r.endpoint);
    return out;
  }
  int maxInFlight() const {
    std::lock_guard lock(mutex_);
    return maxInFlight_;
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::unique_lock lock(mutex_);
      const std::string endpoint = req.path.substr(req.path.rfind('/') + 1);
      received_.push_back({endpoint, req.path, req.body, ParseForm(req.body)});
      maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
      if (auto it = replies_.find(endpoint); it != replies_.end()) reply = it->second;
      if (reply.held) cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
      --inFlight_;
    }
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Reply> replies_;
  std::vector<Received> received_;
  bool released_ = false;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
};

}  // namespace service_testing
