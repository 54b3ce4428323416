#pragma once
// BundleHost: a game service and asset host stand-in on 127.0.0.1. It answers "GetBundleList"
// with a list the test sets and serves bundle files under the asset path, as set per name: whole,
// cut short mid-body, slowly in pieces, or with an HTTP error. It records every request and the
// most downloads it saw at once.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bundle_testing {

class BundleHost {
 public:
  enum class Mode { Whole, Truncated, Slow, Error };
  struct File {
    std::string bytes;
    Mode mode = Mode::Whole;
  };

  BundleHost() {
    server_.Post("/apps/Lumvero.php/Service/GetBundleList", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++listRequests_;
      if (listStatus_ != 200) {
        res.status = listStatus_;
        return;
      }
      res.set_content(list_, "application/json");
    });
    server_.Get(R"(/apps/Lumvero/AssetBundles/Android/(.+))", [this](const httplib::Request& req,
                                                                     httplib::Response& res) {
      const std::string name = req.matches[1];
      File file;
      bool found = false;
      {
        std::lock_guard lock(mutex_);
        gets_.push_back(name);
        if (auto it = files_.find(name); it != files_.end()) {
          file = it->second;
          found = true;
        }
      }
      if (!found) {
        res.status = 404;
        return;
      }
      const int now = ++inFlight_;
      {
        std::lock_guard lock(mutex_);
        maxInFlight_ = std::max(maxInFlight_, now);
      }
      if (file.mode == Mode::Error) {
        res.status = 500;
        res.set_content("server error", "text/plain");
      } else if (file.mode == Mode::Whole) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // long enough to overlap, if anything did
        res.set_content(file.bytes, "application/octet-stream");
      } else {
        const bool cut = file.mode == Mode::Truncated;
        auto bytes = std::make_shared<std::string>(file.bytes);
        res.set_content_provider(bytes->size(), "application/octet-stream",
                                 [this, bytes, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   if (cut && offset >= bytes->size() / 2) return false;  // the connection drops
                                   const std::size_t piece = std::min<std::size_t>(bytes->size() / 8 + 1,
                                                                                   bytes->size() - offset);
                                   if (!cut) std::this_thread::sleep_for(std::chrono::milliseconds(slowPauseMs_));
                                   return sink.write(bytes->data() + offset, piece);  // false: the client left
                                 });
      }
      --inFlight_;
    });
    server_.set_keep_alive_max_count(1);  // no connection lingers to hold up stop()
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~BundleHost() {
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  BundleHost(const BundleHost&) = delete;
  BundleHost& operator=(const BundleHost&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string assetUrl() const { return "http://" + host() + "/apps/Lumvero/AssetBundles/Android/"; }

  void SetList(std::string json, int status = 200) {
    std::lock_guard lock(mutex_);
    list_ = std::move(json);
    listStatus_ = status;
  }
  void Serve(const std::string& name, std::string bytes, Mode mode = Mode::Whole) {
    std::lock_guard lock(mutex_);
    files_[name] = File{std::move(bytes), mode};
  }
  void SetSlowPause(int ms) { slowPauseMs_ = ms; }

  int listRequests() const {
    std::lock_guard lock(mutex_);
    return listRequests_;
  }
  // The bundle names asked for, decoded, in order.
  std::vector<std::string> gets() const {
    std::lock_guard lock(mutex_);
    return gets_;
  }
  int maxInFlight() const {
    std::lock_guard lock(mutex_);
    return maxInFlight_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string list_ = R"({"status":true,"message":"","musics":[]})";
  int listStatus_ = 200;
  std::map<std::string, File> files_;
  std::vector<std::string> gets_;
  int listRequests_ = 0;
  std::atomic<int> inFlight_{0};
  int maxInFlight_ = 0;
  std::atomic<int> slowPauseMs_{30};
};

}  // namespace bundle_testing
