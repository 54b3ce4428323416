// One game per data folder: a second game on a folder whose store another process holds says so
// on standard error and exits 1 before it opens a window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include "tests/support/temp_folder.h"

#ifdef LUMVERO_PROGRAM
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace
#endif

TEST(SecondGameTest, AGameOnAFolderAnotherHoldsExitsWithAMessage) {
#ifndef LUMVERO_PROGRAM
  GTEST_SKIP() << "the desktop program is not built";
#else
  const testing_support::TempFolder temp("lumvero-second");
  const fs::path folder = temp.path();
  const std::string lock = (folder / "prefs.db.lock").string();
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as the first game holds it

  // Bounded, should the game start after all.
  const std::string command = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 " +
                              Quote(LUMVERO_PROGRAM) + " --data " + Quote(folder.string()) + " 2>&1 >/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string errors;
  char buffer[1024];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) errors.append(buffer, n);
  const int status = ::pclose(pipe);
  ::close(fd);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
  EXPECT_NE(errors.find("in use by another running game"), std::string::npos) << errors;
  EXPECT_NE(errors.find((folder / "prefs.db").string()), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(folder / "prefs.db")) << "the other game's folder is not written";
#endif
}
