/*
 * Checks small helpers against three kinds of state: stored preferences, the scene tree and a
 * seeded random source. The preference tests empty the store before each row and then write at
 * most one key, so no row depends on the one before it. The tree tests share one small tree, made
 * by booting a scene. The draw tests pass in their own Random, which makes their results repeat
 * from run to run.
 */
#include "game/progress/utility.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/progress/progress_fixture.h"

namespace lumvero {
namespace {

using engine::PlayerPrefs;

class UtilityTest : public testing::ProgressFixture {
 protected:
  // The override is set through static calls and belongs to no fixture object, so without this a
  // forced value could carry into the next test.
  void TearDown() override {
    engine::Application::ClearReachabilityOverride();
    ProgressFixture::TearDown();
  }

  // root ─ a ─ a1, a2 ; b ─ b1 ─ target ; c   (b1's child is also called "a1")
  engine::GameObject& BuildTree() {
    BootScene("Game Scene", [](engine::Scene&) {
      auto& root = engine::GameObject::Create("root");
      auto& a = engine::GameObject::Create("a", &root);
      engine::GameObject::Create("a1", &a);
      engine::GameObject::Create("a2", &a);
      auto& b = engine::GameObject::Create("b", &root);
      auto& b1 = engine::GameObject::Create("b1", &b);
      engine::GameObject::Create("a1", &b1);
      engine::GameObject::Create("c", &root);
    });
    Step();
    // The builder's references are local to its lambda, so the root is looked up by name.
    return Find("root");
  }

  static std::vector<std::string> ChildNames(engine::GameObject& g) {
    std::vector<std::string> out;
    for (auto& c : g.children()) out.push_back(c->name());
    return out;
  }
};

TEST_F(UtilityTest, PersistedFlags) {
  struct Case {
    const char* key;
    int stored;  // -1: absent
    bool firstTime, registered;
  } cases[] = {
      {"IsFirstTimeStartGame", -1, true, false}, {"IsFirstTimeStartGame", 0, true, false},
      {"IsFirstTimeStartGame", 1, false, false}, {"IsFirstTimeStartGame", 2, false, false},
      {"is_registered", 1, true, true},          {"is_registered", 2, true, false},
      {"is_registered", 0, true, false},
  };
  // Both flags are asked for in every row though at most one key is written, so the other flag is
  // read with its key absent. The flags read their ints differently: a stored 2 counts as a first
  // start already done, but not as registered, where 1 is the one listed value that gives true.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    PlayerPrefs::DeleteAll();
    if (c.stored >= 0) PlayerPrefs::SetInt(c.key, c.stored);
    EXPECT_EQ(Utility::IsFirstTimeStartGame(), c.firstTime);
    EXPECT_EQ(Utility::IsRegistered(), c.registered);
  }
  // The last row left the first-start key absent, and the default of 0 below cannot pass for the
  // expected 1.
  Utility::SetFirstTimeAsDone();
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstTimeStartGame", 0), 1);
  EXPECT_FALSE(Utility::IsFirstTimeStartGame());
}

TEST_F(UtilityTest, HasInternetFollowsReachability) {
  engine::Application::SetReachabilityOverride(false);
  EXPECT_FALSE(Utility::HasInternet());
  engine::Application::SetReachabilityOverride(true);
  EXPECT_TRUE(Utility::HasInternet());
}

// Language and direction do not fall back alike. "Klingon" gives faz, which is right to left when
// stored as "Fazari", yet IsRTL is false for it. Names match by exact case, as "persian" shows.
TEST_F(UtilityTest, LanguageAndDirectionFollowTheStoredLanguage) {
  struct Case {
    const char* stored;  // nullptr: none stored
    Languages language;
    bool rtl;
  } cases[] = {
      {nullptr, Languages::faz, true},   {"Persian", Languages::fa, true}, {"Fazari", Languages::faz, true},
      {"Azerbaijani", Languages::az, false}, {"Turkish", Languages::tr, false}, {"English", Languages::en, false},
      {"", Languages::faz, true},        {"persian", Languages::faz, false}, {"Klingon", Languages::faz, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, c.stored);
    EXPECT_EQ(Utility::GetDefaultLanguage(), c.language);
    EXPECT_EQ(Utility().IsRTL(), c.rtl);
  }
}

TEST_F(UtilityTest, RemoveChildrenTakesEffectAtTheEndOfTheFrame) {
  auto& root = BuildTree();
  Utility().RemoveChildren(root.transform());
  // Still a, b and c: code that refills a parent in the same frame meets the old children too.
  EXPECT_EQ(root.childCount(), 3);
  Step();
  EXPECT_EQ(root.childCount(), 0);
  EXPECT_NO_THROW(Find("root"));
}

TEST_F(UtilityTest, ReverseChildren) {
  auto& root = BuildTree();
  Utility().ReverseChildren(root.transform());
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"c", "b", "a"}));
  // The reversal covers direct children, so the order below a is unchanged.
  EXPECT_EQ(ChildNames(Find("a")), (std::vector<std::string>{"a1", "a2"}));
  Utility().ReverseChildren(Find("c").transform());
  EXPECT_EQ(Find("c").childCount(), 0);
}

TEST_F(UtilityTest, RecursiveFindIsDepthFirstPreOrder) {
  auto& root = BuildTree();
  Utility utility;
  struct Case {
    const char* name;
    const char* parent;  // nullptr: not found; "" : the root itself
  } cases[] = {{"root", ""}, {"a1", "a"}, {"target", nullptr}, {"c", "root"}, {"b1", "b"}, {"A1", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* found = utility.RecursiveFind(root.transform(), c.name);
    if (!c.parent) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().name(), c.name);
    if (*c.parent)
      EXPECT_EQ(found->gameObject().parent()->name(), c.parent);
    else
      EXPECT_EQ(&found->gameObject(), &root);
  }
  // Searching from b leaves the a1 under a out of reach, so the deeper one is found.
  EXPECT_EQ(utility.RecursiveFind(Find("b").transform(), "a1")->gameObject().parent()->name(), "b1");
}

TEST_F(UtilityTest, RandomIndexMovesTheDrawnElementToTheEnd) {
  const std::vector<std::string> start{"A", "B", "C", "D", "E"};
  struct Case {
    int max;
    std::set<std::string> reachable;
  } cases[] = {{4, {"A", "B", "C", "D", "E"}}, {1, {"A", "B"}}, {0, {"A"}}};
  // The upper bound is inclusive: a max of 1 can draw A or B, and a max of 0 can draw just A.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    Random random(11);
    Utility utility(random);
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
      auto list = start;
      std::string out;
      auto& result = utility.RandomIndex(list, c.max, out);
      EXPECT_EQ(&result, &list);
      drawn.insert(out);
      // Drawing C must leave A, B, D, E, C. Erasing by value is enough because the names in start
      // are distinct.
      auto expected = start;
      std::erase(expected, out);
      expected.push_back(out);
      EXPECT_EQ(list, expected);
    }
    EXPECT_EQ(drawn, c.reachable);
  }
}

TEST_F(UtilityTest, RandomIndexThatDrawsOneHandsBackB) {
  // Find a seed whose first draw from 0..4 is 1, then draw with it.
  std::uint32_t seed = 0;
  while (Random(seed).Range(0, 4) != 1) ++seed;
  // The search used up the first draw of its own generator, so a new one with the same seed is
  // needed to get the 1 again, which is the index of B.
  Random random(seed);
  std::vector<std::string> list{"A", "B", "C", "D", "E"};
  std::string out;
  Utility(random).RandomIndex(list, 4, out);
  EXPECT_EQ(out, "B");
  EXPECT_EQ(list, (std::vector<std::string>{"A", "C", "D", "E", "B"}));
}

}  // namespace
}  // namespace lumvero
