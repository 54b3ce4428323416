// Moving progress by a one-time code, against a scripted service: the code shows only on its
// page, refusals get a clear toast, and an accepted code brings the offer at once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/service/progress_transfer.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/service/online_fixture.h"

namespace service_testing {
namespace {

using lumvero::ProgressTransfer;

class ProgressTransferTest : public OnlineFixture {
 protected:
  ProgressTransfer& Boot() {
    Registered();
    server.Script("Synchronize", {200, R"({"status":true})"});
    l10n::LocalizationManager::LoadTableText(
        "Term\tEnglish\n"
        "transfer_code_refused\tnot accepted\n"
        "transfer_code_accepted\taccepted\n"
        "transfer_code_failed\tno code now\n"
        "transfer_code_empty\ttype a code\n"
        "transfer_not_registered\tnot registered\n"
        "sync_offer_text\t{LEVEL}/{COINS}\n");
    BootOnline();
    Posted(1);
    Drain();
    auto& object = engine::GameObject::Create("Transfer");
    auto& transfer = object.AddComponent<ProgressTransfer>();
    transfer.server = &client();
    auto& code = engine::GameObject::Create("Code");
    code.AddComponent<engine::Text>();
    transfer.codeText = &code.AddComponent<lumvero::CustomText>();
    field_ = &engine::GameObject::Create("Field").AddComponent<engine::InputField>();
    return transfer;
  }
  engine::InputField* field_ = nullptr;
};

TEST_F(ProgressTransferTest, TheCodeShowsOnThePageAndNowhereElse) {
  server.Script("NewTransferCode", {200, R"({"status":true,"message":"","code":"K7QX-29PM"})"});
  ProgressTransfer& transfer = Boot();
  transfer.OnClickNewTransferCode();
  Posted(2);
  Drain();
  EXPECT_EQ(To("NewTransferCode").at(0).names(), (std::vector<std::string>{"unique_id", "language"}));
  EXPECT_EQ(Text("Code"), "K7QX-29PM");
  EXPECT_FALSE(log.Contains("K7QX")) << "the code is never logged";
  for (const char* key : {"requests", "invitation_code_1"})
    EXPECT_EQ(engine::PlayerPrefs::GetString(key, "").find("K7QX"), std::string::npos) << key;
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(ProgressTransferTest, ACodeTheServiceCannotMakeGetsAToast) {
  // With an empty message the page falls back to its own term, "transfer_code_failed".
  server.Script("NewTransferCode", {200, R"({"status":false,"message":""})"});
  ProgressTransfer& transfer = Boot();
  transfer.OnClickNewTransferCode();
  Posted(2);
  Drain();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"no code now"});
  EXPECT_EQ(Text("Code"), "");
}

// One answer of the service to a typed code: the toasts it must lead to, and whether a second
// Synchronize follows.
struct UseCase {
  const char* name;
  std::string reply;
  std::vector<std::string> toasts;
  bool synchronises;
};
void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }
class UseCodeTest : public ProgressTransferTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(UseCodeTest, TellsThePlayerAndSynchronisesWhenAccepted) {
  const UseCase& c = GetParam();
  server.Script("UseTransferCode", {200, c.reply});
  ProgressTransfer& transfer = Boot();
  field_->set_text(" k7qx-29pm ");
  transfer.OnClickUseTransferCode(*field_);
  Posted(c.synchronises ? 3 : 2);
  Drain();
  Received r = To("UseTransferCode").at(0);
  EXPECT_EQ(r.fields, (std::vector<std::pair<std::string, std::string>>{
                          {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                          {"code", "K7QX29PM"},
                          {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(Toasts(), c.toasts);
  EXPECT_EQ(To("Synchronize").size(), c.synchronises ? 2u : 1u);
}

// A refusal shows the service's own message when there is one and the "transfer_code_refused" term
// when it is empty.
INSTANTIATE_TEST_SUITE_P(
    Replies, UseCodeTest,
    ::testing::Values(UseCase{"Accepted", R"({"status":true,"message":""})", {"accepted"}, true},
                      UseCase{"Wrong", R"({"status":false,"message":"This code is wrong."})", {"This code is wrong."}, false},
                      UseCase{"Expired", R"({"status":false,"message":"This code has expired."})", {"This code has expired."}, false},
                      UseCase{"RefusedWithoutMessage", R"({"status":false,"message":""})", {"not accepted"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTransferTest, AnAcceptedCodeBringsTheOfferOfTheOldDevice) {
  server.Script("UseTransferCode", {200, R"({"status":true,"message":"ok"})"});
  ProgressTransfer& transfer = Boot();
  // Replaced only after Boot, so the start got the plain answer and the offer can come only from
  // the synchronisation that the accepted code sets off.
  server.Script("Synchronize", {200, Json({{"synchronize_response", {{"status", true}, {"action_id", 5}, {"level_reached", 40}, {"money", 777}}}})});
  field_->set_text("AB12CD");
  transfer.OnClickUseTransferCode(*field_);
  Posted(3);
  Drain();
  EXPECT_TRUE(Shown("SyncPage"));
  // The offer text "{LEVEL}/{COINS}" is filled from level_reached 40 and money 777.
  EXPECT_EQ(Text("SyncText"), "40/777");
}

TEST_F(ProgressTransferTest, AnEmptyCodeOrNoNetworkSendsNothing) {
  ProgressTransfer& transfer = Boot();
  // Blanks alone normalise to an empty code, which is refused on the page before any request.
  field_->set_text("  ");
  transfer.OnClickUseTransferCode(*field_);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"type a code"});
  SetOnline(false);
  field_->set_text("AB12");
  transfer.OnClickUseTransferCode(*field_);
  transfer.OnClickNewTransferCode();
  Settle();
  // The one request is the start's Synchronize. The three toasts are one for the empty code and
  // one for each of the two clicks made offline.
  EXPECT_EQ(server.count(), 1u);
  EXPECT_EQ(Toasts().size(), 3u);
}

TEST(TransferCodeTest, TypedCodesAreNormalised) {
  EXPECT_EQ(ProgressTransfer::NormalizeCode(" ab-12 cd "), "AB12CD");
  // Persian digits (the first three) and Arabic-Indic ones (the last two) are different
  // characters; both become ASCII, so a code typed on either keyboard matches.
  EXPECT_EQ(ProgressTransfer::NormalizeCode("۱۲۳٤٥"), "12345");
  EXPECT_EQ(ProgressTransfer::NormalizeCode(""), "");
}

}  // namespace
}  // namespace service_testing
