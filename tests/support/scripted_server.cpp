/*
 * Answers HTTP requests from what a test has scripted and keeps a record of them. Handlers run on
 * the server's threads while the test calls in from its own, so both sides meet in State, whose
 * mutex guards everything but the atomic pause. Handlers copy the reply or file they need under
 * the lock, so a later Script or ServeFile affects only later requests.
 */
#include "tests/support/scripted_server.h"

#include "tests/support/loopback_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace testing_support {

std::vector<std::string> Received::names() const {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.first);
  return out;
}

// An empty result can also mean the field was sent blank; names() tells the two apart.
std::string Received::field(const std::string& name) const {
  for (const auto& f : fields)
    if (f.first == name) return f.second;
  return "";
}

// Binding to port 0 makes the system choose a free port, which getsockname then reads back. The
// socket never listens and is closed before the number is returned.
int RefusingPort() {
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

struct ScriptedServer::State {
  mutable std::mutex mutex;
  std::condition_variable cv;
  std::map<std::string, Reply> replies;
  std::vector<Received> received;
  bool released = false;
  int inFlight = 0;
  int maxInFlight = 0;
  struct File {
    std::string bytes;
    Delivery delivery;
  };
  std::map<std::string, File> files;
  std::vector<std::string> downloads;
  // Atomic because the piecewise sender reads it between writes without taking the mutex.
  std::atomic<int> slowPauseMs{30};

  // Count and peak change under one lock, so two overlapping requests cannot both miss the peak of
  // 2.
  void Enter() {
    std::lock_guard lock(mutex);
    maxInFlight = std::max(maxInFlight, ++inFlight);
  }
  void Leave() {
    std::lock_guard lock(mutex);
    --inFlight;
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::unique_lock lock(mutex);
      // "/api/login" gives "login". With no slash, rfind returns npos and adding 1 wraps to 0,
      // which keeps the whole path.
      const std::string endpoint = req.path.substr(req.path.rfind('/') + 1);
      // Recorded before any waiting, so a test can see that a held request has arrived and only
      // then release it.
      received.push_back({endpoint, req.path, req.body, ParseForm(req.body)});
      // Counted in place because Enter would lock the mutex this thread already holds.
      maxInFlight = std::max(maxInFlight, ++inFlight);
      if (auto it = replies.find(endpoint); it != replies.end()) reply = it->second;
      // Waiting gives up the mutex, so other requests and Release can get in. After 30 s the
      // answer goes out anyway, which keeps a forgotten Release from hanging the test for good.
      if (reply.held) cv.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
      --inFlight;
    }
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  }

  void HandleGet(const httplib::Request& req, httplib::Response& res) {
    File file;
    {
      std::lock_guard lock(mutex);
      // Noted before the lookup, so paths that end in 404 appear in downloads() too; they return
      // before Enter and do not count towards the peak.
      downloads.push_back(req.path);
      auto it = files.find(req.path);
      if (it == files.end()) {
        res.status = 404;
        return;
      }
      file = it->second;
    }
    Enter();
    if (file.delivery == Delivery::Error) {
      res.status = 500;
      res.set_content("server error", "text/plain");
    } else if (file.delivery == Delivery::Whole) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      res.set_content(file.bytes, "application/octet-stream");
    } else {
      SendInPieces(std::make_shared<std::string>(std::move(file.bytes)), file.delivery == Delivery::CutShort, res);
    }
    Leave();
  }

  // The provider runs after the handler has returned, so it shares ownership of the bytes through
  // its captured pointer.
  void SendInPieces(std::shared_ptr<std::string> bytes, bool cut, httplib::Response& res) {
    res.set_content_provider(bytes->size(), "application/octet-stream",
                             [this, bytes, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // The full size has been announced by then, so the client can tell
                               // the body is short. For 800 bytes the pieces are 101 long, and the
                               // check stops at offset 404, the first one past 400.
                               if (cut && offset >= bytes->size() / 2) return false;  // the connection drops
                               // The added 1 keeps pieces from being empty for files under 8
                               // bytes. 800 bytes go out as seven pieces of 101 and a last one of
                               // 93.
                               const std::size_t piece =
                                   std::min<std::size_t>(bytes->size() / 8 + 1, bytes->size() - offset);
                               if (!cut) std::this_thread::sleep_for(std::chrono::milliseconds(slowPauseMs.load()));
                               return sink.write(bytes->data() + offset, piece);  // false: the client left
                             });
  }
};

// The state must exist first, since the server may answer as soon as it is constructed and its
// routes hold a plain pointer to the state.
ScriptedServer::ScriptedServer() : state_(std::make_unique<State>()) {
  State* s = state_.get();
  server_ = std::make_unique<LoopbackServer>([s](httplib::Server& routes) {
    routes.Post("(.*)", [s](const httplib::Request& req, httplib::Response& res) { s->Handle(req, res); });
    routes.Get("(.*)", [s](const httplib::Request& req, httplib::Response& res) { s->HandleGet(req, res); });
  });
}

// Held handlers are let go first; otherwise stopping the server would wait for them, up to their
// 30 s limit.
ScriptedServer::~ScriptedServer() {
  Release();
  server_.reset();
}

std::string ScriptedServer::host() const { return server_->host(); }
std::string ScriptedServer::Url(const std::string& endpoint) const { return "http://" + host() + "/" + endpoint; }

void ScriptedServer::Script(const std::string& endpoint, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies[endpoint] = std::move(reply);
}

// The flag is never cleared, so from here on a held reply goes out without waiting.
void ScriptedServer::Release() {
  std::lock_guard lock(state_->mutex);
  state_->released = true;
  state_->cv.notify_all();
}

std::vector<Received> ScriptedServer::received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

std::size_t ScriptedServer::count() const {
  std::lock_guard lock(state_->mutex);
  return state_->received.size();
}

// Takes no lock itself: received() does, and the mutex is not recursive.
std::vector<std::string> ScriptedServer::endpoints() const {
  std::vector<std::string> out;
  for (const auto& r : received()) out.push_back(r.endpoint);
  return out;
}

// A request matches when any of its fields has this name and value, even a repeated one, whereas
// Received::field looks at the first only. A field given with an empty value counts the requests
// that sent it blank.
int ScriptedServer::Count(const std::string& endpoint, const std::string& field, const std::string& value) const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(std::count_if(state_->received.begin(), state_->received.end(), [&](const Received& r) {
    if (r.endpoint != endpoint) return false;
    if (field.empty()) return true;
    return std::find(r.fields.begin(), r.fields.end(), std::pair<std::string, std::string>{field, value}) !=
           r.fields.end();
  }));
}

int ScriptedServer::maxInFlight() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxInFlight;
}

void ScriptedServer::ServeFile(const std::string& path, std::string bytes, Delivery delivery) {
  std::lock_guard lock(state_->mutex);
  state_->files[path] = State::File{std::move(bytes), delivery};
}

void ScriptedServer::SetSlowPause(int milliseconds) { state_->slowPauseMs = milliseconds; }

std::vector<std::string> ScriptedServer::downloads() const {
  std::lock_guard lock(state_->mutex);
  return state_->downloads;
}

}  // namespace testing_support
