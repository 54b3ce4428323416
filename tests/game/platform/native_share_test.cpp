// The outreach buttons: the invitation message and share sheet, the social pages' one-time gifts
// (paid once even when the wait is cut short), the rate and contact buttons.
#include "game/platform/native_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/platform/open_failure_toast.h"
#include "sdk/engine/application.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/platform/outreach_fixture.h"

namespace {

using lumvero::NativeShare;

// Counts occurrences that do not overlap, since each search resumes behind the last match: "aa" is
// found twice in "aaaa". `part` must not be empty, or the position would never advance and the
// loop would not end.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class NativeShareTest : public outreach_testing::OutreachFixture {
 protected:
  // A social button tagged for its network, with its gift badge as the first child.
  static void AddSocialButton(const std::string& network) {
    auto& button = engine::GameObject::Create(network + "Button");
    button.set_tag(network);
    auto& badge = engine::GameObject::Create(network + "Badge", &button);
    badge.AddComponent<engine::Text>().text = "+100";
    // The badge starts hidden, so a badge seen after the boot was switched on by the component.
    // The component is added last, when the tag and the badge child are already in place.
    badge.SetActive(false);
    button.AddComponent<NativeShare>();
  }
  void BootSocial() {
    BootMenu([] {
      AddSocialButton("Instagram");
      AddSocialButton("Telegram");
      // This button has neither a tag nor a child, so every boot here also covers a NativeShare
      // with no badge to show.
      engine::GameObject::Create("OtherButton").AddComponent<NativeShare>();
      auto& other = engine::GameObject::Create("Badge", &engine::GameObject::Create("Tagless"));
      (void)other;
    });
  }
  // Looked up anew on each call, so after a scene change or a reset the test reaches the new
  // object and not one that is gone.
  NativeShare& Button(const std::string& network) { return *Find(network + "Button").GetComponent<NativeShare>(); }
  bool BadgeShown(const std::string& network) { return Find(network + "Badge").activeSelf(); }
};

// The message carries the code, the gift and the link once, in the player's language; the
// title names the same gift.
TEST_F(NativeShareTest, TheInviteMessageCarriesTheCodeTheGiftAndTheLinkInEachLanguage) {
  const std::string link = "https://cafebazaar.ir/app/com.qelno.lumvero";
  const std::string gift = std::to_string(NativeShare::kInviteGift);
  l10n::LocalizationManager::Unload();  // the game's own table
  std::vector<std::string> messages;
  for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"}) {
    ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage(language));
    const std::string message = NativeShare::InviteMessage("K7QX2M", link);
    EXPECT_EQ(Count(message, "K7QX2M"), 1u) << language;
    EXPECT_EQ(Count(message, link), 1u) << language;
    EXPECT_EQ(Count(message, gift), 1u) << language;
    EXPECT_EQ(message.find('{'), std::string::npos) << language;
    EXPECT_EQ(message.substr(message.size() - link.size()), link) << "the link ends the message in " << language;
    EXPECT_NE(NativeShare::ShareTitle().find(gift), std::string::npos) << language;
    EXPECT_EQ(NativeShare::ShareTitle().find("200"), std::string::npos) << language;
    EXPECT_EQ(std::find(messages.begin(), messages.end(), message), messages.end()) << language;
    messages.push_back(message);
  }
}

TEST_F(NativeShareTest, ACodeNeverStoredLeavesItsPlaceEmpty) {
  l10n::LocalizationManager::Unload();
  const std::string message = NativeShare::InviteMessage("", "https://myket.ir/app/com.qelno.lumvero");
  EXPECT_EQ(message.find("{CODE}"), std::string::npos);
  EXPECT_EQ(Count(message, "https://myket.ir/app/com.qelno.lumvero"), 1u);
}

TEST_F(NativeShareTest, TheValuesAreCopiedNotReadAsPlacesOrFormats) {
  l10n::LocalizationManager::Unload();
  const std::string message = NativeShare::InviteMessage("{LINK}%s%n{CODE}", "https://qelno.com/x");
  EXPECT_EQ(Count(message, "{LINK}%s%n{CODE}"), 1u);
  EXPECT_EQ(Count(message, "https://qelno.com/x"), 1u);
}

TEST_F(NativeShareTest, AnOddCodeAndLinkAreBoundedAndAnAddressThatIsNoWebPageIsLeftOut) {
  l10n::LocalizationManager::Unload();
  const std::string message = NativeShare::InviteMessage(std::string(500, 'A') + "\nB", "javascript:alert(1)");
  EXPECT_EQ(message.find(std::string(NativeShare::kLongestCode + 1, 'A')), std::string::npos);
  EXPECT_EQ(message.find("javascript"), std::string::npos);
  EXPECT_EQ(Count(message, "\n"), Count(NativeShare::InviteMessage("X", ""), "\n"));
}

// The page opens at the tap, but the money waits: nothing at 1.9 seconds, 100 more at 2.1. The
// badge goes with the payment, not with the tap.
TEST_F(NativeShareTest, TheFirstInstagramTapOpensThePageAndPaysAHundredTwoSecondsLater) {
  BootSocial();
  EXPECT_TRUE(BadgeShown("Instagram"));
  const int before = Money();
  Button("Instagram").OnClickInstagram();
  EXPECT_EQ(opened, std::vector<std::string>{lumvero::outreachSettings().instagramPage});
  StepSeconds(1.9);
  EXPECT_EQ(Money(), before);
  EXPECT_TRUE(BadgeShown("Instagram"));
  StepSeconds(0.2);
  EXPECT_EQ(Money(), before + 100);
  // Money and StoredMoney are checked apart because a gift that reached only the running game
  // would be lost at the next start.
  EXPECT_EQ(StoredMoney(), before + 100);
  EXPECT_FALSE(BadgeShown("Instagram"));

  // A later tap still opens the page, hence two openings, but adds no money.
  Button("Instagram").OnClickInstagram();
  StepSeconds(3);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(Money(), before + 100);
}

// The second tap comes one step after the first, while the first wait still runs. The gift
// therefore has to be marked as given at the tap; marking it at payment would let both waits pay,
// 200 in all. Both taps open the page.
TEST_F(NativeShareTest, TwoQuickTapsPayOnce) {
  BootSocial();
  const int before = Money();
  Button("Telegram").OnClickTelegram();
  Step(1);
  Button("Telegram").OnClickTelegram();
  StepSeconds(5);
  EXPECT_EQ(Money(), before + 100);
  EXPECT_EQ(opened, (std::vector<std::string>(2, lumvero::outreachSettings().telegramPage)));
}

// Each network has its own "Used" key, so the first gift leaves the other badge showing, and the
// two together make 200.
TEST_F(NativeShareTest, EachNetworkPaysOnceOfItsOwn) {
  BootSocial();
  const int before = Money();
  Button("Instagram").OnClickInstagram();
  StepSeconds(2.5);
  EXPECT_TRUE(BadgeShown("Telegram"));
  Button("Telegram").OnClickTelegram();
  StepSeconds(2.5);
  EXPECT_EQ(Money(), before + 200);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Used Instagram"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Used Telegram"), 1);
}

// The button has a badge child like the others, so the tag alone keeps it hidden.
TEST_F(NativeShareTest, AButtonTaggedForNoNetworkNeverShowsItsBadge) {
  BootMenu([] {
    auto& button = engine::GameObject::Create("YouTubeButton");
    button.set_tag("YouTube");
    engine::GameObject::Create("YouTubeBadge", &button).SetActive(false);
    button.AddComponent<NativeShare>();
  });
  EXPECT_FALSE(Find("YouTubeBadge").activeSelf());
}

TEST_F(NativeShareTest, AGiftAlreadyGivenShowsNoBadge) {
  engine::PlayerPrefs::SetInt("Used Telegram", 1);
  BootSocial();
  EXPECT_FALSE(BadgeShown("Telegram"));
  EXPECT_TRUE(BadgeShown("Instagram"));
}

// Only 1 of the 2 seconds has passed when the scene ends, and the money is already stored 2 steps
// later, so the gift does not depend on the wait finishing. The 3 further seconds would reveal a
// second payment from the old wait or from the new scene.
TEST_F(NativeShareTest, ASceneChangeDuringTheWaitStillPaysTheGiftOnce) {
  BootSocial();
  const int before = Money();
  Button("Instagram").OnClickInstagram();
  StepSeconds(1);
  engine::SceneManager::LoadScene("Main Menu");  // the scene ends within the two seconds
  Step(2);
  EXPECT_EQ(StoredMoney(), before + 100);
  StepSeconds(3);
  EXPECT_EQ(Money(), before + 100);
  EXPECT_FALSE(BadgeShown("Instagram"));
}

TEST_F(NativeShareTest, AGiftOwedByARunThatDiedDuringTheWaitIsPaidAtTheNextStart) {
  // As a run killed during the wait leaves it: given and still owed.
  engine::PlayerPrefs::SetInt("Used Telegram", 1);
  // The two keys divide the work: "Used" stops a new gift, "Owed" says the money has not been paid
  // yet. The boot pays what is owed and removes the key, so the second boot finds nothing to pay.
  engine::PlayerPrefs::SetInt("Owed Telegram", 1);
  // Read from storage, as no scene is running yet.
  const int before = StoredMoney();
  BootSocial();
  EXPECT_EQ(Money(), before + 100);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Owed Telegram"));
  engine::Engine::Reset();
  BootSocial();
  StepSeconds(3);
  EXPECT_EQ(Money(), before + 100);
}

// A page that could not be opened (contact without a browser) is told in a toast, once.
TEST_F(NativeShareTest, APageThatCannotBeOpenedIsTold) {
  BootMenu([] {
    engine::GameObject& contact = engine::GameObject::Create("Contact");
    contact.AddComponent<NativeShare>();
    contact.AddComponent<lumvero::OpenFailureToast>();
  });
  engine::Application::SetUrlOpener([](const std::string&) { engine::Application::ReportOpenFailure(); });
  Find("Contact").GetComponent<NativeShare>()->OnClickContactUs();
  Step(2);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"could not open"});
  Step(2);
  EXPECT_EQ(Toasts().size(), 1u) << "told once";
}

TEST_F(NativeShareTest, InviteWithoutNetworkShowsTheNoInternetToast) {
  SetReachable(false);
  engine::PlayerPrefs::SetInt("is_registered", 1);
  BootMenu([] { engine::GameObject::Create("Invite").AddComponent<NativeShare>(); });
  Find("Invite").GetComponent<NativeShare>()->OnClickInviteFriend();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"check your internet"});
  EXPECT_TRUE(android_->startedIntents().empty());
}

// The network is reachable here, so only the missing registration stops the invitation.
// `registerPlayer` is a callback the component calls; the test puts a counter in its place and
// expects exactly one call.
TEST_F(NativeShareTest, InviteBeforeRegistrationSaysSoAndAsksToRegister) {
  SetReachable(true);
  int registrations = 0;
  BootMenu([&registrations] {
    engine::GameObject::Create("Invite").AddComponent<NativeShare>().registerPlayer = [&registrations] {
      ++registrations;
    };
  });
  Find("Invite").GetComponent<NativeShare>()->OnClickInviteFriend();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"not registered"});
  EXPECT_EQ(registrations, 1);
  EXPECT_TRUE(android_->startedIntents().empty());
}

TEST_F(NativeShareTest, InviteOpensTheShareSheetWithTheMessage) {
  SetReachable(true);
  engine::PlayerPrefs::SetInt("is_registered", 1);
  engine::PlayerPrefs::SetString("invitation_code_1", "HX4KRT");
  BootMenu([] { engine::GameObject::Create("Invite").AddComponent<NativeShare>(); }, "Myket");
  Find("Invite").GetComponent<NativeShare>()->OnClickInviteFriend();
  ASSERT_EQ(android_->startedIntents().size(), 1u);
  const android::Intent& intent = android_->startedIntents().front();
  EXPECT_EQ(intent.action, "android.intent.action.SEND");
  EXPECT_EQ(intent.type, "text/plain");
  EXPECT_EQ(intent.chooserTitle, NativeShare::ShareTitle());
  const std::string expected = NativeShare::InviteMessage("HX4KRT", "https://myket.ir/app/com.qelno.lumvero");
  EXPECT_EQ(intent.extras,
            (std::vector<std::pair<std::string, std::string>>{
                {"android.intent.extra.SUBJECT", NativeShare::ShareTitle()}, {"android.intent.extra.TEXT", expected}}));
}

// The two buttons leave by different ways: with the market's app installed, rating starts an
// intent, while the contact page opens in the browser. One entry in each list shows that neither
// button did both.
TEST_F(NativeShareTest, RateAndContactGoToTheMarketAndTheContactPage) {
  android_->installedPackages.insert("com.farsitel.bazaar");
  BootMenu([] { engine::GameObject::Create("Rate").AddComponent<NativeShare>(); }, "CafeBazaar");
  Find("Rate").GetComponent<NativeShare>()->OnClickRateUs();
  Find("Rate").GetComponent<NativeShare>()->OnClickContactUs();
  ASSERT_EQ(android_->startedIntents().size(), 1u);
  EXPECT_EQ(android_->startedIntents().front().data, "bazaar://details?id=com.qelno.lumvero");
  EXPECT_EQ(opened, std::vector<std::string>{"http://qelno.com/contact-us/"});
}

}  // namespace
