// How `lumvero-cards build` grows with the set: the shipped 400 levels against a set of 25 times
// as many, made from the shipped one. Each copy puts a syllable of its own before every word of
// every text (so that no answer, question or concept is shared between copies) and adds the
// lexicon's words with the same syllable as concepts of its own. The two builds take turns for
// a few rounds; the medians and their ratio are printed beside the goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/content/utf16.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCopies = 25;   // 10,000 levels from 400
constexpr double kGoal = 30;  // the large build may take at most this many times the small one

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

bool IsLetter(char16_t c) {
  return (c >= 0x0620 && c <= 0x06FF) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0xC0 && c <= 0x2AF);
}

// The syllable of copy k (1 to 24) before a word: rare letters, so that no note or second answer
// becomes typeable with them, and in Azerbaijani with a vowel as its words have, so that a text
// still reads as its language.
std::u16string Syllable(int k, bool persianScript, bool azerbaijani) {
  static constexpr char16_t kRare[] = {u'ژ', u'ظ', u'ض', u'ث', u'ذ', u'ص', u'ط', u'غ'};
  static constexpr char16_t kLatin[] = {u'j', u'z', u'f', u'v',
                                        u'h', u'c', u'p', u'g'};  // in every Latin alphabet here
  static constexpr char16_t kLatinVowels[] = {u'e', u'u', u'o'};
  static constexpr char16_t kVowels[] = {u'ا', u'و', u'ی'};
  const int c = (k - 1) % 8, v = (k - 1) / 8;
  if (!persianScript) return {kLatin[c], kLatinVowels[v]};
  if (azerbaijani) return {kRare[c], kVowels[v]};
  return {kRare[c], kRare[(c + v + 1) % 8]};
}

bool EndsInPlural(std::u16string_view word) {
  for (std::u16string_view end : {u"ها", u"های", u"هایی", u"هایش", u"هایم", u"هایت", u"هایشان", u"هایمان", u"هایتان"})
    if (word.size() > end.size() && word.substr(word.size() - end.size()) == end) return true;
  return false;
}

// A cell with the copy's syllable before each word (a * kept at a lexicon form's end). In
// running text a word that ends like a plural gets a joiner after its syllable, as Persian
// writes a prefix.
std::string Marked(const std::string& cell, int k, bool azerbaijani, bool runningText) {
  const std::u16string text = lumvero::ToUtf16(cell);
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts = IsLetter(text[i]) && (i == 0 || (!IsLetter(text[i - 1]) && text[i - 1] != 0x200C));
    if (starts) {
      std::size_t end = i;
      while (end < text.size() && (IsLetter(text[end]) || text[end] == 0x200C)) ++end;
      out += Syllable(k, text[i] >= 0x0600, azerbaijani);
      if (runningText && text[i] >= 0x0600 && EndsInPlural(std::u16string_view(text).substr(i, end - i)))
        out += u'\u200C';
    }
    out.push_back(text[i]);
  }
  return lumvero::ToUtf8(out);
}

// The copies of a table: the header, then each row once per copy with its level moved on.
std::string CopiedTable(const std::string& table, int copies) {
  std::vector<std::string> lines = Split(table, '\n');
  std::vector<std::string> header;
  std::string out;
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    if (header.empty()) {
      header = Split(line, '\t');
      out += line + "\n";
      continue;
    }
    rows.push_back(line);
  }
  // Cells that hold text in the copies; positions are found again from the answer.
  auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::vector<std::size_t> texts{
      column("question"), column("answer"),       column("keypad"), column("shortDescription"),
      column("reading"),  column("alternatives"), column("guide")};
  const std::size_t level = column("level"), start = column("startIndex"), length = column("length");
  const std::size_t question = column("question"), note = column("shortDescription"), language = column("language"),
                    reading = column("reading"), answer = column("answer");
  for (int k = 0; k < copies; ++k)
    for (const std::string& row : rows) {
      std::vector<std::string> cells = Split(row, '\t');
      cells.resize(header.size());
      cells[level] = std::to_string(std::stoi(cells[level]) + k * 400);
      if (k > 0) {
        const bool azerbaijani = !cells[reading].empty() || cells[language] == "faz";
        const bool blank = !cells[answer].empty() && cells[question].find(cells[answer]) != std::string::npos;
        for (std::size_t c : texts) cells[c] = Marked(cells[c], k, azerbaijani, (c == question && !blank) || c == note);
        if (start < cells.size()) cells[start].clear();
        if (length < cells.size()) cells[length].clear();
      }
      std::string line;
      for (std::size_t c = 0; c < cells.size(); ++c) line += (c ? "\t" : "") + cells[c];
      out += line + "\n";
    }
  return out;
}

std::string CopiedLexicon(const std::string& lexicon, int copies) {
  std::string out;
  bool header = true;
  for (const std::string& line : Split(lexicon, '\n')) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      out += line + "\n";
      header = false;
      continue;
    }
    const std::vector<std::string> cells = Split(line, '\t');
    if (cells.size() < 2) continue;
    out += line + "\n";
    // the lexicon names each word of a copy as the copy writes it, in either language
    for (int k = 1; k < copies; ++k)
      out += cells[0] + "#" + std::to_string(k) + "\t" + Marked(cells[1], k, false, false) + " " +
             Marked(cells[1], k, true, false) + "\n";
  }
  return out;
}

double Seconds(const std::string& tool, const fs::path& folder) {
  const std::string command = "'" + tool + "' build '" + (folder / "cards.tsv").string() + "' '" +
                              (folder / "out").string() + "' >'" + (folder / "log").string() + "' 2>&1";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0) {
    std::cerr << folder.string() << ": the build failed:\n" << Slurp(folder / "log").substr(0, 4000);
    std::exit(1);
  }
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::string tool = LUMVERO_CARDS_TOOL;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--tool" && i + 1 < argc) {
      tool = argv[++i];
    } else {
      std::cerr << "usage: lumvero_cards_bench [--rounds N] [--tool OTHER-BUILD/lumvero-cards]\n";
      return 2;
    }
  }
  const fs::path source = fs::path(LUMVERO_SOURCE_DIR) / "assets" / "cards";
  const std::string table = Slurp(source / "cards.tsv"), lexicon = Slurp(source / "lexicon.tsv");
  const fs::path work = fs::temp_directory_path() / ("lumvero-cards-bench-" + std::to_string(::getpid()));
  const fs::path small = work / "400", large = work / "10000";
  for (const auto& [folder, copies] : {std::pair{small, 1}, std::pair{large, kCopies}}) {
    fs::create_directories(folder);
    std::ofstream(folder / "cards.tsv", std::ios::binary) << CopiedTable(table, copies);
    std::ofstream(folder / "lexicon.tsv", std::ios::binary) << CopiedLexicon(lexicon, copies);
  }
  std::vector<double> smallTimes, largeTimes;
  for (int r = 0; r < rounds; ++r) {
    smallTimes.push_back(Seconds(tool, small));
    largeTimes.push_back(Seconds(tool, large));
  }
  const double a = Median(smallTimes), b = Median(largeTimes);
  std::printf("build of %d levels: %.2f s (median of %d)\n", 400, a, rounds);
  std::printf("build of %d levels: %.2f s (median of %d)\n", 400 * kCopies, b, rounds);
  std::printf("ratio: %.1f (goal: at most %.0f; a linear build would be %d)\n", b / a, kGoal, kCopies);
  std::error_code ec;
  fs::remove_all(work, ec);
  return b / a <= kGoal ? 0 : 1;
}
