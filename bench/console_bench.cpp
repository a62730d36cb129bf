// What the terminal console costs: drawing a frame in which every cell
// changed (to bytes, and written to a real pseudo-terminal), and decoding a
// burst of typed keys.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "lib/console/key_decoder.h"
#include "lib/console/renderer.h"
#include "lib/console/terminal.h"

namespace {

using namespace zelmor;

// Two frames that differ in every cell: character and attribute both.
Frame MakeFrame(int salt) {
  Frame f;
  for (int cell = 0; cell < kScreenCols * kScreenRows; ++cell) {
    f.memory[cell * 2] = static_cast<std::uint8_t>(1 + (cell * 7 + salt) % 254);
    f.memory[cell * 2 + 1] = static_cast<std::uint8_t>((cell / 3 + salt * 37) % 256);
  }
  f.cursorCol = 1 + salt % 80;
  f.cursorRow = 1 + salt % 25;
  return f;
}

const Frame& FrameA() {
  static const Frame f = MakeFrame(0);
  return f;
}
const Frame& FrameB() {
  static const Frame f = MakeFrame(1);
  return f;
}

void BM_RenderFullChangeToBytes(benchmark::State& state) {
  Renderer renderer;
  renderer.Render(FrameA(), 80, 25);
  bool flip = true;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.Render(flip ? FrameB() : FrameA(), 80, 25);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
    flip = !flip;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderFullChangeToBytes)->Unit(benchmark::kMicrosecond);

// The frame rendered and written to a pty in raw mode whose master side a
// thread drains, as a terminal emulator would.
void BM_RenderFullChangeToPty(benchmark::State& state) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    state.SkipWithError("openpty failed");
    return;
  }
  std::atomic<bool> stop{false};
  std::thread drain([&] {
    char buf[65536];
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) == 1 && ::read(master, buf, sizeof buf) <= 0) break;
    }
  });
  {
    Terminal terminal(slave, slave);
    terminal.Enter();
    Renderer renderer;
    // The terminal is written without blocking: wait for room as the console does.
    const auto write = [&terminal](const std::string& bytes) {
      std::string_view rest = bytes;
      while (!rest.empty()) {
        rest.remove_prefix(terminal.WriteSome(rest));
        pollfd p{terminal.OutFd(), POLLOUT, 0};
        if (!rest.empty()) ::poll(&p, 1, 100);
      }
    };
    write(renderer.Render(FrameA(), 80, 25));
    bool flip = true;
    for (auto _ : state) {
      write(renderer.Render(flip ? FrameB() : FrameA(), 80, 25));
      flip = !flip;
    }
    // Wait until the terminal side has taken everything, so the time counts it.
    ::tcdrain(slave);
  }
  stop = true;
  drain.join();
  ::close(slave);
  ::close(master);
}
BENCHMARK(BM_RenderFullChangeToPty)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 10,000 keys as terminals send them: letters, Enter, function and cursor
// keys, Alt-letters, modified keys, extended reports and UTF-8 characters.
std::string KeyBurst() {
  static const char* const kMix[] = {
      "a",        "K",          "7",          "\r",       "\x7f",        "\x1bOP",     "\x1b[15~",
      "\x1b[A",   "\x1b[1;5D",  "\x1b[5;5~",  "\x1b" "b", "\x1b[1;2P",   "\x1b[24;5~", "\x1b[13;5u",
      "\x1b[Z",   "\xc3\xb3",   "\x1b[[A",    "\x1b[3~",  "\x1b[27;5;13~", "\t",       "\x1b[1;3Q",
  };
  std::string burst;
  for (int i = 0; i < 10000; ++i) burst += kMix[i % (sizeof kMix / sizeof kMix[0])];
  return burst;
}

void BM_Decode10000Keys(benchmark::State& state) {
  const std::string burst = KeyBurst();
  std::size_t keys = 0;
  for (auto _ : state) {
    KeyDecoder decoder;
    decoder.Feed(burst);
    const auto out = decoder.Take();
    keys = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["bytes"] = static_cast<double>(burst.size());
}
BENCHMARK(BM_Decode10000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
