#pragma once
// HttpPost: the request queue every exchange with the game service goes through. Requests of
// Send are posted one at a time in call order; those made while the device is offline are
// stored under their key until the service client starts again.
#include <cstddef>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "game/service/pair.h"
#include "sdk/engine/game_object.h"
#include "sdk/engine/routine.h"

namespace lumvero {

// Form fields in order; nullopt is an absent list (an empty form).
using DataList = std::optional<std::vector<Pair>>;
using ReplyAction = std::function<void(const std::string&)>;
using FinishAction = std::function<void(bool)>;

class HttpPost : public engine::Component {
 public:
  // Bounds on the shape of a reply that a handler is given, so that reading it fits in a frame
  // even at the size cap of the web requests.
  static constexpr int kMaxReplyDepth = 32;
  static constexpr int kMaxReplyValues = 20000;
  // Replies larger than this are judged and parsed on a worker.
  static constexpr std::size_t kForegroundReplyBytes = 64 * 1024;
  // Whether a reply keeps within those bounds, judged by a scan that builds nothing (text that
  // is not JSON passes: its handler ignores it).
  static bool IsReadableReply(std::string_view text);

  // A request waiting in memory; it never changes.
  class Request {
   public:
    // answered hears, when the post ends, whether the service gave an HTTP answer (any status).
    Request(std::string url, DataList data, ReplyAction action, FinishAction answered = nullptr)
        : url_(std::move(url)), data_(std::move(data)), action_(std::move(action)), answered_(std::move(answered)) {}
    const std::string& Url() const { return url_; }
    const DataList& Data() const { return data_; }
    const ReplyAction& Action() const { return action_; }
    const FinishAction& Answered() const { return answered_; }

   private:
    std::string url_;
    DataList data_;
    ReplyAction action_;
    FinishAction answered_;
  };

  // Never stored, posted even when the device reports no network.
  static constexpr const char* kNotImportant = "notImportant";

  bool finished = true;          // nothing started by Send is in flight
  std::queue<Request> requests;  // waiting for the current upload to end

  // Posts now, waits in line, or (offline, any key but "notImportant") stores the request in
  // place of an earlier one with the same key; a stored request drops its action.
  void Send(const std::string& url, DataList dataList, ReplyAction action, const std::string& requestKey);
  // Posts at once outside the queue, never stores, and reports success to onFinished.
  void Send(const std::string& url, DataList dataList, ReplyAction action, FinishAction onFinished);
  HttpPost& EnqueueRequest(Request request);
  // Drains the waiting queue in a chain of its own, beside the one Send keeps.
  void SendAll();
  // Ends an upload of the Send chain: posts the next waiting request, or goes idle.
  void OnFinish(bool status);
  // Posts the form and, on success, hands the reply text to action; onFinished hears either way.
  engine::Routine Upload(std::string url, DataList dataList, ReplyAction action, FinishAction onFinished);
  // Sends a stored request again in the Send chain, never storing it anew; onAnswered hears
  // whether the service answered it with any HTTP status. False (nothing sent) when offline.
  bool Resend(const std::string& url, DataList dataList, FinishAction onAnswered);

 private:
  void Store(const std::string& url, const DataList& dataList, const std::string& requestKey);
  void Post(Request request);
  engine::Routine Transfer(Request request, FinishAction onFinished);
};

}  // namespace lumvero
