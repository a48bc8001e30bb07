// Region slots of the grid and the popup: the settings record is read and
// range-checked, the callback record copied, the container shown.
#include <cmath>
#include <string>

#include "gui/containers.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/records.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"

namespace velko::ui {

namespace {

// Starts from a default grid, so a setting that is absent or refused leaves the library's own
// value in place.
gui::Grid grid_from(const VelkoGridSettings& s) {
    gui::Grid g;
    g.id_salt = s.id_salt;
    // The region table cannot end a row: with a column count, a row ends after that many cells.
    if (s.columns_tag == VELKO_PRESENT && s.columns > 0) g.num_columns = s.columns;
    // The two spacings stand or fall together: (8, NaN) drops both, while (8, 0) is accepted.
    if (s.spacing_tag == VELKO_PRESENT) {
        if (std::isfinite(s.spacing.x) && std::isfinite(s.spacing.y) && s.spacing.x >= 0.0f && s.spacing.y >= 0.0f)
            g.spacing = gui::Vec2(s.spacing.x, s.spacing.y);
        else
            log_once("RegionSlots.grid: a cell spacing that is not two numbers of 0 or more is taken as absent");
    }
    // Absent and unusable values both come back empty, but only the unusable ones are logged. Zero
    // is a valid size; -1 and infinity are not.
    auto size = [](const VelkoOptF32& v, const char* what) -> std::optional<float> {
        if (v.tag != VELKO_PRESENT) return std::nullopt;
        if (std::isfinite(v.value) && v.value >= 0.0f) return v.value;
        log_once(std::string("RegionSlots.grid: a ") + what + " that is not a number of 0 or more is taken as absent");
        return std::nullopt;
    };
    g.min_col_width = size(s.min_col_width, "minimum column width");
    g.min_row_height = size(s.min_row_height, "minimum row height");
    // This field has no tag: NaN or a negative number means no limit and is not logged. NaN needs
    // its own test because comparing it with 0 is false. A value of 0 stays a real limit.
    g.max_cell_width = std::isnan(s.max_col_width) || s.max_col_width < 0.0f ? gui::kInf : s.max_col_width;
    g.start_row = s.first_row;
    g.striped = s.striped != 0;
    return g;
}

// Turns the record into a popup field by field; a bad number is replaced or dropped and the popup
// is still built. For the while-flag rule the result is not finished: popup() has to bind the flag
// before showing it.
gui::Popup popup_from(const VelkoPopupRecord& p) {
    gui::Popup out;
    out.id = gui::Id::from_raw(p.id);
    if (p.region_kind_tag == VELKO_PRESENT) {
        const std::uint8_t k = std::uint8_t(p.region_kind);
        if (k <= std::uint8_t(gui::UiKind::Frame))
            out.region_kind = gui::UiKind(k);
        else
            log_once("RegionSlots.popup: region kind " + std::to_string(k) + " is not one of 0 to 5, taken as absent");
    }
    if (p.frame.tag == VELKO_PRESENT) out.frame = frame_from(p.frame.value);
    // Which member of p.open may be read depends on this rule: remembered is read only here under
    // its own rule, flag only in popup() under the while-flag rule. An unknown rule gives a closed
    // popup.
    switch (p.open_rule) {
        case VELKO_POPUP_ALWAYS: out.open = gui::PopupOpen::always(); break;
        case VELKO_POPUP_CLOSED: out.open = gui::PopupOpen::closed(); break;
        case VELKO_POPUP_WHILE_FLAG: out.open = gui::PopupOpen::by_flag(nullptr); break;  // the slot binds the byte
        case VELKO_POPUP_REMEMBERED:
            out.open = gui::PopupOpen::remembered();
            // Command 1 toggles, and every other number sets the state to command_value, where
            // nonzero means open. With an absent tag no command is given and the remembered state
            // stands.
            if (p.open.remembered.command_tag == VELKO_PRESENT) {
                out.open.command = p.command == 1 ? gui::PopupOpen::Command::Toggle : gui::PopupOpen::Command::Set;
                out.open.value = p.command_value != 0;
            }
            break;
        default:
            log_once("RegionSlots.popup: open rule " + std::to_string(p.open_rule) +
                     " is not one of 0 to 3, taken as 1");
            out.open = gui::PopupOpen::closed();
    }
    // Converted once for two of the kinds: the rect anchor uses all of it, the position anchor
    // just its min corner. Both pointer kinds ignore it.
    const gui::Rect r = rect_from(p.anchor);
    switch (p.anchor_kind) {
        case VELKO_ANCHOR_RECT: out.anchor = gui::PopupAnchor::at_rect(r); break;
        case VELKO_ANCHOR_POINTER: out.anchor = gui::PopupAnchor::pointer(); break;
        case VELKO_ANCHOR_POINTER_AT_OPEN: out.anchor = gui::PopupAnchor::pointer_at_open(); break;
        case VELKO_ANCHOR_POSITION: out.anchor = gui::PopupAnchor::at_position(r.min); break;
        default:
            log_once("RegionSlots.popup: anchor kind " + std::to_string(p.anchor_kind) +
                     " is not one of 0 to 3, taken as 1 (the pointer)");
            out.anchor = gui::PopupAnchor::pointer();
    }
    // The first pair is the point on the anchor, the second the point on the popup that is laid
    // against it. Both have the same type, so swapping them would compile and move the popup.
    out.align = {{align_from(p.anchor_align_x, "popup anchor"), align_from(p.anchor_align_y, "popup anchor")},
                 {align_from(p.popup_align_x, "popup"), align_from(p.popup_align_y, "popup")}};
    out.parent_layer =
        gui::LayerId{order_from(p.layer.order, "RegionSlots.popup layer"), gui::Id::from_raw(p.layer.id)};
    out.layout = layout_from(p.layout);
    // Zero is a valid width, infinity is not; a refused width leaves the popup without one, as an
    // absent tag does.
    if (p.width.tag == VELKO_PRESENT) {
        if (std::isfinite(p.width.value) && p.width.value >= 0.0f)
            out.width = p.width.value;
        else
            log_once("RegionSlots.popup: a width that is not a number of 0 or more is taken as absent");
    }
    // Above 2 nothing is assigned, so the value of a fresh popup stands. The popup kind below is
    // handled the same way.
    const std::uint8_t close = std::uint8_t(p.close);
    if (close <= 2)
        out.close = gui::PopupCloseBehavior(close);
    else
        log_once("RegionSlots.popup: close behaviour " + std::to_string(close) + " is not one of 0 to 2, taken as 0");
    const std::uint8_t kind = std::uint8_t(p.kind);
    if (kind <= 2)
        out.kind = gui::PopupKind(kind);
    else
        log_once("RegionSlots.popup: popup kind " + std::to_string(kind) + " is not one of 0 to 2, taken as 0");
    // NaN and infinity become 0 without a message, while a negative gap passes through.
    out.gap = std::isfinite(p.gap) ? p.gap : 0.0f;
    out.anchor_click_is_outside = p.anchor_click_is_outside != 0;
    out.menu_look = p.menu_look != 0;
    return out;
}

}  // namespace

namespace region {

// A grid is shown even without settings, and the content callback still gets its cells. The lambda
// holds c by reference, so c has to live until show returns.
VelkoResponsePair grid(const void*, VelkoRegion* r, const VelkoGridSettings* settings,
                       const VelkoCallbackRecord* content) noexcept {
    if (!settings) log_once("RegionSlots.grid: no settings given (address 0), a grid of one row is shown");
    const gui::Grid g = settings ? grid_from(*settings) : gui::Grid{};
    const Content c(content);
    return box_response(g.show(ui_of(r), [&](gui::Ui& cells) { c(cells); }).response);
}

VelkoOptResponse* popup(VelkoOptResponse* out, const void*, VelkoRegion* r, const VelkoPopupRecord* record,
                        const VelkoCallbackRecord* content) noexcept {
    // Prepared as absent up front, since both early exits write it: no record given, and no popup
    // shown.
    VelkoOptResponse res{};
    res.tag = VELKO_ABSENT;
    if (!record) {
        log_once("RegionSlots.popup: no popup record given (address 0), nothing shown");
        return write(out, res);
    }
    gui::Popup p = popup_from(*record);
    // The plug-in's flag byte: read before showing, 0 written when the popup closes itself.
    std::uint8_t* flag_byte = record->open_rule == VELKO_POPUP_WHILE_FLAG ? record->open.flag : nullptr;
    // The toolkit works on a bool while the plug-in shares a byte in which any nonzero value means
    // open, so a local stands between them.
    bool flag = flag_byte && *flag_byte != 0;
    // Replaces the null pointer left by popup_from and must come before show, which gets the
    // popup's open state through it.
    if (record->open_rule == VELKO_POPUP_WHILE_FLAG) p.open.flag = flag_byte ? &flag : nullptr;
    const Content c(content);
    const auto shown = p.show(ui_of(r).ctx(), [&](gui::Ui& inner) { c(inner); });
    // Only closing is written back: a byte of 5 stays 5 while the popup is open and becomes 0 once
    // flag has turned false. It comes before the test of shown, so the byte is cleared even when
    // no popup response came back.
    if (flag_byte && !flag) *flag_byte = 0;
    if (!shown) return write(out, res);
    res.tag = VELKO_PRESENT;
    res.response = boxed_response(shown->response);
    return write(out, res);
}

}  // namespace region

}  // namespace velko::ui
