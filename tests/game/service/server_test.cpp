// The service client: its address, every operation's form and key, replies, and the
// re-submission of requests stored while offline.
#include "game/service/server.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/service/requests.h"
#include "sdk/engine/json.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/progress/refused_writes.h"
#include "tests/game/service/service_fixture.h"

namespace {

using lumvero::Pair;
using lumvero::Requests;
using lumvero::Server;
using service_testing::Reply;
using service_testing::ServiceFixture;

std::string DeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

// Adds two helpers to the service fixture: reading the toasts, and preparing a stored list as an
// earlier offline run would have left it.
class ServerTest : public ServiceFixture {
 protected:
  // Argument 1 of Toast.makeText is the text, after the context.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (auto& c : android_->CallsTo("Toast.makeText")) out.push_back(c.args.at(1));
    return out;
  }
  // Writes a stored list of requests to the scripted server's endpoints, in this order.
  void StoreEntries(const std::vector<std::string>& endpoints, const std::string& host = "") {
    // Each endpoint "x" becomes an entry with key "key_x", the address of x and one field x=x, so
    // a received request can be traced back to its entry. The list has to be saved before
    // BootService, because the client reads it at its start. A given host replaces only the host
    // part of the address.
    Requests r;
    for (auto& e : endpoints)
      r.requests.push_back(
          {"key_" + e, host.empty() ? ServiceUrl(e) : "http://" + host + Server::kServicePath + e, {{"e", e}}});
    r.Save();
  }
};

// One API level and the scheme the base address must have there; unreadable makes the level
// impossible to read.
struct SchemeCase {
  const char* name;
  int sdkInt;
  bool unreadable;
  const char* scheme;
  friend void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }
};

class BaseUrlTest : public ServerTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(BaseUrlTest, SchemeFollowsTheApiLevel) {
  android_->sdkInt = GetParam().sdkInt;
  android_->sdkIntUnreadable = GetParam().unreadable;
  // A host with a port, to show that both end up in the address unchanged. The test only builds
  // the address and sends nothing to it.
  Server::SetServiceHost("service.example:8443");
  BootService();
  EXPECT_EQ(client().BaseUrl(), std::string(GetParam().scheme) + "://service.example:8443/apps/Lumvero.php/Service/");
}

// The switch lies between 19 (http) and 20 (https). The unreadable row keeps 19 on purpose: if the
// failed read were ignored, it would give http, so https there shows that an unknown level is
// treated like a newer one.
INSTANTIATE_TEST_SUITE_P(ApiLevels, BaseUrlTest,
                         ::testing::Values(SchemeCase{"Level19", 19, false, "http"},
                                           SchemeCase{"Level20", 20, false, "https"},
                                           SchemeCase{"Level34", 34, false, "https"},
                                           SchemeCase{"Unreadable", 19, true, "https"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One operation of the client with the endpoint, fields and storage key it must use. Both the
// online and the offline test run over the same rows, so a new operation needs only a row here.
struct Exchange {
  const char* name;
  // The operation itself, called with the client of the running test, since no client exists yet
  // when the table is built.
  std::function<void(Server&)> call;
  const char* endpoint;
  std::vector<std::pair<std::string, std::string>> fields;  // "<id>" stands for the device id
  const char* key;  // nullptr: never stored (the leaderboard's own drain)
  friend void PrintTo(const Exchange& c, std::ostream* os) { *os << c.name; }
};

// Turns a braced list into a named vector type, so that it can initialise an auto variable or be
// passed straight to an operation.
std::vector<Pair> Caller(std::vector<Pair> p) { return p; }

// The field order is part of each row. The two operations that complete a caller's list put the
// device id last; those that build their own list put it first; SendReport and LoadLeaderBoard
// send the caller's "u" untouched. The key decides what happens offline: a key with the level in
// it keeps one entry per level, a fixed one such as "report" keeps a single entry, and
// "notImportant" or null keeps none.
const Exchange kExchanges[] = {
    {"AddUserActivity",
     [](Server& s) {
       // Held in a variable because AddUserActivity appends the device id to the caller's own
       // list, which a temporary would not allow.
       auto data = Caller({{"level", "3"}, {"levelTimeLength", "12.5"}, {"helpUseCount", "1"},
                           {"wrongAnswerCount", "2"}, {"startMoney", "100"}, {"endMoney", "130"}});
       s.AddUserActivity(data, "level_3");
     },
     "AddUserActivity",
     {{"level", "3"}, {"levelTimeLength", "12.5"}, {"helpUseCount", "1"}, {"wrongAnswerCount", "2"},
      {"startMoney", "100"}, {"endMoney", "130"}, {"unique_id", "<id>"}},
     "level_3"},
    {"SendQuestionRate", [](Server& s) { s.SendQuestionRate(4, 2); }, "AddQuestionRate",
     {{"unique_id", "<id>"}, {"level", "4"}, {"rate", "2"}}, "level_rate_4"},
    {"SendReport",
     [](Server& s) { s.SendReport(Caller({{"unique_id", "u"}, {"level", "7"}, {"message", "متن"}}), nullptr); },
     "SendReport", {{"unique_id", "u"}, {"level", "7"}, {"message", "متن"}}, "report"},
    {"LoadLeaderBoard", [](Server& s) { s.LoadLeaderBoard(Caller({{"unique_id", "u"}}), nullptr); }, "LeaderBoard",
     {{"unique_id", "u"}}, nullptr},
    {"GetUserInfo", [](Server& s) { s.GetUserInfo(nullptr); }, "GetUserInfo", {{"unique_id", "<id>"}}, "userInfo"},
    {"SendPersonalInformation",
     [](Server& s) {
       auto data = Caller({{"aliasName", "نیما"}, {"age", "3"}, {"gender", "Male"}, {"phoneNumber", "0912"}});
       s.SendPersonalInformation(data, nullptr);
     },
     "AddPersonalInformation",
     {{"aliasName", "نیما"}, {"age", "3"}, {"gender", "Male"}, {"phoneNumber", "0912"}, {"unique_id", "<id>"}},
     "personal_info"},
    {"SendAdsActivity", [](Server& s) { s.SendAdsActivity("rewarded"); }, "AddUserAdvertiseActivity",
     {{"unique_id", "<id>"}, {"type", "rewarded"}}, "notImportant"},
    {"HasVideo", [](Server& s) { s.HasVideo(nullptr); }, "HasVideoAdvertise", {{"unique_id", "<id>"}},
     "notImportant"},
    {"UseAdvertise", [](Server& s) { s.UseAdvertise(); }, "UseAdvertise", {{"unique_id", "<id>"}}, "notImportant"},
};

// The exchange's fields, then the player's language, in which the service writes its messages.
std::vector<std::pair<std::string, std::string>> Expected(const Exchange& e) {
  auto fields = e.fields;
  for (auto& f : fields)
    if (f.second == "<id>") f.second = DeviceId();
  fields.emplace_back("language", l10n::LocalizationManager::CurrentLanguage());
  return fields;
}

class ExchangeTest : public ServerTest, public ::testing::WithParamInterface<Exchange> {};

TEST_P(ExchangeTest, OnlinePostsTheFieldsInOrder) {
  BootService();
  Step(1);
  GetParam().call(client());
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  const auto got = server.received()[0];
  EXPECT_EQ(got.path, std::string(Server::kServicePath) + GetParam().endpoint);
  EXPECT_EQ(got.fields, Expected(GetParam()));
  // An answered request leaves nothing behind; the list is for requests that could not be sent.
  EXPECT_EQ(Stored(), "{}");
}

TEST_P(ExchangeTest, TheLanguageFieldFollowsThePlayersChoice) {
  BootService();
  Step(1);
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("Azerbaijani"));
  GetParam().call(client());
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  const auto got = server.received()[0];
  ASSERT_FALSE(got.fields.empty());
  EXPECT_EQ(got.fields.back(), (std::pair<std::string, std::string>{"language", "Azerbaijani"}));
}

TEST_P(ExchangeTest, OfflineStoresUnderItsKeyUnlessNeverStored) {
  BootService();
  Step(1);
  SetOnline(false);
  GetParam().call(client());
  // The null test has to come first, since a std::string can't be built from a null pointer.
  const bool stored = GetParam().key && std::string(GetParam().key) != "notImportant";
  auto entries = Requests::Load("{}").requests;
  if (stored) {
    ASSERT_EQ(entries.size(), 1u);
    // The entry must hold everything a later start needs without the caller: key, full address and
    // the fields with the device id already added.
    EXPECT_EQ(entries[0].key, GetParam().key);
    EXPECT_EQ(entries[0].url, ServiceUrl(GetParam().endpoint));
    std::vector<std::pair<std::string, std::string>> fields;
    for (auto& p : entries[0].data) fields.emplace_back(p.first, p.second);
    EXPECT_EQ(fields, Expected(GetParam()));
    // Storing takes the place of sending, so nothing is left in the queue to fail.
    EXPECT_TRUE(Idle());
  } else {
    // Posted all the same, where it fails for want of a network.
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(Idle());
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    // The attempt ended without reaching the service, and as nothing was stored it is gone for
    // good. That is accepted for these operations.
    EXPECT_EQ(server.count(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, ExchangeTest, ::testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, CallerListsGainTheDeviceIdAtTheEnd) {
  BootService();
  // Offline is enough here: the device id is appended to the caller's list whether the request is
  // then sent or stored.
  SetOnline(false);
  std::vector<Pair> activity = {{"level", "1"}};
  client().AddUserActivity(activity, "level_1");
  std::vector<Pair> profile = {{"aliasName", "a"}};
  client().SendPersonalInformation(profile, nullptr);
  // The change is visible in the caller's own vector. Passing the same list a second time would
  // therefore start with a device id already in it.
  EXPECT_EQ(activity, (std::vector<Pair>{{"level", "1"}, {"unique_id", DeviceId()}}));
  EXPECT_EQ(profile, (std::vector<Pair>{{"aliasName", "a"}, {"unique_id", DeviceId()}}));
}

TEST_F(ServerTest, RatingTheSameLevelAgainOfflineReplacesTheStoredRating) {
  BootService();
  Step(1);
  SetOnline(false);
  client().SendQuestionRate(4, 1);
  client().SendQuestionRate(5, 3);
  client().SendQuestionRate(4, 2);
  auto entries = Requests::Load("{}").requests;
  // Three ratings but two keys. The second rating of level 4 takes over the first one's place, so
  // level 4 still stands before level 5.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "level_rate_4");
  // The fields are unique_id, level, rate, so index 2 is the rating: 2, the later one, and not 1.
  EXPECT_EQ(entries[0].data.at(2), Pair("rate", "2"));
  EXPECT_EQ(entries[1].key, "level_rate_5");
}

// A reply body and the toasts it must lead to, none or one.
struct RateReplyCase {
  const char* name;
  std::string body;
  std::vector<std::string> toasts;
  friend void PrintTo(const RateReplyCase& c, std::ostream* os) { *os << c.name; }
};

class RateReplyTest : public ServerTest, public ::testing::WithParamInterface<RateReplyCase> {};

TEST_P(RateReplyTest, MessageShowsInAToast) {
  server.Script("AddQuestionRate", {200, GetParam().body});
  BootService();
  Step(1);
  client().SendQuestionRate(2, 5);
  // Waiting for Idle as well as for the count makes sure the reply has been handled, which matters
  // for the rows that expect no toast.
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  EXPECT_EQ(Toasts(), GetParam().toasts);
}

// Only a non-empty text under "message" is shown, whatever the status says: the Persian row has
// status false and still toasts. A number as the message, a body that isn't JSON and a top-level
// array all pass silently, so a broken reply doesn't bother the player.
INSTANTIATE_TEST_SUITE_P(
    Replies, RateReplyTest,
    ::testing::Values(RateReplyCase{"EmptyMessage", R"({"status":true,"message":""})", {}},
                      RateReplyCase{"Message", R"({"status":true,"message":"x"})", {"x"}},
                      RateReplyCase{"PersianMessageWithOtherMembers",
                                    R"({"status":false,"message":"ممنون","invite_response":{"coins":3}})",
                                    {"ممنون"}},
                      RateReplyCase{"MessageOfAnotherType", R"({"message":5})", {}},
                      RateReplyCase{"NotJson", "<html>busy</html>", {}},
                      RateReplyCase{"NotAnObject", R"(["x"])", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, UserInfoReplyReachesTheCallerAndReadsLeniently) {
  // The age has the wrong type and "extra" is no member of the record. Neither may spoil the other
  // fields.
  server.Script("GetUserInfo",
                {200, R"({"status":true,"message":"","gender":"female","age":"old","phone_number":"0912",)"
                      R"("alias_name":"سارا","extra":[1]})"});
  BootService();
  Step(1);
  // Stays empty until the callback has run and the reply was readable, so one wait below covers
  // both.
  std::optional<Server::PersonalInformation> info;
  client().GetUserInfo([&](const std::string& reply) { info = engine::ReadRecord<Server::PersonalInformation>(reply); });
  ASSERT_TRUE(StepUntil([&] { return info.has_value(); }));
  EXPECT_TRUE(info->status);
  EXPECT_EQ(info->gender, "female");
  EXPECT_EQ(info->age, 0);  // not a number: the default
  EXPECT_EQ(info->phone_number, "0912");
  EXPECT_EQ(info->alias_name, "سارا");

  // An empty object is a readable record in which each member has its default. A JSON value that
  // isn't an object, such as the string below, gives no record at all, and callers have to tell
  // the two apart.
  auto empty = engine::ReadRecord<Server::PersonalInformation>("{}");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->status);
  EXPECT_EQ(empty->gender, "");
  EXPECT_FALSE(engine::ReadRecord<Server::PersonalInformation>("\"male\""));
}

// Entries stay stored while their sends are in flight and go once each is answered.
TEST_F(ServerTest, StartResubmitsStoredRequestsInOrderWhenOnline) {
  // Held back, so the test can look at the store while the first request is still without an
  // answer.
  server.Script("first", {200, "1", true});
  StoreEntries({"first", "second"});
  const std::string before = Stored();
  BootService();
  Step(1);
  // Starting the re-send must not touch the list. If entries were removed on sending, a game
  // closed at this moment would lose them.
  EXPECT_EQ(Stored(), before);
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1; }));
  EXPECT_EQ(post().requests.size(), 1u);
  EXPECT_EQ(Stored(), before) << "nothing is forgotten before its answer";
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return server.count() == 2 && Idle(); }));
  EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(server.received()[1].fields, (std::vector<std::pair<std::string, std::string>>{{"e", "second"}}));
  // The second request goes out only after the first was answered, which is what keeps the order
  // of the stored list on the service's side.
  EXPECT_EQ(server.maxInFlight(), 1);
  EXPECT_EQ(Stored(), "{}");
}

// One outcome of re-sending "first", with "second" stored behind it to show that the queue goes
// on.
struct ResendCase {
  const char* name;
  int status;     // the service's answer to "first"; 0: the service is down
  bool kept;      // "first" is still stored after the start
  friend void PrintTo(const ResendCase& c, std::ostream* os) { *os << c.name; }
};

class ResendOutcomeTest : public ServerTest, public ::testing::WithParamInterface<ResendCase> {};

// Any HTTP answer delivers an entry; a send without an answer keeps it for the next start, and
// within one start nothing goes out twice.
TEST_P(ResendOutcomeTest, AnEntryIsForgottenOnlyWhenAnswered) {
  StoreEntries({"first", "second"});
  server.Script("first", {GetParam().status, "oops"});
  const std::string url = ServiceUrl("first");
  // A freshly closed local port refuses connections at once, so the failure needs no time-out. The
  // host is changed after the entries were stored, and they follow it, so both fail.
  if (GetParam().status == 0) Server::SetServiceHost("127.0.0.1:" + std::to_string(service_testing::RefusingPort()));
  BootService();
  Step(1);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  // Extra time after the queue is idle, so that a second send of the same entry would show up in
  // the endpoints below.
  Settle();
  auto entries = Requests::Load("{}").requests;
  std::vector<std::string> urls;
  for (auto& e : entries) urls.push_back(e.url);
  if (GetParam().status == 0) {
    // One failure doesn't drop the entry behind it either; the next start finds the whole list.
    EXPECT_EQ(entries.size(), 2u) << "both stay when the service is down";
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "failed")) << "the failure is logged";
  } else if (GetParam().kept) {
    EXPECT_EQ(urls, std::vector<std::string>{url});
  } else {
    EXPECT_TRUE(entries.empty());
  }
  if (GetParam().status != 0) {
    // Exactly one request each, in the stored order, even when the first was answered with an
    // error.
    EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"first", "second"}));
  }
}

// 500 and 404 count as delivered just like 200: the service was reached and gave its answer, and
// repeating the same request at each start would block nothing but help nobody. Only a connection
// without an answer keeps the entry.
INSTANTIATE_TEST_SUITE_P(Answers, ResendOutcomeTest,
                         ::testing::Values(ResendCase{"Ok", 200, false}, ResendCase{"ServerError", 500, false},
                                           ResendCase{"NotFound", 404, false}, ResendCase{"ServiceDown", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, AStoredRequestWhoseSendFailsIsDeliveredAtTheNextStart) {
  server.Script("first", {200, "1", true});  // held past the time-out: the service is down
  // Shortens the wait to one second; the server would hold the answer back for up to 30.
  engine::WebRequest::settings().timeoutSeconds = 1;
  StoreEntries({"first"});
  const std::string before = Stored();
  BootService();
  Step(1);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(Stored(), before);
  // The service did receive the request, but the client saw no answer and keeps the entry. An
  // entry can therefore reach the service more than once; what is ruled out is losing it without
  // an answer.
  EXPECT_EQ(server.count(), 1u);

  // The default reply, not held, for the next start. The exchange still being held keeps the reply
  // it was given and is not affected.
  server.Script("first", {});
  BootService();
  Step(1);
  ASSERT_TRUE(StepUntil([&] { return server.count() == 2 && Idle(); }));
  EXPECT_EQ(Stored(), "{}");
  // A third start with the list now empty: the count has to stay at 2.
  BootService();
  Settle();
  EXPECT_EQ(server.count(), 2u) << "once delivered, never again";
}

// The service's port or host may change between runs: stored requests go to today's service.
TEST_F(ServerTest, StoredRequestsGoToTheServiceHostOfToday) {
  // A host where nothing listens. If the stored address were used as it is, both sends would fail
  // and the count would never reach 2.
  const std::string gone = "127.0.0.1:" + std::to_string(service_testing::RefusingPort());
  StoreEntries({"first", "second"}, gone);
  BootService();
  Step(1);
  ASSERT_TRUE(StepUntil([&] { return server.count() == 2 && Idle(); }));
  EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Stored(), "{}");
}

// A request stored offline under the key of one in flight replaces it in the list and is kept
// when the older one's answer comes.
TEST_F(ServerTest, ANewerEntryUnderTheSameKeyOutlivesTheAnswerToTheOlder) {
  // Keeps the older request in flight while the newer one is stored.
  server.Script("first", {200, "1", true});
  StoreEntries({"first"});
  BootService();
  Step(1);
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1; }));
  SetOnline(false);
  // "key_first" is the key StoreEntries gave the entry in flight, so this one takes its place in
  // the list with other data.
  post().Send(ServiceUrl("first"), std::vector<Pair>{{"e", "newer"}}, nullptr, "key_first");
  SetOnline(true);
  // Now the older request's answer arrives. Removing whatever is stored under its key would delete
  // the newer entry, which has not been sent yet.
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  auto entries = Requests::Load("{}").requests;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].data, (std::vector<Pair>{{"e", "newer"}}));
}

TEST_F(ServerTest, StartOfflineKeepsTheStoredListAsItWas) {
  StoreEntries({"first", "second", "third"});
  const std::string before = Stored();
  SetOnline(false);
  BootService();
  Step(1);
  // The text is compared as a whole, so the start may not reorder, rewrite or shorten the list
  // while it can't send.
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(Idle());
}

TEST_F(ServerTest, StartWithoutAQueueLeavesTheStoredListAlone) {
  StoreEntries({"first"});
  const std::string before = Stored();
  // The client is added without an HttpPost and its post pointer is left unset, as in a scene that
  // was wired incompletely.
  BootScene("Main Menu", [](engine::Scene&) { engine::GameObject::Create("Service").AddComponent<Server>(); });
  Step(1);
  // With no queue to send through, the entries have to stay for a start that has one; the error in
  // the log is what tells of the missing piece.
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "no request queue"));
}

// A stored text that holds no requests, though it isn't always written as "{}".
struct EmptyListCase {
  const char* name;
  const char* stored;
  friend void PrintTo(const EmptyListCase& c, std::ostream* os) { *os << c.name; }
};

class EmptyStoredListTest : public ServerTest, public ::testing::WithParamInterface<EmptyListCase> {};

// "{}" and an empty array are the same empty list for the client's start and the queue's store.
TEST_P(EmptyStoredListTest, ReadsAsEmptyForBothReaders) {
  engine::PlayerPrefs::SetString("requests", GetParam().stored);
  BootService();
  Step(1);
  EXPECT_EQ(Stored(), "{}");
  EXPECT_TRUE(Idle());

  // Written a second time because the start has already dealt with the first one. Now the queue's
  // own store is the reader, when AddUserActivity adds to the list offline.
  engine::PlayerPrefs::SetString("requests", GetParam().stored);
  SetOnline(false);
  client().UseAdvertise();  // never stored
  std::vector<Pair> data = {{"level", "9"}};
  client().AddUserActivity(data, "level_9");
  auto entries = Requests::Load("{}").requests;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "level_9");
  // An object without a "requests" member is still a valid list. Treating it as unreadable would
  // log an error and set a backup aside for nothing.
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "not readable"));
}

INSTANTIATE_TEST_SUITE_P(Texts, EmptyStoredListTest,
                         ::testing::Values(EmptyListCase{"EmptyObject", "{}"},
                                           EmptyListCase{"EmptyArray", R"({"requests":[]})"},
                                           EmptyListCase{"OtherMembersOnly", R"({"other":[1,2]})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored text that is not a JSON object is kept aside, never overwritten, and the list starts
// empty; nothing else in the store is touched.
TEST_F(ServerTest, UnreadableStoredTextIsKeptUnderABackupKey) {
  // A value next to the list, checked at the end to show that dealing with the broken text leaves
  // the rest of the store alone.
  engine::PlayerPrefs::SetInt("CurrentMoney", 250);
  // Cut off in the middle, as JSON it can't be parsed. The backup must hold exactly these
  // characters, so that the data could still be recovered by hand.
  engine::PlayerPrefs::SetString("requests", R"({"requests":[{"key":"level_2")");
  BootService();
  Step(1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("requests.broken"), R"({"requests":[{"key":"level_2")");
  EXPECT_EQ(Stored(), "{}");
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "requests.broken"));

  // This one parses, but as an array and not as an object, so it counts as unreadable too. It is
  // met by the queue's store, not by the client's start.
  engine::PlayerPrefs::SetString("requests", "[\"not a record\"]");
  SetOnline(false);
  std::vector<Pair> data = {{"level", "2"}};
  client().AddUserActivity(data, "level_2");
  // The first backup keeps its name and content; the next one gets the suffix ".2". Reusing the
  // name would destroy the earlier text.
  EXPECT_EQ(engine::PlayerPrefs::GetString("requests.broken"), R"({"requests":[{"key":"level_2")");
  EXPECT_EQ(engine::PlayerPrefs::GetString("requests.broken.2"), "[\"not a record\"]");
  auto entries = Requests::Load("{}").requests;
  // After setting the broken text aside, the store begins an empty list and the new entry still
  // gets in.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "level_2");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney"), 250);
}

// A report stored offline survives a restart of the whole engine and goes out exactly once when
// the network is back.
TEST_F(ServerTest, StoredRequestSurvivesARestartAndIsDeliveredOnce) {
  auto restart = [&](bool online) {
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
    engine::Application::SetDataFolder(dataFolder().string());
    lumvero::AndroidHelper::DestroyInstance();
    SetOnline(online);
    BootService();
    Step(1);
  };
  SetOnline(false);
  BootService();
  Step(1);
  std::vector<Pair> data = {{"level", "3"}, {"levelTimeLength", "4.25"}};
  client().AddUserActivity(data, "level_3");

  restart(false);
  ASSERT_EQ(Requests::Load("{}").requests.size(), 1u);
  restart(true);
  ASSERT_TRUE(StepUntil([&] { return server.count() == 1 && Idle(); }));
  EXPECT_EQ(server.received()[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                             {"level", "3"},
                                             {"levelTimeLength", "4.25"},
                                             {"unique_id", DeviceId()},
                                             {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  restart(true);
  EXPECT_TRUE(Idle());
  Settle();
  EXPECT_EQ(server.count(), 1u);
  EXPECT_EQ(Stored(), "{}");
}

// A save that fails is told once, in the player's language, and the game plays on.
TEST_F(ServerTest, AFailedSaveIsToldOnceInThePlayersLanguage) {
  // The game's own table, not a test one, because the test is about whether each language really
  // has the text.
  ASSERT_TRUE(l10n::LocalizationManager::LoadTable(engine::Application::assetsFolder() + "/l10n/terms.tsv"));
  for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage(language));
    EXPECT_NE(l10n::LocalizationManager::GetTranslation("save_failed"), "");
    // Getting the key itself back would mean that the term has no translation.
    EXPECT_NE(l10n::LocalizationManager::GetTranslation("save_failed"), "save_failed");
  }
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("English"));
  // A static flag that outlives the client and might still be set by an earlier test; left at true
  // it would suppress the toast.
  Server::saveFailureTold = false;
  BootService();
  Step(1);
  // Closed first, so that the file can be changed from outside; the writes below open it again.
  engine::PlayerPrefs::Close();
  // Only writes of "CurrentMoney" are refused. That makes a failing save and a working one
  // possible in the same store.
  ASSERT_TRUE(lumvero::testing::RefuseWrites(dataFolder() / "prefs.db", "CurrentMoney"));
  // Two failed saves in a row, but one toast is expected: the player is told of the trouble once
  // and not at every save.
  engine::PlayerPrefs::SetInt("CurrentMoney", 5);
  engine::PlayerPrefs::SetInt("CurrentMoney", 6);
  Step(1);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Your progress can't be saved right now; the game goes on."});
  EXPECT_TRUE(Server::saveFailureTold);
  // A failed save of one key must not stop the saving of others.
  engine::PlayerPrefs::SetInt("other", 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("other"), 1) << "other saves go on";
  l10n::LocalizationManager::Unload();
}

}  // namespace
