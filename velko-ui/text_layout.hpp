// Text layout for plug-ins: font identifier and layout job records turned
// into the GUI library's, and text layout handles, each a counted reference
// to laid-out text that the plug-in owns until it releases it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "gui/context.hpp"
#include "gui/text.hpp"
#include "velko/velko_ui.h"

namespace velko::ui {

// A font of the plug-in's: a named family is looked up by its text among the
// context's families (never kept or written); unknown names, bad kinds and
// sizes get the defaults the header names, with a log line. Null is the body font.
gui::FontId font_from_record(gui::Context& ctx, const VelkoFontIdRecord* font, const char* slot);
// Consumes the record (owned text released, section vector destroyed).
gui::LayoutJob job_from_record(gui::Context& ctx, const VelkoLayoutJobRecord* job);

// Releases what a job record owns without laying it out.
void discard_job_record(const VelkoLayoutJobRecord* job);

// A handle with one reference to `galley`.
VelkoTextLayoutHandle make_handle(std::shared_ptr<const gui::Galley> galley);
// A handle that designates nothing (no GUI context to lay out with); its
// functions may be called and do nothing.
VelkoTextLayoutHandle empty_handle();
// The laid-out text of a handle the plug-in hands over, taking over its
// reference; null (with a log line) when the handle is not a live one of ours.
std::shared_ptr<const gui::Galley> take_handle(const VelkoTextLayoutHandle* handle, const char* slot);
// Drops the handle's reference without drawing it.
void release_handle(const VelkoTextLayoutHandle* handle, const char* slot);

// Laid-out texts that plug-ins still hold references to (for tests and leak checks).
std::size_t live_text_layouts() noexcept;

// The three layout operations the painter, region and response tables share.
VelkoTextLayoutHandle layout_text_of(gui::Context& ctx, const std::uint8_t* text, std::uint32_t len,
                                     const VelkoFontIdRecord* font, gui::Color32 color, float wrap_width,
                                     const char* slot);
VelkoTextLayoutHandle layout_job_of(gui::Context& ctx, const VelkoLayoutJobRecord* job);

}  // namespace velko::ui
