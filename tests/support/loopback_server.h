#pragma once
// LoopbackServer: a cpp-httplib server on 127.0.0.1 with the routes a test gives it, answering on
// a thread of its own from construction until the object goes. Include it only where a test
// writes its own routes (it brings httplib.h along).
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackServer {
 public:
  using Routes = std::function<void(httplib::Server&)>;

  explicit LoopbackServer(const Routes& routes) : LoopbackServer(std::make_unique<httplib::Server>(), routes) {}
  // For a server of another kind (an httplib::SSLServer, say).
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server, const Routes& routes = {})
      : server_(std::move(server)) {
    if (routes) routes(*server_);
    server_->set_keep_alive_max_count(1);  // one exchange per connection, so stopping need not wait
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  ~LoopbackServer() {
    while (!server_->is_running()) std::this_thread::yield();  // a stop before listening is lost
    server_->stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return "http://" + host() + path; }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_support
