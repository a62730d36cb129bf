/*
 * A zero byte announces an extended key; its next byte goes through Ext.
 */
#include "lib/ui/keyboard.h"

namespace zelmor {

void FlushKeyboard(Console& console) {
  while (console.KeyPressed()) console.ReadKey();
}

KeyCode ReadKeyCode(Console& console) {
  const std::uint8_t key = console.ReadKey();
  if (key != 0) return key;
  return Ext(console.ReadKey());
}

}  // namespace zelmor
