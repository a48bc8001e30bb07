// The fonts built into the library: "NotoSansJP-Regular" (Japanese plus Latin,
// Greek, Cyrillic and common symbols) and a symbol font for the glyphs the
// interface draws that the Japanese font lacks (❌ ⏵ 🔥 ...).
#pragma once

#include <cstdint>
#include <span>

namespace velko::gui {

std::span<const std::uint8_t> embedded_noto_sans_jp();
std::span<const std::uint8_t> embedded_symbol_font();
// Latin-only subset of the monospaced face, "NotoSansMonoJP-Regular".
std::span<const std::uint8_t> embedded_noto_sans_mono_jp();

}  // namespace velko::gui
