// The screen as a real terminal shows it: the demo program draws in tmux,
// and every cell tmux holds (character, colours, blink) must match the
// program's screen memory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/cp437.h"
#include "lib/console/renderer.h"
#include "lib/console/screen.h"
#include "tests/support/tmux_session.h"

namespace zelmor {
namespace {

using testing::TmuxSession;

struct Cell {
  char32_t ch = U' ';
  int fg = -1, bg = -1;  // PC colour numbers; -1 is the terminal's default
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

using Grid = std::vector<std::vector<Cell>>;

// ANSI colour number to PC colour number (red and blue change places).
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

Grid GridOfMemory(const std::string& memory) {
  Grid grid(kScreenRows, std::vector<Cell>(kScreenCols));
  for (int row = 0; row < kScreenRows; ++row)
    for (int col = 0; col < kScreenCols; ++col) {
      const int i = (row * kScreenCols + col) * 2;
      const auto ch = static_cast<std::uint8_t>(memory[i]);
      const auto attr = static_cast<std::uint8_t>(memory[i + 1]);
      grid[row][col] = {Cp437ToUnicode(ch), attr & 0x0F, (attr >> 4) & 0x07, (attr & 0x80) != 0};
    }
  return grid;
}

// Applies one SGR parameter list to the pen, in whichever form tmux writes
// it: 30-37/90-97, 38;5;n, 40-47/100-107, 48;5;n, defaults and resets.
void ApplySgr(const std::vector<int>& p, Cell& pen) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 0) {
      pen.fg = pen.bg = -1;
      pen.blink = false;
    } else if (n == 5 || n == 6) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if (n >= 30 && n <= 37) {
      pen.fg = kPcOfAnsi[n - 30];
    } else if (n >= 90 && n <= 97) {
      pen.fg = 8 + kPcOfAnsi[n - 90];
    } else if (n == 39) {
      pen.fg = -1;
    } else if (n >= 40 && n <= 47) {
      pen.bg = kPcOfAnsi[n - 40];
    } else if (n >= 100 && n <= 107) {
      pen.bg = 8 + kPcOfAnsi[n - 100];
    } else if (n == 49) {
      pen.bg = -1;
    } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      const int c = p[i + 2];
      const int pc = c < 8 ? kPcOfAnsi[c] : c < 16 ? 8 + kPcOfAnsi[c - 8] : 100 + c;  // 100+: not a PC colour
      (n == 38 ? pen.fg : pen.bg) = pc;
      i += 2;
    } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (n == 38 ? pen.fg : pen.bg) = 1000;  // direct colour: never a PC colour
      i += 4;
    }
  }
}

// Parses capture-pane -e output into cells. The pen carries over from one
// line to the next, as tmux writes only the changes.
Grid GridOfCapture(const std::string& capture) {
  Grid grid;
  Cell pen;
  std::vector<Cell> line;
  for (std::size_t i = 0; i < capture.size();) {
    const auto c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      grid.push_back(line);
      line.clear();
      ++i;
    } else if (c == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t j = i + 2;
      std::vector<int> params(1, 0);
      while (j < capture.size() && ((capture[j] >= '0' && capture[j] <= '9') || capture[j] == ';' || capture[j] == ':')) {
        if (capture[j] == ';' || capture[j] == ':')
          params.push_back(0);
        else
          params.back() = params.back() * 10 + (capture[j] - '0');
        ++j;
      }
      if (j < capture.size() && capture[j] == 'm') ApplySgr(params, pen);
      i = j + 1;
    } else {
      const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      char32_t cp = len == 1 ? c : c & (0x7F >> len);
      for (std::size_t k = 1; k < len && i + k < capture.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3F);
      Cell cell = pen;
      cell.ch = cp;
      line.push_back(cell);
      i += len;
    }
  }
  if (!line.empty()) grid.push_back(line);
  return grid;
}

std::string Show(const Cell& c) {
  std::string s = "U+";
  char b[64];
  std::snprintf(b, sizeof b, "%04X fg %d bg %d%s", static_cast<unsigned>(c.ch), c.fg, c.bg, c.blink ? " blink" : "");
  return s + b;
}

// The differences of the top-left 80x25 of `shown` from `expected`, at most `limit`.
std::vector<std::string> Differences(const Grid& expected, const Grid& shown, std::size_t limit = 12) {
  std::vector<std::string> out;
  for (int row = 0; row < kScreenRows && out.size() < limit; ++row)
    for (int col = 0; col < kScreenCols && out.size() < limit; ++col) {
      const Cell* got = row < static_cast<int>(shown.size()) && col < static_cast<int>(shown[row].size())
                            ? &shown[row][col]
                            : nullptr;
      if (got && *got == expected[row][col]) continue;
      out.push_back("row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + ": expected " +
                    Show(expected[row][col]) + ", shown " + (got ? Show(*got) : std::string("nothing")));
    }
  return out;
}

template <typename Pred>
bool PollFor(Pred pred, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pred();
}

class ConsoleRender : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("render");
    session_ = std::make_unique<TmuxSession>("'" + std::string(ZELMOR_CONSOLE_DEMO) + "' draw screen.bin", dir_);
    ASSERT_TRUE(PollFor([this] { return testing::ReadFile(dir_ + "/screen.bin").size() == kScreenBytes; }))
        << "the demo did not write its screen memory";
    expected_ = GridOfMemory(testing::ReadFile(dir_ + "/screen.bin"));
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Waits until tmux shows the screen memory; the differences left otherwise.
  std::vector<std::string> WaitForScreen() {
    std::vector<std::string> diffs;
    PollFor([&] {
      diffs = Differences(expected_, GridOfCapture(session_->ScreenWithEscapes()));
      return diffs.empty();
    });
    return diffs;
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
  Grid expected_;
};

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST_F(ConsoleRender, EveryCellShowsItsCharacterColoursAndBlink) {
  const auto diffs = WaitForScreen();
  EXPECT_TRUE(diffs.empty()) << Join(diffs);
  // The demo really holds what this test is about.
  EXPECT_EQ(expected_[2][2].ch, Cp437ToUnicode(1));
  EXPECT_EQ(expected_[11][19].blink, true);
}

TEST_F(ConsoleRender, TooSmallTerminalShowsTheNoticeAndGrowingBackRedraws) {
  ASSERT_TRUE(session_->WaitForText("ZELMOR console demo"));
  session_->Resize(70, 20);
  ASSERT_TRUE(session_->WaitForText(kTooSmallNotice));
  const auto rows = session_->Screen();
  int nonBlank = 0;
  for (const auto& row : rows)
    if (row.find_first_not_of(' ') != std::string::npos) ++nonBlank;
  EXPECT_EQ(nonBlank, 1) << "only the notice is shown";

  session_->Resize(80, 25);
  const auto diffs = WaitForScreen();
  EXPECT_TRUE(diffs.empty()) << Join(diffs);
}

}  // namespace
}  // namespace zelmor
