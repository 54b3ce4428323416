#include "server/http/http_server.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/http/session.h"

namespace service {
namespace {

using tcp = asio::ip::tcp;

// Accepts connections on one address and starts a session for each one admitted.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(ServerState& state, asio::ssl::context* tls, Door door)
      : state_(state),
        tls_(tls),
        door_(door),
        acceptor_(asio::make_strand(state.io)),
        retry_(acceptor_.get_executor()) {}

  // Returns the bound port, or -1 with why set.
  int Bind(const std::string& host, int port, std::string& why) {
    beast::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) return why = "not an address: " + host, -1;
    const tcp::endpoint at(address, static_cast<unsigned short>(port));
    acceptor_.open(at.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return why = ec.message(), -1;
    return acceptor_.local_endpoint().port();
  }

  void Run() { Accept(); }
  void Stop() {
    asio::post(acceptor_.get_executor(), [self = shared_from_this()] {
      beast::error_code ec;
      self->acceptor_.close(ec);
      self->retry_.cancel();
    });
  }

 private:
  void Accept() {
    acceptor_.async_accept(asio::make_strand(state_.io),
                           [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
                             if (ec == asio::error::operation_aborted || !self->acceptor_.is_open()) return;
                             if (ec) {
                               // Out of descriptors, say: try again shortly instead of spinning.
                               Log("cannot accept a connection: " + ec.message());
                               self->retry_.expires_after(std::chrono::milliseconds(100));
                               self->retry_.async_wait([self](beast::error_code e) {
                                 if (!e) self->Accept();
                               });
                               return;
                             }
                             self->Start(std::move(s));
                             self->Accept();
                           });
  }

  void Start(tcp::socket socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    const std::string peer = CanonicalAddress(remote.address().to_string()).value_or(remote.address().to_string());
    if (const std::string refused = state_.Admit(peer); !refused.empty()) {
      state_.metrics.Refusal(refused);
      socket.close(ec);
      return;
    }
    socket.set_option(tcp::no_delay(true), ec);
    if (tls_)
      std::make_shared<Session<TlsStream>>(state_, peer, door_, std::move(socket), *tls_)->Start();
    else
      std::make_shared<Session<PlainStream>>(state_, peer, door_, std::move(socket))->Start();
  }

  ServerState& state_;
  asio::ssl::context* tls_;
  const Door door_;
  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
};

bool WritePortFile(const std::string& file, int port) {
  if (file.empty()) return true;
  // Written under another name and then renamed, so that a program waiting for the port file never
  // reads it half written.
  const std::string partial = file + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << port << "\n";
    // Flushing here brings out a write error, such as a full disk, before the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  return !ec;
}

std::unique_ptr<asio::ssl::context> MakeTls(const HttpOptions& o) {
  auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                   asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                   asio::ssl::context::single_dh_use);
  beast::error_code ec;
  tls->use_certificate_chain_file(o.certFile, ec);
  if (!ec) tls->use_private_key_file(o.keyFile, asio::ssl::context::pem, ec);
  if (ec) {
    Log("cannot use the certificate " + o.certFile + " with the key " + o.keyFile + ": " + ec.message());
    return nullptr;
  }
  return tls;
}

// Splits "ADDR:PORT" or "[ADDR]:PORT".
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    std::size_t used = 0;
    port = std::stoi(text.substr(colon + 1), &used);
    return used == text.size() - colon - 1 && port >= 0 && port <= 65535 && !host.empty();
  } catch (const std::exception&) {
    return false;
  }
}

// Waits for SIGTERM or SIGINT on a thread of its own and runs onStop once; Join() ends it.
class StopSignals {
 public:
  explicit StopSignals(std::function<void(int)> onStop)
      : thread_([this, onStop = std::move(onStop)] {
          sigset_t set;
          sigemptyset(&set);
          sigaddset(&set, SIGTERM);
          sigaddset(&set, SIGINT);
          int signal = 0;
          sigwait(&set, &signal);
          if (!done_) onStop(signal);
        }) {}
  ~StopSignals() {
    done_ = true;
    pthread_kill(thread_.native_handle(), SIGINT);
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// As many descriptors as the hard limit allows: every connection holds one.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

int IoThreads(const HttpOptions& o) {
  if (o.ioThreads > 0) return o.ioThreads;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// A listener beside the players' one (metrics, console) on address "ADDR:PORT", its port written
// to portFile; nullptr, logged, when it cannot listen.
std::shared_ptr<Listener> OpenBeside(ServerState& state, asio::ssl::context* tls, Door door, const std::string& address,
                                     const std::string& portFile, const std::string& scheme, const std::string& path) {
  std::string host, why;
  int port = 0;
  SplitHostPort(address, host, port);
  auto listener = std::make_shared<Listener>(state, tls, door);
  port = listener->Bind(host, port, why);
  if (port < 0) return Log("cannot listen on " + address + ": " + why), nullptr;
  if (!WritePortFile(portFile, port)) return Log("cannot write the port file " + portFile), nullptr;
  Log(scheme + host + ":" + std::to_string(port) + path);
  return listener;
}

// Listens, runs the event loop until a stop has drained, and returns the exit code.
int Run(ServerState& state, asio::ssl::context* tls) {
  const HttpOptions& o = state.options;
  asio::io_context& io = state.io;
  auto guard = asio::make_work_guard(io);
  std::string why;
  auto main = std::make_shared<Listener>(state, tls, Door::Players);
  const int port = main->Bind(o.host, o.port, why);
  if (port < 0) return Log("cannot listen on " + o.host + ":" + std::to_string(o.port) + ": " + why), 1;
  std::shared_ptr<Listener> metricsListener, consoleListener;
  if (!o.metricsListen.empty() &&
      !(metricsListener = OpenBeside(state, nullptr, Door::Metrics, o.metricsListen, o.metricsPortFile, "metrics on http://", "/metrics")))
    return 1;
  if (state.console &&
      !(consoleListener = OpenBeside(state, tls, Door::Console, o.consoleListen, o.consolePortFile, "console on https://", "/")))
    return 1;
  if (!WritePortFile(o.portFile, port)) return Log("cannot write the port file " + o.portFile), 1;

  asio::steady_timer drainDeadline(io);
  auto stop = [&](int signal) {
    Log(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    main->Stop();
    if (metricsListener) metricsListener->Stop();
    if (consoleListener) consoleListener->Stop();
    guard.reset();
    drainDeadline.expires_after(std::chrono::seconds(o.drainSeconds));
    drainDeadline.async_wait([&](beast::error_code ec) {
      if (ec) return;
      Log("the drain time is over: closing what is left");
      io.stop();
    });
    state.BeginDrain([&] {
      asio::post(io, [&] {
        drainDeadline.cancel();
        io.stop();
      });
    });
  };
  {
    StopSignals signals([&](int signal) { asio::post(io, [&stop, signal] { stop(signal); }); });
    Log(std::string("listening on ") + (o.plainHttp ? "http" : "https") + "://" + o.host + ":" + std::to_string(port));
    main->Run();
    if (metricsListener) metricsListener->Run();
    if (consoleListener) consoleListener->Run();
    std::vector<std::thread> threads;
    for (int i = 1; i < IoThreads(o); ++i) threads.emplace_back([&] { io.run(); });
    io.run();
    for (auto& t : threads) t.join();
  }
  Log("stopped");
  return 0;
}

}  // namespace

void BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Threads started later inherit this mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Writing to a connection the client has closed then returns an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);
}

std::string CheckHttpOptions(const HttpOptions& o) {
  for (const std::string& cidr : o.trustedProxies)
    if (!Network::Parse(cidr)) return "--trusted-proxy needs an address or CIDR, not " + cidr;
  std::string host;
  int port = 0;
  if (!o.metricsListen.empty() && !SplitHostPort(o.metricsListen, host, port))
    return "--metrics-listen needs ADDR:PORT, not " + o.metricsListen;
  std::error_code ec;
  if (!o.webFolder.empty() && !std::filesystem::is_directory(o.webFolder, ec))
    return "--web needs the folder of a site, not " + o.webFolder;
  if (!o.consoleListen.empty() && !SplitHostPort(o.consoleListen, host, port))
    return "--console-listen needs ADDR:PORT, not " + o.consoleListen;
  if (!o.consoleListen.empty() && o.plainHttp) return "the console is served only over TLS: give --cert and --key";
  for (const std::string& origin : o.allowOrigins)
    if (origin != "*" && origin.rfind("http://", 0) != 0 && origin.rfind("https://", 0) != 0)
      return "--allow-origin needs an http(s) origin or *, not " + origin;
  return "";
}

int Serve(Service& service, Database& db, const HttpOptions& o, const MakeConsole& makeConsole) {
  RaiseDescriptorLimit();
  std::unique_ptr<asio::ssl::context> tls;
  if (!o.plainHttp && !(tls = MakeTls(o))) return 1;
  std::vector<Network> networks;
  for (const std::string& cidr : o.trustedProxies) networks.push_back(*Network::Parse(cidr));

  // Built in this order and let go in the opposite one, so that the pool's last answers are
  // posted before the event loop is destroyed and every connection is forgotten before the state.
  Metrics metrics;
  Router router(
      service, db, metrics,
      RouteOptions{o.bundlesFolder, o.allowOrigins, /*metricsOnMainListener=*/o.metricsListen.empty(), o.webFolder});
  auto io = std::make_unique<asio::io_context>(IoThreads(o));
  auto pool = std::make_unique<WorkPool>(o.threads, o.queueLimit, &metrics.queueDepth, &metrics.poolInUse);
  ServerState state(o, router, metrics, *pool, TrustedProxies(std::move(networks)), *io);
  if (!o.consoleListen.empty() && makeConsole) state.console = makeConsole(metrics);
  AccessLogBuffer accessLog;
  const int code = Run(state, tls.get());
  pool.reset();
  io.reset();
  return code;
}

}  // namespace service
