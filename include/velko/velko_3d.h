/* The 3D interface shared between the manager and plug-ins: one record,
 * Velko3D, whose address render_3d receives. All layouts are little-endian
 * with 32-bit pointers; the offsets below are the binary interface.
 * Operations of the tables are plain cdecl functions, caller pops. */
#ifndef VELKO_VELKO_3D_H
#define VELKO_VELKO_3D_H

#include <stddef.h>
#include <stdint.h>

#include "velko/velko_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define VELKO_3D_ABI_TARGET 1
#endif

#ifdef __cplusplus
#define VELKO_3D_ASSERT(c, m) static_assert(c, m)
#define VELKO_3D_ALIGNOF(t) alignof(t)
#else
#define VELKO_3D_ASSERT(c, m) _Static_assert(c, m)
#define VELKO_3D_ALIGNOF(t) _Alignof(t)
#endif

/* Stable strings, vectors, shared pointers, maps and the map lock, and
 * VelkoTextureKey, come from the plug-in header. The result maps are
 * VelkoSharedPtr -> VelkoMapLock guarding a VelkoMap whose keys are uint64_t
 * request identifiers (their own hash) and whose values are
 * TexturePollInner or MeshPollInner. */

/* 0 managed, 1 user; 2 marks "none" in optional keys. */
enum { VELKO_TEXTURE_KIND_MANAGED = 0, VELKO_TEXTURE_KIND_USER = 1, VELKO_TEXTURE_KIND_NONE = 2 };

typedef VelkoTextureKey TextureKey;

/* Flexible vertex format 0x142: position, diffuse, one texture coordinate set. */
#define VELKO_3D_FVF 0x142u
typedef struct Vertex3D {
    float x, y, z;
    uint32_t color; /* ARGB */
    float u, v;
} Vertex3D;

enum { VELKO_PRIMITIVE_POINTS = 0, VELKO_PRIMITIVE_LINES = 1, VELKO_PRIMITIVE_TRIANGLES = 2 };

typedef struct DrawCommand {
    float world[16]; /* row-major */
    uint32_t vertex_count;
    uint32_t index_count;
    uint32_t fill_mode; /* 1 points, 2 wireframe, 3 solid */
    uint32_t padding0;
    TextureKey texture;
    uint32_t primitive;
    uint32_t padding1;
} DrawCommand;

typedef struct DrawList {
    VelkoVec vertices; /* bytes of Vertex3D records */
    VelkoVec indices;  /* bytes of 32-bit indices */
    VelkoVec commands; /* DrawCommand */
    uint32_t used_vertex_bytes;
} DrawList;

typedef struct TextureCreateRequest {
    VelkoVec pixels; /* 32-bit pixels, memory bytes B, G, R, A, top row first */
    uint32_t width;
    uint32_t height;
    TextureKey key;
} TextureCreateRequest;

typedef struct TextureLoadRequest {
    uint64_t id;
    VelkoString path;
} TextureLoadRequest;

typedef struct MeshLoadRequest {
    uint64_t id;
    VelkoString path;
    uint32_t flip_v;
    uint32_t padding;
} MeshLoadRequest;

typedef struct PendingTextureLoad {
    uint64_t id;
    TextureKey key;
} PendingTextureLoad;

enum { VELKO_POLL_FINISHED = 0, VELKO_POLL_PENDING = 1 };
enum { VELKO_POLL_LOADED = 0, VELKO_POLL_FAILED = 1 };

typedef struct TexturePollInner {
    uint32_t state; /* 0 finished (owns the payload), else pending */
    uint32_t padding0;
    uint8_t outcome; /* 0 loaded, 1 failed */
    uint8_t padding1[3];
    union {
        VelkoVec pixels; /* loaded: uint32_t, memory bytes B, G, R, A */
        VelkoString message;
    } payload;
    uint32_t width;
    uint32_t height;
    uint32_t padding2;
} TexturePollInner;

typedef struct MeshPollInner {
    uint32_t state;
    uint8_t outcome;
    uint8_t padding[3];
    union {
        VelkoSharedPtr meshes; /* loaded: to a VelkoVec of MeshData */
        VelkoString message;
    } payload;
} MeshPollInner;

/* The host's own growable array: capacity, buffer, length. */
typedef struct VelkoHostArray {
    uint32_t cap;
    void* ptr;
    uint32_t len;
} VelkoHostArray;

typedef struct MeshData {
    uint32_t primitive;       /* always 2 */
    VelkoHostArray positions; /* float[3] */
    VelkoHostArray texcoords; /* float[2]; empty when the file has none */
    VelkoHostArray colors;    /* ARGB; empty when the file has none */
    VelkoHostArray indices;   /* uint32, three per triangle */
} MeshData;

typedef struct Velko3D {
    VelkoVec pending_texture_loads; /* PendingTextureLoad */
    VelkoVec texture_load_requests; /* TextureLoadRequest */
    VelkoVec mesh_load_requests;    /* MeshLoadRequest */
    VelkoSharedPtr texture_results; /* -> VelkoMapLock of TexturePollInner */
    VelkoSharedPtr mesh_results;    /* -> VelkoMapLock of MeshPollInner */
    DrawList scene_list;            /* depth on, the game's matrices */
    DrawList overlay_list;          /* depth off, the game's camera */
    VelkoVec texture_requests;      /* TextureCreateRequest */
    uint64_t next_id;
    /* Host only from here on. */
    void* vertex_buffer;
    void* index_buffer;
    uint32_t vertex_buffer_capacity;
    uint32_t index_buffer_capacity;
    void* managed_textures;
    uint8_t managed_textures_reserved[20];
    void* user_textures;
    uint8_t user_textures_reserved[20];
    void* pass_state_block;
    void* game_state_block;
    uint8_t skip_frames;
    uint8_t recreate_pending;
    uint8_t padding[6];
} Velko3D;

#ifdef VELKO_3D_ABI_TARGET
VELKO_3D_ASSERT(sizeof(TextureKey) == 16 && VELKO_3D_ALIGNOF(TextureKey) == 8 && offsetof(TextureKey, id) == 8,
                "TextureKey");
VELKO_3D_ASSERT(sizeof(Vertex3D) == 24 && offsetof(Vertex3D, color) == 12 && offsetof(Vertex3D, u) == 16 &&
                    offsetof(Vertex3D, v) == 20,
                "Vertex3D");
VELKO_3D_ASSERT(sizeof(DrawCommand) == 104 && VELKO_3D_ALIGNOF(DrawCommand) == 8 &&
                    offsetof(DrawCommand, vertex_count) == 64 && offsetof(DrawCommand, index_count) == 68 &&
                    offsetof(DrawCommand, fill_mode) == 72 && offsetof(DrawCommand, texture) == 80 &&
                    offsetof(DrawCommand, primitive) == 96,
                "DrawCommand");
VELKO_3D_ASSERT(sizeof(DrawList) == 52 && offsetof(DrawList, indices) == 16 && offsetof(DrawList, commands) == 32 &&
                    offsetof(DrawList, used_vertex_bytes) == 48,
                "DrawList");
VELKO_3D_ASSERT(sizeof(TextureCreateRequest) == 40 && offsetof(TextureCreateRequest, width) == 16 &&
                    offsetof(TextureCreateRequest, height) == 20 && offsetof(TextureCreateRequest, key) == 24,
                "TextureCreateRequest");
VELKO_3D_ASSERT(sizeof(TextureLoadRequest) == 24 && offsetof(TextureLoadRequest, path) == 8, "TextureLoadRequest");
VELKO_3D_ASSERT(sizeof(MeshLoadRequest) == 32 && offsetof(MeshLoadRequest, path) == 8 &&
                    offsetof(MeshLoadRequest, flip_v) == 24,
                "MeshLoadRequest");
VELKO_3D_ASSERT(sizeof(PendingTextureLoad) == 24 && offsetof(PendingTextureLoad, key) == 8, "PendingTextureLoad");
VELKO_3D_ASSERT(sizeof(TexturePollInner) == 40 && offsetof(TexturePollInner, outcome) == 8 &&
                    offsetof(TexturePollInner, payload) == 12 && offsetof(TexturePollInner, width) == 28 &&
                    offsetof(TexturePollInner, height) == 32,
                "TexturePollInner");
VELKO_3D_ASSERT(sizeof(MeshPollInner) == 24 && offsetof(MeshPollInner, outcome) == 4 &&
                    offsetof(MeshPollInner, payload) == 8,
                "MeshPollInner");
VELKO_3D_ASSERT(sizeof(VelkoHostArray) == 12 && offsetof(VelkoHostArray, ptr) == 4 &&
                    offsetof(VelkoHostArray, len) == 8,
                "VelkoHostArray");
VELKO_3D_ASSERT(sizeof(MeshData) == 52 && offsetof(MeshData, positions) == 4 && offsetof(MeshData, texcoords) == 16 &&
                    offsetof(MeshData, colors) == 28 && offsetof(MeshData, indices) == 40,
                "MeshData");
VELKO_3D_ASSERT(sizeof(Velko3D) == 272 && VELKO_3D_ALIGNOF(Velko3D) == 8, "Velko3D size");
VELKO_3D_ASSERT(offsetof(Velko3D, texture_load_requests) == 16 && offsetof(Velko3D, mesh_load_requests) == 32 &&
                    offsetof(Velko3D, texture_results) == 48 && offsetof(Velko3D, mesh_results) == 56 &&
                    offsetof(Velko3D, scene_list) == 64 && offsetof(Velko3D, overlay_list) == 116 &&
                    offsetof(Velko3D, texture_requests) == 168 && offsetof(Velko3D, next_id) == 184 &&
                    offsetof(Velko3D, vertex_buffer) == 192 && offsetof(Velko3D, index_buffer) == 196 &&
                    offsetof(Velko3D, vertex_buffer_capacity) == 200 &&
                    offsetof(Velko3D, index_buffer_capacity) == 204 && offsetof(Velko3D, managed_textures) == 208 &&
                    offsetof(Velko3D, user_textures) == 232 && offsetof(Velko3D, pass_state_block) == 256 &&
                    offsetof(Velko3D, game_state_block) == 260 && offsetof(Velko3D, skip_frames) == 264 &&
                    offsetof(Velko3D, recreate_pending) == 265,
                "Velko3D offsets");
#endif

#ifdef __cplusplus
}
#endif

#endif
