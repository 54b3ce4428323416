#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "sdk/engine/json.h"

using namespace engine;

namespace {

struct Inner {
  bool status = false;
  std::string message;
  void Read(const Json& j) {
    ReadField(j, "status", status);
    ReadField(j, "message", message);
  }
  bool operator==(const Inner&) const = default;
};

struct Reply {
  // Defaults such as -1, "unset" and {9} are neither zero nor empty, so a field left alone can be
  // told from one overwritten with a blank value.
  int money = -1;
  long long big = -1;
  float version_code = -1;
  double ratio = -1;
  bool force_update = false;
  std::string text = "unset";
  Inner inner;
  std::vector<int> ids = {9};
  std::vector<Inner> list;
  void Read(const Json& j) {
    ReadField(j, "money", money);
    ReadField(j, "big", big);
    ReadField(j, "version_code", version_code);
    ReadField(j, "ratio", ratio);
    ReadField(j, "force_update", force_update);
    ReadField(j, "text", text);
    ReadField(j, "inner", inner);
    ReadField(j, "ids", ids);
    ReadField(j, "list", list);
  }
  // Compares every member, so a field added later takes part in all the cases without further
  // work.
  bool operator==(const Reply&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reply& r) {
  // Shown when a comparison fails. The lists appear by length only, so two records that differ in
  // an item can print alike.
  return os << "money=" << r.money << " big=" << r.big << " version_code=" << r.version_code << " ratio=" << r.ratio
            << " force_update=" << r.force_update << " text=" << r.text << " inner={" << r.inner.status << ","
            << r.inner.message << "} ids=" << r.ids.size() << " list=" << r.list.size();
}

// Starts from the defaults, so an expected record names only the fields its body should change.
Reply With(std::function<void(Reply&)> edit) {
  Reply r;
  edit(r);
  return r;
}

struct JsonCase {
  const char* name;
  std::string body;
  // nullopt means that the body is no record, which is not the same as Reply{}, a record that kept
  // all its defaults.
  std::optional<Reply> expected;
};

}  // namespace

TEST(JsonTest, RecordsAreReadLeniently) {
  // In the row about int range, 3000000000 is above 2147483647, so money keeps -1 while the long
  // long beside it takes the value.
  const JsonCase cases[] = {
      {"empty object keeps every default", "{}", Reply{}},
      {"every member of the right type",
       R"({"money":250,"big":9000000000,"version_code":1.3,"ratio":0.25,"force_update":true,"text":"سلام",
           "inner":{"status":true,"message":"ok"},"ids":[3,1,2],"list":[{"status":true},{"message":"m"}]})",
       With([](Reply& r) {
         r.money = 250;
         r.big = 9000000000LL;
         r.version_code = 1.3f;
         r.ratio = 0.25;
         r.force_update = true;
         r.text = "سلام";
         r.inner = {true, "ok"};
         r.ids = {3, 1, 2};
         r.list = {{true, ""}, {false, "m"}};
       })},
      {"unknown members are ignored", R"({"money":5,"surprise":{"deep":[1,2]},"Money":7})",
       With([](Reply& r) { r.money = 5; })},
      {"members of the wrong type keep their defaults",
       R"({"money":"12","big":1.5,"version_code":"1.3","ratio":true,"force_update":1,"text":5,
           "inner":[],"ids":{},"list":"none"})",
       Reply{}},
      {"a fraction is not an integer", R"({"money":2.0})", Reply{}},
      {"null keeps the default", R"({"money":null,"text":null,"inner":null})", Reply{}},
      {"an integer beyond int range is the wrong type", R"({"money":3000000000,"big":3000000000})",
       With([](Reply& r) { r.big = 3000000000LL; })},
      {"an integer for a real field is a number", R"({"version_code":2,"ratio":-4})",
       With([](Reply& r) {
         r.version_code = 2;
         r.ratio = -4;
       })},
      {"a real too large for a float is the wrong type", R"({"version_code":1e300,"ratio":1e300})",
       With([](Reply& r) { r.ratio = 1e300; })},
      {"array items of the wrong type are skipped", R"({"ids":[1,"2",3.5,null,4],"list":[{"status":true},7]})",
       With([](Reply& r) {
         // Of 1, "2", 3.5, null and 4 only the first and last are integers. The bad items are
         // dropped singly, and the rest still replaces the default {9}.
         r.ids = {1, 4};
         r.list = {{true, ""}};
       })},
      {"an empty array empties the list", R"({"ids":[]})", With([](Reply& r) { r.ids.clear(); })},
      {"an array body is no record", "[1,2]", std::nullopt},
      {"a string body is no record", "\"text\"", std::nullopt},
      {"null is no record", "null", std::nullopt},
      {"invalid JSON is no record", "{\"money\": 5", std::nullopt},
      {"an HTML error page is no record", "<html>502 Bad Gateway</html>", std::nullopt},
      {"an empty body is no record", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadRecord<Reply>(c.body), c.expected);
  }
}

TEST(JsonTest, ParseKeepsMemberOrder) {
  auto j = ParseJson(R"({"key":"k","url":"u","data":[]})");
  ASSERT_TRUE(j);
  // Sorted members would come out as data, key, url, so equal text proves that the order was kept.
  EXPECT_EQ(j->dump(), R"({"key":"k","url":"u","data":[]})");
  EXPECT_FALSE(ParseJson("{,}"));
}

TEST(BackgroundParseTest, AWorkersDocumentIsTakenOnce) {
  const std::string text = R"({"status":true,"message":"from the worker"})";
  engine::BackgroundParse parse(text);
  while (!parse.ready()) std::this_thread::yield();
  ASSERT_TRUE(parse.admitted());
  auto document = parse.Take();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->at("message"), "from the worker");
  EXPECT_FALSE(parse.Take()) << "taken once";

  struct Message {
    std::string message;
    void Read(const engine::Json& j) { engine::ReadField(j, "message", message); }
  };
  const auto record = engine::ReadRecord<Message>(&*document);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->message, "from the worker");
  EXPECT_FALSE(engine::ReadRecord<Message>(nullptr));
  const engine::Json list = engine::Json::array({1, 2});
  EXPECT_FALSE(engine::ReadRecord<Message>(&list)) << "a document that is not an object gives no record";

  engine::BackgroundParse refused("[1,2]", [](std::string_view) { return false; });
  engine::BackgroundParse broken("{not json");
  while (!refused.ready() || !broken.ready()) std::this_thread::yield();
  EXPECT_FALSE(refused.admitted());
  EXPECT_FALSE(refused.Take());
  EXPECT_TRUE(broken.admitted());
  EXPECT_FALSE(broken.Take()) << "text that is not JSON gives no document";
}
