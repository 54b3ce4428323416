#include "scenes/screen_parts.h"

#include <vector>

#include "game/content/scene_names.h"
#include "game/progress/coin_collect_animator.h"
#include "game/service/http_post.h"
#include "scenes/ads_parts.h"
#include "scenes/animation_events.h"
#include "scenes/localized.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

namespace {

using engine::Color;
using engine::GameObject;

// Sets the kind and duration and leaves the tween's other fields at their defaults, which keeps
// the controller tables short.
engine::Tween Tween(engine::TweenKind kind, float duration) {
  engine::Tween tween;
  tween.kind = kind;
  tween.duration = duration;
  return tween;
}

// Gives the source a child object of its own under `root`. Without a mixer the source stays
// ungrouped; with one, the group name must match the mixer's snapshots for their levels to reach
// it.
engine::AudioSource& Source(GameObject& root, const std::string& name, const PlaySounds& sounds,
                            const std::string& group) {
  auto& source = GameObject::Create(name, &root).AddComponent<engine::AudioSource>();
  if (sounds.mixer) source.outputAudioMixerGroup = sounds.mixer->AddGroup(group);
  return source;
}

}  // namespace

MusicPlayer& AddMusicPlayer(const PlaySounds& sounds) {
  GameObject& root = GameObject::Create("MusicPlayer");
  auto& music = Source(root, "Music", sounds, "Music");
  music.loop = true;
  auto& effects = Source(root, "Effects", sounds, "Effects");
  // The object is called Voice but its group is "Vocal", the name the mixer's snapshots use.
  auto& voice = Source(root, "Voice", sounds, "Vocal");

  auto& player = root.AddComponent<MusicPlayer>();
  player.mainSoundAudioPlayer = &music;
  player.sfxAudioPlayer = &effects;
  player.vocalSoundAudioPlayer = &voice;
  player.buttonClickAudio = sounds.buttonClick;
  player.keypadClickAudio = sounds.keypadClick;
  player.winCoinClickAudio = sounds.winCoin;
  player.successfulPurchaseAudio = sounds.successfulPurchase;
  player.spendCoinAudio = sounds.spendCoin;
  player.errorClip = sounds.error;
  player.exitClip = sounds.exit;
  player.noiseClip = sounds.noise;
  player.coinRainClip = sounds.coinRain;
  player.maleCongratulationClips = sounds.maleCongratulations;
  player.femaleCongratulationClips = sounds.femaleCongratulations;
  player.maleWrongAnswerAudioClips = sounds.maleWrongAnswers;
  player.femaleWrongAnswerAudioClips = sounds.femaleWrongAnswers;
  player.maleTikeAudioClips = sounds.maleTeasing;
  player.femaleTikeAudioClips = sounds.femaleTeasing;
  return player;
}

SceneFader& AddSceneFader(GameObject& canvas) {
  engine::Image& curtain = Panel("Fader", canvas, Fill(), Color::black());
  // The curtain covers the whole canvas even when faded away, so it must not take the taps meant
  // for what lies under it.
  curtain.raycastTarget = false;
  auto& fader = curtain.gameObject().AddComponent<SceneFader>();
  fader.animator = &Animate(curtain.gameObject(), controllers::Curtain());
  return fader;
}

ExitDialog AddExitDialog(GameObject& canvas) {
  // The paper inside the frame's border spans about 800 x 1100.
  auto [root, fade, dialog, frame] = Dialog<ExitScene>("ExitDialog", canvas, {960, 1300});
  ShowTerm(RtlLabel("Question", frame, At(0, 460, 760, 120), "", 56).gameObject(), "exit_question");
  BannerViewer& banner = AddBannerView("ExitBanner", frame, At(0, 40, 760, 600), true);

  engine::Button& confirm = TermButton("ExitYes", frame, At(-190, -450, 320, 130), "exit_yes");
  engine::Button& cancel = TermButton("ExitNo", frame, At(190, -450, 320, 130), "exit_no",
                                      engine::Bind(fade, &engine::Animator::SetTrigger, kCloseTrigger));
  CloseButton& closeButton = cancel.gameObject().AddComponent<CloseButton>();
  // Only as tall as its buttons until an ad fills the banner.
  auto& layout = root.AddComponent<ExitDialogLayout>();
  layout.banner = &banner;
  layout.frame = &frame.transform();
  layout.question = &frame.Child("Question").transform();
  layout.confirm = &confirm.transform();
  layout.cancel = &cancel.transform();
  return {dialog, closeButton, banner, confirm};
}

HardwareBackButton& AddBackKey(const ExitDialog* exitDialog, engine::Animator* exitAnimator) {
  auto& back = GameObject::Create("BackKey").AddComponent<HardwareBackButton>();
  back.exitAnimator = exitAnimator;
  // The struct is read during this call and not kept: the addresses taken are those of the
  // components it refers to, so a caller may pass a local ExitDialog. With null, the back key has
  // no close button and no confirm listener.
  if (exitDialog) {
    back.exitSceneCloseButton = &exitDialog->closeButton;
    exitDialog->confirm.onClick.AddListener(back, &HardwareBackButton::Exit);
  }
  return back;
}

BannerViewer& AddBannerView(const std::string& name, GameObject& parent, const Box& box, bool large) {
  GameObject& card = Node(name, &parent, box);
  auto& view = card.AddComponent<BannerViewer>();
  // Alpha 0 keeps the empty card invisible; the view holds the background so that it can be shown
  // with an ad.
  engine::Image& background = Panel("Background", card, Fill(), Color{1, 1, 1, 0}, "ui/banner");
  view.backgrounds.emplace_back(&background);
  view.click = &card.AddComponent<engine::Button>();
  if (large) {
    // The picture on top, the texts below it, the call to action on a button of its own.
    view.bannerImage = &Panel("Picture", card, At(0, 110, box.sizeDelta.x - 40, box.sizeDelta.y * 0.5f), Color::clear());
    // The card's lower edge, measured from its centre. For the exit banner of 760 x 600 it is
    // -300, which puts the title at -90, the description at -160 and the action button at -238.
    const float y = -box.sizeDelta.y * 0.5f;
    // RtlLabel returns a more general text type; the pointer cast gives null, not an exception, if
    // the label is of another kind.
    view.title = dynamic_cast<rtl::RtlTextMesh*>(&RtlLabel("Title", card, At(60, y + 210, box.sizeDelta.x - 180, 70), "", 44));
    view.description =
        dynamic_cast<rtl::RtlTextMesh*>(&RtlLabel("Description", card, At(60, y + 140, box.sizeDelta.x - 180, 60), "", 34));
    // At a width of 760 the icon is centred at -310 and reaches to -260, while the title starts at
    // -230, so the two do not touch.
    view.bannerIcon = &Panel("Icon", card, At(-box.sizeDelta.x * 0.5f + 70, y + 175, 100, 100), Color::clear());
    engine::Image& action = Panel("CallToActionButton", card, At(0, y + 62, 300, 84), Color{1, 1, 1, 0}, "ui/button");
    // The action is a picture, not a button: taps on it fall to the card, whose single Button is
    // view.click.
    action.raycastTarget = false;
    view.backgrounds.emplace_back(&action);
    view.callToAction =
        dynamic_cast<rtl::RtlTextMesh*>(&RtlLabel("CallToAction", card, At(0, y + 64, 280, 70), "", 36));
  } else {
    view.bannerIcon = &Panel("Icon", card, Fill(10, 10, 10, 10), Color::clear());
    // The small card has no room for text, so the title hangs 30 below its lower edge and is 60
    // wider than the card.
    view.title = dynamic_cast<rtl::RtlTextMesh*>(&RtlLabel("Title", card, At(0, -box.sizeDelta.y * 0.5f - 30, box.sizeDelta.x + 60, 50), "", 28));
  }
  return view;
}

Advertise& AddAdvertise(BannerViewer* iconBanner, BannerViewer* exitBanner, engine::Animator* coinCollectAnimator,
                        Server& server) {
  return AddChosenAdvertise(iconBanner, exitBanner, coinCollectAnimator, &server);
}

namespace controllers {

std::shared_ptr<const engine::AnimatorController> Curtain() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Curtain";
    c->rules = {{kFadeInTrigger, 1, Tween(engine::TweenKind::FadeOut, 0.5f)},
                {kFadeOutTrigger, 1, Tween(engine::TweenKind::FadeIn, 0.5f)},
                {kExitTrigger, 1, Tween(engine::TweenKind::FadeIn, 0.8f)}};
    return std::shared_ptr<const engine::AnimatorController>(c);
  }();
  return controller;
}

}  // namespace controllers

// The window must already have a child named "Frame".
void AddSoundSwitches(Setting& setting, Alert& window) {
  engine::GameObject& switches = Node("Switches", &window.gameObject().Child("Frame"), At(0, 0, 800, 200));
  // One row per switch: member pointers tie its button to the Setting method it calls and to the
  // image field it fills.
  struct Switch {
    const char* name;
    const char* caption;
    void (Setting::*onClick)();
    engine::Ref<engine::Image> Setting::*image;
  };
  const Switch list[] = {{"MusicSwitch", "موسیقی", &Setting::OnClickMainSoundAction, &Setting::mainSoundImage},
                         {"SfxSwitch", "صداها", &Setting::OnClickSfxAction, &Setting::sfxImage},
                         {"VoiceSwitch", "گوینده", &Setting::OnClickVfxAction, &Setting::vfxImage},
                         {"TeasingSwitch", "متلک", &Setting::OnclickVfx2Action, &Setting::vfx2Image}};
  // Four switches across the popup's paper, each with its name below it.
  float x = 270;
  // x runs 270, 90, -90, -270, so the row is centred and its first entry stands at the right, as
  // Persian reads.
  for (const Switch& s : list) {
    auto& button = IconButton(s.name, switches, At(x, 20, 150, 150), "ui/sound_on");
    RtlLabel(std::string(s.name) + "Caption", switches, At(x, -85, 170, 60), s.caption, 34);
    button.onClick.AddListener(setting, s.onClick);
    // Setting keeps the button's image, so that it can exchange the on and off sprites named in
    // AddSetting.
    setting.*(s.image) = button.GetComponent<engine::Image>();
    x -= 180;
  }
}

engine::Animator& AddCoinCollect(GameObject& canvas, Store& store, FunctionHandler& handler) {
  engine::Image& image = Panel("CoinCollect", canvas, At(0, 0, 420, 420), Color::white(), "ui/coins");
  image.raycastTarget = false;  // taps go through to what lies under the flying coins
  GameObject& coins = image.gameObject();
  engine::Animator& animator = Animate(coins, controllers::CoinCollect());
  // The store starts the flight through this component, while the events component below gets the
  // animator and the handler for its end.
  store.coinCollectAnimator = &coins.AddComponent<CoinCollectAnimator>();
  auto& events = coins.AddComponent<CoinAnimationEvents>();
  events.coins = &animator;
  events.handler = &handler;
  return animator;
}

State& AddState(const GameContent& content) {
  auto& state = engine::GameObject::Create("State").AddComponent<State>();
  state.allCards = content.cards;
  return state;
}

// Queue and client share one holder, and the client needs the pointer to its queue.
// AddSeasonDownloads searches for a Server and makes a second pair if it finds none, so call this
// before it.
Server& AddServiceClient() {
  GameObject& holder = GameObject::Create("Server");
  auto& post = holder.AddComponent<HttpPost>();
  auto& server = holder.AddComponent<Server>();
  server.post = &post;
  return server;
}

Setting& AddSetting() {
  auto& setting = engine::GameObject::Create("Setting").AddComponent<Setting>();
  setting.muteSprite = "ui/sound_off";
  setting.unMuteSprite = "ui/sound_on";
  return setting;
}

}  // namespace lumvero::scenes
