#include <algorithm>

#include "ui/ui_manager.hpp"

namespace velko {

namespace {

// Remembered per editor while the process lives: the button waits for a key.
struct ShortcutRecording {
    bool on = false;
};

gui::KeyboardShortcut to_gui(const KeyboardShortcut& s) {
    const ShortcutModifiers& m = s.modifiers;
    return {{m.alt, m.ctrl, m.shift, m.mac_cmd, m.command}, gui::key_from_name(s.logical_key).value_or(gui::Key::A)};
}

gui::SliderOptions whole_steps() {
    gui::SliderOptions o;
    o.step = 1.0;
    return o;
}

}  // namespace

float autosave_countdown(std::uint64_t interval_seconds, UiClock::duration elapsed) {
    if (interval_seconds == 0) return 0.0f;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    const float done = float(ns);
    const float interval = float(interval_seconds) * 1e9f;
    return 1.0f - done / interval;
}

std::string shortcut_text(const KeyboardShortcut& shortcut) {
    if (!gui::key_from_name(shortcut.logical_key)) return shortcut.logical_key;
    gui::ModifierNames names;
    names.alt = "Alt";
    names.ctrl = "Ctrl";
    names.shift = "Shift";
    names.mac_cmd = "Cmd";
    names.mac_alt = "Option";
    names.concat = "+";
    return to_gui(shortcut).format(names);
}

gui::Response shortcut_editor(gui::Id id, KeyboardShortcut& shortcut, gui::Ui& ui) {
    gui::Context& ctx = ui.ctx();
    const gui::Id flag_id = ui.id().with(id);
    const bool recording = ctx.memory().data.get_or_insert<ShortcutRecording>(flag_id).on;
    auto remember = [&](bool on) { ctx.memory().data.insert(flag_id, ShortcutRecording{on}); };

    gui::ButtonOptions look;
    look.selected = recording;
    gui::Response r = gui::button(ui, shortcut_text(shortcut), look);
    const bool clicked = r.clicked();
    if (clicked && recording) {
        remember(false);
        return r;
    }
    if (!clicked && !recording) return r;
    if (r.clicked_elsewhere()) {
        if (recording) remember(false);
        return r;
    }
    std::vector<gui::Event>& events = ctx.input_mut().events;
    auto press = std::find_if(events.begin(), events.end(), [](const gui::Event& e) {
        return e.kind == gui::Event::Kind::Key && e.pressed && !e.repeat;
    });
    if (press == events.end()) {
        if (!recording) remember(true);
        return r;
    }
    const gui::Modifiers& m = press->modifiers;
    shortcut.modifiers = {m.alt, m.ctrl, m.shift, m.mac_cmd, m.command};
    shortcut.logical_key = std::string(gui::key_name(press->key));
    events.erase(press);  // it toggles nothing in this frame
    r.mark_changed();
    if (recording) remember(false);
    return r;
}

void settings_page(Config& config, UiClock::time_point last_autosave, UiClock::time_point now, gui::Ui& ui) {
    gui::label(ui, "v0.4.0");
    gui::label(ui, "Background opacity");
    gui::slider_value<std::uint8_t>(ui, config.opacity, 0, 100, whole_steps());
    gui::separator(ui);

    gui::label(ui, "Config autosave interval seconds (0 to disable)");
    const gui::Response interval =
        gui::slider_value<std::uint64_t>(ui, config.autosave_interval_seconds, 0, 600, whole_steps());
    gui::ProgressBarOptions bar;
    bar.desired_width = interval.rect.width();
    bar.desired_height = 5.0f;
    gui::progress_bar(ui, autosave_countdown(config.autosave_interval_seconds, now - last_autosave), bar);
    gui::separator(ui);

    gui::checkbox(ui, config.collect_stats, "Collect stats");
    gui::checkbox(ui, config.open_on_startup, "Open manager window on startup");
    gui::checkbox(ui, config.hide_cursor_outside_manager, "Hide cursor outside manager window");
    if (gui::checkbox(ui, config.remember_window_size_position, "Remember window size and position").clicked()) {
        config.window_size = {400.0f, 500.0f};
        config.window_position = {20.0f, 20.0f};
    }
    gui::separator(ui);

    gui::label(ui, "Manager window toggle keybind");
    shortcut_editor(gui::Id::from_str("toggle_manager_shortcut"), config.toggle_manager_shortcut, ui);
    gui::separator(ui);
}

}  // namespace velko
