/* A C plug-in's drawing into the 3D record's draw lists, through the lists'
 * own tables (see plugin_side.h). */
#ifndef VELKO_TESTS_SUPPORT_PLUGIN_SIDE_3D_H
#define VELKO_TESTS_SUPPORT_PLUGIN_SIDE_3D_H

#include "tests/support/plugin_side.h"
#include "velko/velko_3d.h"

/* Vertices go over the front of the buffer, after this frame's used bytes. */
static inline void put_vertices(VelkoDrawList* l, const VelkoVertex3D* v, uint32_t n) {
    uint32_t bytes = n * (uint32_t)sizeof(VelkoVertex3D);
    while (l->vertices.len < l->used_vertex_bytes + bytes) {
        uint8_t zero = 0;
        push(&l->vertices, &zero, 1);
    }
    memcpy((uint8_t*)l->vertices.ptr + l->used_vertex_bytes, v, bytes);
    l->used_vertex_bytes += bytes;
}

/* The index vector counts bytes. */
static inline void put_indices(VelkoDrawList* l, const uint32_t* idx, uint32_t n) {
    push_bytes(&l->indices, idx, n * (uint32_t)sizeof *idx);
}

static inline VelkoTextureKey managed_texture(uint64_t id) {
    VelkoTextureKey k;
    memset(&k, 0, sizeof k);
    k.kind = VELKO_TEXTURE_KIND_MANAGED;
    k.id = id;
    return k;
}

/* One command with the identity world matrix, solid fill. */
static inline void put_command(VelkoDrawList* l, uint32_t primitive, uint32_t vc, uint32_t ic, VelkoTextureKey key) {
    VelkoDrawCommand c;
    memset(&c, 0, sizeof c);
    c.world[0] = c.world[5] = c.world[10] = c.world[15] = 1.0f;
    c.vertex_count = vc;
    c.index_count = ic;
    c.fill_mode = 3;
    c.texture = key;
    c.primitive = primitive;
    push(&l->commands, &c, sizeof c);
}

#endif
