#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words that keyword files and argument lists are made of.

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

/// Splits at white space. A backslash before a blank keeps the blank inside its word.
std::vector<std::string> splitIntoWords(std::string_view text);

std::string inLowerCase(std::string text);

/// The integer that `text` starts with, 0 when there is none. One beyond 32 bits stops at the
/// limit instead of wrapping.
int leadingInteger(const char* text);

/// The value, when all of `text` is a decimal number such as 5, -0.25 or +2.5E-1.
std::optional<double> decimalNumber(const char* text);

/// As `decimalNumber`, and also the whole texts "INF" and "-INF", which the server's build writes
/// for the infinities.
std::optional<double> decimalNumberOrInfinity(const char* text);
