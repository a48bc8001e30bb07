// Plausible arguments for any slot parameter type, so every slot of a table
// can be called through the probe without a hand-written case; and the
// release of whatever a slot hands back. A slot with a parameter type not
// listed here does not compile in the sweep: add a sample for it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "stable.hpp"
#include "velko-ui/painter.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/slots.hpp"
#include "velko-ui/text_layout.hpp"
#include "velko-ui/testing/view_samples.hpp"
#include "velko/velko_ui.h"

namespace velko::ui::testing {

// Content callbacks of the samples count their calls and add a label.
struct SampleCalls {
    // Raised by sample_content and also by sample_expansion, which forwards to it.
    int content = 0;
    // One per callback call, however many rows its range holds.
    int rows = 0;
};

void VELKO_CALL sample_content(const VelkoRegionView* view, void* calls, void*);
void VELKO_CALL sample_rows(const VelkoRegionView* view, const VelkoRowRange* rows, void* calls, void*);
void VELKO_CALL sample_expansion(const VelkoRegionView* view, float expansion, void* calls, void*);

// A stock of ready arguments. get chooses by type at compile time and for many types returns the
// address of a member, so repeated requests for such a type share the same storage. Members are
// not reset between calls except where get or widget rewrites them, so a slot that writes through
// its pointer changes what a later slot receives.
class Samples {
public:
    // The three pointers are stored and never released here, so what they point at must outlive
    // the use of this object. With the defaults, get hands out null for VelkoResponseBox* and
    // VelkoPainterBox*.
    explicit Samples(VelkoRegion* region, VelkoResponseBox* box = nullptr, VelkoPainterBox* painter = nullptr);
    ~Samples();
    // Copying is off because the callback records hold the address of calls, and window_.open that
    // of open_: a copy would count into its source and share its open flag. The string would also
    // be destroyed twice.
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;

    // A returned pointer is good until this object goes away or the same type is asked for again,
    // which may rewrite the record behind it. VelkoWidgetRecord* also shares its record with
    // widget().
    template <class T>
    T get();
    // A record of `kind` over this object's values, every option absent (other kinds: the bare kind).
    VelkoWidgetRecord* widget(std::uint32_t kind);

    // Written by the content, row and expansion callbacks; public so that a caller can read the
    // counts after a slot has run.
    SampleCalls calls;

private:
    VelkoLayoutJobRecord sample_job();
    // Uses the fonts of the context behind region_, so the region must be live; each call makes
    // another handle.
    VelkoTextLayoutHandle sample_handle();
    VelkoRegion* region_;
    VelkoResponseBox* box_;
    VelkoPainterBox* painter_;
    VelkoRect rect_{{10, 10}, {60, 30}};
    VelkoId id_{0x1234};
    VelkoCallbackRecord content_{};
    VelkoRowCallbackRecord rows_{};
    VelkoWidgetTextRecord text_{};
    VelkoRichTextRecord rich_{};
    VelkoLayoutRecord layout_{VELKO_TOP_DOWN, 0, 0, 0, 0, 0, 0};
    // Made from "abc" in the constructor. Slots that take a VelkoString* and the text edit widget
    // both get this one string, and it is the only record the destructor frees.
    VelkoString string_{};
    std::uint8_t byte_ = 1;
    float float_ = 0.5f;
    // get lends these as a bare pointer without a length, so a slot may touch four elements at
    // most; the same goes for bytes_.
    float floats_[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    std::uint8_t bytes_[4] = {10, 20, 30, 255};
    // Serves as a value, as a writable target and as the color of the job's section, so a slot
    // that writes it recolors later samples.
    VelkoColor32 color_{200, 100, 50, 255};
    VelkoLayerRecord layer_{};
    VelkoScrollAnimation animation_{1000.0f, 0.1f, 0.3f};
    VelkoTextureOptions texture_options_{};
    VelkoSizeHint size_hint_{};
    VelkoImageSourceRecord image_{};
    VelkoAreaSettings area_{};
    VelkoWindowSettings window_{};
    VelkoCollapsingHeaderSettings collapsing_{};
    VelkoComboBoxSettings combo_{};
    VelkoFrameRecord frame_{};
    VelkoCentralPanelSettings central_{};
    VelkoScrollAreaSettings scroll_{};
    VelkoGridSettings grid_{};
    VelkoPopupRecord popup_{};
    VelkoRegionBuilderRecord builder_{};
    VelkoModalSettings modal_{};
    VelkoPanelRecord panel_{};
    VelkoExpansionCallbackRecord expansion_{};
    VelkoSidesSettings sides_{};
    VelkoVisualTransformRecord transform_{1.0f, 0.0f, 0.0f};
    std::uint8_t open_ = 1;
    // Painter arguments; records the slots take over are made anew for every call.
    VelkoFontIdRecord font_{VELKO_FONT_PROPORTIONAL, nullptr, 0, 14.0f};
    VelkoStrokeRecord stroke_{1.0f, {255, 255, 255, 255}};
    VelkoPathStrokeRecord path_stroke_{0, {255, 255, 255, 255}, 1.0f, VELKO_STROKE_MIDDLE, {}};
    VelkoAnchorRecord anchor_{VELKO_ALIGN_MIN, VELKO_ALIGN_MIN};
    VelkoVec2 points_[2] = {{10, 10}, {40, 20}};
    VelkoShapeRecord shape_{};
    VelkoVec vec_{};
    VelkoLayoutJobRecord job_{};
    VelkoTextLayoutHandle handle_{};
    VelkoWidgetRecord widget_{};
    // Target of the shortcut picker widget; requests for const VelkoShortcutRecord* are served by
    // views_ instead.
    VelkoShortcutRecord shortcut_{76, 0, 1, 1, 0};
    double number_ = 0.5;
    ViewSamples views_;
};

// The first matching branch wins, so the order matters. const VelkoStrokeRecord* and
// VelkoCornerRadiusRecord are also known to ViewSamples but are answered here first, the radius
// with 2, 2, 2, 2 and not 1, 2, 3, 4. The view types are tried ahead of the test for incomplete
// types, which would give null for one that is only forward-declared. The final assertion depends
// on T, so it fires only when get is instantiated for a type without a sample.
template <class T>
T Samples::get() {
    if constexpr (std::is_same_v<T, const void*>)
        return reinterpret_cast<const void*>(0xdeadbeef);  // never read
    else if constexpr (std::is_same_v<T, VelkoRegion*>)
        return region_;
    else if constexpr (std::is_same_v<T, VelkoResponseBox*>)
        return box_;
    else if constexpr (std::is_same_v<T, VelkoPainterBox*>)
        return painter_;
    else if constexpr (std::is_same_v<T, const VelkoFontIdRecord*>)
        return &font_;
    else if constexpr (std::is_same_v<T, const VelkoStrokeRecord*>)
        return &stroke_;
    else if constexpr (std::is_same_v<T, const VelkoPathStrokeRecord*>)
        return &path_stroke_;
    else if constexpr (std::is_same_v<T, const VelkoAnchorRecord*>)
        return &anchor_;
    else if constexpr (std::is_same_v<T, const VelkoVec2*>)
        return points_;
    else if constexpr (std::is_same_v<T, VelkoCornerRadiusRecord>)
        return VelkoCornerRadiusRecord{2, 2, 2, 2};
    else if constexpr (std::is_same_v<T, VelkoShapeRecord*>) {
        // Reset as a whole first, so nothing a slot left in the record survives. The tag has to
        // agree with the `as` member filled in, here a circle at 20, 20 with radius 5.
        shape_ = VelkoShapeRecord{};
        shape_.tag = VELKO_SHAPE_CIRCLE;
        shape_.as.circle = {{20, 20}, 5.0f, {255, 0, 0, 255}, {1.0f, {255, 255, 255, 255}}};
        return &shape_;
    } else if constexpr (std::is_same_v<T, VelkoVec*>) {
        // Empty: a vector of points and a vector of shapes alike.
        vec_ = stable::make_vec<VelkoShapeRecord>();
        return &vec_;
    } else if constexpr (std::is_same_v<T, const VelkoLayoutJobRecord*>) {
        job_ = sample_job();
        return &job_;
    } else if constexpr (std::is_same_v<T, VelkoTextLayoutHandle*>) {
        handle_ = sample_handle();
        return &handle_;
    } else if constexpr (std::is_same_v<T, float>)
        return 10.0f;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return 1;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return 0;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return 42;
    else if constexpr (std::is_same_v<T, VelkoColor32>)
        return color_;
    else if constexpr (std::is_same_v<T, const VelkoRect*>)
        return &rect_;
    else if constexpr (std::is_same_v<T, const VelkoId*>)
        return &id_;
    else if constexpr (std::is_same_v<T, const VelkoCallbackRecord*>)
        return &content_;
    else if constexpr (std::is_same_v<T, const VelkoRowCallbackRecord*>)
        return &rows_;
    else if constexpr (std::is_same_v<T, VelkoWidgetTextRecord*>) {
        // Written again at each request, since a slot may have changed the record. The length 5
        // counts the bytes of "probe" without the terminator and must follow the literal.
        text_ = velko_text_borrowed("probe", 5);
        return &text_;
    } else if constexpr (std::is_same_v<T, VelkoRichTextRecord*>) {
        rich_ = velko_rich_text(velko_cow_borrowed("rich", 4));
        return &rich_;
    } else if constexpr (std::is_same_v<T, const VelkoLayoutRecord*>)
        return &layout_;
    else if constexpr (std::is_same_v<T, VelkoString*>)
        return &string_;
    else if constexpr (std::is_same_v<T, std::uint8_t*>)
        return bytes_;
    else if constexpr (std::is_same_v<T, float*>)
        return floats_;
    else if constexpr (std::is_same_v<T, VelkoColor32*>)
        return &color_;
    else if constexpr (std::is_same_v<T, const std::uint8_t*>)
        return reinterpret_cast<const std::uint8_t*>("text");
    else if constexpr (std::is_same_v<T, const VelkoLayerRecord*>)
        return &layer_;
    else if constexpr (std::is_same_v<T, const VelkoScrollAnimation*>)
        return &animation_;
    else if constexpr (std::is_same_v<T, const VelkoTextureOptions*>)
        return &texture_options_;
    else if constexpr (std::is_same_v<T, const VelkoSizeHint*>)
        return &size_hint_;
    else if constexpr (std::is_same_v<T, VelkoImageSourceRecord*>)
        return &image_;
    else if constexpr (std::is_same_v<T, const VelkoAreaSettings*>)
        return &area_;
    else if constexpr (std::is_same_v<T, VelkoWindowSettings*>) {
        // Only the title is renewed; the other settings keep what earlier slots left in them.
        window_.title = velko_cow_borrowed("Probe", 5);
        return &window_;
    } else if constexpr (std::is_same_v<T, VelkoCollapsingHeaderSettings*>) {
        collapsing_.text = velko_text_borrowed("Header", 6);
        return &collapsing_;
    } else if constexpr (std::is_same_v<T, VelkoComboBoxSettings*>) {
        combo_.label = velko_text_borrowed("Combo", 5);
        combo_.selected = velko_text_borrowed("one", 3);
        return &combo_;
    } else if constexpr (std::is_same_v<T, const VelkoFrameRecord*>)
        return &frame_;
    else if constexpr (std::is_same_v<T, const VelkoCentralPanelSettings*>)
        return &central_;
    else if constexpr (std::is_same_v<T, const VelkoScrollAreaSettings*>)
        return &scroll_;
    else if constexpr (std::is_same_v<T, const VelkoGridSettings*>)
        return &grid_;
    else if constexpr (std::is_same_v<T, const VelkoPopupRecord*>)
        return &popup_;
    else if constexpr (std::is_same_v<T, const VelkoRegionBuilderRecord*>)
        return &builder_;
    else if constexpr (std::is_same_v<T, const VelkoVisualTransformRecord*>)
        return &transform_;
    else if constexpr (std::is_same_v<T, VelkoWidgetRecord*>)
        return widget(VELKO_WIDGET_LABEL);
    else if constexpr (ViewSamples::kHas<T>)
        return views_.template get<T>(reinterpret_cast<gui::Ui*>(region_));
    else if constexpr (std::is_same_v<T, const VelkoModalSettings*>)
        return &modal_;
    else if constexpr (std::is_same_v<T, const VelkoPanelRecord*>)
        return &panel_;
    else if constexpr (std::is_same_v<T, const VelkoExpansionCallbackRecord*>)
        return &expansion_;
    else if constexpr (std::is_same_v<T, const VelkoSidesSettings*>)
        return &sides_;
    // Records of interfaces not in this host yet: their slots do not read them.
    else if constexpr (std::is_pointer_v<T> && !IsComplete<std::remove_cv_t<std::remove_pointer_t<T>>>::value)
        return nullptr;
    else
        static_assert(sizeof(T) == 0, "no sample for this parameter type: add one to Samples::get");
}

// Releases every boxed response, painter and text layout handle a slot result carries.
void release_result(VelkoResponsePair p);
void release_result(const VelkoResponse& r);
void release_result(const VelkoOptResponse& r);
void release_result(const VelkoRectResponse& r);
void release_result(const VelkoResponsePainter& r);
void release_result(const VelkoCollapsingResult& r);
void release_result(const VelkoPopupButtonResult& r);
void release_result(const VelkoWindowResult& r);
void release_result(const VelkoModalResult& r);
void release_result(VelkoPainterPair p);
// Gives up the caller's handle even though it is passed as const.
void release_result(const VelkoTextLayoutHandle& h);
// Takes results with no overload of their own, such as plain numbers, and does nothing. A new
// result type that carries a box, painter or handle also compiles against this one, so it needs
// its own overload above to be freed.
template <class T>
void release_result(const T&) {}

}  // namespace velko::ui::testing
