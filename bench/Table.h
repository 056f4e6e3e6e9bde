#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// The results, printed as a Markdown table.
class Table {
public:
  struct Row {
    std::string what;
    std::string measured;
    std::string reference;
    std::string goal;
    std::optional<bool> met;  ///< nothing for a figure without a goal
  };

  void add(Row row) { rows_.push_back(std::move(row)); }

  /// A time that may be at most `factor` times its reference.
  void addRatio(const std::string& what, double ms, const std::string& reference,
                double referenceMs, double factor);

  void print(std::ostream& stream) const;

private:
  std::vector<Row> rows_;
};
