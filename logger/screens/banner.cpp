#include "logger/screens/banner.h"

#include "lib/ui/popup.h"

namespace zelmor {
namespace {

constexpr std::uint8_t kBannerTitleAttr = 79;  // white on red
constexpr std::uint8_t kBannerFrameAttr = 78;  // yellow on red
constexpr int kMaxHalfWidth = 39;

}  // namespace

void ShowBanner(Logger& logger, int c, int r, std::string_view text, std::uint8_t attr) {
  Screen& screen = logger.screen();
  // Half the text, halves rounded up, plus room for the frame and a margin.
  int w = static_cast<int>((text.size() + 1) / 2) + 2;
  if (w >= 40) w = kMaxHalfWidth;
  OpenPopup(screen, logger.popups, c - w, r, c + w, r + 2, "", kBannerTitleAttr, kBannerFrameAttr);
  const std::uint8_t previous = screen.TextAttr();
  screen.SetTextAttr(attr);
  screen.ClrScr();
  screen.WriteAttr(3, 1, text, attr);
  screen.SetTextAttr(previous);
}

}  // namespace zelmor
