// Bad input over HTTPS: each case gets its 4xx with {"status":false,"message":...} and a log
// line, stores nothing, and the service keeps serving.
#include <gtest/gtest.h>

#include "tests/server/db_snapshot.h"
#include "tests/server/service_client.h"

namespace {

using server_testing::Answer;
using server_testing::ServiceClient;
using testing_support::ServiceProcess;

// One request the service must refuse. The body is sent as written, so escapes such as %FF have to
// be in it already.
struct BadCase {
  const char* name;
  const char* endpoint;
  std::string body;
  int status;
  // The default suits form posts; the JSON case overrides it to get a 415.
  const char* type = "application/x-www-form-urlencoded";
};

// Several cases sit next to a limit: 2147483648 is one above the largest 31-bit value, level and
// action id are tried at zero, and a rate of 11 is just above ten. Others decode badly, such as
// %C0%AF, an overlong form of '/'. The list is static, so the returned reference stays valid for
// the whole run.
const std::vector<BadCase>& Cases() {
  static const std::vector<BadCase> cases = {
      {"register without unique_id", "Register", "version_code=0.1&store=Bazaar", 400},
      {"empty unique_id", "Register", "unique_id=", 400},
      {"unique_id too long", "Register", "unique_id=" + std::string(200, 'a'), 400},
      {"invalid UTF-8", "Register", "unique_id=dev%FF%FE", 400},
      {"overlong UTF-8", "Register", "unique_id=dev%C0%AF", 400},
      {"bad percent escape", "Register", "unique_id=dev%G1", 400},
      {"truncated escape", "Register", "unique_id=dev%4", 400},
      {"control character", "Register", "unique_id=a%00b", 400},
      {"repeated field", "Register", "unique_id=a&unique_id=b", 400},
      {"money not a number", "Synchronize", "unique_id=known&version_code=1&money=abc&level_reached=2", 400},
      {"negative money", "Synchronize", "unique_id=known&version_code=1&money=-5&level_reached=2", 400},
      {"huge level", "Synchronize", "unique_id=known&version_code=1&money=5&level_reached=99999999999999999999", 400},
      {"level zero", "Synchronize", "unique_id=known&version_code=1&money=5&level_reached=0", 400},
      {"money with junk", "Synchronize", "unique_id=known&version_code=1&money=5x&level_reached=2", 400},
      {"activity without level", "AddUserActivity",
       "levelTimeLength=1.5&helpUseCount=0&wrongAnswerCount=0&startMoney=1&endMoney=2&unique_id=known", 400},
      {"activity time not a number", "AddUserActivity",
       "level=3&levelTimeLength=12,5&helpUseCount=0&wrongAnswerCount=0&startMoney=1&endMoney=2&unique_id=known", 400},
      {"activity time negative", "AddUserActivity",
       "level=3&levelTimeLength=-1.5&helpUseCount=0&wrongAnswerCount=0&startMoney=1&endMoney=2&unique_id=known", 400},
      {"activity time infinite", "AddUserActivity",
       "level=3&levelTimeLength=inf&helpUseCount=0&wrongAnswerCount=0&startMoney=1&endMoney=2&unique_id=known", 400},
      {"rate above ten", "AddQuestionRate", "unique_id=known&level=3&rate=11", 400},
      {"report without text", "SendReport", "unique_id=known&level=3&message=", 400},
      {"gender of another kind", "AddPersonalInformation", "aliasName=Sara&age=30&gender=Other&unique_id=known", 400},
      {"age negative", "AddPersonalInformation", "aliasName=Sara&age=-1&gender=Female&unique_id=known", 400},
      {"ad activity of unknown type", "AddUserAdvertiseActivity", "unique_id=known&type=Popup", 400},
      {"action id zero", "MarkAsUsed", "action_id=0", 400},
      {"action id above 31 bits", "MarkAsCancel", "action_id=2147483648", 400},
      {"invitation without code", "NewInvitation", "unique_id=known", 400},
      {"transfer without code", "UseTransferCode", "unique_id=known", 400},
      {"unknown endpoint", "DropTables", "unique_id=known", 404},
      {"empty endpoint", "", "unique_id=known", 404},
      {"body over the limit", "SendReport", "unique_id=known&level=1&message=" + std::string(5000, 'x'), 413},
      {"not a form", "Register", "{\"unique_id\":\"json\"}", 415, "application/json"},
  };
  return cases;
}

// One service process serves the whole suite, so its database and log carry over from test to
// test. Tests therefore compare with a state taken just before their request and do not expect an
// empty start.
class BadInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ServiceProcess::Options o;
    // Small enough for the message of 5000 characters to exceed it, while the other bodies stay
    // well below and reach the checks of their own fields.
    o.bodyLimit = 4096;
    service_ = new ServiceProcess(o);
    // Registers the device that many cases name, so that an unknown device cannot be the reason
    // for their refusal.
    ServiceClient(*service_).Post("Register", {{"unique_id", "known"}});
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static ServiceProcess* service_;
};
ServiceProcess* BadInput::service_ = nullptr;

// Takes a database snapshot and the log length before each request, then checks the status, the
// JSON answer, the unchanged database and the new log text. The accepted request at the end shows
// that the refusals did not stop the service.
TEST_F(BadInput, EachCaseIsRefusedWithNothingStored) {
  for (const BadCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new client for each case keeps client state from one refused request out of the next.
    ServiceClient client(*service_);
    const std::string before = server_testing::Snapshot(service_->dbPath());
    // The search for "refused" starts at this offset, so a line logged for an earlier case cannot
    // satisfy the check.
    const std::size_t logBefore = service_->Log().size();
    Answer a = client.PostRaw(c.endpoint, c.body, c.type);
    EXPECT_EQ(a.status, c.status) << a.text;
    // Stops before the fields are read by name, which needs a JSON object.
    ASSERT_TRUE(a.body.is_object()) << a.text;
    EXPECT_EQ(a.body["status"], false);
    EXPECT_FALSE(a.body["message"].get<std::string>().empty());
    EXPECT_EQ(server_testing::Snapshot(service_->dbPath()), before);
    EXPECT_NE(service_->Log().find("refused", logBefore), std::string::npos) << service_->Log().substr(logBefore);
  }
  // Still serving, and the good form of a refused request is taken.
  Answer ok = ServiceClient(*service_).Post("Synchronize", {{"unique_id", "known"}, {"version_code", "1"},
                                                            {"money", "5"}, {"level_reached", "2"}});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body["status"], true);
}

// %0A decodes to a line break and %FF is not valid UTF-8, so the form is refused and its field
// name is a candidate for the log line. Written raw, that name would begin a new line that looks
// like the service's own.
TEST_F(BadInput, ARequestCannotWriteLinesIntoTheLog) {
  const std::size_t before = service_->Log().size();
  ServiceClient(*service_).PostRaw("Register", "x%0Alumvero-service: forged%FF=1");
  const std::string added = service_->Log().substr(before);
  EXPECT_NE(added.find("refused"), std::string::npos) << added;
  EXPECT_EQ(added.find("\nlumvero-service: forged"), std::string::npos) << added;
}

// The endpoint exists for POST, yet a GET is answered with 404 and the same JSON shape as other
// refusals.
TEST_F(BadInput, GetOnAnEndpointIsRefused) {
  Answer a = ServiceClient(*service_).Get("/apps/Lumvero.php/Service/Register?unique_id=x");
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body["status"], false);
}

// Both bodies have the same bad money value and differ just in the language field, so that field
// must be read even when the rest of the form is refused.
TEST_F(BadInput, PersianMessagesByDefaultAndEnglishWhenAsked) {
  ServiceClient client(*service_);
  Answer fa = client.PostRaw("Synchronize", "unique_id=known&money=x&level_reached=1");
  Answer en = client.PostRaw("Synchronize", "unique_id=known&money=x&level_reached=1&language=English");
  EXPECT_EQ(fa.body["message"], "درخواست نادرست است.");
  EXPECT_EQ(en.body["message"], "The request is not valid.");
}

}  // namespace
