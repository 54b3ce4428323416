#pragma once
// TempFolder: a fresh folder of the test's own under the system's temporary folder (made by
// mkdtemp, so tests running side by side never share one), removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  // The folder's name starts with prefix; throws std::runtime_error when none can be made.
  explicit TempFolder(const std::string& prefix = "lumvero-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
