/*
 * Gives the merger's tests byte-exact file access in the current directory and a console whose
 * keys turn up at a chosen poll. TimedKeysConsole keeps one queue of poll and byte pairs:
 * TypeAtPoll fills it, KeyPressed compares the front pair's poll with its own count of calls, and
 * ReadKey takes the front byte whatever its poll.
 */
#include "tests/packdb/packdb_test_support.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/console/scripted_console.h"

namespace zelmor::packdb::testing {

namespace fs = std::filesystem;

void Put(const std::string& name, std::string_view bytes) {
  // Binary mode with truncation makes the file hold exactly the given bytes, with no line-end
  // translation.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Get(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  // When the file could not be opened nothing is inserted, so the result is empty.
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& name) {
  struct stat st {};
  // lstat rather than stat, so a symbolic link counts as present even when it points nowhere.
  return ::lstat(name.c_str(), &st) == 0;
}

std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    files[name] = e.is_directory() ? "<dir>" : Get(name);
  }
  return files;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

void TimedKeysConsole::TypeAtPoll(int poll, KeyCode key) {
  if (IsExtended(key)) {
    // An extended key is queued as a zero byte followed by its scan code, both due at the same
    // poll.
    keys_.push_back({poll, 0});
    keys_.push_back({poll, ScanOf(key)});
  } else {
    keys_.push_back({poll, static_cast<std::uint8_t>(key)});
  }
}

bool TimedKeysConsole::KeyPressed() {
  // Example: a key typed for poll 2 is missed by calls 0 and 1 and seen from call 2 on; every
  // call, whether it sees a key or not, advances the count.
  const bool seen = !keys_.empty() && keys_.front().poll <= polls_;
  ++polls_;
  return seen;
}

std::uint8_t TimedKeysConsole::ReadKey() {
  if (keys_.empty()) throw ScriptEnded();
  const std::uint8_t byte = keys_.front().byte;
  keys_.pop_front();
  return byte;
}

}  // namespace zelmor::packdb::testing
