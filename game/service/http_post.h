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

#include "game/service/online_failure.h"
#include "game/service/pair.h"
#include "game/service/requests.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/routine.h"
#include "sdk/engine/json.h"

namespace lumvero {

// Form fields in order; nullopt is an absent list (an empty form).
using DataList = std::optional<std::vector<Pair>>;
// A reply as its handler is given it: the text and, for a large one parsed on a worker, that
// parse. A handler that only needs the text may take a `const std::string&`.
class ServiceReply {
 public:
  ServiceReply(const std::string& text) : text_(text) {}  // NOLINT: a reply of text alone
  ServiceReply(const std::string& text, std::optional<engine::Json> document)
      : text_(text), document_(std::move(document)), parsed_(true), preparsed_(true) {}
  const std::string& text() const { return text_; }
  operator const std::string&() const { return text_; }
  // The parsed text (the worker's parse when there was one); null when it is not JSON.
  const engine::Json* Document() const;
  template <class R>
  std::optional<R> Record() const {
    return engine::ReadRecord<R>(Document());
  }
  // Whether the document came with the reply rather than from a parse here.
  bool preparsed() const { return preparsed_; }

 private:
  const std::string& text_;
  mutable std::optional<engine::Json> document_;
  mutable bool parsed_ = false;
  bool preparsed_ = false;
};
using ReplyAction = std::function<void(const ServiceReply&)>;
using FinishAction = std::function<void(bool)>;
// Hears the HTTP status a post was answered with, 0 when there was no answer.
using AnswerAction = std::function<void(long)>;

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
    // answered hears, when the post ends, the HTTP status of the service's answer (0: none).
    // A request with `failed` is interactive: the player waits on it, so it is given up after
    // online::InteractiveTimeoutSeconds(), and failed hears how it went wrong.
    Request(std::string url, DataList data, ReplyAction action, AnswerAction answered = nullptr,
            FailAction failed = nullptr)
        : url_(std::move(url)),
          data_(std::move(data)),
          action_(std::move(action)),
          answered_(std::move(answered)),
          failed_(std::move(failed)) {}
    const std::string& Url() const { return url_; }
    const DataList& Data() const { return data_; }
    const ReplyAction& Action() const { return action_; }
    const AnswerAction& Answered() const { return answered_; }
    const FailAction& Failed() const { return failed_; }

   private:
    std::string url_;
    DataList data_;
    ReplyAction action_;
    AnswerAction answered_;
    FailAction failed_;
  };

  // Never stored, posted even when the device reports no network.
  static constexpr const char* kNotImportant = "notImportant";

  bool finished = true;          // nothing started by Send is in flight
  std::queue<Request> requests;  // waiting for the current upload to end

  // Posts now, waits in line, or (offline, any key but "notImportant") stores the request in
  // place of an earlier one with the same key; a stored request drops its action.
  // With `failed`, the request is interactive (see Request).
  void Send(const std::string& url, DataList dataList, ReplyAction action, const std::string& requestKey,
            FailAction failed = nullptr);
  // Posts at once outside the queue, never stores, and reports success to onFinished.
  void Send(const std::string& url, DataList dataList, ReplyAction action, FinishAction onFinished);
  HttpPost& EnqueueRequest(Request request);
  // Drains the waiting queue in a chain of its own, beside the one Send keeps.
  void SendAll();
  // Ends an upload of the Send chain: posts the next waiting request, or goes idle.
  void OnFinish(bool status);
  // Posts the form and, on success, hands the reply text to action; onFinished hears either way.
  engine::Routine Upload(std::string url, DataList dataList, ReplyAction action, FinishAction onFinished);
  // Sends a stored request again in the Send chain, never storing it anew; onAnswered hears the
  // HTTP status it was answered with (0: none). False (nothing sent) when offline.
  bool Resend(const std::string& url, DataList dataList, ReplyAction action, AnswerAction onAnswered);

  // Requests that change state on the service go through here. The entry (made by
  // Requests::Request::Kept, so it carries its request id) is written to the stored list at once,
  // in the caller's commit when inside a PlayerPrefs::Transaction; it is posted in the Send chain
  // unless it is stored for want of network (any key but "notImportant", which then also takes
  // the place of a stored entry with its key), and it stays stored until Delivered says so.
  void Keep(const Requests::Request& entry, ReplyAction action, FailAction failed = nullptr);
  // What ends a kept entry's stay in the store once it is posted: an answer below 500 for a
  // request; for a claim only a refusal (4xx), since its settling forgets it (claims.h). A 5xx
  // or no answer keeps it for the next start.
  static AnswerAction Delivered(const Requests::Request& entry);

 private:
  void Store(const std::string& url, const DataList& dataList, const std::string& requestKey);
  void Post(Request request);
  engine::Routine Transfer(Request request, FinishAction onFinished);
};

}  // namespace lumvero
