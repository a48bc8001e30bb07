/* Shared by the test plug-ins: strings with this module's own table, and
 * counters the host's tests read through GetProcAddress. */
#ifndef VELKO_TEST_PLUGIN_H
#define VELKO_TEST_PLUGIN_H

#include <stdlib.h>
#include <string.h>

#include "velko/velko_plugin.h"

#define TEST_EXPORT VELKO_PLUGIN_EXPORT

/* Each release of one of our strings counts; freeing twice would show as a count of 2. */
TEST_EXPORT volatile long string_destroys = 0;

static void VELKO_CALL test_string_destroy(void* p) {
    VelkoString* s = (VelkoString*)p;
    ++string_destroys;
    if (s->cap) free(s->ptr);
    s->ptr = NULL;
    s->len = s->cap = 0;
}

static const VelkoVecTable test_string_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, test_string_destroy, NULL, NULL};

static inline VelkoString test_string(const char* text) {
    VelkoString s;
    size_t n = strlen(text);
    s.ptr = (uint8_t*)malloc(n ? n : 1);
    memcpy(s.ptr, text, n);
    s.len = s.cap = (uint32_t)n;
    s.vtable = &test_string_table;
    return s;
}

static inline void set_names(VelkoPluginObject* out, const char* name, const char* subtitle) {
    out->name = test_string(name);
    out->subtitle = test_string(subtitle);
}

#endif
