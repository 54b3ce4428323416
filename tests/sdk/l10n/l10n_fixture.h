/*
 * Gives localization tests a scene whose preferences live under the fixture's own data folder and
 * whose texts come from a small in-memory table. The base SetUp has to run first because the data
 * folder comes from it; TearDown unloads the table before the base goes away.
 */
#pragma once
#include <cstdlib>
#include <string>

#include "sdk/engine/application.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"

namespace l10n_testing {

// The doubled backslash in two_lines leaves a backslash and an n in the cell, so the loader has an
// escape to turn into a line break.
inline const char* kSmallTable =
    "Term\tPersian\tEnglish\n"
    "@direction\trtl\tltr\n"
    "level_x\tمرحله\tlevel\n"
    "coins\t{COIN_COUNT} سکه\t{COIN_COUNT} coins\n"
    "two_lines\tیک\\nدو\tone\\ntwo\n";

// A scene fixture with its own preferences and the small table above.
class L10nFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    l10n::LocalizationManager::LoadTableText(kSmallTable);
  }
  void TearDown() override {
    l10n::LocalizationManager::Unload();
    SceneFixture::TearDown();
  }
};

inline std::string SourceDir() {
  const char* dir = std::getenv("LUMVERO_SOURCE_DIR");
  return dir ? dir : ".";
}

}  // namespace l10n_testing
