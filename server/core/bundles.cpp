#include "server/core/bundles.h"

#include <filesystem>
#include <fstream>

#include "server/core/handlers.h"
#include "server/core/random.h"
#include "server/core/reply_records.h"
#include "server/core/whole_file.h"

namespace service {
namespace {

Json GetBundleList(Context& x) {
  static const RecordFields kMusic = {{"e.name"},   {"e.extension"},  {"e.variant"}, {"e.type"},
                                      {"e.bundle"}, {"f.size", true}, {"f.sha256"}};
  auto rows = x.db.WithConnection([&](Connection& c) {
    return c
        .Exec("SELECT " + ColumnList(kMusic) +
              " FROM bundle_entries e JOIN bundle_files f ON f.file_name = e.file_name ORDER BY e.position")
        .rows;
  });
  Json musics = Json::array();
  for (const Row& r : rows) {
    Json music = Json::object();
    PutRecord(music, &r, kMusic);
    musics.push_back(std::move(music));
  }
  Json reply = Base(true);
  reply["musics"] = musics;
  return reply;
}

}  // namespace

void AddBundleHandlers(std::map<std::string, Handler>& t) { t["GetBundleList"] = GetBundleList; }

bool IsSafeBundleName(const std::string& name) {
  // Two dots are refused anywhere in the name, not just as a whole path part, so "a..b" fails too.
  if (name.empty() || name.size() > 255 || name == "." || name.find("..") != std::string::npos) return false;
  // As unsigned values, UTF-8 bytes from 0x80 up are not mistaken for control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return IsValidUtf8(name);
}

std::optional<std::string> RegisteredBundlePath(Database& db, const std::string& folder, const std::string& name) {
  // The name is checked before the query. A returned path means the file is registered, not that
  // it was found on disk.
  if (!IsSafeBundleName(name) || folder.empty()) return std::nullopt;
  bool known = db.WithConnection(
      [&](Connection& c) { return !c.Exec("SELECT 1 FROM bundle_files WHERE file_name = $1", {name}).rows.empty(); });
  if (!known) return std::nullopt;
  return folder + "/" + name;
}

std::string AddBundle(Database& db, const std::string& folder, const BundleEntry& e) {
  const std::string fileName = e.variant.empty() ? e.bundle : e.bundle + "." + e.variant;
  if (!IsSafeBundleName(e.bundle) || (!e.variant.empty() && !IsSafeBundleName(e.variant)) || !IsSafeBundleName(fileName))
    return "bundle and variant must be plain names";
  if (e.clip.empty() || !IsValidUtf8(e.clip) || e.clip.size() > 255) return "the clip needs a name";
  const std::optional<std::string> read = ReadWholeFile(e.file);
  if (!read) return "cannot read " + e.file;
  const std::string& bytes = *read;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string target = folder + "/" + fileName, partial = target + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return "cannot write " + partial;
  }
  std::filesystem::rename(partial, target, ec);
  if (ec) return "cannot write " + target + ": " + ec.message();
  db.Transaction([&](Connection& c) {
    c.Exec("INSERT INTO bundle_files (file_name, size, sha256) VALUES ($1, $2, $3) ON CONFLICT (file_name)"
           " DO UPDATE SET size = excluded.size, sha256 = excluded.sha256",
           {fileName, static_cast<std::int64_t>(bytes.size()), Sha256Hex(bytes)});
    auto next = c.Exec("SELECT COALESCE(MAX(position), 0) + 1 FROM bundle_entries");
    c.Exec("INSERT INTO bundle_entries (position, bundle, variant, name, extension, type, file_name)"
           " VALUES ($1, $2, $3, $4, $5, 'audio', $6) ON CONFLICT (bundle, variant, name)"
           " DO UPDATE SET extension = excluded.extension",
           {next.rows[0].Int(0), e.bundle, e.variant, e.clip, e.extension, fileName});
  });
  return "";
}

}  // namespace service
