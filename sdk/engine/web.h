#pragma once
// Web requests: form POST (URL-encoded) and GET, driven once per frame from the engine's loop
// (libcurl's multi interface on the desktop, the browser's fetch in the browser). A completion
// arrives on the main thread in a later frame.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/engine/core/routine.h"

namespace engine {

struct WebSettings {
  long connectTimeoutSeconds = 10;
  long timeoutSeconds = 60;
  std::size_t maxBodyBytes = 4 * 1024 * 1024;  // a larger reply is a failed request
  bool verifyTls = true;
  std::string caFile;  // a PEM file of certificates trusted in addition to the system's
};

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };

  static std::unique_ptr<WebRequest> Post(const std::string& url,
                                          const std::vector<std::pair<std::string, std::string>>& form);
  static std::unique_ptr<WebRequest> Get(const std::string& url);
  ~WebRequest();

  // Starts the transfer; a request goes out once.
  void SendWebRequest();
  // Awaitable in a routine: resumes once the request has completed. The request must outlive the wait.
  WaitUntil Wait() const;

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  // Set when the transfer failed: "" on success.
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return body_; }
  const std::string& url() const { return url_; }
  const std::string& postBody() const { return postBody_; }
  bool isPost() const { return post_; }
  // Progress of the reply: bytes received so far, and the whole size when the reply told it (-1).
  std::size_t downloadedBytes() const { return body_.size() > received_ ? body_.size() : received_; }
  long long expectedBytes() const { return expectedBytes_; }

  // Settings for new requests (tests shorten the time-outs).
  static WebSettings& settings();
  // Percent-encodes one form value.
  static std::string Escape(const std::string& value);
  // Number of requests in flight.
  static int activeCount();

  struct Impl;

 private:
  WebRequest() = default;
  friend struct Impl;
  std::string url_, postBody_, body_, error_;
  bool post_ = false;
  bool sent_ = false;
  bool tooLarge_ = false;  // the reply outgrew settings_.maxBodyBytes
  long responseCode_ = 0;
  long long expectedBytes_ = -1;
  std::size_t received_ = 0;
  Result result_ = Result::InProgress;
  void* transfer_ = nullptr;  // the transport's handle while the transfer runs
  WebSettings settings_;
};

}  // namespace engine
