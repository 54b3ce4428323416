#include "scenes/menu_online_pages.h"

#include <string>
#include <vector>

#include "game/audio/music_player.h"
#include "game/content/scene_names.h"
#include "game/play/function_handler.h"
#include "game/screens/close_button.h"
#include "game/screens/rotation_daily_reward_light.h"
#include "game/service/free_daily_reward.h"
#include "game/service/progress_transfer.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/input.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/l10n/localize.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

void AlertNotice::SetContent(const std::string& content) {
  if (alert) alert->SetContent(content);
}
void AlertNotice::SetAmount(const std::string& text) {
  if (amount) amount->text = text;
}
void AlertNotice::Show() {
  if (alert) alert->Show();
}
void AlertNotice::Close() {
  if (alert) alert->Close();
}
void AlertNotice::SetAction(std::function<void()> call) {
  if (auto* action = dynamic_cast<ActionAlert*>(alert.get())) action->SetAction(std::move(call));
}

namespace {

using engine::Color;
using engine::GameObject;

const Color kInk{0.35f, 0.2f, 0.05f, 1};     // dark brown on the paper
const Color kAccent{0.12f, 0.54f, 0.62f, 1};  // the frame's teal

// One dim layer behind the menu's online pages while any of them shows, so that several open
// at once do not darken the menu to black; the pages themselves dim nothing.
class SharedDim : public engine::Component {
 public:
  engine::Ref<GameObject> dim;
  // The popup animators under "OnlinePages", gathered once at the end of AddOnlinePages. A page
  // made after that would show without the layer behind it.
  std::vector<engine::Ref<engine::Animator>> pages;

  // The state is worked out afresh on each update, so no page has to report that it opened or
  // closed. A page counts only if it is active together with its parents and its animator
  // currently makes it visible. With two pages open the layer stays until the second one has gone.
  void Update() override {
    bool shown = false;
    for (auto& page : pages)
      if (page && page->gameObject().activeInHierarchy() && page->pose().visible) shown = true;
    // SetActive is called only when the state really changes, not on each update.
    if (dim && dim->activeSelf() != shown) dim->SetActive(shown);
  }
};

// Needs a root made by Dialog, which puts the Image there. The image stays in place and only loses
// its colour.
void Undimmed(GameObject& pageRoot) { pageRoot.GetComponent<engine::Image>()->color = Color::clear(); }

// Keeps a label showing a term of the table in the current language.
engine::Text& Term(engine::Text& label, const char* term) {
  // Adds no font switch, unlike ShowTerm, and returns the label so that a colour can be set in the
  // same expression.
  label.gameObject().AddComponent<l10n::Localize>().term = term;
  return label;
}

// A button showing a term (the Persian caption is the table's; it stays for a reader of the code).
engine::Button& TermButton(const std::string& name, GameObject& parent, const Box& box, const std::string& /*caption*/,
                           const char* term, std::function<void()> onClick = {}) {
  return scenes::TermButton(name, parent, box, term, std::move(onClick));
}

// A popup of the menu: localised title, an empty body, and its close button with a caption.
Alert& Page(const std::string& name, GameObject& parent, const std::string& title, const char* titleTerm,
            const std::string& closeCaption = "باشه", const char* closeTerm = "popup_ok") {
  // The body starts empty. A page either fills it later, as the update notice does, or lays its
  // own labels over the frame.
  Alert& page = Popup(name, parent, title, "");
  Undimmed(page.gameObject());
  Term(*page.titleText->GetComponent<engine::Text>(), titleTerm);
  page.contentText->GetComponent<engine::Text>()->color = kInk;
  engine::Text& close =
      *page.gameObject().Child("Frame").Child("CloseButton").Child("Caption").GetComponent<engine::Text>();
  // Popup has already written its own word on the button, so a page that closes with another one,
  // such as "بعداً", replaces it here. The cast is needed because the text has to go through the
  // mesh's SetText.
  if (auto* mesh = dynamic_cast<rtl::RtlTextMesh*>(&close)) mesh->SetText(closeCaption);
  Term(close, closeTerm);
  return page;
}

GameObject& FrameOf(Alert& page) { return page.gameObject().Child("Frame"); }

// The same look with an action button ("<name>Action") beside the close button.
ActionAlert& ActionPage(const std::string& name, GameObject& parent, const std::string& title, const char* titleTerm,
                        const std::string& actionCaption, const char* actionTerm) {
  auto [root, fade, alert, frame] = Dialog<ActionAlert>(name, parent, {900, 1000}, Color::clear());
  alert.titleText = Term(RtlLabel("Title", frame, At(0, 340, 700, 110), title, 56), titleTerm).GetComponent<CustomText>();
  engine::Text& content = RtlLabel("Content", frame, At(0, 40, 680, 420), "", 44);
  content.color = kInk;
  alert.contentText = content.GetComponent<CustomText>();
  alert.button = &TermButton(name + "Action", frame, At(-180, -320, 320, 120), actionCaption, actionTerm);
  auto& close = TermButton("CloseButton", frame, At(180, -320, 320, 120), "بعداً", "popup_later",
                           engine::Bind(fade, &engine::Animator::SetTrigger, kCloseTrigger));
  alert.closeButton = &close.gameObject().AddComponent<CloseButton>();
  InReadingOrder(alert.button->gameObject());
  InReadingOrder(close.gameObject());
  return alert;
}

// The turning light behind a reward's coins, and the coins.
void RewardLight(const char* name, GameObject& frame, const Box& at) {
  Panel(name, frame, at, Color{1, 0.9f, 0.5f, 0.9f}, "ui/light").gameObject().AddComponent<RotationDailyRewardLight>();
}
void CoinsIcon(const char* name, GameObject& frame, const Box& at) {
  Panel(name, frame, at, Color::white(), "ui/coins").preserveAspect = true;
}

AlertNotice& Notice(Alert& alert, engine::Text* amount = nullptr) {
  auto& notice = alert.gameObject().AddComponent<AlertNotice>();
  notice.alert = &alert;
  notice.amount = amount;
  return notice;
}

// How many coins a prize or penalty is of, on its own line above the operator's words.
engine::Text& AmountLabel(GameObject& frame, float y) {
  engine::Text& amount = Label("Amount", frame, At(0, y, 680, 90), "", 46);
  amount.color = kAccent;
  AddFontSwitches(amount.gameObject());
  return amount;
}

// A field to type into: a pale box with its label and a placeholder; Return sends what was typed.
engine::InputField& Field(const std::string& name, GameObject& parent, const Box& box, const std::string& placeholder,
                          std::function<void(engine::InputField&)> onReturn) {
  GameObject& object = Node(name, &parent, box);
  object.AddComponent<engine::Image>().sprite = "ui/input_field";
  auto& field = object.AddComponent<engine::InputField>();
  field.placeholder = placeholder;
  field.characterLimit = 16;
  engine::Text& label = Label("Text", object, Fill(24, 8, 24, 8), "", 48);
  label.color = kInk;
  field.textComponent = &label;
  // Editing can also end without Return, for instance when the player taps elsewhere, so the key
  // is tested before anything is sent. The lambda keeps its own copy of onReturn because it
  // outlives this call.
  field.onEndEdit.AddListener(engine::Bind(field, [onReturn](engine::InputField& f, const std::string&) {
    if (engine::Input::GetKey(engine::KeyCode::Return)) onReturn(f);
  }));
  return field;
}

// Friend's code: a newly registered player may type the code of the friend who invited them.
void AddFriendCodePage(GameObject& pages, InvitationSystem& system) {
  Alert& page = Page("FriendCodePage", pages, "کد دعوت دوست", "friend_code_title", "بعداً", "popup_later");
  GameObject& frame = FrameOf(page);
  Term(RtlLabel("FriendCodeText", frame, At(0, 170, 680, 200), "اگر دوستی شما را دعوت کرده، کد او را بنویسید تا هر دو سکه بگیرید.", 40),
       "friend_code_text")
      .color = kInk;
  const auto send = &InvitationSystem::OnClickCheckInvitation;
  engine::InputField& field = Field("FriendCodeInput", frame, At(0, -10, 560, 120),
                                    l10n::LocalizationManager::GetTranslation("friend_code_placeholder"),
                                    engine::Bind(system, send));
  TermButton("FriendCodeConfirm", frame, At(-180, -320, 320, 120), "ثبت", "friend_code_confirm",
             engine::Bind(system, send, field));
  frame.Child("CloseButton").transform().anchoredPosition = {180, -320};
  InReadingOrder(frame.Child("FriendCodeConfirm"));
  InReadingOrder(frame.Child("CloseButton"));
  system.useFriendInvitationCodePage = &page.gameObject();
}

// Payout: friends joined with the player's code; the coins they earned and how many came.
void AddPayoutPage(GameObject& pages, InvitationSystem& system) {
  Alert& page = Page("PayoutPage", pages, "دوستان شما آمدند", "payout_title");
  GameObject& frame = FrameOf(page);
  // The light is made before the coins so that it shows behind them.
  RewardLight("PayoutLight", frame, At(0, 120, 420, 420));
  CoinsIcon("PayoutCoins", frame, At(0, 120, 230, 230));
  engine::Text& coins = Label("CoinCount", frame, At(0, -90, 700, 90), "", 50);
  coins.color = kAccent;
  engine::Text& persons = Label("PlayerCount", frame, At(0, -180, 700, 80), "", 38);
  persons.color = kInk;
  system.coinCount = &coins.gameObject().AddComponent<l10n::LocalizationParams>();
  system.playerCount = &persons.gameObject().AddComponent<l10n::LocalizationParams>();
  system.usedFriendInvitationCodePage = &page.gameObject();
}

// The progress offer: the service holds more progress for this device than a fresh start.
void AddSyncPage(GameObject& pages, InvitationSystem& system) {
  Alert& page = Page("SyncPage", pages, "پیشرفت ذخیره‌شده", "sync_title", "بعداً", "popup_later");
  GameObject& frame = FrameOf(page);
  engine::Text& text = RtlLabel("SyncText", frame, At(0, 110, 680, 330), "", 42);
  text.color = kInk;
  system.syncPageText = text.GetComponent<CustomText>();
  TermButton("SyncAccept", frame, At(-180, -170, 320, 120), "بازگردانی", "sync_accept",
             engine::Bind(system, &InvitationSystem::OnClickSyncButton));
  TermButton("SyncRefuse", frame, At(180, -170, 320, 120), "نه، ممنون", "sync_refuse",
             engine::Bind(system, &InvitationSystem::OnClickCancelSyncButton));
  InReadingOrder(frame.Child("SyncAccept"));
  InReadingOrder(frame.Child("SyncRefuse"));
  system.syncPage = &page.gameObject();
}

// The update notice: its button on the menu and its page (the first child of the object tagged
// "UpdatePage"); "later" and the close button sit together so a forced update can hide both.
void AddUpdate(GameObject& canvas, GameObject& pages, InvitationSystem& system, FunctionHandler& handler) {
  engine::Button& button = IconButton("CheckUpdateButton", canvas, At(400, 640, 150, 150), "ui/update",
                                      engine::Bind(handler, &FunctionHandler::OnClickShowUpdatePage));
  button.gameObject().SetActive(false);

  GameObject& holder = Node("UpdatePageHolder", &pages, Fill());
  holder.set_tag(kUpdatePageTag);
  Alert& page = Page("UpdatePage", holder, "نسخه‌ی تازه", "update_title", "بستن", "popup_close");
  GameObject& frame = FrameOf(page);
  Panel("UpdateIcon", frame, At(0, 180, 200, 200), Color::white(), "ui/update").preserveAspect = true;
  engine::Text& text = *page.contentText->GetComponent<engine::Text>();
  text.gameObject().transform().anchoredPosition = {0, -10};
  text.gameObject().transform().sizeDelta = {680, 160};
  Term(text, "update_text");
  system.updateText = page.contentText;
  TermButton("UpdateOpen", frame, At(0, -170, 420, 120), "به‌روزرسانی", "update_open",
             engine::Bind(handler, &FunctionHandler::OnClickOpenGameUpdateLink));
  GameObject& controls = Node("UpdateCloseControls", &frame, Fill());
  GameObject& close = frame.Child("CloseButton");
  close.SetParent(&controls);
  close.transform().anchoredPosition = {180, -320};
  TermButton("UpdateLater", controls, At(-180, -320, 320, 120), "یادآوری نکن", "update_dont_remind",
             engine::Bind(handler, &FunctionHandler::OnClickDontOpenGameUpdateLink));
  InReadingOrder(controls.Child("UpdateLater"));
  InReadingOrder(close);
  system.checkUpdateButton = &button.gameObject();
  system.updatePage = &page.gameObject();
  system.updateCloseButton = &controls;
}

// The daily reward notice: the amount over a turning light, and the claim button.
void AddDailyRewardPage(GameObject& pages, InvitationSystem& system) {
  Alert& page = Page("DailyRewardPage", pages, "جایزه‌ی روزانه", "daily_reward_title", "بستن", "popup_close");
  GameObject& frame = FrameOf(page);
  RewardLight("DailyRewardLight", frame, At(0, 110, 460, 460));
  CoinsIcon("DailyRewardCoinIcon", frame, At(0, 130, 240, 240));
  engine::Text& coins = Label("DailyRewardCoins", frame, At(0, -70, 400, 110), "", 72);
  coins.color = kAccent;
  system.dailyRewardPageCoinText = coins.GetComponent<CustomText>();
  auto& claim = TermButton("DailyRewardClaim", frame, At(-180, -320, 320, 120), "دریافت", "daily_reward_claim");
  auto& reward = claim.gameObject().AddComponent<FreeDailyReward>();
  reward.button = &claim;
  reward.server = system.server;
  claim.onClick.AddListener(reward, &FreeDailyReward::OnClickDailyReward);
  frame.Child("CloseButton").transform().anchoredPosition = {180, -320};
  InReadingOrder(claim.gameObject());
  InReadingOrder(frame.Child("CloseButton"));
  system.dailyRewardPage = &page.gameObject();
}

// Move my progress: this device's one-time code, and a field for the code of another device.
void AddTransferPage(GameObject& pages, Alert& settings, InvitationSystem& system) {
  Alert& page = Page("TransferPage", pages, "انتقال پیشرفت", "transfer_title", "بستن", "popup_close");
  GameObject& frame = FrameOf(page);
  page.contentText->gameObject().SetActive(false);
  auto& transfer = page.gameObject().AddComponent<ProgressTransfer>();
  transfer.invitationSystem = &system;
  transfer.server = system.server;

  Term(RtlLabel("TransferSendHint", frame, At(0, 250, 700, 90), "برای بردن پیشرفت به دستگاهی دیگر کد بگیرید؛ آن را به کسی ندهید.", 32),
       "transfer_send_hint")
      .color = kInk;
  GameObject& codeBox = Panel("TransferCodeBox", frame, At(-130, 140, 400, 110), Color::white(), "ui/input_field").gameObject();
  engine::Text& code = Label("TransferCode", codeBox, Fill(16, 8, 16, 8), "", 54);
  code.color = kAccent;
  transfer.codeText = code.GetComponent<CustomText>();
  transfer.askButton = &TermButton("TransferAsk", frame, At(230, 140, 260, 110), "گرفتن کد", "transfer_ask",
                                     engine::Bind(transfer, &ProgressTransfer::OnClickNewTransferCode));
  Term(RtlLabel("TransferUseHint", frame, At(0, 10, 700, 90), "روی دستگاه تازه: کد دستگاه قبلی را بنویسید.", 32),
       "transfer_use_hint")
      .color = kInk;
  const auto use = &ProgressTransfer::OnClickUseTransferCode;
  engine::InputField& field = Field("TransferInput", frame, At(-130, -100, 400, 110),
                                    l10n::LocalizationManager::GetTranslation("transfer_code_placeholder"),
                                    engine::Bind(transfer, use));
  TermButton("TransferUse", frame, At(230, -100, 260, 110), "انتقال", "transfer_use", engine::Bind(transfer, use, field));

  // The settings window opens it from its corner, beside the title.
  GameObject& settingsFrame = settings.gameObject().Child("Frame");
  SwitchPages(IconButton("TransferButton", settingsFrame, At(-300, 325, 100, 100), "ui/transfer"), settings, page);
  Term(RtlLabel("TransferButtonCaption", settingsFrame, At(-300, 250, 240, 56), "انتقال پیشرفت", 26), "transfer_button")
      .color = kInk;
}

}  // namespace

InvitationSystem& AddOnlinePages(GameObject& canvas, Alert& settings, FunctionHandler& handler, Server& server) {
  auto& system = GameObject::Create("InvitationSystem").AddComponent<InvitationSystem>();
  system.server = &server;
  system.playCongratulation = [] {
    if (MusicPlayer* player = MusicPlayer::GetInstance())
      player->PlayCongratulationsAudio(player->GetRandomCongratulationClip());
  };

  GameObject& pages = Node("OnlinePages", &canvas, Fill());
  GameObject& dim = Panel("OnlineDim", pages, Fill(), Color{0, 0, 0, 0.6f}).gameObject();
  dim.SetActive(false);
  // The service's own message; the first notice of the scene, so a search by type finds it.
  Alert& message = Page("MessageAlert", pages, "پیام", "message_title");
  system.messageAlert = &Notice(message);
  ActionAlert& prize = ActionPage("PrizePage", pages, "جایزه", "prize_title", "دریافت", "prize_claim");
  GameObject& prizeFrame = FrameOf(prize);
  CoinsIcon("PrizeCoins", prizeFrame, At(0, 170, 220, 220));
  prize.contentText->gameObject().transform().anchoredPosition = {0, -140};
  prize.contentText->gameObject().transform().sizeDelta = {680, 160};
  system.prizePage = &Notice(prize, &AmountLabel(prizeFrame, 0));
  ActionAlert& penalty = ActionPage("ReprimandPage", pages, "جریمه", "penalty_title", "باشه", "popup_ok");
  penalty.contentText->gameObject().transform().anchoredPosition = {0, -20};
  penalty.contentText->gameObject().transform().sizeDelta = {680, 300};
  system.reprimandPage = &Notice(penalty, &AmountLabel(FrameOf(penalty), 200));
  AddDailyRewardPage(pages, system);
  AddSyncPage(pages, system);
  AddPayoutPage(pages, system);
  AddUpdate(canvas, pages, system, handler);
  AddTransferPage(pages, settings, system);
  // Last, so that it shows over the others when a new player registers.
  AddFriendCodePage(pages, system);

  auto& shared = pages.AddComponent<SharedDim>();
  shared.dim = &dim;
  for (const auto& child : pages.children())
    for (auto* animator : child->GetComponentsInChildren<engine::Animator>(true))
      if (animator->controller == controllers::Popup()) shared.pages.emplace_back(animator);
  return system;
}

}  // namespace lumvero::scenes
