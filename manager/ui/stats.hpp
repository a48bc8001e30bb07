// Frame statistics: the Present timings and their smoothing (each new value
// gets 1 % of the weight), and the rows of the "Stats" and "Plugin stats"
// sections. Render thread, overlay lock held.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "plugin_manager.hpp"
#include "ui/gui.hpp"

namespace velko {

using StatClock = std::chrono::steady_clock;
using StatDuration = std::chrono::nanoseconds;

struct FrameStats {
    std::uint64_t frame_counter = 0;
    double smoothed_fps = 30.0;
    double fps = 30.0;
    StatDuration smoothed_frame_time{33'333'333};
    StatDuration frame_time{33'333'333};
    StatDuration smoothed_overlay_time{0};
    StatDuration overlay_time{0};
    StatDuration smoothed_overlay_present_time{0};
    StatDuration overlay_present_time{0};
    StatClock::time_point start;  // construction; never changed
};

// What the Present detour measured, written into the record each frame while
// collect_stats is on.
void record_present_timings(FrameStats& stats, std::uint64_t frame_counter, StatDuration frame_time,
                            StatDuration overlay_time, StatDuration overlay_present_time);

// smoothed := smoothed / (1 / 0.99) + next / 100, each part a duration of its
// own; a value that is no duration, or a sum that overflows, is fatal.
void smooth_duration(StatDuration& smoothed, StatDuration next);

// Milliseconds with microsecond resolution and two decimals ("33.33").
std::string millis_text(StatDuration d);
// Two decimals; "inf" and "NaN" for those.
std::string fps_text(double fps);
// Whole seconds as "1h 2m 3s", zero units left out ("1h 2s", "45s", "0s").
std::string uptime_text(std::int64_t seconds);

// Advances the smoothing by one shown frame, then the rows and a separator.
void stats_page(FrameStats& stats, gui::Ui& ui, StatClock::time_point now);
// The row texts, in order.
std::vector<std::string> stats_rows(const FrameStats& stats, StatClock::time_point now);

// One plug-in's two rows, "Menu" (its section in the list) and "UI" (its own
// windows), after their last durations were smoothed.
void plugin_timing_row(gui::Ui& ui, const PluginTiming& manager_timing, const PluginTiming& frame_timing);
// Every entry in list order: its last durations taken from the stamps and
// smoothed, then its two rows indented under its name.
void plugin_timing_rows(PluginManager& plugins, gui::Ui& ui);
// The "Plugin stats" section: the rows, then a separator.
void plugin_stats_page(PluginManager& plugins, gui::Ui& ui);
std::string plugin_timing_text(std::string_view row_name, const PluginTiming& timing);

}  // namespace velko
