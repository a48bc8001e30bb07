// Operations on the GUI context that the region table (slots 144 to 155) and
// the response table (slots 58 to 69) share.
#pragma once

#include <optional>

#include "gui/context.hpp"
#include "gui/widgets.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

VelkoOptResponse read_response_of(gui::Context& ctx, const VelkoId* id, const char* slot);
VelkoTextureLoadResult try_load_texture_of(gui::Context& ctx, const std::uint8_t* uri, std::uint32_t len,
                                           const VelkoTextureOptions* options, const VelkoSizeHint* hint);
// Range-checked: an invalid filter or wrap mode gets the default and one log line. Null: the defaults.
gui::TextureOptions texture_options_from(const VelkoTextureOptions* o);
// Consumes the record; encoded bytes are copied into the context's loaders.
std::optional<gui::ImageSource> image_source_from_record(gui::Context& ctx, VelkoImageSourceRecord* r);

}  // namespace velko::ui
