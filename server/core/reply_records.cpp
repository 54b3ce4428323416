#include "server/core/reply_records.h"

namespace service {
namespace {

std::string JsonName(const char* column) {
  const std::string name = column;
  return name.substr(name.find('.') + 1);
}

}  // namespace

std::string ColumnList(const RecordFields& fields) {
  std::string list;
  for (const RecordField& f : fields) list += (list.empty() ? "" : ", ") + std::string(f.column);
  return list;
}

void PutRecord(nlohmann::json& into, const Row* row, const RecordFields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string name = JsonName(fields[i].column);
    if (fields[i].integer)
      into[name] = row ? row->Int(i) : 0;
    else
      into[name] = row ? row->Text(i) : "";
  }
}

}  // namespace service
