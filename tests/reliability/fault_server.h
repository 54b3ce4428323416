#pragma once
// FaultServer: a game service on 127.0.0.1 that misbehaves on demand. It speaks just enough
// HTTP/1.1 to read one request per connection and then, by its mode, answers well, answers 500,
// resets the connection, stalls, sends an endless body or sends garbage. It counts what it was
// sent, per form body, and which of those it answered well.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

// NotJson: a 200 whose body is not the service's answer; Trickle: a good answer a byte at a time,
// slower than anyone waits.
enum class Fault { None, Status500, Reset, Stall, HugeBody, Garbage, NotJson, Trickle };

class FaultServer {
 public:
  FaultServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // tells which. The socket listens before the thread starts, so a client may connect as soon as
    // the constructor returns.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~FaultServer() {
    // The order matters: the accepting thread must end before workers_ is walked, because it
    // appends to it, and the listener is closed only when nothing polls it.
    stop_ = true;
    thread_.join();
    for (auto& t : workers_) t.join();
    ::close(listener_);
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void SetFault(Fault f) { fault_ = f; }
  // The reply body of a good answer.
  void SetReply(std::string body) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(body);
  }

  // How often each form body arrived at all, and how often it was answered well.
  std::map<std::string, int> received() const {
    // The map is copied under the lock, so the caller can walk its copy while workers go on
    // counting.
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::map<std::string, int> delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      // Each connection has its own thread, so a stalled one does not hold up the next. Finished
      // workers stay in the list until the destructor joins them.
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Reads one request; false when the peer went away first.
  bool ReadRequest(int fd, std::string& body) {
    std::string data;
    char buffer[8192];
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    while (!stop_) {
      // Complete once the headers, the four bytes of the blank line and the announced body are in:
      // headers ending at 120 with a body of 7 need 131 bytes, and the body starts at 124.
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) {
        body = data.substr(headerEnd + 4, length);
        return true;
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
      // The whole text is searched each time, so a blank line split over two reads is still found.
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        const std::size_t at = Lower(data.substr(0, headerEnd)).find("content-length:");
        // 15 is the length of "content-length:", and lowering keeps the length, so the position
        // also fits data. Without that header the length stays 0 and the body is empty.
        if (at != std::string::npos) length = std::strtoul(data.c_str() + at + 15, nullptr, 10);
      }
    }
    // Reached when the server is stopping; the caller closes the connection without counting it.
    return false;
  }

  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stop_) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer an
      // error return instead of a SIGPIPE that would end the test process.
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
  }

  static std::string Answer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

  void Serve(int fd) {
    std::string body;
    if (!ReadRequest(fd, body)) {
      ::close(fd);
      return;
    }
    const Fault fault = fault_;
    std::string reply;
    {
      std::lock_guard lock(mutex_);
      ++received_[body];
      reply = reply_;
    }
    switch (fault) {
      case Fault::None:
        if (SendAll(fd, Answer(200, reply))) {
          std::lock_guard lock(mutex_);
          ++delivered_[body];
        }
        break;
      case Fault::Status500: SendAll(fd, Answer(500, R"({"status":false,"message":""})")); break;
      case Fault::Reset: {
        linger hard{1, 0};  // closing now sends a reset
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        break;
      }
      case Fault::Stall:
        while (!stop_) {
          pollfd p{fd, POLLIN, 0};
          char c;
          if (::poll(&p, 1, 20) > 0 && ::recv(fd, &c, 1, 0) <= 0) break;  // the client gave up
        }
        break;
      case Fault::HugeBody: {
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n"
                    "{\"status\":true,\"message\":\"");
        const std::string chunk(64 * 1024, 'x');
        while (SendAll(fd, chunk)) {
        }
        break;
      }
      case Fault::NotJson: SendAll(fd, Answer(200, "<html>busy</html>")); break;
      case Fault::Trickle: {
        const std::string answer = Answer(200, reply);
        for (char c : answer) {
          if (stop_ || !SendAll(fd, std::string(1, c))) break;
          pollfd p{fd, POLLIN, 0};
          if (::poll(&p, 1, 200) > 0) {
            char d;
            if (::recv(fd, &d, 1, MSG_PEEK) <= 0) break;  // the client gave up
          }
        }
        break;
      }
      case Fault::Garbage: {
        std::mt19937 random(7);
        std::string noise(4096, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        SendAll(fd, noise);
        break;
      }
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Fault> fault_{Fault::None};
  std::thread thread_;
  // Needs no lock: only the accepting thread appends, and the destructor reads it after joining
  // that thread.
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  std::string reply_ = R"({"status":true,"message":""})";
  std::map<std::string, int> received_;
  std::map<std::string, int> delivered_;
};

}  // namespace reliability
