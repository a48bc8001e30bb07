// Sample arguments for the slots of the view tables (input, pointer, style
// and its parts): real objects to point the views at, and records filled
// from the library's default style. Samples::get hands these out.
#pragma once

#include <cstdint>
#include <type_traits>

#include "gui/style.hpp"
#include "gui/ui.hpp"
#include "velko/velko_ui.h"

namespace velko::ui::testing {

// Input callbacks of the samples count their calls and read a few slots.
void VELKO_CALL sample_input(const VelkoInputView* view, void* calls, void*);

// Keeps one real gui::Style behind the writable style pointers, and a record filled from it behind
// the const ones. input_ stores the address of input_calls, so the object has to stay in place
// once built.
class ViewSamples {
public:
    ViewSamples();

    // Samples::get asks this before it calls get below, so the list and the branches there must
    // agree: a type listed here without a branch would run off the end of get with no value, and a
    // branch whose type is missing here is never reached from Samples.
    template <class T>
    static constexpr bool kHas =
        std::is_same_v<T, VelkoStyle*> || std::is_same_v<T, VelkoSpacing*> || std::is_same_v<T, VelkoInteraction*> ||
        std::is_same_v<T, VelkoVisuals*> || std::is_same_v<T, VelkoScrollStyle*> ||
        std::is_same_v<T, VelkoInputState*> || std::is_same_v<T, VelkoPointerState*> ||
        std::is_same_v<T, const VelkoInputCallbackRecord*> || std::is_same_v<T, const VelkoShortcutRecord*> ||
        std::is_same_v<T, const VelkoStyleRecord*> || std::is_same_v<T, const VelkoSpacingCopyRecord*> ||
        std::is_same_v<T, const VelkoInteractionCopyRecord*> || std::is_same_v<T, const VelkoVisualsRecord*> ||
        std::is_same_v<T, const VelkoScrollStyleRecord*> || std::is_same_v<T, const VelkoTextOptionsRecord*> ||
        std::is_same_v<T, const VelkoOptionalColorRecord*> || std::is_same_v<T, const VelkoWidgetVisualsRecord*> ||
        std::is_same_v<T, const VelkoSelectionRecord*> || std::is_same_v<T, const VelkoShadowRecord*> ||
        std::is_same_v<T, const VelkoStrokeRecord*> || std::is_same_v<T, const VelkoTextCursorRecord*> ||
        std::is_same_v<T, VelkoMarginRecord> || std::is_same_v<T, VelkoCornerRadiusRecord>;

    // `region` gives the input state (its context's).
    template <class T>
    T get(gui::Ui* region) {
        // The writable style types stand for library objects, so the address of the matching part
        // of style_ is cast to them; writes land in this object's own style, not the region's. The
        // two input branches go through the region's context instead: they alone need a non-null
        // region, and changes made there reach its real input state. A nested record type is
        // answered with one field of style_record_, for example widgets_hovered for
        // VelkoWidgetVisualsRecord. The margin and radius carry a different number in each field.
        if constexpr (std::is_same_v<T, VelkoStyle*>)
            return reinterpret_cast<VelkoStyle*>(&style_);
        else if constexpr (std::is_same_v<T, VelkoSpacing*>)
            return reinterpret_cast<VelkoSpacing*>(&style_.spacing);
        else if constexpr (std::is_same_v<T, VelkoInteraction*>)
            return reinterpret_cast<VelkoInteraction*>(&style_.interaction);
        else if constexpr (std::is_same_v<T, VelkoVisuals*>)
            return reinterpret_cast<VelkoVisuals*>(&style_.visuals);
        else if constexpr (std::is_same_v<T, VelkoScrollStyle*>)
            return reinterpret_cast<VelkoScrollStyle*>(&style_.spacing.scroll);
        else if constexpr (std::is_same_v<T, VelkoInputState*>)
            return reinterpret_cast<VelkoInputState*>(&region->ctx().input_mut());
        else if constexpr (std::is_same_v<T, VelkoPointerState*>)
            return reinterpret_cast<VelkoPointerState*>(&region->ctx().input_mut().pointer);
        else if constexpr (std::is_same_v<T, const VelkoInputCallbackRecord*>)
            return &input_;
        else if constexpr (std::is_same_v<T, const VelkoShortcutRecord*>)
            return &shortcut_;
        else if constexpr (std::is_same_v<T, const VelkoStyleRecord*>)
            return &style_record_;
        else if constexpr (std::is_same_v<T, const VelkoSpacingCopyRecord*>)
            return &style_record_.spacing;
        else if constexpr (std::is_same_v<T, const VelkoInteractionCopyRecord*>)
            return &style_record_.interaction;
        else if constexpr (std::is_same_v<T, const VelkoVisualsRecord*>)
            return &style_record_.visuals;
        else if constexpr (std::is_same_v<T, const VelkoScrollStyleRecord*>)
            return &style_record_.spacing.scroll;
        else if constexpr (std::is_same_v<T, const VelkoTextOptionsRecord*>)
            return &style_record_.visuals.text_options;
        else if constexpr (std::is_same_v<T, const VelkoOptionalColorRecord*>)
            return &style_record_.visuals.override_text_color;
        else if constexpr (std::is_same_v<T, const VelkoWidgetVisualsRecord*>)
            return &style_record_.visuals.widgets_hovered;
        else if constexpr (std::is_same_v<T, const VelkoSelectionRecord*>)
            return &style_record_.visuals.selection;
        else if constexpr (std::is_same_v<T, const VelkoShadowRecord*>)
            return &style_record_.visuals.window_shadow;
        else if constexpr (std::is_same_v<T, const VelkoStrokeRecord*>)
            return &style_record_.visuals.window_stroke;
        else if constexpr (std::is_same_v<T, const VelkoTextCursorRecord*>)
            return &style_record_.visuals.text_cursor;
        else if constexpr (std::is_same_v<T, VelkoMarginRecord>)
            return VelkoMarginRecord{1, -2, 3, 4};
        else if constexpr (std::is_same_v<T, VelkoCornerRadiusRecord>)
            return VelkoCornerRadiusRecord{1, 2, 3, 4};
    }

    // Raised by sample_input once for each run of the input callback, apart from the counts in
    // SampleCalls.
    int input_calls = 0;

private:
    // Keeps whatever slots write to it. The pointers handed out overlap: the VelkoScrollStyle*
    // lies inside what the VelkoSpacing* points at, so a write through one can show through the
    // other.
    gui::Style style_;
    // A snapshot taken in the constructor; the const record pointers all lead into it, so they
    // show the default values whatever happens to style_.
    VelkoStyleRecord style_record_{};
    VelkoInputCallbackRecord input_{};
    // The A key with the ctrl flag, set in the constructor; the rest stays zero.
    VelkoShortcutRecord shortcut_{};
};

// Releases the stable vectors the input view hands out.
void release_result(const VelkoVec& v);

}  // namespace velko::ui::testing
