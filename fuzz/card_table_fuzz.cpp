// Fuzzes the authoring table reader: any bytes, as TSV and as CSV, give rows or problem lines,
// never a crash; every row's cells name columns of the header, and every problem names the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/engine/core/log.h"
#include "tools/cards/card_table.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto format : {lumvero::tools::TableFormat::Tsv, lumvero::tools::TableFormat::Csv}) {
    std::vector<std::string> problems;
    const lumvero::tools::Table table = lumvero::tools::ReadTable(text, format, "fuzz.table", problems);
    for (const auto& row : table.rows) {
      if (row.line < 1) std::abort();
      for (const auto& [column, cell] : row.cells) {
        bool known = false;
        for (const auto& c : table.columns) known = known || c == column;
        if (!known) std::abort();
        (void)cell;
      }
    }
    for (const auto& p : problems)
      if (p.rfind("fuzz.table:", 0) != 0) std::abort();
  }
  (void)lumvero::tools::GuessFormat("fuzz", text);
  return 0;
}
