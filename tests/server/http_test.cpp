// The real lumvero-service over HTTPS: each endpoint's behaviour, the admin command, bundles,
// the injectable clock and SIGTERM.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

#include "tests/server/service_client.h"

namespace {

using server_testing::Answer;
using server_testing::Fields;
using server_testing::ServiceClient;
using testing_support::ServiceProcess;

// 2026-03-10 12:00 in Tehran (UTC+3:30).
constexpr std::int64_t kNoon = 1773131400;
constexpr std::int64_t kDay = 24 * 60 * 60;

class ServiceHttp : public ::testing::Test {
 protected:
  void SetUp() override { service.SetClock(kNoon); }

  Answer Post(const std::string& endpoint, const Fields& fields) { return client.Post(endpoint, fields); }
  std::string Register(const std::string& id) {
    Answer a = Post("Register", {{"unique_id", id}, {"version_code", "0.1"}, {"device_model", "PC"},
                                 {"device_name", "desk"}, {"os", "Linux"}, {"processor_type", "x86"},
                                 {"store", "Bazaar"}});
    EXPECT_EQ(a.status, 200) << a.text;
    return a.body.value("invitation_code", "");
  }
  Answer Sync(const std::string& id, int money = 100, int level = 1) {
    return Post("Synchronize", {{"unique_id", id}, {"version_code", "0.1"}, {"money", std::to_string(money)},
                                {"level_reached", std::to_string(level)}});
  }

  ServiceProcess service;
  ServiceClient client{service};
};

TEST_F(ServiceHttp, RegisterGivesOneTypableCodePerDevice) {
  const std::string code = Register("device-a");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_of("0O1I"), std::string::npos) << code;
  EXPECT_EQ(Register("device-a"), code);
  EXPECT_NE(Register("device-b"), code);
  Answer again = Post("Register", {{"unique_id", "device-a"}});
  EXPECT_EQ(again.body["invited"], false);
  auto devices = service.Admin("devices");
  EXPECT_EQ(devices.exitCode, 0);
  EXPECT_NE(devices.out.find("device-a\t" + code), std::string::npos) << devices.out;
}

}  // namespace
