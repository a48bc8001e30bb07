/* What the C plug-ins of our tests do with memory of their own, as a plug-in
 * author's code would: strings and vectors on the module's own heap carrying
 * the module's own table (the host must release them through it), appends
 * through a vector's own table, and whole lines on standard output.
 * Header-only, for modules of one C file: include it once per module. */
#ifndef VELKO_TESTS_SUPPORT_PLUGIN_SIDE_H
#define VELKO_TESTS_SUPPORT_PLUGIN_SIDE_H

#include <stdlib.h>
#include <string.h>

#include "velko/velko_plugin.h"

/* Every release of one of the module's own strings or vectors; a double
 * release shows as one too many. Exported for the host's tests. */
VELKO_PLUGIN_EXPORT volatile long own_releases = 0;

static void VELKO_CALL own_release(void* p) {
    VelkoVec* v = (VelkoVec*)p;
    ++own_releases;
    if (v->cap) free(v->ptr);
    v->ptr = NULL;
    v->len = v->cap = 0;
}

static const VelkoVecTable own_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, own_release, NULL, NULL};

/* `elements` items of `size` bytes, copied. */
static inline VelkoVec own_copy(const void* data, uint32_t elements, uint32_t size) {
    VelkoVec v;
    v.ptr = malloc(elements * size != 0 ? elements * size : 1);
    memcpy(v.ptr, data, elements * size);
    v.len = v.cap = elements;
    v.vtable = &own_table;
    return v;
}

static inline VelkoString own_string(const char* text) {
    uint32_t n = (uint32_t)strlen(text);
    VelkoVec v = own_copy(text, n, 1);
    VelkoString s;
    s.ptr = (uint8_t*)v.ptr;
    s.len = s.cap = n;
    s.vtable = &own_table;
    return s;
}

/* Appends one item through the vector's own table (the host's, for the
 * host's vectors); 0 when it cannot grow. */
static inline int push(VelkoVec* v, const void* item, uint32_t size) {
    if (v->len == v->cap) {
        uint32_t want = v->cap < 4 ? 4 : v->cap * 2;
        if (!v->vtable->grow_to(v, want)) return 0;
    }
    memcpy((uint8_t*)v->ptr + v->len * size, item, size);
    ++v->len;
    return 1;
}

/* Appends n bytes to a byte vector. */
static inline void push_bytes(VelkoVec* v, const void* data, uint32_t n) {
    uint32_t i;
    for (i = 0; i < n; ++i) push(v, (const uint8_t*)data + i, 1);
}

#ifdef _WIN32
#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

/* One line on standard output, written at once so lines of other threads
 * never cut into it. */
static inline void say(const char* fmt, ...) {
    char line[512];
    va_list ap;
    int n;
    DWORD written = 0;
    va_start(ap, fmt);
    n = vsnprintf(line, sizeof line - 1, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
    line[n++] = '\n';
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)n, &written, NULL);
}
#endif

#endif
