// Scripted input for the stand-in game: one event per line, timed by frame.
//   <frame> key down|up <vk>          WM_KEYDOWN / WM_KEYUP posted to the window
//   <frame> send down|up <vk>         the same key through SendInput
//   <frame> char <code point>         WM_CHAR (UTF-16 units, pairs for astral)
//   <frame> move <x> <y>              WM_MOUSEMOVE at client (x, y)
//   <frame> down|up left|right|middle <x> <y>   mouse button messages
//   <frame> wheel <delta> <x> <y>     WM_MOUSEWHEEL (delta in WHEEL_DELTA units of 120)
// Numbers are decimal or 0x-hex; '#' starts a comment; blank lines are skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class InputKind { KeyDown, KeyUp, SendDown, SendUp, Char, Move, ButtonDown, ButtonUp, Wheel };
enum class MouseButton { None, Left, Right, Middle };

struct InputEvent {
    std::uint32_t frame = 0;
    InputKind kind = InputKind::Move;
    std::uint32_t code = 0;  // virtual key, code point or wheel delta (as signed)
    MouseButton button = MouseButton::None;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct InputScript {
    std::vector<InputEvent> events;  // ordered by frame, file order within a frame
    std::string error;               // "line N: ..." when the text is not a script
};

InputScript parse_input_script(std::string_view text);

}  // namespace standin
