#include "core/Words.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::string_view kEscapedBlank = "\\ ";

bool isWhiteSpace(char character) {
  return kWhiteSpace.find(character) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> splitIntoWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.substr(at, kEscapedBlank.size()) == kEscapedBlank) {
      ++at;
      // An escaped blank may start the first word, but no other.
      if (!word.empty() || words.empty()) {
        word += ' ';
      }
    } else if (!isWhiteSpace(text[at])) {
      word += text[at];
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) {
    words.push_back(word);
  }
  return words;
}

std::string inLowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char letter) { return std::tolower(letter); });
  return text;
}

int leadingInteger(const char* text) {
  return static_cast<int>(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT_MIN, INT_MAX));
}

std::optional<double> decimalNumber(const char* text) {
  // strtod also knows hexadecimal numbers, "inf" and "nan".
  if (std::string_view(text).find_first_of("xXnN") != std::string_view::npos) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0') {
    return std::nullopt;
  }
  return value;
}

std::optional<double> decimalNumberOrInfinity(const char* text) {
  if (std::strcmp(text, "INF") == 0) {
    return std::numeric_limits<double>::infinity();
  }
  if (std::strcmp(text, "-INF") == 0) {
    return -std::numeric_limits<double>::infinity();
  }
  return decimalNumber(text);
}
