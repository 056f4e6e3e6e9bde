/*
 * Turns benchmark results into rows and prints them as a Markdown table, with cells padded so that
 * the plain text lines up too.
 */
#include "bench/Table.h"

#include <algorithm>
#include <array>

#include "core/Format.h"

namespace {

using Line = std::array<std::string, 5>;

const char* verdictOf(const Table::Row& row) {
  // An unset `met` gives a blank cell, so that a figure without a goal does not read as a miss.
  if (!row.met) {
    return "";
  }
  return *row.met ? "yes" : "NO";
}

}  // namespace

void Table::addRatio(const std::string& what, double ms, const std::string& reference,
                     double referenceMs, double factor) {
  // With 3 ms against a reference of 2 ms and a factor of 2, the row says 1.50 x and is met, as 3
  // <= 4.
  add({what, formatText("%.3f ms = %.2f x", ms, ms / referenceMs),
       formatText("%s %.3f ms", reference.c_str(), referenceMs), formatText("<= %g x", factor),
       ms <= factor * referenceMs});
}

void Table::print(std::ostream& stream) const {
  std::vector<Line> lines{{"what", "measured", "reference", "goal", "met"},
                          {"---", "---", "---", "---", "---"}};
  for (const Row& row : rows_) {
    lines.push_back({row.what, row.measured, row.reference, row.goal, verdictOf(row)});
  }

  // A width depends on every line, headings included, so nothing is streamed before all columns
  // are padded.
  for (std::size_t column = 0; column < Line().size(); ++column) {
    std::size_t width = 0;
    for (const Line& line : lines) {
      width = std::max(width, line[column].size());
    }
    for (Line& line : lines) {
      line[column].resize(width, ' ');
    }
  }

  for (const Line& line : lines) {
    for (const std::string& cell : line) {
      stream << "| " << cell << " ";
    }
    stream << "|\n";
  }
}
