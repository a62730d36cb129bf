#pragma once
// The bytes of a node as lines: CR LF, LF or CR end a line; BEL, NUL, other
// control bytes and bytes that are not ASCII are dropped; a line longer
// than kClusterLineMax is cut there and the rest of it skipped. The text
// after the last line end is kept, for a login prompt that ends in none.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

constexpr std::size_t kClusterLineMax = 4096;

class ClusterLines {
 public:
  // The lines the bytes completed.
  std::vector<std::string> Feed(std::string_view bytes);
  // Whether the text so far without an end asks for a call ("login: ",
  // "Please enter your call: ", "callsign:"), whatever its case.
  bool AsksForCall() const;
  // Forgets the text without an end (a prompt answered).
  void DropPartial() { partial_.clear(); }

 private:
  std::string partial_;
  bool skipping_ = false;  // inside a line already cut
};

}  // namespace zelmor
