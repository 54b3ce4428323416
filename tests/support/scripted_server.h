#pragma once
// ScriptedServer: a stand-in game service and file host on 127.0.0.1 for tests. It records every
// POST it receives (raw body and the form fields decoded in order) and answers each endpoint (the
// path's last part) as the test scripts it: a status and body, optionally held back until
// Release(). It also hands out files on GET as the test sets each path: whole, cut short mid-body,
// slowly in pieces, or with an HTTP error. cpp-httplib stays in scripted_server.cpp, compiled once.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/form_fields.h"

namespace testing_support {

struct Received {
  std::string endpoint;  // the last part of the path
  std::string path;
  std::string body;  // as it came over the wire
  FormFields fields;

  std::vector<std::string> names() const;
  // The value of the first field of that name; empty when there is none.
  std::string field(const std::string& name) const;
};

struct Reply {
  int status = 200;
  std::string body = R"({"status":true,"message":""})";
  bool held = false;  // answered only after Release()
};

// How a served file goes out.
enum class Delivery {
  Whole,     // at once, after a short pause (long enough for downloads to overlap, if anything lets them)
  CutShort,  // the connection drops halfway through the body
  Slow,      // in eighths, with a pause before each
  Error,     // a 500 answer
};

class LoopbackServer;

// A port on 127.0.0.1 where nothing listens: a connection to it is refused.
int RefusingPort();

class ScriptedServer {
 public:
  ScriptedServer();
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string host() const;  // "127.0.0.1:port"
  std::string Url(const std::string& endpoint) const;

  // How an endpoint answers from now on; unscripted ones answer with the default Reply.
  void Script(const std::string& endpoint, Reply reply);
  // Lets every held answer go, and those held later.
  void Release();

  std::vector<Received> received() const;
  std::size_t count() const;
  std::vector<std::string> endpoints() const;
  // How many requests went to the endpoint; with a field, only those where it has that value.
  int Count(const std::string& endpoint, const std::string& field = "", const std::string& value = "") const;
  // The most requests (POST or GET) handled at once.
  int maxInFlight() const;

  // Hands out the bytes on GET of this path ("/a/b"); other paths answer 404.
  void ServeFile(const std::string& path, std::string bytes, Delivery delivery = Delivery::Whole);
  void SetSlowPause(int milliseconds);  // before each piece of a slow file (default 30)
  // The paths asked for by GET, decoded, in order.
  std::vector<std::string> downloads() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::unique_ptr<LoopbackServer> server_;  // after the state its routes use: it stops first
};

}  // namespace testing_support
