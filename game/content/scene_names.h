#pragma once
// Names that the scene builders and the game's code both use: object tags, the parameters of
// the animator controllers and the audio mixer's snapshots.
namespace lumvero {

// Tags.
inline constexpr const char* kUpdatePageTag = "UpdatePage";  // holds the update page as its first child

// Animator parameters.
inline constexpr const char* kActionTrigger = "Action";    // a popup opens, a piece pulses once
inline constexpr const char* kCloseTrigger = "Close";      // a popup fades out
inline constexpr const char* kCoinTrigger = "action";      // the coin animation runs
inline constexpr const char* kSceneInteger = "scene";      // which scene the coin animation flies in
inline constexpr const char* kOpenBool = "open";           // a page or panel slides in, a head talks
inline constexpr const char* kHelpTrigger = "help";        // the question panel pulses
inline constexpr const char* kErrorTrigger = "error";      // an answer slot shakes
inline constexpr const char* kSuccessTrigger = "success";  // an answer slot pulses into its success look
inline constexpr const char* kFadeInTrigger = "FadeIn";    // the fader's curtain goes away
inline constexpr const char* kFadeOutTrigger = "FadeOut";  // the fader's curtain comes back
inline constexpr const char* kExitTrigger = "exit";        // the leaving animation

// Audio mixer snapshots.
inline constexpr const char* kVocalSnapshot = "vocal";      // the music ducked under a voice
inline constexpr const char* kDefaultSnapshot = "default";  // the music at its level

}  // namespace lumvero
