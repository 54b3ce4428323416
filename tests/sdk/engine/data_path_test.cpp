/*
 * Exercises the check on data paths: which relative paths are kept, where a kept one resolves to,
 * and what text a refused one gives. One table feeds both the problem text and the resolver, so
 * the two must agree on every row.
 */
#include "sdk/engine/data_path.h"

#include <gtest/gtest.h>

namespace {

TEST(DataPath, OnlyRelativePathsThatStayUnderTheirRootAreKept) {
  const struct {
    // A std::string, so the row with an embedded NUL keeps all 13 of its bytes.
    std::string path;
    bool kept;
  } cases[] = {
      {"narration/level_0001.ogg", true},
      {"audio/effects/coin.ogg", true},
      {"audio/./coin.ogg", true},
      {"audio/..coin.ogg", true},  // a name that starts with dots is still a name
      {"صدا/سوال.ogg", true},
      {"../../../../etc/passwd", false},
      {"audio/../../secret.ogg", false},
      {"audio/..", false},
      {"..", false},
      {"/etc/passwd", false},
      {"~/notes.ogg", false},
      {"C:/Windows/win.ini", false},
      {"audio\\..\\..\\x.ogg", false},
      {"audio/coin.ogg\n", false},
      {std::string("audio/a\0b.ogg", 13), false},
      {"audio/\xC3.ogg", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::PrintablePath(c.path));
    EXPECT_EQ(engine::DataPathProblem(c.path).empty(), c.kept) << engine::DataPathProblem(c.path);
    auto resolved = engine::ResolveDataPath("/game/assets", c.path);
    EXPECT_EQ(resolved.has_value(), c.kept);
    if (resolved) {
      // Searching backwards from position 0 can only match at the start, so this is a prefix test.
      EXPECT_EQ(resolved->string().rfind("/game/assets/", 0), 0u) << resolved->string();
    }
  }
}

TEST(DataPath, TheProblemSaysWhy) {
  EXPECT_EQ(engine::DataPathProblem("../x.ogg"), "it leaves its folder (..)");
  EXPECT_EQ(engine::DataPathProblem("/x.ogg"), "it is absolute");
  // A newline cuts the text short, while a tab only becomes a question mark.
  EXPECT_EQ(engine::PrintablePath("a\nb"), "a…");
  EXPECT_EQ(engine::PrintablePath("a\tb"), "a?b");
}

}  // namespace
