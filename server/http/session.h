#pragma once
// One client connection, plain or TLS: reads requests under deadlines (the head, the body, the
// idle time between keep-alive requests), hands each to the worker pool, writes its answer.
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "server/http/log.h"
#include "server/http/server_state.h"

namespace service {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <typename Stream>
class Session : public Connectable, public std::enable_shared_from_this<Session<Stream>> {
 public:
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

  // peer: the TCP peer's address, already admitted by state.
  template <typename... StreamArgs>
  Session(ServerState& state, std::string peer, bool metricsListener, StreamArgs&&... args)
      : state_(state),
        peer_(std::move(peer)),
        metricsListener_(metricsListener),
        stream_(std::forward<StreamArgs>(args)...),
        timer_(stream_.get_executor()) {}
  ~Session() override { Release(); }

  void Start() {
    state_.Track(this, this->weak_from_this());
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
  }

  void Drain() override {
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      if (self->idle_) self->Close();
    });
  }

 private:
  using Clock = std::chrono::steady_clock;
  using Parser = http::request_parser<http::string_body>;

  void Begin() {
    if constexpr (kTls) {
      Arm(state_.options.headSeconds);
      stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        self->Disarm();
        if (ec) return self->Close();
        self->WaitForRequest(true);
      });
    } else {
      WaitForRequest(true);
    }
  }

  // Waits for the first byte of the next request; a keep-alive connection idle too long closes.
  void WaitForRequest(bool first) {
    if (state_.draining() && !first) return Close();
    parser_.emplace();
    parser_->body_limit(state_.options.bodyLimit);
    parser_->header_limit(16 * 1024);
    if (buffer_.size() > 0) return ReadHead();
    idle_ = true;
    Arm(first ? state_.options.headSeconds : state_.options.keepAliveSeconds);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->idle_ = false;
                              self->Disarm();
                              if (ec) return self->Close();
                              self->buffer_.commit(n);
                              self->ReadHead();
                            });
  }

  void ReadHead() {
    Arm(state_.options.headSeconds);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnHead(ec); });
  }

  void OnHead(beast::error_code ec) {
    const bool late = timedOut_;
    Disarm();
    if (late) return Refuse(408, "head_timeout", "the request head took too long");
    if (ec == http::error::header_limit) return Refuse(431, "bad_request", "the request head is too large");
    if (ec == http::error::body_limit) return Refuse(413, "body_too_large", "a body over the limit");
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == asio::ssl::error::stream_truncated)
      return Close();
    if (ec) return Refuse(400, "bad_request", "a malformed request: " + ec.message());
    const auto& head = parser_->get();
    if (auto length = parser_->content_length(); length && *length > state_.options.bodyLimit)
      return Refuse(413, "body_too_large", "a body over the limit");
    if (beast::iequals(head[http::field::expect], "100-continue") && !parser_->is_done()) {
      asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                        [self = this->shared_from_this()](beast::error_code e, std::size_t) {
                          if (e) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    if (parser_->is_done()) return Dispatch();
    Arm(state_.options.bodySeconds);
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      const bool late = self->timedOut_;
      self->Disarm();
      if (late) return self->Refuse(408, "body_timeout", "the request body took too long");
      if (ec == http::error::body_limit) return self->Refuse(413, "body_too_large", "a body over the limit");
      if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset)
        return self->Close();
      if (ec) return self->Refuse(400, "bad_request", "a malformed request: " + ec.message());
      self->Dispatch();
    });
  }

  HttpRequest Request() const {
    const auto& m = parser_->get();
    HttpRequest r;
    r.method = std::string(m.method_string());
    r.target = std::string(m.target());
    r.client =
        state_.proxies.ClientAddress(peer_, std::string(m[http::field::forwarded]), std::string(m["X-Forwarded-For"]));
    r.contentType = std::string(m[http::field::content_type]);
    r.origin = std::string(m[http::field::origin]);
    r.acceptEncoding = std::string(m[http::field::accept_encoding]);
    r.ifNoneMatch = std::string(m[http::field::if_none_match]);
    r.metricsListener = metricsListener_;
    return r;
  }

  void Dispatch() {
    keepAlive_ = parser_->get().keep_alive();
    HttpRequest request = Request();
    request.body = std::move(parser_->get().body());
    started_ = Clock::now();
    method_ = request.method;
    client_ = request.client;
    if (Router::AnswersAtOnce(request)) return Write(state_.router.Handle(request));
    auto self = this->shared_from_this();
    auto job = [self, request = std::move(request)]() mutable {
      HttpReply reply = self->state_.router.Handle(request);
      asio::post(self->stream_.get_executor(),
                 [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
    };
    if (!state_.pool.TrySubmit(std::move(job))) {
      state_.metrics.Refusal("queue_full");
      Write(state_.router.Refusal(Request(), 503, "the work queue is full"));
    }
  }

  // A refusal of the transport's own (408, 413, 431, 400): answered, then the connection closes.
  void Refuse(int status, const char* reason, const std::string& why) {
    state_.metrics.Refusal(reason);
    keepAlive_ = false;
    started_ = Clock::now();
    HttpRequest request;
    if (parser_ && !parser_->get().target().empty())  // the head was read
      request = Request();
    else
      request.client = peer_;
    method_ = request.method.empty() ? "-" : request.method;
    client_ = request.client;
    Write(state_.router.Refusal(request, status, why));
  }

  void Write(HttpReply reply) {
    const bool keep = keepAlive_ && !state_.draining();
    keepAlive_ = keep;
    if (!reply.file.empty()) {
      http::response<http::file_body> res;
      beast::error_code ec;
      res.body().open(reply.file.c_str(), beast::file_mode::scan, ec);
      if (!ec) {
        auto message = Fill(std::move(res), reply, keep);
        return Send(std::move(message), std::move(reply));
      }
      HttpRequest request;
      request.method = method_;
      request.client = client_;
      reply = state_.router.Refusal(request, 500, "cannot read " + reply.file);
    }
    http::response<http::string_body> res;
    res.body() = std::move(reply.body);
    auto message = Fill(std::move(res), reply, keep);
    Send(std::move(message), std::move(reply));
  }

  template <typename Body>
  static http::response<Body> Fill(http::response<Body> res, const HttpReply& reply, bool keep) {
    res.version(11);
    res.result(static_cast<unsigned>(reply.status));
    if (!reply.contentType.empty()) res.set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) res.insert(name, value);
    res.keep_alive(keep);
    res.prepare_payload();
    return res;
  }

  template <typename Body>
  void Send(http::response<Body> res, HttpReply reply) {
    auto message = std::make_shared<http::response<Body>>(std::move(res));
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(state_.options.bodySeconds));
    http::async_write(
        stream_, *message,
        [self = this->shared_from_this(), message, reply = std::move(reply)](beast::error_code ec, std::size_t bytes) {
          beast::get_lowest_layer(self->stream_).expires_never();
          self->Done(reply, bytes);
          if (ec) return self->Close();
          if (!self->keepAlive_) return self->Shutdown();
          self->WaitForRequest(false);
        });
  }

  void Done(const HttpReply& reply, std::size_t bytes) {
    const auto took = Clock::now() - started_;
    state_.metrics.Request(reply.endpoint, reply.status, took);
    LogAccess({client_, method_, reply.endpoint, reply.status, bytes, took, reply.device});
  }

  void Shutdown() {
    Release();  // counted out before the client can see the end of the connection
    if constexpr (kTls) {
      beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Close(); });
    } else {
      beast::error_code ec;
      beast::get_lowest_layer(stream_).socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
      Close();
    }
  }

  void Close() {
    Release();
    Disarm();
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().close(ec);
  }

  // This connection no longer counts among the open ones.
  void Release() {
    if (released_) return;
    released_ = true;
    state_.Forget(this, peer_);
  }

  // A deadline for the read under way: when it passes, the read is cancelled and timedOut_ set.
  void Arm(int seconds) {
    timedOut_ = false;
    timer_.expires_after(std::chrono::seconds(seconds));
    timer_.async_wait([self = this->shared_from_this(), generation = ++generation_](beast::error_code ec) {
      if (ec || generation != self->generation_) return;
      self->timedOut_ = true;
      beast::error_code ignored;
      beast::get_lowest_layer(self->stream_).socket().cancel(ignored);
    });
  }
  void Disarm() {
    ++generation_;
    timer_.cancel();
  }

  static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

  ServerState& state_;
  const std::string peer_;
  const bool metricsListener_;
  Stream stream_;
  asio::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  unsigned generation_ = 0;
  bool timedOut_ = false;
  bool idle_ = false;
  bool keepAlive_ = true;
  bool released_ = false;
  Clock::time_point started_;
  std::string method_, client_;
};

}  // namespace service
