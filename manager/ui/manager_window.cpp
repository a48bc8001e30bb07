#include <cmath>

#include "plugin_ui.hpp"
#include "ui/ui_manager.hpp"

namespace velko {

namespace {

constexpr float kTitleBarHeight = 24.0f;
constexpr const char* kTitle = "Velko Manager";

// Which of the list's actions a row's check box has, by the entry's status.
struct ToggleLook {
    bool ticked;
    bool enabled;
};

ToggleLook toggle_look(const PluginEntry& e) {
    switch (e.status.code) {
        case PluginStatusCode::NotLoaded:
        case PluginStatusCode::Busy: return {false, true};
        case PluginStatusCode::UnloadFailed: return {true, false};
        default: return {true, !(e.object && e.object->stay_loaded == 1)};
    }
}

// The title bar inside the content region: drag area, close glyph, title, bottom line.
void title_bar(UiManager& ui, gui::Ui& r, const gui::Margin& margin) {
    gui::Context& ctx = r.ctx();
    const gui::Style& style = r.style();
    const gui::Rect content = r.max_rect();
    const float left = content.min.x - margin.left, right = content.max.x + margin.right;
    const float top = content.min.y - margin.top;
    const gui::Rect bar({left, top}, {right, top + kTitleBarHeight});

    // The bar lies in the window's margins, outside the content's clip.
    const gui::Rect content_clip = r.clip_rect();
    r.set_clip_rect(content_clip.union_with(bar).intersect(ctx.screen_rect()));
    r.interact(bar, title_drag_id(), gui::Sense::drag_only());

    const std::optional<gui::Response> last = ctx.read_response(close_button_id());
    const gui::WidgetVisuals& look =
        last ? style.interact_visuals(last->enabled, last->is_active(), last->hovered) : style.visuals.widgets.inactive;
    auto glyph = r.layout_text("\u274C", gui::FontId::proportional(14.0f), gui::kInf, gui::TextWrapMode::Extend);
    const gui::Rect glyph_rect = gui::Align2::right_center().anchor_size({right - 4.0f, bar.center().y}, glyph->size());
    if (r.interact(glyph_rect, close_button_id(), gui::Sense::click_only()).clicked()) ui.manager_open = false;
    r.paint_text(glyph_rect.min, glyph, look.fg_stroke.color);

    auto title = r.layout_text(kTitle, gui::FontId::proportional(16.0f), gui::kInf, gui::TextWrapMode::Extend);
    const gui::Rect title_rect = gui::Align2::center_center().align_size_within_rect(title->size(), bar);
    r.paint_text(title_rect.min, title, style.visuals.text_color());

    r.add_shape(gui::Shape::hline(left, right, bar.max.y, style.visuals.window_stroke));
    r.set_clip_rect(content_clip);
    r.add_space(kTitleBarHeight);
}

void plugins_page(PluginManager& plugins, gui::Ui& ui, Config& config) {
    if (gui::button(ui, "Refresh").clicked()) rescan_plugins(plugins);
    gui::separator(ui);
    show_plugin_list(plugins, ui, config);
    gui::separator(ui);
}

void manager_sections(UiManager& ui, gui::Ui& r, UiClock::time_point now) {
    for (std::string_view title : section_titles(ui.config)) {
        gui::CollapsingHeader header;
        header.text = gui::RichText(title);
        header.show(r, [&](gui::Ui& body) {
            if (title == "Settings")
                settings_page(ui.config, ui.last_autosave, now, body);
            else if (title == "Plugins")
                plugins_page(*ui.plugins, body, ui.config);
            else if (title == "Stats")
                stats_page(ui.stats, body, now);
            else if (title == "Plugin stats")
                plugin_stats_page(*ui.plugins, body);
            else
                licences_page(body);
        });
    }
}

void manager_contents(UiManager& ui, gui::Ui& r, const gui::Margin& margin, UiClock::time_point now) {
    const gui::Rect content = r.max_rect();
    if (ui.config.remember_window_size_position) {
        ui.config.window_size = {content.width(), content.height()};
        ui.window_position = content.min - margin.left_top() - gui::Vec2(1.0f, 1.0f);
        ui.config.window_position = {ui.window_position.x, ui.window_position.y};
    }
    gui::Style& style = r.style_mut();
    style.animation_time = 0.0f;
    style.interaction.selectable_labels = false;
    style.wrap_mode = gui::TextWrapMode::Extend;

    title_bar(ui, r, margin);

    gui::ScrollArea scroll = gui::ScrollArea::vertical();
    scroll.auto_shrink = {false, false};
    scroll.show(r, [&](gui::Ui& sections) { manager_sections(ui, sections, now); });
}

}  // namespace

gui::Id title_drag_id() { return gui::Id::from_str("velko_manager_title_bar"); }
gui::Id close_button_id() { return gui::Id::from_str("velko_manager_close"); }

std::uint8_t opacity_channel(std::uint8_t c, std::uint8_t opacity) {
    const double v = double(c) * double(opacity) / 100.0 + 0.5;
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

std::vector<std::string_view> section_titles(const Config& config) {
    if (config.collect_stats) return {"Settings", "Plugins", "Stats", "Plugin stats", "License"};
    return {"Settings", "Plugins", "License"};
}

std::optional<gui::Window::Output> manager_window(UiManager& ui, gui::Context& ctx, UiClock::time_point now) {
    // Moved only by its own title bar: the position at the drag's start plus
    // the pointer's travel since the press, however many frames it takes.
    if (ctx.read_response(title_drag_id()) && ctx.is_being_dragged(title_drag_id())) {
        if (!ui.drag_anchor) ui.drag_anchor = ui.window_position;
        const gui::PointerState& p = ctx.input().pointer;
        gui::Vec2 delta;
        if (p.latest_pos() && p.press_origin()) delta = *p.latest_pos() - *p.press_origin();
        ui.window_position = *ui.drag_anchor + delta;
    } else {
        ui.drag_anchor.reset();
    }

    const gui::Style& style = *ctx.style();
    const gui::Color32 f = style.visuals.window_fill;
    const std::uint8_t o = ui.config.opacity;
    gui::Frame frame;
    frame.inner_margin = style.spacing.window_margin;
    frame.stroke = style.visuals.window_stroke;
    frame.corner_radius = style.visuals.window_corner_radius;
    frame.shadow = style.visuals.window_shadow;
    frame.fill = gui::Color32::from_rgba_premultiplied(opacity_channel(f.r, o), opacity_channel(f.g, o),
                                                       opacity_channel(f.b, o), opacity_channel(f.a, o));

    gui::Window window;
    window.title = kTitle;
    window.title_bar = false;
    window.resizable = {true, true};
    window.current_pos = ui.window_position;
    window.default_size = ui.window_size;
    window.frame = frame;
    // Shown whole in the frame it opens and gone in the frame it closes.
    window.fade_in = false;
    window.fade_out = false;
    const gui::Margin margin = frame.inner_margin;
    return window.show(ctx, [&](gui::Ui& r) { manager_contents(ui, r, margin, now); });
}

void plugin_name_label(gui::Ui& ui, const PluginEntry& entry) { gui::label(ui, entry.name); }

void plugin_toggle(gui::Ui& ui, PluginEntry& entry, PluginManager& plugins, Config& config) {
    const ToggleLook look = toggle_look(entry);
    ui.scope([&](gui::Ui& cell) {
        cell.spacing_mut().item_spacing.x = 0.0f;
        bool ticked = look.ticked;
        const gui::Response r =
            cell.add_enabled_ui(look.enabled, [&](gui::Ui& u) { return gui::checkbox(u, ticked); }).inner;
        if (!r.clicked() || !look.enabled) return;
        if (!look.ticked) {
            load_plugin(entry, plugins.api_bundle);
            config.manually_disabled_plugins.erase(entry.name);
        } else {
            if (std::optional<UnloadWorker> worker = unload_plugin(entry, plugins.velko3d.get())) worker->detach();
            config.manually_disabled_plugins.insert(entry.name);
        }
    });
}

void show_plugin_list(PluginManager& plugins, gui::Ui& ui, Config& config) {
    for (PluginEntry& entry : plugins.entries) {
        ui.push_id(entry.name, [&](gui::Ui& row_scope) {
            row_scope.horizontal([&](gui::Ui& row) {
                plugin_toggle(row, entry, plugins, config);
                plugin_section(entry, row, plugins.host_context(), config.collect_stats);
            });
            if (std::optional<std::string> text = plugin_status_text(entry.status)) {
                row_scope.indent([&](gui::Ui& in) {
                    gui::LabelOptions wrap;
                    wrap.wrap_mode = gui::TextWrapMode::Wrap;
                    gui::label(in, std::move(*text), wrap);
                });
            }
        });
    }
}

}  // namespace velko
