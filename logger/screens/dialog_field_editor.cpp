/*
 * Edits one line of text in place for the dialogs and the notebook. It reads keys one at a time
 * and returns which key ended the edit. A 0 byte is followed by a second code for the movement and
 * delete keys. Typing overwrites the character under the cursor, and every accepted character sets
 * `modified`. VariantOf fixes, per field kind, the maximum length, whether typing stops at the
 * width, and whether the notebook's moves and Ctrl-Enter apply.
 */
#include "logger/screens/dialog_field_editor.h"

#include <algorithm>
#include <cstddef>

#include "lib/console/key_codes.h"

namespace zelmor {
namespace {

constexpr std::size_t kDialogMax = 35;

struct Variant {
  std::size_t insertMax;
  bool fullAtWidth;  // typing stops at width characters (else one more is let in, to be cut)
  bool notebook;
};

Variant VariantOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::kDialog: return {kDialogMax, true, false};
    case FieldKind::kNoteCall: return {14, true, true};
    case FieldKind::kNoteProvince: return {1, false, true};
    case FieldKind::kNoteRemarks: return {19, false, true};
  }
  return {kDialogMax, true, false};
}

bool Accepted(FieldKind kind, std::uint8_t ch) {
  if (ch == ' ') return true;
  // Notebook fields take every character from '&' to '`', which includes the digits and the
  // capital letters.
  if (kind != FieldKind::kDialog) return ch >= '&' && ch <= '`';
  return ch == '-' || ch == '.' || ch == '/' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
}

std::uint8_t UpCase(std::uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<std::uint8_t>(ch - 32) : ch; }

}  // namespace

int EditField(Console& console, bool& modified, FieldKind kind, int x, int y, int width, std::string& text,
              const NoteMoves& moves) {
  Screen& s = console.screen();
  const Variant variant = VariantOf(kind);
  int pos = 1;  // 1-based, may stand past the end of the text
  auto writeText = [&](std::string_view tail) {
    s.GotoXY(x, y);
    s.Write(text);
    s.Write(tail);
  };
  auto placeCursor = [&] { s.GotoXY(x + pos - 1, y); };

  s.GotoXY(x, y);
  s.Write(text.empty() ? std::string(static_cast<std::size_t>(width), ' ') : text);
  s.GotoXY(x, y);
  for (;;) {
    // Lower-case letters are upper-cased before Accepted sees them, so they pass as capitals.
    const std::uint8_t key = UpCase(console.ReadKey());
    if (key == 0) {
      switch (console.ReadKey()) {
        case 72:
          if (!variant.notebook) return kFieldUp;
          // In the notebook, Up and Down first run the caller's move to the previous or next
          // entry, if one was given.
          if (moves.previous) moves.previous();
          return kFieldUp;
        case 80:
          if (!variant.notebook) return kFieldDown;
          if (moves.next) moves.next();
          return kFieldUp;
        case 75:
          if (pos >= 2) {
            --pos;
            placeCursor();
          }
          break;
        case 77:
          // The cursor can stand on the last cell of the field but never beyond it.
          if (pos < width) ++pos;
          placeCursor();
          break;
        case 83:
          if (pos <= static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(pos - 1), 1);
          // The trailing blank clears the last cell, which the shortened text no longer covers.
          writeText(" ");
          placeCursor();
          break;
        case 10:
          return kFieldEsc;
        default:
          break;
      }
      continue;
    }
    switch (key) {
      case 8:
        // The last character goes, wherever the cursor stands.
        if (!text.empty()) text.pop_back();
        s.GotoXY(x, y);
        // The whole field is blanked first, because the text is now one character shorter than
        // what is on screen.
        s.Write(std::string(static_cast<std::size_t>(width), ' '));
        pos = static_cast<int>(text.size()) + 1;
        writeText("");
        continue;
      case 9: return kFieldTab;
      case 13: return kFieldEnter;
      case 27: return kFieldEsc;
      case 10:
        if (variant.notebook) return kFieldCtrlEnter;
        continue;
      default:
        break;
    }
    const int length = static_cast<int>(text.size());
    // With fullAtWidth false, one more character is let in at full width, then cut by insertMax.
    // For a province field (width 1, max 1) holding "K" with the cursor at 2, typing X gives "KX",
    // which is cut back to "K".
    const bool roomToType = variant.fullAtWidth ? length < width : length <= width;
    if (!Accepted(kind, key) || !roomToType) continue;
    modified = true;
    // Overwrite: the character under the cursor makes way; past the end the
    // typed one is appended, and the insert maximum cuts what is too much.
    const std::size_t at = static_cast<std::size_t>(pos - 1);
    if (at < text.size()) text.erase(at, 1);
    text.insert(std::min(at, text.size()), 1, static_cast<char>(key));
    if (text.size() > variant.insertMax) text.resize(variant.insertMax);
    writeText("");
    s.GotoXY(x + pos, y);
    ++pos;
  }
}

}  // namespace zelmor
