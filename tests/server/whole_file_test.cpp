// Whole-file reads, the service's and the authoring tools': every byte comes back as written,
// and a missing file gives none.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "server/core/whole_file.h"
#include "tests/support/temp_folder.h"
#include "tools/files/whole_file.h"

namespace {

using Reader = std::function<std::optional<std::string>(const std::string&)>;

const std::pair<const char*, Reader> kReaders[] = {
    {"service", [](const std::string& path) { return service::ReadWholeFile(path); }},
    {"tools", [](const std::string& path) { return lumvero::tools::ReadWholeFile(path); }},
};

TEST(WholeFile, ReadsEveryByteAsWritten) {
  const testing_support::TempFolder folder;
  const std::string cases[] = {"", "one line\n", std::string("nul\0and\r\nbytes\xff", 16), std::string(1 << 20, 'x')};
  for (const auto& [side, read] : kReaders)
    for (const std::string& bytes : cases) {
      SCOPED_TRACE(std::string(side) + ", " + std::to_string(bytes.size()) + " bytes");
      const std::string path = folder / "file.bin";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      const std::optional<std::string> got = read(path);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, bytes);
    }
}

TEST(WholeFile, MissingFileGivesNone) {
  const testing_support::TempFolder folder;
  for (const auto& [side, read] : kReaders) EXPECT_FALSE(read((folder / "absent.json").string()).has_value()) << side;
}

}  // namespace
