// Menu buttons, modal dialogs, panels and two-sided rows; the response slots
// of context menus and the tooltip queries.
#include <cmath>
#include <string>

#include "gui/menus.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/records.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui {

namespace {

// The expansion form of a content callback (panels animated between two sizes).
class ExpansionContent {
public:
    // The record is copied, so the plug-in's own need not stay in place until the panel runs its
    // content. A null record leaves record_ empty, and calling the object then does nothing.
    explicit ExpansionContent(const VelkoExpansionCallbackRecord* record) noexcept {
        if (record) record_ = *record;
    }
    // The view lives on this stack frame, so the plug-in may use the pointer only until its
    // function returns. The two context values go back to it unchanged.
    void operator()(gui::Ui& ui, float expansion) const {
        // Without a function the panel is still shown, just with no content.
        if (!record_.fn) return;
        const VelkoRegionView view = region_view(ui);
        record_.fn(&view, expansion, record_.context_a, record_.context_b);
    }

private:
    // The braces zero the record, which is what makes the null test on fn hold when nothing was
    // copied in.
    VelkoExpansionCallbackRecord record_{};
};

// An empty result is not the same as mode 0: it leaves the choice of wrapping open, whereas 0
// picks a mode. The number is cut to a byte first, so the test and the message both see that byte.
std::optional<gui::TextWrapMode> wrap_mode_from(std::uint32_t v, const char* slot) {
    const std::uint8_t mode = std::uint8_t(v);
    if (mode <= 2) return gui::TextWrapMode(mode);
    log_once(std::string(slot) + ": wrap mode " + std::to_string(mode) + " is not one of 0 to 2, ignored");
    return std::nullopt;
}

// A default size widens the range to hold it; without one a side panel starts
// 200 wide (clamped into the range) and a top or bottom one at the library's height.
gui::Panel panel_from(const VelkoPanelRecord& p, const char* slot) {
    gui::Panel out;
    // Edges 0 to 3 are cast directly, so the enum must keep the record's numbering. For a larger
    // number side is left as a fresh panel has it.
    if (p.edge <= 3) {
        out.side = gui::PanelSide(p.edge);
    } else {
        log_once(std::string(slot) + ": edge " + std::to_string(p.edge) + " is not one of 0 to 3, taken as 0 (left)");
    }
    // NaN has to be replaced before the default size is worked in: with NaN as its first argument
    // std::min returns NaN, and the range would have no lower end. The upper end is guarded for
    // the same reason, with infinity as no limit.
    out.min_size = std::isnan(p.min_size) ? 0.0f : p.min_size;
    out.max_size = std::isnan(p.max_size) ? gui::kInf : p.max_size;
    if (p.default_size.tag == VELKO_PRESENT && !std::isnan(p.default_size.value)) {
        const float d = p.default_size.value;
        // With a range of 100 to 300, a default of 350 gives 100 to 350, a default of 60 gives 60
        // to 300, and a default of 200 changes nothing.
        out.min_size = std::min(out.min_size, d);
        out.max_size = std::max(out.max_size, d);
        out.default_size = d;
    }
    if (p.frame.tag == VELKO_PRESENT) out.frame = frame_from(p.frame.value);
    // The id arrives as two 32-bit halves. The high half must be widened before the shift, as
    // shifting a 32-bit value by 32 is undefined. A low half of 5 and a high half of 1 give
    // 4294967301.
    out.id = gui::Id::from_u64(std::uint64_t(p.id_low) | (std::uint64_t(p.id_high) << 32));
    out.resizable = p.resizable != 0;
    out.show_separator_line = p.separator_line != 0;
    return out;
}

}  // namespace

namespace region {

namespace {
gui::Ui& u(VelkoRegion* r) { return ui_of(r); }
}  // namespace

VelkoPopupButtonResult* menu_button(VelkoPopupButtonResult* out, const void*, VelkoRegion* r,
                                    VelkoWidgetTextRecord* text, const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    const auto o = gui::menu_button(u(r), widget_text_from_record(text), [&](gui::Ui& m) { c(m); });
    VelkoPopupButtonResult res{};
    res.response = boxed_response(o.response);
    // Must be read after gui::menu_button has returned, since the menu calls c during that call.
    // It tells the plug-in whether its content ran this time, which the button's response does not
    // say.
    res.content_ran = flag(c.ran());
    return write(out, res);
}

VelkoModalResult* modal(VelkoModalResult* out, const void*, VelkoRegion* r, const VelkoModalSettings* settings,
                        const VelkoCallbackRecord* content) noexcept {
    gui::Modal m;
    if (settings) {
        m.area = area_from(settings->area);
        // The frame is optional and under an absent tag keeps the toolkit's own, while the area
        // and the backdrop colour are taken over whenever settings are given.
        if (settings->frame.tag == VELKO_PRESENT) m.frame = frame_from(settings->frame.value);
        m.backdrop_color = color_from(settings->backdrop);
    } else {
        log_once("RegionSlots.modal: no settings given (address 0), a default modal is shown");
        // The id normally comes with the area settings, so one is made from the region's id. Two
        // modals shown without settings from the same region therefore share an id; settings are
        // needed to keep them apart.
        m.area.id = u(r).id().with("modal");
    }
    const Content c(content);
    const auto o = m.show(u(r).ctx(), [&](gui::Ui& inner) { c(inner); });
    VelkoModalResult res{};
    res.area = boxed_response(o.response);
    res.backdrop = boxed_response(o.backdrop);
    res.top_most = flag(o.top_most);
    res.any_popup_open = flag(o.any_popup_open);
    return write(out, res);
}

VelkoResponsePair panel(const void*, VelkoRegion* r, const VelkoPanelRecord* panel,
                        const VelkoCallbackRecord* content) noexcept {
    // The content callback is not run in this case, and the plug-in gets a boxed default response.
    if (!panel) {
        log_once("RegionSlots.panel: no panel record given (address 0), nothing shown");
        return box_response(gui::Response{});
    }
    const Content c(content);
    return box_response(
        panel_from(*panel, "RegionSlots.panel").show_inside(u(r), [&](gui::Ui& inner) { c(inner); }).response);
}

// Unlike panel, this one can answer absent: when no record was given, or when the toolkit returned
// no panel for this call.
VelkoOptResponse* panel_animated(VelkoOptResponse* out, const void*, VelkoRegion* r, const VelkoPanelRecord* panel,
                                 std::uint8_t expanded, const VelkoCallbackRecord* content) noexcept {
    if (!panel) {
        log_once("RegionSlots.panel_animated: no panel record given (address 0), nothing shown");
        return write(out, boxed_optional({}));
    }
    const Content c(content);
    const auto o =
        panel_from(*panel, "RegionSlots.panel_animated").show_animated_inside(u(r), expanded != 0, [&](gui::Ui& inner) {
            c(inner);
        });
    // Only the response is kept from the toolkit's result, so the optional is built anew. Its type
    // is spelled out to give both arms of the choice a common type.
    return write(out, boxed_optional(o ? std::optional<gui::Response>(o->response) : std::nullopt));
}

VelkoResponsePair panel_animated_between(const void*, VelkoRegion* r, std::uint8_t expanded,
                                         const VelkoPanelRecord* collapsed, const VelkoPanelRecord* expanded_panel,
                                         const VelkoExpansionCallbackRecord* content) noexcept {
    // Both records are required whatever expanded says, because the toolkit is handed both panels
    // on each call and moves between them.
    if (!collapsed || !expanded_panel) {
        log_once("RegionSlots.panel_animated_between: a panel record is missing (address 0), nothing shown");
        return box_response(gui::Response{});
    }
    const ExpansionContent c(content);
    const char* slot = "RegionSlots.panel_animated_between";
    // The number e comes from the toolkit and goes through ExpansionContent to the plug-in, so its
    // content can adapt while the size changes. The plain Content used by the other panels takes
    // no such number.
    return box_response(gui::Panel::show_animated_between_inside(u(r), expanded != 0, panel_from(*collapsed, slot),
                                                                 panel_from(*expanded_panel, slot),
                                                                 [&](gui::Ui& inner, float e) { c(inner, e); })
                            .response);
}

void sides(const void*, VelkoRegion* r, const VelkoSidesSettings* settings, const VelkoCallbackRecord* left,
           const VelkoCallbackRecord* right) noexcept {
    gui::Sides s;
    // Each setting replaces the toolkit's default only when its tag is present; a height or gap
    // that is not finite is passed over without a message.
    if (settings) {
        if (settings->wrap_mode_tag == VELKO_PRESENT)
            s.wrap_mode = wrap_mode_from(settings->wrap_mode, "RegionSlots.sides");
        if (settings->height.tag == VELKO_PRESENT && std::isfinite(settings->height.value))
            s.height = settings->height.value;
        if (settings->gap.tag == VELKO_PRESENT && std::isfinite(settings->gap.value)) s.gap = settings->gap.value;
        // This number is not logged: 0 means neither side gives way, 1 the left, and every other
        // value the right.
        s.giving = settings->sizing == 0   ? gui::Sides::Giving::Neither
                   : settings->sizing == 1 ? gui::Sides::Giving::Left
                                           : gui::Sides::Giving::Right;
    } else {
        log_once("RegionSlots.sides: no settings given (address 0), the defaults are used");
    }
    // Two separate callbacks, one for each side. Both lambdas hold them by reference, so they must
    // live until show returns.
    const Content l(left), rc(right);
    s.show(
        u(r), [&](gui::Ui& ui) { l(ui); }, [&](gui::Ui& ui) { rc(ui); });
}

}  // namespace region

namespace response {

VELKO_UI_DECLARE_SLOTS(VELKO_RESPONSE_SLOTS, VelkoResponseSlots)

namespace {
// Boxes the host did not hand out are answered as a response of nothing.
const gui::Response& of(VelkoResponseBox* b) noexcept {
    // Static, because a reference to it is returned and would dangle if it were a local. It is
    // const and shared by all calls.
    static const gui::Response none{};
    const gui::Response* r = unbox(b);
    return r ? *r : none;
}
}  // namespace

// With an unknown box the toolkit is asked about the empty response, so the response slots here
// need no null test of their own.
void disabled_hover_tooltip_ui(const void*, VelkoResponseBox* b, const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    gui::disabled_hover_tooltip(of(b), [&](gui::Ui& ui) { c(ui); });
}

std::uint8_t is_tooltip_open(const void*, VelkoResponseBox* b) noexcept { return flag(gui::is_tooltip_open(of(b))); }

VelkoOptResponse* context_menu(VelkoOptResponse* out, const void*, VelkoResponseBox* b,
                               const VelkoCallbackRecord* content) noexcept {
    const Content c(content);
    // The toolkit already returns an optional response, so it is boxed as it is; absent tells the
    // plug-in that no menu response came back.
    return write(out, boxed_optional(gui::context_menu(of(b), [&](gui::Ui& m) { c(m); })));
}

std::uint8_t context_menu_open(const void*, VelkoResponseBox* b) noexcept {
    return flag(gui::is_context_menu_open(of(b)));
}

}  // namespace response

}  // namespace velko::ui
