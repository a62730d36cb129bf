#pragma once
// Tests of code that works on files in the current directory, as the
// programs do: each test runs in a fresh directory of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "lib/console/files.h"

namespace zelmor::testing {

// A fresh directory, current while the object lives; removed afterwards.
class ScopedWorkDir {
 public:
  ScopedWorkDir() : old_(std::filesystem::current_path()) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("zelmor-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScopedWorkDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path old_, dir_;
};

inline void PutFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string GetFile(const std::string& name) {
  std::string bytes;
  EXPECT_EQ(ReadFileBytes(name, bytes), 0) << name;
  return bytes;
}

class InWorkDir : public ::testing::Test {
 protected:
  void SetUp() override { dir_.emplace(); }
  void TearDown() override { dir_.reset(); }
  static void Put(const std::string& name, const std::string& bytes) { PutFile(name, bytes); }
  static std::string Get(const std::string& name) { return GetFile(name); }
  const std::filesystem::path& WorkDir() const { return dir_->Path(); }

 private:
  std::optional<ScopedWorkDir> dir_;
};

}  // namespace zelmor::testing
