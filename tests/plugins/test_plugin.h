/* Shared by the test plug-ins: names in the module's own strings, and
 * counters the host's tests read through GetProcAddress. */
#ifndef VELKO_TEST_PLUGIN_H
#define VELKO_TEST_PLUGIN_H

#include "tests/support/plugin_side.h"

#define TEST_EXPORT VELKO_PLUGIN_EXPORT

static inline void set_names(VelkoPluginObject* out, const char* name, const char* subtitle) {
    out->name = own_string(name);
    out->subtitle = own_string(subtitle);
}

#endif
