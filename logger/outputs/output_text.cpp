#include "logger/outputs/output_text.h"

#include <cctype>

namespace zelmor {
namespace {

// Up to `count` characters from the 0-based position, fewer at the end.
std::string_view Piece(std::string_view text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string_view{};
}

}  // namespace

std::string PadRight14(std::string_view text) {
  std::string padded(text.substr(0, 14));
  padded.resize(14, ' ');
  return padded;
}

std::string DateDashed(std::string_view date) {
  return std::string(Piece(date, 0, 2)) + "-" + std::string(Piece(date, 2, 2)) + "-" +
         std::string(Piece(date, 4, 2));
}

std::string DateSlashed(std::string_view date) {
  return std::string(Piece(date, 2, 2)) + "/" + std::string(Piece(date, 0, 2)) + "/" +
         std::string(Piece(date, 4, 2));
}

std::string_view Century(std::string_view yy) {
  int year = 0;
  for (char c : yy) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return "20";  // not a number: read as 0
    year = year * 10 + (c - '0');
  }
  return year > 90 ? "19" : "20";
}

}  // namespace zelmor
