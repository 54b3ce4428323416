// The service's whole-file read: every byte comes back as written, and a missing file gives none.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "server/core/whole_file.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(WholeFile, ReadsEveryByteAsWritten) {
  const testing_support::TempFolder folder;
  const std::string cases[] = {"", "one line\n", std::string("nul\0and\r\nbytes\xff", 16), std::string(1 << 20, 'x')};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    const std::string path = folder / "file.bin";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const std::optional<std::string> got = service::ReadWholeFile(path);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, bytes);
  }
}

TEST(WholeFile, MissingFileGivesNone) {
  const testing_support::TempFolder folder;
  EXPECT_FALSE(service::ReadWholeFile((folder / "absent.json").string()).has_value());
}

}  // namespace
