// Windows: on a console, one key press read as an input event (nothing is echoed, no Enter needed);
// otherwise one byte of the file or pipe.
#include "platform/key_input.h"

#include <io.h>
#include <windows.h>

#include <optional>

#include "platform/windows/wide_text.h"

namespace tonex {

Key readKeyWithoutEcho(int fd) {
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0) {
    for (;;) {
      INPUT_RECORD record{};
      DWORD read = 0;
      if (::ReadConsoleInputW(handle, &record, 1, &read) == 0 || read == 0) return {KeyKind::EndOfInput, 0};
      if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      if (key.wVirtualKeyCode == VK_ESCAPE) return {KeyKind::Escape, 0};
      const wchar_t character = key.uChar.UnicodeChar;
      if (character == 0) {
        // Shift, Ctrl and Alt alone are no key; a function or arrow key is one.
        if (key.wVirtualKeyCode == VK_SHIFT || key.wVirtualKeyCode == VK_CONTROL ||
            key.wVirtualKeyCode == VK_MENU) {
          continue;
        }
        return {KeyKind::Other, 0};
      }
      std::optional<std::string> bytes = cp932FromWide(std::wstring_view(&character, 1));
      if (bytes && bytes->size() == 1) return {KeyKind::Character, static_cast<unsigned char>((*bytes)[0])};
      return {KeyKind::Other, 0};
    }
  }
  unsigned char byte = 0;
  if (::_read(fd, &byte, 1) != 1) return {KeyKind::EndOfInput, 0};
  if (byte == 0x1B) return {KeyKind::Escape, 0};
  return {KeyKind::Character, byte};
}

Key readStandardInputKey() { return readKeyWithoutEcho(0); }

}  // namespace tonex
