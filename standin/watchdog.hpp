// Finds message boxes of this process, prints their caption and text as one
// line on standard output and dismisses them, so a run never hangs on a box.
#pragma once
#include <string_view>

namespace standin {

// Writes one line to standard output with a single write, so lines of
// several threads (and of the manager) never interleave.
void emit(std::string_view line);

void start_watchdog();
// Boxes seen so far.
int message_boxes_seen();

}  // namespace standin
