#include "lib/console/caps_lock.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace zelmor {
namespace {

class ConsoleCapsLock final : public CapsLockSource {
 public:
  explicit ConsoleCapsLock(int fd) : fd_(fd) {}
  std::optional<bool> Read() override {
    char flags = 0;
    if (::ioctl(fd_, KDGKBLED, &flags) != 0) return std::nullopt;
    return (flags & K_CAPSLOCK) != 0;
  }
  // The lock flag itself (KDSKBLED), not just its LED (KDSETLED).
  void Clear() override {
    char flags = 0;
    if (::ioctl(fd_, KDGKBLED, &flags) != 0 || (flags & K_CAPSLOCK) == 0) return;
    // Both nibbles go back: the low one is the state, the high one the
    // state a keyboard reset returns to.
    ::ioctl(fd_, KDSKBLED, static_cast<unsigned long>(flags & 0x77 & ~K_CAPSLOCK));
  }

 private:
  int fd_;
};

class LedCapsLock final : public CapsLockSource {
 public:
  explicit LedCapsLock(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}
  std::optional<bool> Read() override {
    std::optional<bool> state;
    for (const auto& file : files_) {
      std::ifstream in(file);
      int brightness = 0;
      if (!(in >> brightness)) continue;
      state = state.value_or(false) || brightness > 0;
    }
    return state;
  }
  void Clear() override {}

 private:
  std::vector<std::filesystem::path> files_;
};

class CallbackCapsLock final : public CapsLockSource {
 public:
  explicit CallbackCapsLock(std::function<std::optional<bool>()> read) : read_(std::move(read)) {}
  std::optional<bool> Read() override { return read_ ? read_() : std::nullopt; }
  void Clear() override {}

 private:
  std::function<std::optional<bool>()> read_;
};

class CapsLockChain final : public CapsLockSource {
 public:
  explicit CapsLockChain(std::vector<std::unique_ptr<CapsLockSource>> sources)
      : sources_(std::move(sources)) {}
  std::optional<bool> Read() override {
    for (auto& source : sources_)
      if (auto state = source->Read()) return state;
    return std::nullopt;
  }
  void Clear() override {
    for (auto& source : sources_) source->Clear();
  }

 private:
  std::vector<std::unique_ptr<CapsLockSource>> sources_;
};

}  // namespace

std::unique_ptr<CapsLockSource> MakeConsoleCapsLock(int fd) {
  // Only a virtual console knows KDGKBTYPE; a pty or a serial line does not.
  char type = 0;
  if (!::isatty(fd) || ::ioctl(fd, KDGKBTYPE, &type) != 0) return nullptr;
  return std::make_unique<ConsoleCapsLock>(fd);
}

std::unique_ptr<CapsLockSource> MakeLedCapsLock(const std::string& ledDirectory) {
  constexpr std::string_view kSuffix = "::capslock";
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ledDirectory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= kSuffix.size() && name.ends_with(kSuffix))
      files.push_back(entry.path() / "brightness");
  }
  if (files.empty()) return nullptr;
  std::sort(files.begin(), files.end());
  return std::make_unique<LedCapsLock>(std::move(files));
}

std::unique_ptr<CapsLockSource> MakeCallbackCapsLock(std::function<std::optional<bool>()> read) {
  return std::make_unique<CallbackCapsLock>(std::move(read));
}

std::unique_ptr<CapsLockSource> ChainCapsLock(std::vector<std::unique_ptr<CapsLockSource>> sources) {
  return std::make_unique<CapsLockChain>(std::move(sources));
}

std::unique_ptr<CapsLockSource> OpenCapsLock(std::function<std::optional<bool>()> fromTerminal) {
  std::vector<std::unique_ptr<CapsLockSource>> sources;
  if (auto console = MakeConsoleCapsLock(STDIN_FILENO)) sources.push_back(std::move(console));
  if (auto led = MakeLedCapsLock("/sys/class/leds")) sources.push_back(std::move(led));
  sources.push_back(MakeCallbackCapsLock(std::move(fromTerminal)));
  return ChainCapsLock(std::move(sources));
}

}  // namespace zelmor
