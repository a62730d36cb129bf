#include "tests/logger/outputs/adif_reader.h"

#include <cctype>

namespace zelmor::testing {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

AdifFile ReadAdif(const std::string& bytes) {
  AdifFile file;
  bool inHeader = !bytes.empty() && bytes[0] != '<';
  AdifFields current;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = bytes.find('<', pos);
    if (open == std::string::npos) break;
    if (inHeader && file.header.empty() && file.headerText.empty()) file.headerText = bytes.substr(0, open);
    const std::size_t close = bytes.find('>', open);
    if (close == std::string::npos) {
      file.error = "unclosed data specifier at " + std::to_string(open);
      return file;
    }
    std::vector<std::string> parts{""};
    for (std::size_t i = open + 1; i < close; ++i) {
      if (bytes[i] == ':') {
        parts.emplace_back();
      } else {
        parts.back() += bytes[i];
      }
    }
    const std::string name = Lower(parts[0]);
    pos = close + 1;
    if (parts.size() == 1) {
      if (name == "eoh" && inHeader) {
        inHeader = false;
      } else if (name == "eor" && !inHeader) {
        file.records.push_back(current);
        current.clear();
      } else {
        file.error = "unexpected <" + parts[0] + "> at " + std::to_string(open);
        return file;
      }
      continue;
    }
    if (parts.size() > 3 || !AllDigits(parts[1]) || name.empty()) {
      file.error = "bad data specifier at " + std::to_string(open);
      return file;
    }
    const std::size_t length = std::stoul(parts[1]);
    if (pos + length > bytes.size()) {
      file.error = "field " + name + " runs past the end";
      return file;
    }
    (inHeader ? file.header : current)[name] = bytes.substr(pos, length);
    pos += length;
  }
  if (inHeader) file.error = "no <EOH>";
  if (!current.empty()) file.error = "last record without <EOR>";
  return file;
}

}  // namespace zelmor::testing
