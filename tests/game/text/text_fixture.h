/*
 * Gives text tests a known language state: preferences go to the test's data folder, a one-term
 * table is loaded before each test and unloaded after it.
 */
#pragma once
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"

namespace text_testing {

// A scene fixture with its own preferences and a term table of the five languages.
class TextFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    l10n::LocalizationManager::LoadTableText(
        "Term\tPersian\tFazari\tAzerbaijani\tTurkish\tEnglish\n"
        "@direction\trtl\trtl\tltr\tltr\tltr\n"
        "level_x\tمرحله\tمرحله\tsəviyyə\tseviye\tlevel\n");
  }
  void TearDown() override {
    l10n::LocalizationManager::Unload();
    SceneFixture::TearDown();
  }
  // Writes the preference directly, so a test can switch language between two checks without
  // booting again.
  static void StoreLanguage(const std::string& name) {
    engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, name);
  }
};

}  // namespace text_testing
