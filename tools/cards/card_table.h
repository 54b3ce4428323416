#pragma once
// Reading an authoring table: UTF-8 TSV or CSV with a header row naming the columns. In every
// cell \t is a tab, \n a line break and a doubled backslash one backslash; CSV cells may be
// quoted ("..." with "" for a quote) and then hold commas and line breaks.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumvero::tools {

struct TableRow {
  int line = 0;  // where the row starts in the file, from 1
  std::map<std::string, std::string> cells;  // column name -> cell; missing columns absent
  std::string Get(const std::string& column) const;
};

struct Table {
  std::vector<std::string> columns;
  std::vector<TableRow> rows;
};

enum class TableFormat { Tsv, Csv };

// The format by the file's extension (.tsv, .csv), else tabs in the first line mean TSV.
TableFormat GuessFormat(const std::string& fileName, std::string_view text);

// Problems are "<fileName>:<line>: <what>".
Table ReadTable(std::string_view text, TableFormat format, const std::string& fileName,
                std::vector<std::string>& problems);

}  // namespace lumvero::tools
