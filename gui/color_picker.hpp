// Colour buttons: a swatch that opens a picker below it (saturation and value
// in a square, a hue bar, an alpha bar, normal or additive blending, numbers).
// The picker works in hue, saturation, value and alpha, remembered under the
// button's id so that a hue survives a grey or black colour. Each form writes
// the caller's colour back only when the user changed it.
#pragma once

#include <array>
#include <cstdint>

#include "gui/color.hpp"
#include "gui/ui.hpp"

namespace velko::gui {

enum class ColorAlpha : std::uint8_t {
    Opaque = 0,           // alpha is not shown and stays as it is
    OnlyBlend = 1,        // alpha 0..1
    BlendOrAdditive = 2,  // alpha 0..1, or additive blending
};

// The picker itself; true when the user changed the colour.
bool color_picker_hsva(Ui& ui, Hsva& hsva, ColorAlpha alpha);
// A colour swatch in `rect`: translucent colours over a checkerboard, the right half opaque.
void paint_color_swatch(Ui& ui, const Rect& rect, Color32 color);

Response color_edit_button_hsva(Ui& ui, Hsva& hsva, ColorAlpha alpha);
// Premultiplied sRGB bytes.
Response color_edit_button_srgba(Ui& ui, Color32& color, ColorAlpha alpha);
// sRGB bytes, alpha taken as 255; opaque.
Response color_edit_button_srgb(Ui& ui, std::array<std::uint8_t, 3>& rgb);
// Linear RGB, alpha taken as 1; opaque.
Response color_edit_button_rgb(Ui& ui, std::array<float, 3>& rgb);
// Premultiplied sRGB bytes and alpha; blend or additive.
Response color_edit_button_srgba_premultiplied(Ui& ui, std::array<std::uint8_t, 4>& rgba);
// sRGB bytes not multiplied by alpha, converted gamma-correctly both ways; blend only.
Response color_edit_button_srgba_unmultiplied(Ui& ui, std::array<std::uint8_t, 4>& rgba);
// Linear premultiplied RGBA; blend or additive.
Response color_edit_button_rgba_premultiplied(Ui& ui, std::array<float, 4>& rgba);
// Linear RGBA not multiplied by alpha: multiplied for the picker, divided again
// afterwards (not at alpha 0, where the picker's channels are kept); blend only.
Response color_edit_button_rgba_unmultiplied(Ui& ui, std::array<float, 4>& rgba);

}  // namespace velko::gui
