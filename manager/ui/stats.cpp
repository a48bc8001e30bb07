#include "ui/stats.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/fatal.hpp"

namespace velko {

namespace {

// The old value keeps 99 % of its weight: dividing by 1 / 0.99.
constexpr double kKeep = 1.0101010101010102;

double seconds_of(StatDuration d) { return std::chrono::duration<double>(d).count(); }

StatDuration duration_from_seconds(double s) {
    if (s < 0.0) fatal("cannot convert float seconds to Duration: value is negative");
    const double ns = s * 1e9;
    if (!std::isfinite(ns) || ns >= 9.2e18)
        fatal("cannot convert float seconds to Duration: value is either too big or NaN");
    return StatDuration(static_cast<std::int64_t>(ns));
}

std::string two_decimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

gui::LabelOptions plain() { return {}; }

}  // namespace

void record_present_timings(FrameStats& stats, std::uint64_t frame_counter, StatDuration frame_time,
                            StatDuration overlay_time, StatDuration overlay_present_time) {
    stats.frame_counter = frame_counter;
    stats.frame_time = frame_time;
    stats.overlay_time = overlay_time;
    stats.overlay_present_time = overlay_present_time;
}

void smooth_duration(StatDuration& smoothed, StatDuration next) {
    const StatDuration kept = duration_from_seconds(seconds_of(smoothed) / kKeep);
    const StatDuration added = duration_from_seconds(seconds_of(next) / 100.0);
    if (kept.count() > std::numeric_limits<std::int64_t>::max() - added.count())
        fatal("overflow when adding durations");
    smoothed = kept + added;
}

std::string millis_text(StatDuration d) {
    const std::int64_t micros = d.count() / 1000;
    return two_decimals(double(micros) / 1000.0);
}

std::string fps_text(double fps) {
    if (std::isnan(fps)) return "NaN";
    if (std::isinf(fps)) return fps > 0 ? "inf" : "-inf";
    return two_decimals(fps);
}

std::string uptime_text(std::int64_t seconds) {
    if (seconds < 0) return "-" + uptime_text(-seconds);
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    std::string out;
    auto part = [&](std::int64_t v, const char* unit) {
        if (v == 0) return;
        if (!out.empty()) out += ' ';
        out += std::to_string(v) + unit;
    };
    part(h, "h");
    part(m, "m");
    part(s, "s");
    return out.empty() ? "0s" : out;
}

std::vector<std::string> stats_rows(const FrameStats& stats, StatClock::time_point now) {
    const std::int64_t up = std::chrono::duration_cast<std::chrono::seconds>(now - stats.start).count();
    return {
        "Frame: " + std::to_string(stats.frame_counter),
        "FPS: " + fps_text(stats.fps) + " (avg " + fps_text(stats.smoothed_fps) + ")",
        "Uptime: " + uptime_text(up),
        "Frametime: " + millis_text(stats.frame_time) + "ms (avg " + millis_text(stats.smoothed_frame_time) + "ms)",
        "Velko Manager: " + millis_text(stats.overlay_time) + "ms (avg " + millis_text(stats.smoothed_overlay_time) +
            "ms)",
    };
}

void stats_page(FrameStats& stats, gui::Ui& ui, StatClock::time_point now) {
    stats.fps = 1.0 / seconds_of(stats.frame_time);
    stats.smoothed_fps = stats.smoothed_fps / kKeep + stats.fps / 100.0;
    smooth_duration(stats.smoothed_frame_time, stats.frame_time);
    smooth_duration(stats.smoothed_overlay_time, stats.overlay_time);
    smooth_duration(stats.smoothed_overlay_present_time, stats.overlay_present_time);
    for (std::string& row : stats_rows(stats, now)) gui::label(ui, std::move(row), plain());
    gui::separator(ui);
}

std::string plugin_timing_text(std::string_view row_name, const PluginTiming& timing) {
    return std::string(row_name) + ": " + millis_text(timing.last) + "ms (avg " + millis_text(timing.smoothed) + "ms)";
}

void plugin_timing_row(gui::Ui& ui, const PluginTiming& manager_timing, const PluginTiming& frame_timing) {
    gui::label(ui, plugin_timing_text("Menu", manager_timing), plain());
    gui::label(ui, plugin_timing_text("UI", frame_timing), plain());
}

void plugin_timing_rows(PluginManager& plugins, gui::Ui& ui) {
    for (PluginEntry& e : plugins.entries) {
        for (PluginTiming* t : {&e.manager_timing, &e.frame_timing}) {
            t->last = t->end > t->start ? t->end - t->start : PluginClock::duration::zero();
            smooth_duration(t->smoothed, t->last);
        }
        gui::label(ui, e.display_name(), plain());
        ui.indent([&](gui::Ui& in) { plugin_timing_row(in, e.manager_timing, e.frame_timing); });
    }
}

void plugin_stats_page(PluginManager& plugins, gui::Ui& ui) {
    plugin_timing_rows(plugins, ui);
    gui::separator(ui);
}

}  // namespace velko
