// What the player is told about the saved game when the menu starts, as the program draws it in
// Persian and in English: a store that cannot be written (play without saving, or quit) and a
// damaged one put aside. Each picture is kept as e2e-shots/save_*.png to be looked at.
#include <fstream>
#include <string>
#include <vector>

#include "scenes/main_menu.h"
#include "sdk/engine/prefs.h"
#include "tests/e2e/lumvero_program.h"
#include "tests/e2e/returning_player.h"

namespace {

using namespace e2e;

void StoreProgress(const fs::path& data) {
  StoreReturningPlayer(data, 11, 400);
  engine::PlayerPrefs::Close();
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveNoticeLookTest : public ::testing::TestWithParam<const char*> {
 protected:
  Picture Shoot(const fs::path& data, const std::string& name, const std::string& script) {
    const fs::path png = ShotsFolder() / (name + ".png");
    fs::remove(png);
    last = RunLumvero(
        LUMVERO_PROGRAM, data,
        {"--offline", "--language", GetParam(), "--screenshot", png.string(), "--frames", "1", "--script", script});
    EXPECT_EQ(last.exitCode, 0) << last.output;
    return Picture::Load(png);
  }
  // The dialog's frame (900 x 1000 at the middle) against the same place on the plain menu.
  double FrameDistance(const Picture& shot, const Picture& plain) const {
    const PixelRect frame = CanvasToPicture(engine::Rect{90, 460, 900, 1000}, shot.width, shot.height).Inset(0.1f);
    return shot.Look(frame).MeanDistance(plain.Look(frame));
  }
  std::string Name(const std::string& what) const { return "save_" + what + "_" + GetParam(); }

  TempFolder folder;
  ProgramRun last;
};

TEST_P(SaveNoticeLookTest, AStoreThatCannotBeWrittenOffersPlayWithoutSavingOrQuit) {
  const fs::path plainData = folder.path() / "plain";
  StoreProgress(plainData);
  const Picture plain = Shoot(plainData, Name("menu_plain"), "wait 40");
  const fs::path data = folder.path() / "not_kept";
  StoreProgress(data);
  fs::create_directory(data / "prefs.db-wal");  // the store cannot be opened for writing
  const std::string before = ReadAll(data / "prefs.db");
  const Picture shot = Shoot(data, Name("not_kept"), "wait 40");
  ASSERT_FALSE(plain.empty() || shot.empty()) << last.output;
  EXPECT_GT(FrameDistance(shot, plain), 40) << "no dialog";
  // Playing on without saving closes it; the saved game stays as it was.
  const Picture after = Shoot(data, Name("not_kept_closed"), "wait 40; tap SavePlayButton; wait 40");
  EXPECT_LT(FrameDistance(after, plain), FrameDistance(shot, plain)) << "the dialog did not close";
  EXPECT_TRUE(ReadAll(data / "prefs.db") == before) << "the saved game was written";
  // Quit ends the program.
  Shoot(data, Name("not_kept_quit"), "wait 40; tap SaveQuitButton; wait 200");
  EXPECT_TRUE(last.Says("quit at the save notice")) << last.output;
}

TEST_P(SaveNoticeLookTest, ADamagedStoreIsToldAndKeptAside) {
  const fs::path plainData = folder.path() / "plain";
  StoreProgress(plainData);
  const Picture plain = Shoot(plainData, Name("menu_plain_for_damaged"), "wait 40");
  const fs::path data = folder.path() / "damaged";
  fs::create_directories(data);
  std::ofstream(data / "prefs.db", std::ios::binary) << "not a store, just damaged bytes";
  const Picture shot = Shoot(data, Name("recovered"), "wait 40");
  ASSERT_FALSE(shot.empty()) << last.output;
  EXPECT_GT(FrameDistance(shot, plain), 40) << "no notice";
  bool kept = false;
  for (const auto& e : fs::directory_iterator(data))
    kept = kept || e.path().filename().string().rfind("prefs.db.broken-", 0) == 0;
  EXPECT_TRUE(kept) << "the damaged file is kept";
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveNoticeLookTest, ::testing::Values("Persian", "English"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
