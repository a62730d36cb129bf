/*
 * Gives the fuzz targets a private working directory, a way to put each input into a named file
 * there, and an abort that marks a failed property. EnterScratchDir has to run before WriteInput,
 * since input names are relative to the directory it enters.
 */
#include "tests/fuzz/fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelmor::fuzz {

void EnterScratchDir(std::string_view target) {
  // The static flag makes later calls return at once, so all runs of a target share one directory
  // and register one cleanup.
  static bool entered = false;
  if (entered) return;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string pattern = (base / ("zelmor-fuzz-" + std::string(target) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("zelmor fuzz: scratch directory");
    std::exit(2);
  }
  entered = true;
  // The atexit handler must capture nothing, so the path is kept in a static that the lambda can
  // reach.
  static std::string scratch = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  });
}

void WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write the input file");
}

void Fail(std::string_view what) {
  std::fprintf(stderr, "zelmor fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace zelmor::fuzz
