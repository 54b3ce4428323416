// The request queue against a scripted service on 127.0.0.1.
#include "game/service/http_post.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/service/base_response.h"
#include "game/service/requests.h"
#include "sdk/engine/json.h"
#include "tests/game/service/service_fixture.h"

namespace {

using lumvero::DataList;
using lumvero::HttpPost;
using lumvero::Pair;
using service_testing::RefusingPort;
using service_testing::Reply;
using service_testing::ServiceFixture;

// Boots the service scene and records replies in the order their actions run. Comparing that order
// with server.endpoints(), the order of arrival, is how the tests tell posting order from
// completion order.
class HttpPostTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    BootService();
    // One frame lets the client start, so the store already holds "{}" when a test begins.
    Step(1);
  }
  // An action that notes its name and the reply it got.
  lumvero::ReplyAction Note(const std::string& name) {
    // Captures the name by value, since the action runs frames after the call; replies belongs to
    // the fixture and outlives it.
    return [this, name](const std::string& reply) { replies.emplace_back(name, reply); };
  }
  std::vector<std::string> Noted() const {
    std::vector<std::string> out;
    for (auto& r : replies) out.push_back(r.first);
    return out;
  }
  std::vector<std::pair<std::string, std::string>> replies;
};

TEST_F(HttpPostTest, SendPostsOneAtATimeInCallOrder) {
  // The held reply keeps A in flight until Release, which gives B and C time to go out early if
  // the queue would let them.
  server.Script("A", {200, "a", true});
  post().Send(server.Url("A"), std::vector<Pair>{{"n", "1"}}, Note("A"), "k");
  post().Send(server.Url("B"), std::vector<Pair>{{"n", "2"}}, Note("B"), "k");
  post().Send(server.Url("C"), std::vector<Pair>{{"n", "3"}}, Note("C"), "k");
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1; }));
  // Extra time for a wrongly started second post to arrive before the endpoints are read.
  Settle();
  EXPECT_EQ(server.endpoints(), std::vector<std::string>{"A"});
  EXPECT_FALSE(post().finished);
  // The request in flight has already left the queue, so only B and C are counted.
  EXPECT_EQ(post().requests.size(), 2u);

  server.Release();
  ASSERT_TRUE(StepUntil([&] { return replies.size() == 3; }));
  EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Noted(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(replies[0].second, "a");
  // Proves that the uploads never overlapped, which the order of arrival alone would not show.
  EXPECT_EQ(server.maxInFlight(), 1);
  EXPECT_TRUE(post().finished);
  EXPECT_EQ(Stored(), "{}");  // as the client's start left it
}

// The ways the first exchange can go wrong: four where no reply reaches its action, and one where
// the action itself throws.
struct FailureCase {
  const char* name;
  enum Kind { HttpError, Refused, TimeOut, OverCap, HandlerThrows } kind;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class QueueFailureTest : public HttpPostTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed exchange calls no action and stores nothing; the next waiting request goes all the same.
TEST_P(QueueFailureTest, FailureMovesTheQueueOn) {
  std::string firstUrl = server.Url("first");
  switch (GetParam().kind) {
    // The body looks like a success, so the status alone has to keep it from the action.
    case FailureCase::HttpError: server.Script("first", {500, R"({"status":true,"message":"x"})"}); break;
    case FailureCase::Refused: firstUrl = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/first"; break;
    case FailureCase::TimeOut:
      // The held reply is never released, so the one-second limit is what ends this request.
      engine::WebRequest::settings().timeoutSeconds = 1;
      server.Script("first", {200, "late", true});
      break;
    case FailureCase::OverCap:
      // The 4096-byte body is four times the limit set here.
      engine::WebRequest::settings().maxBodyBytes = 1024;
      server.Script("first", {200, std::string(4096, 'x')});
      break;
    // Nothing is scripted for "first", so the server's ordinary answer reaches the action, which
    // then throws.
    case FailureCase::HandlerThrows: break;
  }
  const bool throws = GetParam().kind == FailureCase::HandlerThrows;
  post().Send(firstUrl, std::nullopt, [&](const std::string&) {
    // Noted before the throw, so the test can tell that the action was reached.
    replies.emplace_back("first", "");
    if (throws) throw std::runtime_error("unexpected reply");
  }, "k");
  // The queue passes on a body that is not JSON unchanged; judging its content is left to the
  // action.
  server.Script("second", {200, "not JSON <at all>"});
  post().Send(server.Url("second"), std::nullopt, Note("second"), "k");

  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  // Only the throwing action leaves a note for "first"; in the other cases "second" stands alone.
  EXPECT_EQ(Noted(), throws ? (std::vector<std::string>{"first", "second"}) : std::vector<std::string>{"second"});
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies.back().second, "not JSON <at all>");
  EXPECT_EQ(Stored(), "{}");  // as the client's start left it
  if (throws) {
    // The exception is caught and its text logged as a warning, so it neither escapes the frame
    // nor stops the queue.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "unexpected reply"));
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, QueueFailureTest,
                         ::testing::Values(FailureCase{"Http500", FailureCase::HttpError},
                                           FailureCase{"ConnectionRefused", FailureCase::Refused},
                                           FailureCase{"SlowerThanTimeOut", FailureCase::TimeOut},
                                           FailureCase{"BodyOverCap", FailureCase::OverCap},
                                           FailureCase{"HandlerThrows", FailureCase::HandlerThrows}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list of sends in call order and the records expected in the store afterwards, in stored order.
struct StoreCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> sends;   // key, endpoint
  std::vector<std::pair<std::string, std::string>> stored;  // key, endpoint
  friend void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }
};

class OfflineStoreTest : public HttpPostTest, public ::testing::WithParamInterface<StoreCase> {};

// Offline, a request is stored under its key, a newer one replacing an older one in its place.
TEST_P(OfflineStoreTest, StoresByKeyReplacingInPlace) {
  SetOnline(false);
  bool called = false;
  for (auto& [key, endpoint] : GetParam().sends)
    post().Send(server.Url(endpoint), std::vector<Pair>{{"e", endpoint}}, [&](const std::string&) { called = true; },
                key);
  // Read back through the same record type the client uses, with "{}" as the text to fall back on.
  auto stored = lumvero::Requests::Load("{}").requests;
  ASSERT_EQ(stored.size(), GetParam().stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].key, GetParam().stored[i].first);
    EXPECT_EQ(stored[i].url, server.Url(GetParam().stored[i].second));
    // The form data has to be replaced along with the address, or a newer request would carry the
    // older one's fields.
    EXPECT_EQ(stored[i].data, (std::vector<Pair>{{"e", GetParam().stored[i].second}}));
  }
  // Storing starts no upload, so the queue still counts as finished and the server sees nothing.
  EXPECT_TRUE(post().finished);
  Settle();
  EXPECT_EQ(server.count(), 0u);
  EXPECT_FALSE(called);
}

// Replacing keeps the position: a, b, a gives a with u3 first and b second, not b and then a. An
// empty key is matched like any other, and keys differing only in letter case stay separate.
INSTANTIATE_TEST_SUITE_P(
    Keys, OfflineStoreTest,
    ::testing::Values(StoreCase{"SameKeyTwice", {{"level_3", "u1"}, {"level_3", "u2"}}, {{"level_3", "u2"}}},
                      StoreCase{"NewerTakesThePlaceOfTheOlder",
                                {{"a", "u1"}, {"b", "u2"}, {"a", "u3"}},
                                {{"a", "u3"}, {"b", "u2"}}},
                      StoreCase{"EmptyKeyIsAKeyToo", {{"", "u1"}, {"x", "u2"}, {"", "u3"}}, {{"", "u3"}, {"x", "u2"}}},
                      StoreCase{"KeysAreCaseSensitive",
                                {{"NotImportant", "u1"}, {"notimportant", "u2"}},
                                {{"NotImportant", "u1"}, {"notimportant", "u2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpPostTest, StoredTextIsTheRecordInWireOrder) {
  SetOnline(false);
  // Repeated field names are kept as two entries in order, and a null action is accepted because a
  // stored request calls none.
  post().Send("http://h/p/A", std::vector<Pair>{{"level", "3"}, {"level", "4"}}, nullptr, "level_3");
  post().Send("http://h/p/B", std::nullopt, nullptr, "b");
  // An absent data list is stored as an empty array, so the "data" field is present in both
  // records.
  EXPECT_EQ(Stored(), R"({"requests":[{"key":"level_3","url":"http://h/p/A","data":[{"first":"level","second":"3"},)"
                      R"({"first":"level","second":"4"}]},{"key":"b","url":"http://h/p/B","data":[]}]})");
}

// "notImportant" is posted even offline, where it fails and is dropped; it is never stored.
TEST_F(HttpPostTest, NotImportantOfflineIsPostedAndDropped) {
  SetOnline(false);
  post().Send(server.Url("Register"), std::vector<Pair>{{"unique_id", "d"}}, Note("Register"), "notImportant");
  // Being offline does not stop the chain from starting: the first request is taken at once and
  // the second waits, which leaves one in the queue.
  EXPECT_FALSE(post().finished);
  post().Send(server.Url("Synchronize"), std::nullopt, Note("Synchronize"), "notImportant");
  EXPECT_EQ(post().requests.size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(Stored(), "{}");  // as the client's start left it
}

TEST_F(HttpPostTest, AbsentDataListPostsAnEmptyForm) {
  post().Send(server.Url("GetBundleList"), std::nullopt, Note("list"), "notImportant");
  ASSERT_TRUE(StepUntil([&] { return replies.size() == 1; }));
  ASSERT_EQ(server.count(), 1u);
  // An absent list still makes a post, with an empty body.
  EXPECT_EQ(server.received()[0].body, "");
}

// Field names and values are URL-encoded; Persian text and the form's own characters arrive intact.
TEST_F(HttpPostTest, FieldsArriveByteForByte) {
  // Covers the form's separators, the plus sign and percent, which would change meaning if sent
  // raw, as well as a non-ASCII name and an empty value.
  const std::vector<Pair> fields = {{"message", "سلام دنیا، گزارش ۱۲۳"},
                                    {"tricky", "a&b=c+d %20 ?#/\\\"'"},
                                    {"پیام", "ژ"},
                                    {"empty", ""},
                                    {"level", "5"}};
  post().Send(server.Url("SendReport"), fields, Note("report"), "report");
  ASSERT_TRUE(StepUntil([&] { return replies.size() == 1; }));
  ASSERT_EQ(server.count(), 1u);
  const auto got = server.received()[0];
  ASSERT_EQ(got.fields.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(got.fields[i].first, fields[i].first);
    EXPECT_EQ(got.fields[i].second, fields[i].second);
  }
  // The loop variable is unsigned because, where char is signed, a raw byte of 0x80 or more would
  // be negative and pass the check.
  for (unsigned char c : got.body) EXPECT_LT(c, 0x80) << "raw byte in the form body";
}

// The direct form posts at once beside the queue, never stores and reports success.
TEST_F(HttpPostTest, DirectSendGoesBesideTheQueue) {
  // Held to keep the queue busy, so that the direct posts have something to overtake.
  server.Script("queued", {200, "q", true});
  post().Send(server.Url("queued"), std::nullopt, Note("queued"), "k");
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1; }));

  std::vector<bool> finished;
  // This overload takes a callback in place of a key; it is told true or false at the end, while
  // the reply action runs only on success.
  post().Send(server.Url("direct"), std::nullopt, Note("direct"), [&](bool ok) { finished.push_back(ok); });
  post().Send("http://127.0.0.1:" + std::to_string(RefusingPort()) + "/x", std::nullopt, Note("refused"),
              [&](bool ok) { finished.push_back(ok); });
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 2; }));
  // Changed only after the first two are done, so the last entry in finished has to belong to the
  // offline request.
  SetOnline(false);
  post().Send(server.Url("offline"), std::nullopt, Note("offline"), [&](bool ok) { finished.push_back(ok); });
  ASSERT_TRUE(StepUntil([&] { return finished.size() == 3; }));
  SetOnline(true);
  EXPECT_EQ(Noted(), std::vector<std::string>{"direct"});
  EXPECT_EQ(finished.back(), false);
  // The first two may finish in either order, so the results are sorted: one success and two
  // failures.
  std::sort(finished.begin(), finished.end());
  EXPECT_EQ(finished, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(post().finished);
  EXPECT_EQ(Stored(), "{}");  // as the client's start left it
  // The refused request went to another port and the offline one never arrived, so the server saw
  // just these two.
  EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"queued", "direct"}));

  server.Release();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(Noted(), (std::vector<std::string>{"direct", "queued"}));
}

// SendAll starts a second chain: the head of the waiting queue goes out while Send's upload is
// still in flight, and both chains take from the same queue until it is empty.
TEST_F(HttpPostTest, SendAllOvertakesTheUploadInFlight) {
  server.Script("A", {200, "a", true});
  post().Send(server.Url("A"), std::nullopt, Note("A"), "k");
  post().Send(server.Url("B"), std::nullopt, Note("B"), "k");
  post().Send(server.Url("C"), std::nullopt, Note("C"), "k");
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1; }));

  // Only adds L to the queue and returns the component itself, which is what allows
  // EnqueueRequest(...).SendAll() to be chained.
  HttpPost& chained = post().EnqueueRequest(HttpPost::Request(server.Url("L"), std::nullopt, Note("L")));
  EXPECT_EQ(&chained, &post());
  chained.SendAll();
  ASSERT_TRUE(StepUntil([&] { return replies.size() == 3; }));
  // The new chain empties the queue from its head, so B and C go before L even though L was queued
  // just before SendAll.
  EXPECT_EQ(Noted(), (std::vector<std::string>{"B", "C", "L"}));
  // The first chain still waits for A, so the component is not finished although the queue is
  // empty.
  EXPECT_FALSE(post().finished);

  server.Release();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"A", "B", "C", "L"}));
  // A was posted first but answered last, so it comes last here while it leads the endpoints.
  EXPECT_EQ(Noted(), (std::vector<std::string>{"B", "C", "L", "A"}));
  // One upload for each chain: A held by the first, and B, C and L in turn on the second.
  EXPECT_EQ(server.maxInFlight(), 2);
}

// The queue ends with its component: the upload in flight reports to no one and the waiting
// requests are never posted.
TEST_F(HttpPostTest, DestroyedQueueDropsItsRequests) {
  server.Script("A", {200, "a", true});
  post().Send(server.Url("A"), std::nullopt, Note("A"), "k");
  post().Send(server.Url("B"), std::nullopt, Note("B"), "k");
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1; }));
  // Destroying the object takes the component with it; the frame that follows lets the removal
  // happen before the server answers.
  engine::Destroy(Find("Service"));
  Step(1);
  server.Release();
  // The web request itself lives on past its component, so the test waits for it to end before
  // checking that no action ran.
  ASSERT_TRUE(StepUntil([&] { return engine::WebRequest::activeCount() == 0; }));
  Settle();
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(server.endpoints(), std::vector<std::string>{"A"});
}

TEST(PairTest, TextFormQuotesNameAndValueWithoutEscaping) {
  EXPECT_EQ(Pair("level", "5").ToString(), R"("level":"5")");
  // The inner quote is written as it is, so this form is not valid JSON for such names.
  EXPECT_EQ(Pair("a\"b", "").ToString(), R"("a"b":"")");
  EXPECT_EQ(Pair().ToString(), R"("":"")");
}

}  // namespace

namespace {
// Nested(3) gives "[[[]]]".
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// Values(3) gives "[1,1,1]"; the comma goes before every value but the first.
std::string Values(int count) {
  std::string list = "[";
  for (int i = 0; i < count; ++i) list += i ? ",1" : "1";
  return list + "]";
}
// A reply text and whether its shape is within the bounds.
struct ShapeCase {
  const char* name;
  std::string text;
  bool readable;
};
}  // namespace

TEST(ReplyShapeTest, NestingAndValuesAreBoundedAndStringsDoNotCount) {
  const int depth = HttpPost::kMaxReplyDepth;
  const int values = HttpPost::kMaxReplyValues;
  const ShapeCase cases[] = {
      {"a plain reply", R"({"status":true,"message":"x"})", true},
      {"nesting at the bound", Nested(depth), true},
      {"nesting past the bound", Nested(depth + 1), false},
      {"nesting past the bound after closed ones", Nested(depth) + "," + Nested(depth + 1), false},
      {"values at the bound", Values(values - 1), true},
      {"values past the bound", Values(values + 1), false},
      {"brackets inside a string", "{\"m\":\"" + Nested(depth + 5) + std::string(values + 5, ',') + "\"}", true},
      {"an escaped quote keeps the string open", "{\"m\":\"\\\"" + Nested(depth + 1) + "\"}", true},
      {"an escaped backslash ends it", "{\"m\":\"\\\\\"," + Nested(depth + 1) + "}", false},
      {"an unterminated string", "{\"m\":\"[[[", true},
      {"not JSON at all", "<html>" + std::string(100, ']') + "</html>", true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HttpPost::IsReadableReply(c.text), c.readable);
  }
}

// A reply past the foreground size is judged and parsed on a worker; the handler reads it all
// the same, and one past the shape bounds never reaches it.
TEST_F(HttpPostTest, LargeRepliesReachTheHandlerParsedOffTheFrame) {
  // Four times the foreground size, so the reply is sure to take the worker's path.
  const std::string message(HttpPost::kForegroundReplyBytes * 4, 'x');
  const std::string big = R"({"status":true,"message":")" + message + "\"}";
  server.Script("big", {200, big});
  server.Script("deep", {200, "{\"a\":" + Nested(100000) + "}"});
  std::string read;
  post().Send(server.Url("big"), std::nullopt, [&](const std::string& reply) {
    replies.emplace_back("big", "");
    // ReadRecord may yield nothing, so the result is tested before its message is copied out.
    if (auto r = engine::ReadRecord<lumvero::BaseResponse>(reply)) read = r->message;
  }, "k");
  post().Send(server.Url("deep"), std::nullopt, Note("deep"), "k");
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  // "deep" is refused before its action, and the queue still becomes idle; the log gives the
  // reason.
  EXPECT_EQ(Noted(), std::vector<std::string>{"big"});
  EXPECT_EQ(read, message);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "nested too deeply"));
}

struct ReplySizeCase {
  const char* name;
  std::size_t messageBytes;
  bool preparsed;  // the handler is given the worker's document
  friend void PrintTo(const ReplySizeCase& c, std::ostream* os) { *os << c.name; }
};

class ReplySizeTest : public HttpPostTest, public ::testing::WithParamInterface<ReplySizeCase> {};

// Below the foreground size the handler parses the text itself; above it the worker's document
// comes with the reply, and the handler reads the same record either way.
TEST_P(ReplySizeTest, TheHandlerIsGivenItsReplyAndItsDocument) {
  const std::string message(GetParam().messageBytes, 'm');
  const std::string body = R"({"status":true,"message":")" + message + "\"}";
  server.Script("sized", {200, body});
  std::optional<bool> preparsed;
  std::string read, text;
  post().Send(
      server.Url("sized"), std::nullopt,
      [&](const lumvero::ServiceReply& reply) {
        preparsed = reply.preparsed();
        text = reply.text();
        if (auto r = reply.Record<lumvero::BaseResponse>()) read = r->message;
      },
      "k");
  ASSERT_TRUE(StepUntil([&] { return preparsed.has_value() && Idle(); }));
  EXPECT_EQ(*preparsed, GetParam().preparsed);
  EXPECT_EQ(text, body);
  EXPECT_EQ(read, message);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReplySizeTest,
                         ::testing::Values(ReplySizeCase{"Small", 100, false},
                                           ReplySizeCase{"JustUnderTheForegroundSize",
                                                         HttpPost::kForegroundReplyBytes - 40, false},
                                           ReplySizeCase{"Large", HttpPost::kForegroundReplyBytes * 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });
