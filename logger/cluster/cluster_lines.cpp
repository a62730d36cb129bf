#include "logger/cluster/cluster_lines.h"

#include <cctype>

namespace zelmor {

std::vector<std::string> ClusterLines::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r' || c == '\n') {
      // CR LF ends one line: the LF finds nothing to end. A cut line went
      // out when it was cut.
      if (!partial_.empty()) lines.push_back(std::move(partial_));
      partial_.clear();
      skipping_ = false;
      continue;
    }
    if (c < 0x20 || c > 0x7E || skipping_) continue;
    if (partial_.size() >= kClusterLineMax) {
      lines.push_back(std::move(partial_));
      partial_.clear();
      skipping_ = true;
      continue;
    }
    partial_ += ch;
  }
  return lines;
}

bool ClusterLines::AsksForCall() const {
  std::string text;
  for (const char c : partial_) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (const std::string_view prompt : {"login:", "please enter your call:", "callsign:", "call:"})
    if (text.size() >= prompt.size() && text.compare(text.size() - prompt.size(), prompt.size(), prompt) == 0)
      return true;
  return false;
}

}  // namespace zelmor
