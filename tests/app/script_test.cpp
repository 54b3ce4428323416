/*
 * Feeds scripts to ParseScript and checks what comes back, either a list of commands or an error
 * text. A script is split at semicolons, and the first word of each piece decides which field of
 * the command holds its argument. One bad piece fails the whole script, so a caller gets an error
 * and no commands and cannot run the good half.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace {

using Kind = app::ScriptCommand::Kind;

TEST(Script, ReadsEveryCommand) {
  // The text splits into eight pieces, and the empty one between the two semicolons is dropped,
  // which leaves seven. Spaces around a piece go, but those inside an argument stay, as in "a
  // b.png".
  app::ScriptParse p =
      app::ParseScript(" tap 540 960.5; tap Play Button ;key Escape; wait 30; type سلام دنیا; shot a b.png;; settle ");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.commands.size(), 7u);
  EXPECT_EQ(p.commands[0].kind, Kind::Tap);
  EXPECT_EQ(p.commands[0].point, (engine::Vector2{540, 960.5f}));
  EXPECT_EQ(p.commands[1].kind, Kind::TapObject);
  EXPECT_EQ(p.commands[1].text, "Play Button");
  EXPECT_EQ(p.commands[2].kind, Kind::Key);
  EXPECT_EQ(p.commands[2].key, engine::KeyCode::Escape);
  EXPECT_EQ(p.commands[3].kind, Kind::Wait);
  EXPECT_EQ(p.commands[3].frames, 30);
  EXPECT_EQ(p.commands[4].kind, Kind::Type);
  EXPECT_EQ(p.commands[4].text, "سلام دنیا");
  EXPECT_EQ(p.commands[5].kind, Kind::Shot);
  EXPECT_EQ(p.commands[5].text, "a b.png");
  EXPECT_EQ(p.commands[6].kind, Kind::Settle);
}

TEST(Script, AnEmptyScriptDoesNothing) {
  EXPECT_TRUE(app::ParseScript("").ok());
  EXPECT_TRUE(app::ParseScript(" ; ;").commands.empty());
}

TEST(Script, RefusesWhatItCannotRead) {
  struct Case {
    const char* script;
    const char* error;
  };
  // The error quotes just the piece that failed. In the last case "wait 1" reads well, yet its
  // command is dropped along with the bad one.
  const Case cases[] = {
      {"jump 3", "script: unknown command 'jump' in \"jump 3\""},
      {"tap", "script: tap needs X Y or an object's name in \"tap\""},
      {"key Enter", "script: unknown key 'Enter' in \"key Enter\""},
      {"key", "script: unknown key '' in \"key\""},
      {"wait", "script: wait needs a whole number of frames in \"wait\""},
      {"wait -2", "script: wait needs a whole number of frames in \"wait -2\""},
      {"wait 1.5", "script: wait needs a whole number of frames in \"wait 1.5\""},
      {"type", "script: type needs text in \"type\""},
      {"shot", "script: shot needs a file name in \"shot\""},
      {"settle 5", "script: settle takes nothing after it in \"settle 5\""},
      {"wait 1; bad", "script: unknown command 'bad' in \"bad\""},
  };
  for (const Case& c : cases) {
    app::ScriptParse p = app::ParseScript(c.script);
    EXPECT_EQ(p.error, c.error) << c.script;
    EXPECT_TRUE(p.commands.empty()) << c.script;
  }
}

TEST(Script, ATapWithOneNumberNamesAnObject) {
  // A point needs two numbers and nothing else. "Level" is not a number, so the whole rest of the
  // piece becomes the name.
  app::ScriptParse p = app::ParseScript("tap Level 12");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.commands[0].kind, Kind::TapObject);
  EXPECT_EQ(p.commands[0].text, "Level 12");
}

}  // namespace
