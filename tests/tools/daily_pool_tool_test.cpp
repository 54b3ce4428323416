// lumvero-cards --pool: a daily riddles' pool is held to the content rules of the levels but
// for whole seasons, never repeats an answer, and never stands for a level's answer; the
// shipped pool in assets/daily passes and is what its table builds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exit = -1;
  std::string err;
};

class DailyPoolTool : public ::testing::Test {
 protected:
  ToolRun Tool(const std::string& args) {
    const fs::path err = temp.path() / "err";
    const std::string command =
        std::string("'") + LUMVERO_CARDS_TOOL + "' " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    std::ostringstream s;
    s << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
  }
  // A pool table of riddles, one "answer|question" a row.
  std::string Table(const std::vector<std::pair<std::string, std::string>>& riddles) {
    std::string text = "level\tquestion\tanswer\tkeypad\n";
    int level = 0;
    for (const auto& [answer, question] : riddles)
      text += std::to_string(++level) + "\t" + question + "\t" + answer + "\t" + answer + "پژ\n";
    const fs::path file = temp.path() / "pool.tsv";
    std::ofstream(file, std::ios::binary) << text;
    return "'" + file.string() + "'";
  }
  std::string Out() const { return "'" + (temp.path() / "out").string() + "'"; }
  static std::string Levels() { return std::string("'") + LUMVERO_SOURCE_DIR + "/assets/cards'"; }

  testing_support::TempFolder temp{"lumvero-pool"};
};

TEST_F(DailyPoolTool, APoolOfAnyLengthWithFreshAnswersBuilds) {
  ToolRun run = Tool("build " +
                     Table({{"مسواک", "هر صبح به دیدن دندان‌ها می‌رود. آن چیست؟"},
                            {"ترازو", "دو کفه دارد و یک زبانه. آن چیست؟"}}) +
                     " " + Out() + " --pool " + Levels());
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_TRUE(fs::exists(temp.path() / "out" / "level_0002.json"));
  // Without --pool the same set is no whole season.
  EXPECT_EQ(Tool("validate " + Out()).exit, 1);
}

TEST_F(DailyPoolTool, ALevelsAnswerOrARepeatedOneIsNamed) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> riddles;
    const char* problem;
  };
  const Case cases[] = {
      {"a level's answer",
       {{"چاله", "هر چه از آن برداری بزرگ‌تر می‌شود. آن چیست؟"}},
       "as level 1 does"},
      {"twice in the pool",
       {{"مسواک", "هر صبح به دیدن دندان‌ها می‌رود. آن چیست؟"},
        {"مسواک", "موی سیخ دارد و شانه نمی‌خورد. آن چیست؟"}},
       "as daily riddle 1 does"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun run = Tool("build " + Table(c.riddles) + " " + Out() + " --pool " + Levels());
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
  }
}

TEST_F(DailyPoolTool, TheShippedPoolPassesAndIsWhatItsTableBuilds) {
  const fs::path shipped = fs::path(LUMVERO_SOURCE_DIR) / "assets" / "daily";
  EXPECT_EQ(Tool("validate '" + shipped.string() + "' --pool " + Levels()).exit, 0);
  ToolRun run = Tool("build '" + (shipped / "riddles.tsv").string() + "' " + Out() + " --pool " + Levels() +
                     " --make-keypad --decoys 8 --seed 30");
  ASSERT_EQ(run.exit, 0) << run.err;
  int cards = 0;
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().extension() != ".json") continue;
    ++cards;
    std::ifstream a(entry.path(), std::ios::binary), b(temp.path() / "out" / entry.path().filename(), std::ios::binary);
    std::ostringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str()) << entry.path();
  }
  EXPECT_GE(cards, 90);
}

}  // namespace
