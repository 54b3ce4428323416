#include "scenes/menu_outreach_pages.h"

#include <string>
#include <vector>

#include "game/content/scene_names.h"
#include "game/platform/donation.h"
#include "game/platform/market_adapters.h"
#include "game/platform/native_share.h"
#include "game/platform/open_failure_toast.h"
#include "game/platform/rate_us_reminder.h"
#include "game/platform/share_sheet.h"
#include "game/progress/store.h"
#include "game/screens/action_alert.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "game/service/invitation_system.h"
#include "game/service/leader_board_manager.h"
#include "game/service/personal_information.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "game/text/text_direction.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "scenes/popup_queue.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/input.h"
#include "sdk/engine/core/scene.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;

const Color kInk{0.35f, 0.2f, 0.05f, 1};
const Color kRow{1, 0.97f, 0.88f, 0.85f};
const Color kChosenTab{1, 0.82f, 0.35f, 1};
const Color kBadge{0.95f, 0.35f, 0.3f, 1};
constexpr float kBadgeStep = 124;  // from one badge of the row to the next

constexpr int kShownRows = 11;  // ten top players and the player's own row fit the page
// The leaderboard's columns on the page's paper, right to left.
constexpr float kRowWidth = 780, kRankX = 330, kNameX = 100, kMoneyX = -170, kLevelX = -320;

GameObject& FrameOf(Alert& popup) { return popup.gameObject().Child("Frame"); }

// A popup whose frame is resized to w x h, its title near the top and its close button at the foot.
Alert& Page(const std::string& name, GameObject& parent, const std::string& titleTerm, float w, float h) {
  Alert& page = Popup(name, parent, "", "");
  LocalizePopup(page, titleTerm, "");
  GameObject& frame = FrameOf(page);
  frame.transform().sizeDelta = {w, h};
  frame.Child("Title").transform().anchoredPosition = {0, h * 0.5f - 150};
  frame.Child("Title").GetComponent<engine::Text>()->color = kInk;
  frame.Child("CloseButton").transform().anchoredPosition = {0, -h * 0.5f + 140};
  GameObject& content = frame.Child("Content");
  content.GetComponent<engine::Text>()->color = kInk;
  content.transform().sizeDelta = {w - 220, 160};
  content.transform().anchoredPosition = {0, h * 0.5f - 270};
  return page;
}

engine::Text& Ink(engine::Text& label) {
  label.color = kInk;
  return label;
}

// A pale box to type into; Return in it runs onReturn.
engine::InputField& Field(const std::string& name, GameObject& parent, const Box& box, int characterLimit,
                          std::function<void()> onReturn) {
  GameObject& object = Node(name, &parent, box);
  object.AddComponent<engine::Image>().sprite = "ui/input_field";
  auto& field = object.AddComponent<engine::InputField>();
  field.characterLimit = characterLimit;
  field.textComponent = &Ink(Label("Text", object, Fill(24, 8, 24, 8), "", 44));
  field.onEndEdit.AddListener([onReturn](const std::string&) {
    if (engine::Input::GetKey(engine::KeyCode::Return)) onReturn();
  });
  InReadingOrder(object);
  return field;
}

// A caption to the right of a field (the pages read right to left).
void FieldCaption(const std::string& name, GameObject& frame, float y, const std::string& term) {
  InReadingOrder(Ink(TermLabel(name, frame, At(270, y, 260, 100), term, 38)).gameObject());
}

// A tick box with its caption; the whole row takes the tap.
engine::Toggle& Tick(const std::string& name, GameObject& frame, float x, float y, const std::string& term) {
  GameObject& row = Node(name, &frame, At(x, y, 300, 110));
  row.AddComponent<engine::Image>().color = Color::clear();
  GameObject& box = Panel("Box", row, At(90, 0, 90, 90), Color::white(), "ui/toggle_off").gameObject();
  InReadingOrder(box);
  box.GetComponent<engine::Image>()->preserveAspect = true;
  GameObject& tick = Panel("Tick", box, Fill(), Color::white(), "ui/toggle_on").gameObject();
  tick.GetComponent<engine::Image>()->preserveAspect = true;
  InReadingOrder(Ink(TermLabel("Caption", row, At(-50, 0, 180, 100), term, 38)).gameObject());
  InReadingOrder(row);
  auto& toggle = row.AddComponent<engine::Toggle>();
  toggle.graphic = &tick;
  toggle.SetIsOnWithoutNotify(false);
  return toggle;
}

// The alias, age and gender part of the form and of the profile page; returns the fields.
struct FormParts {
  engine::InputField* alias;
  engine::InputField* age;
  engine::Toggle* male;
  engine::Toggle* female;
};
// Ticking one of two ticks that act as one choice unticks the other.
void UntickOther(engine::Toggle& other, bool on) {
  if (on) other.SetIsOnWithoutNotify(false);
}

FormParts AddFormParts(GameObject& frame, PersonalInformation& form, float top, float genderY,
                       const std::function<void()>& send) {
  FieldCaption("AliasCaption", frame, top, "profile_alias");
  engine::InputField& alias = Field("AliasInput", frame, At(-90, top, 460, 110), 32, send);
  alias.onValueChanged.AddListener(form, &PersonalInformation::ValidateAliasName);
  FieldCaption("AgeCaption", frame, top - 150, "profile_age");
  engine::InputField& age = Field("AgeInput", frame, At(-90, top - 150, 460, 110), 3, send);
  age.onValueChanged.AddListener(form, &PersonalInformation::ValidateAge);
  engine::Toggle& male = Tick("MaleToggle", frame, 170, genderY, "profile_male");
  engine::Toggle& female = Tick("FemaleToggle", frame, -170, genderY, "profile_female");
  male.onValueChanged.AddListener(engine::Bind(female, UntickOther));
  male.onValueChanged.AddListener(form, &PersonalInformation::MaleSelected);
  female.onValueChanged.AddListener(engine::Bind(male, UntickOther));
  female.onValueChanged.AddListener(form, &PersonalInformation::FemaleSelected);
  return {&alias, &age, &male, &female};
}

// Sends the form to the service it was handed.
std::function<void()> SendForm(PersonalInformation& form) {
  return engine::Bind(form, [](PersonalInformation& f) {
    if (Server::Reaches(f.server.get(), "PersonalInformation", "AddPersonalInformation")) f.Send(*f.server);
  });
}

// The personal-information form: shown only when the service does not know the player yet.
void AddPersonalInfoForm(GameObject& pages, OutreachKeys& keys, Server& server) {
  Alert& window = Page("PersonalInfoWindow", pages, "personal_info_title", 960, 1300);
  GameObject& frame = FrameOf(window);
  ShowTerm(frame.Child("Content"), "personal_info_text");
  auto& form = window.gameObject().AddComponent<PersonalInformation>();
  form.server = &server;
  auto& deferred = window.gameObject().AddComponent<WhenNothingOpen>();
  deferred.popup = &window;
  deferred.notBefore = 3;
  form.window = &deferred;
  const std::function<void()> send = SendForm(form);
  FormParts parts = AddFormParts(frame, form, 240, -70, send);
  form.sendButton = &TermButton("FormSendButton", frame, At(-190, -510, 320, 120), "profile_send", send);
  frame.Child("CloseButton").transform().anchoredPosition = {190, -510};
  ShowTerm(frame.Child("CloseButton").Child("Caption"), "popup_later");
  InReadingOrder(form.sendButton->gameObject());
  InReadingOrder(frame.Child("CloseButton"));
  keys.fields.emplace_back(parts.alias);
  keys.fields.emplace_back(parts.age);
}

// The profile page: the form with a phone number, filled from the preferences when it opens.
Alert& AddProfilePage(GameObject& pages, OutreachKeys& keys, Server& server) {
  Alert& page = Page("ProfilePage", pages, "profile_title", 960, 1240);
  GameObject& frame = FrameOf(page);
  frame.Child("Content").SetActive(false);
  auto& profile = page.gameObject().AddComponent<Profile>();
  profile.server = &server;
  const std::function<void()> send = SendForm(profile);
  FormParts parts = AddFormParts(frame, profile, 310, -170, send);
  FieldCaption("PhoneCaption", frame, 10, "profile_phone");
  engine::InputField& phone = Field("PhoneInput", frame, At(-90, 10, 460, 110), 15, send);
  phone.onValueChanged.AddListener(profile, &Profile::ValidatePhoneNumber);
  profile.aliasNameInputField = parts.alias;
  profile.ageInputField = parts.age;
  profile.phoneNumberInputField = &phone;
  profile.male = parts.male;
  profile.female = parts.female;
  profile.sendButton = &TermButton("ProfileSendButton", frame, At(-190, -440, 320, 120), "profile_send", send);
  frame.Child("CloseButton").transform().anchoredPosition = {190, -440};
  InReadingOrder(profile.sendButton->gameObject());
  InReadingOrder(frame.Child("CloseButton"));
  keys.fields.emplace_back(parts.alias);
  keys.fields.emplace_back(parts.age);
  keys.fields.emplace_back(&phone);
  return page;
}

// One row of a list: rank, name, coins and level, right to left.
engine::Prefab RowTemplate() {
  return engine::Prefab{"PlayerRow", [](GameObject& row) {
                          row.AddComponent<engine::Image>().color = kRow;
                          auto& player = row.AddComponent<Player>();
                          player.rate = Ink(Label("Rank", row, At(kRankX, 0, 90, 70), "", 38)).GetComponent<CustomText>();
                          engine::Text& name = Ink(RtlLabel("Name", row, At(kNameX, 0, 360, 70), "", 36));
                          // A name shows as the player typed it, digits included.
                          if (auto* mesh = dynamic_cast<rtl::RtlTextMesh*>(&name)) mesh->set_useHinduNumbers(false);
                          player.name = name.GetComponent<CustomText>();
                          player.money = Ink(Label("Money", row, At(kMoneyX, 0, 170, 70), "", 34)).GetComponent<CustomText>();
                          player.level = Ink(Label("Level", row, At(kLevelX, 0, 110, 70), "", 36)).GetComponent<CustomText>();
                          for (const char* column : {"Rank", "Name", "Money", "Level"})
                            InReadingOrder(row.Child(column));
                        }};
}

// Which list of the leaderboard shows, and the note for an empty one.
class BoardTabs : public engine::Component {
 public:
  std::vector<Ref<GameObject>> lists;
  std::vector<Ref<engine::Image>> tabs;
  Ref<GameObject> emptyNote;
  Ref<GameObject> failedNote;  // a failed load says so instead of "nobody on this list"
  int shown = 0;

  void Choose(int index) {
    shown = index;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (lists[i]) lists[i]->SetActive(static_cast<int>(i) == index);
      if (tabs[i]) tabs[i]->color = static_cast<int>(i) == index ? kChosenTab : Color::white();
    }
  }
  void Update() override {
    if (!emptyNote || shown >= static_cast<int>(lists.size()) || !lists[shown]) return;
    emptyNote->SetActive(lists[shown]->childCount() == 0 && !(failedNote && failedNote->activeSelf()));
  }
};

Alert& AddLeaderBoardPage(GameObject& pages, LeaderBoardManager*& managerOut, Server& server) {
  Alert& page = Page("LeaderBoardPage", pages, "leaderboard_title", 980, 1560);
  GameObject& frame = FrameOf(page);
  frame.Child("Content").SetActive(false);

  GameObject& boards = Node("Boards", &frame, Fill());
  boards.SetActive(false);  // asks the service when the page first opens
  auto& manager = boards.AddComponent<LeaderBoardManager>();
  manager.server = &server;
  manager.playerInstance = RowTemplate();
  manager.mostRows = kShownRows;
  auto& tabs = boards.AddComponent<BoardTabs>();

  const char* tabTerms[] = {"leaderboard_day", "leaderboard_week", "leaderboard_month"};
  const char* listNames[] = {"DayList", "WeekList", "MonthList"};
  for (int i = 0; i < 3; ++i) {
    engine::Button& tab = TermButton(std::string(listNames[i]) + "Tab", boards, At(262 - 262.0f * i, 500, 256, 100),
                                     tabTerms[i], engine::Bind(tabs, &BoardTabs::Choose, i));
    tab.gameObject().Child("Caption").GetComponent<engine::Text>()->fontSize = 36;
    tabs.tabs.emplace_back(tab.GetComponent<engine::Image>());
    InReadingOrder(tab.gameObject());
    GameObject& list = Node(listNames[i], &boards, At(0, -70, kRowWidth, kShownRows * 82.0f));
    list.AddComponent<engine::GridLayoutGroup>().set_definition(
        {.cellSize = {kRowWidth, 76},
         .spacing = {0, 6},
         .constraint = engine::GridLayoutDef::Constraint::FixedColumnCount,
         .constraintCount = 1});
    tabs.lists.emplace_back(&list);
  }
  manager.dayTopPlayersHolder = tabs.lists[0].get();
  manager.weekTopPlayersHolder = tabs.lists[1].get();
  manager.monthTopPlayersHolder = tabs.lists[2].get();

  GameObject& header = Node("Header", &boards, At(0, 405, kRowWidth, 70));
  Ink(TermLabel("RankHeader", header, At(kRankX, 0, 90, 70), "leaderboard_rank", 30));
  Ink(TermLabel("NameHeader", header, At(kNameX, 0, 360, 70), "leaderboard_name", 30));
  Ink(TermLabel("MoneyHeader", header, At(kMoneyX, 0, 170, 70), "leaderboard_money", 30));
  Ink(TermLabel("LevelHeader", header, At(kLevelX, 0, 110, 70), "leaderboard_level", 30));
  for (const char* column : {"RankHeader", "NameHeader", "MoneyHeader", "LevelHeader"})
    InReadingOrder(header.Child(column));
  tabs.emptyNote = &Ink(TermLabel("EmptyNote", boards, At(0, 200, 760, 120), "leaderboard_empty", 38)).gameObject();
  GameObject& failed = Node("FailedNote", &boards, At(0, 160, 760, 300));
  Ink(TermLabel("FailedText", failed, At(0, 60, 760, 120), "leaderboard_failed", 38));
  TermButton("RetryButton", failed, At(0, -80, 320, 110), "leaderboard_retry",
             engine::Bind(manager, &LeaderBoardManager::Reload));
  failed.SetActive(false);
  manager.failedNote = &failed;
  tabs.failedNote = &failed;
  tabs.Choose(0);
  managerOut = &manager;
  return page;
}

// The share sheet as the desktop shows it: the message, a copy button and a close button.
void AddShareSheet(GameObject& pages) {
  Alert& sheet = Page("ShareSheet", pages, "", 980, 1080);
  GameObject& frame = FrameOf(sheet);
  GameObject& content = frame.Child("Content");
  // The message keeps clear of the buttons, its link included.
  content.transform().sizeDelta = {760, 540};
  content.transform().anchoredPosition = {0, 40};
  content.GetComponent<engine::Text>()->fontSize = 36;
  content.GetComponent<engine::Text>()->alignment = engine::TextAnchor::UpperRight;
  InReadingOrder(content);
  // The code and the link are read off the sheet: their digits stay as they are sent.
  if (auto* mesh = dynamic_cast<rtl::RtlTextMesh*>(content.GetComponent<engine::Text>())) mesh->set_useHinduNumbers(false);
  auto& share = sheet.gameObject().AddComponent<ShareSheet>();
  share.window = &sheet;
  share.titleText = frame.Child("Title").GetComponent<CustomText>();
  share.messageText = content.GetComponent<CustomText>();
  InReadingOrder(TermButton("CopyButton", frame, At(-190, -400, 320, 120), "share_copy",
                            engine::Bind(share, &ShareSheet::OnClickCopy))
                     .gameObject());
  frame.Child("CloseButton").transform().anchoredPosition = {190, -400};
  InReadingOrder(frame.Child("CloseButton"));
}

// The rate-us reminder: an action alert whose button opens the market's rate page.
void AddRateUsReminder(GameObject& pages) {
  auto [root, fade, alert, frame] = Dialog<ActionAlert>("RateUsReminder", pages, {900, 1000});
  Panel("Star", frame, At(0, 230, 200, 200), Color::white(), "ui/rate").preserveAspect = true;
  alert.titleText = Ink(TermLabel("Title", frame, At(0, 380, 700, 110), "rate_us_title", 54)).GetComponent<CustomText>();
  alert.contentText = Ink(TermLabel("Content", frame, At(0, 10, 680, 220), "rate_us_text", 40)).GetComponent<CustomText>();
  engine::Button& rate = TermButton("RateNowButton", frame, At(-190, -320, 360, 120), "rate_us_button", [] {
    if (Store* store = Store::GetInstance()) store->RateUs();
  });
  rate.onClick.AddListener(alert, &ActionAlert::Close);
  alert.button = &rate;
  engine::Button& later = TermButton("CloseButton", frame, At(190, -320, 360, 120), "popup_later",
                                     engine::Bind(fade, &engine::Animator::SetTrigger, kCloseTrigger));
  InReadingOrder(rate.gameObject());
  InReadingOrder(later.gameObject());
  alert.closeButton = &later.gameObject().AddComponent<CloseButton>();
  auto& deferred = root.AddComponent<WhenNothingOpen>();
  deferred.popup = &alert;
  root.AddComponent<RateUsReminder>().window = &deferred;
}

// A badge of the row; the social ones carry the gift badge as their first child.
engine::Button& Badge(GameObject& row, const std::string& name, float x, const std::string& sprite,
                      std::function<void()> onClick = {}) {
  return IconButton(name, row, At(x, 0, 112, 112), sprite, std::move(onClick));
}

// A badge with a share component on it; a click runs the share's action.
engine::Button& ShareBadge(GameObject& row, const std::string& name, float x, const std::string& sprite,
                           void (NativeShare::*action)()) {
  engine::Button& badge = Badge(row, name, x, sprite);
  badge.onClick.AddListener(badge.gameObject().AddComponent<NativeShare>(), action);
  return badge;
}

// The leaderboard reloads (or, the first time, starts and asks the service) as its page opens.
void OpenLeaderBoard(Alert& boards, LeaderBoardManager& manager) {
  GameObject& lists = manager.gameObject();
  if (lists.activeSelf())
    manager.Reload();
  else
    lists.SetActive(true);
  boards.Show();
}

void OpenProfile(Alert& page) {
  if (auto* profile = page.GetComponent<Profile>()) profile->LoadData();
  page.Show();
}

void AddGiftBadge(GameObject& button, const std::string& network) {
  button.set_tag(network);
  GameObject& gift = Node("GiftBadge", &button, At(40, 46, 96, 50));
  auto& pill = gift.AddComponent<engine::Image>();
  pill.sprite = "ui/button";
  pill.color = kBadge;
  auto& text = gift.AddComponent<engine::Text>();
  text.text = "+100";
  text.fontSize = 26;
  text.color = Color::white();
  gift.SetActive(false);
}

// Keeps the row's shown badges side by side around its middle, in build order from where reading starts
// (the donation badge shows only while the service has switched it on).
class CentredRow : public engine::Component {
 public:
  void Update() override {
    std::vector<GameObject*> shown;
    for (const auto& child : gameObject().children())
      if (child->activeSelf()) shown.push_back(child.get());
    // The first badge where reading starts: at the right in a right-to-left language.
    const float step = InterfaceIsRightToLeft() ? kBadgeStep : -kBadgeStep;
    float x = (static_cast<float>(shown.size()) - 1) * step * 0.5f;
    for (GameObject* badge : shown) {
      badge->transform().anchoredPosition = {x, 0};
      x -= step;
    }
  }
};

}  // namespace

void OutreachKeys::Update() {
  using engine::Input;
  using engine::KeyCode;
  engine::InputField* focused = nullptr;
  for (const auto& f : fields)
    if (f && f->isFocused()) focused = f.get();
  if (focused) {
    if (!Input::GetKeyDown(KeyCode::Tab)) return;
    // The next field of the same form that shows.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].get() != focused) continue;
      for (std::size_t step = 1; step < fields.size(); ++step) {
        engine::InputField* next = fields[(i + step) % fields.size()].get();
        if (next && next->IsInteractable() && next->transform().parent() == focused->transform().parent()) {
          focused->DeactivateInputField();
          next->ActivateInputField();
          return;
        }
      }
    }
    return;
  }
  for (CloseButton* close : engine::FindObjectsOfType<CloseButton>())
    if (!close->closed) {
      if (!Input::GetKeyDown(KeyCode::Tab)) return;
      // Tab in an open form starts typing in its first field.
      for (const auto& f : fields)
        if (f && f->IsInteractable() && close->transform().parent() == f->transform().parent()) {
          f->ActivateInputField();
          return;
        }
      return;
    }
  const std::pair<KeyCode, engine::Button*> shortcuts[] = {
      {KeyCode::L, leaderBoard.get()}, {KeyCode::P, profile.get()}, {KeyCode::I, invite.get()},
      {KeyCode::G, instagram.get()},   {KeyCode::T, telegram.get()}, {KeyCode::R, rate.get()},
      {KeyCode::C, contact.get()},     {KeyCode::D, donate.get()}};
  for (const auto& [key, button] : shortcuts)
    if (button && Input::GetKeyDown(key)) button->Click();  // a hidden badge takes no click
}

void AddOutreach(GameObject& canvas, Server& server) {
  // The market this build comes from, answering for the wallet.
  if (Store* wallet = engine::FindObjectOfType<Store>(true))
    wallet->store = AddMarketAdapter(GameObject::Create("Market"), marketSettings().market);

  GameObject& row = Node("OutreachRow", &canvas, At(0, -655, 1000, 120));
  // Under the menu's popups, so that an open popup covers the row.
  if (GameObject* popups = canvas.FindChild("Popups")) row.SetSiblingIndex(popups->GetSiblingIndex());
  auto& keys = row.AddComponent<OutreachKeys>();
  row.AddComponent<CentredRow>();
  row.AddComponent<OpenFailureToast>();
  GameObject& pages = Node("OutreachPages", &canvas, Fill());

  LeaderBoardManager* manager = nullptr;
  Alert& boards = AddLeaderBoardPage(pages, manager, server);
  Alert& profilePage = AddProfilePage(pages, keys, server);
  AddPersonalInfoForm(pages, keys, server);
  AddShareSheet(pages);
  AddRateUsReminder(pages);

  keys.leaderBoard = &Badge(row, "LeaderBoardButton", 434, "ui/leaderboard", engine::Bind(boards, OpenLeaderBoard, *manager));
  keys.profile = &Badge(row, "ProfileButton", 310, "ui/profile", engine::Bind(profilePage, OpenProfile));

  engine::Button& invite = ShareBadge(row, "InviteButton", 186, "ui/share", &NativeShare::OnClickInviteFriend);
  invite.GetComponent<NativeShare>()->registerPlayer = [] {
    if (auto* system = engine::FindObjectOfType<InvitationSystem>()) system->RegisterPlayer();
  };
  keys.invite = &invite;
  engine::Button& instagram = ShareBadge(row, "InstagramButton", 62, "ui/instagram", &NativeShare::OnClickInstagram);
  AddGiftBadge(instagram.gameObject(), "Instagram");
  keys.instagram = &instagram;
  engine::Button& telegram = ShareBadge(row, "TelegramButton", -62, "ui/telegram", &NativeShare::OnClickTelegram);
  AddGiftBadge(telegram.gameObject(), "Telegram");
  keys.telegram = &telegram;
  keys.rate = &ShareBadge(row, "RateButton", -186, "ui/rate", &NativeShare::OnClickRateUs);
  keys.contact = &ShareBadge(row, "ContactButton", -310, "ui/contact", &NativeShare::OnClickContactUs);

  engine::Button& donate = Badge(row, "DonateButton", -434, "ui/donate");
  donate.onClick.AddListener(donate.gameObject().AddComponent<Donation>(), &Donation::OnClickDonate);
  keys.donate = &donate;
}

}  // namespace lumvero::scenes
