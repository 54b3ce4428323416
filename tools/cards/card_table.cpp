/*
 * Turns the text of an authoring table into rows of cells keyed by column name. ReadTable drops a
 * leading byte-order mark and lets SplitTsv or SplitCsv cut the text into raw rows. It then skips
 * blank and # rows, takes the first row left as the header and pairs the cells of later rows with
 * its names. Faults are appended to the caller's problem list and reading goes on, so one run can
 * report several.
 */
#include "tools/cards/card_table.h"

#include <set>

namespace lumvero::tools {
namespace {

// Reads left to right and consumes a known pair whole: two backslashes and a t give one backslash
// and a t, not a tab. Other pairs and a final backslash stay as written.
std::string Unescape(const std::string& cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size() && (cell[i + 1] == 't' || cell[i + 1] == 'n' || cell[i + 1] == '\\')) {
      out += cell[i + 1] == 't' ? '\t' : cell[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += cell[i];
    }
  }
  return out;
}

struct RawRow {
  int line;
  std::vector<std::string> cells;
};

std::vector<RawRow> SplitTsv(std::string_view text) {
  std::vector<RawRow> rows;
  int line = 0;
  std::size_t start = 0;
  // With <=, text ending in a line break yields one more row with a single empty cell, which
  // ReadTable drops as blank.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    ++line;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    RawRow row{line, {}};
    std::size_t cell = 0;
    while (true) {
      const std::size_t tab = l.find('\t', cell);
      row.cells.emplace_back(l.substr(cell, tab == std::string_view::npos ? std::string_view::npos : tab - cell));
      if (tab == std::string_view::npos) break;
      cell = tab + 1;
    }
    rows.push_back(std::move(row));
    if (end == text.size()) break;
    start = end + 1;
  }
  return rows;
}

std::vector<RawRow> SplitCsv(std::string_view text, const std::string& fileName, std::vector<std::string>& problems) {
  std::vector<RawRow> rows;
  int line = 1;
  RawRow row{1, {}};
  std::string cell;
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
    } else if (c == '"' && cell.empty() && !wasQuoted) {
      // A quote opens a quoted cell only as its first character; in a"b it is plain text.
      // wasQuoted stops a cell that was "" from opening again.
      quoted = wasQuoted = true;
    } else if (c == ',') {
      row.cells.push_back(std::move(cell));
      cell.clear();
      wasQuoted = false;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.cells.push_back(std::move(cell));
      cell.clear();
      wasQuoted = false;
      rows.push_back(std::move(row));
      row = RawRow{++line, {}};
    } else {
      cell += c;
    }
  }
  // row.line is where the unclosed row began, since the open quote has swallowed the lines after
  // it.
  if (quoted) problems.push_back(fileName + ":" + std::to_string(row.line) + ": a quoted cell is not closed");
  // Keeps a last row without a line break; wasQuoted saves one whose sole cell is "".
  if (!cell.empty() || !row.cells.empty() || wasQuoted) {
    row.cells.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

bool Blank(const RawRow& row) {
  for (const std::string& c : row.cells)
    if (!c.empty()) return false;
  return true;
}

}  // namespace

std::string TableRow::Get(const std::string& column) const {
  auto it = cells.find(column);
  return it == cells.end() ? std::string() : it->second;
}

TableFormat GuessFormat(const std::string& fileName, std::string_view text) {
  auto ends = [&](const char* ext) {
    const std::string e = ext;
    return fileName.size() >= e.size() && fileName.compare(fileName.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".tsv") || ends(".TSV")) return TableFormat::Tsv;
  if (ends(".csv") || ends(".CSV")) return TableFormat::Csv;
  const std::string_view first = text.substr(0, text.find('\n'));
  return first.find('\t') != std::string_view::npos ? TableFormat::Tsv : TableFormat::Csv;
}

Table ReadTable(std::string_view text, TableFormat format, const std::string& fileName,
                std::vector<std::string>& problems) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<RawRow> raw = format == TableFormat::Tsv ? SplitTsv(text) : SplitCsv(text, fileName, problems);
  Table table;
  bool header = false;
  for (RawRow& r : raw) {
    if (Blank(r) || (!r.cells.empty() && r.cells[0].rfind('#', 0) == 0)) continue;
    if (!header) {
      std::set<std::string> seen;
      for (std::string& name : r.cells) {
        // A repeated name still takes its place in columns so later cells stay aligned; in data
        // rows the rightmost cell of that name wins.
        if (!seen.insert(name).second)
          problems.push_back(fileName + ":" + std::to_string(r.line) + ": column \"" + name + "\" appears twice");
        table.columns.push_back(name);
      }
      header = true;
      continue;
    }
    // Too many cells drop the row; too few are fine, as Get returns an empty string for the
    // missing columns.
    if (r.cells.size() > table.columns.size()) {
      problems.push_back(fileName + ":" + std::to_string(r.line) + ": " + std::to_string(r.cells.size()) +
                         " cells, but the header names " + std::to_string(table.columns.size()) + " columns");
      continue;
    }
    TableRow row;
    row.line = r.line;
    // Unescaping comes after the split, so an escaped tab or line break cannot cut a cell.
    for (std::size_t i = 0; i < r.cells.size(); ++i) row.cells[table.columns[i]] = Unescape(r.cells[i]);
    table.rows.push_back(std::move(row));
  }
  if (!header) problems.push_back(fileName + ": no header row");
  return table;
}

}  // namespace lumvero::tools
