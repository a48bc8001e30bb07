/* Velko Manager: the 3D interface. One record, Velko3D, shared between the
 * manager and plug-ins; render_3d receives its address. There is no table of
 * host functions: a plug-in fills the record's draw lists and request
 * vectors through the tables those vectors carry, and reads the result maps
 * under their lock. Layouts are little-endian with 32-bit pointers; the
 * offsets asserted below are the binary interface.
 *
 * Threads: the record is the render thread's; render_3d runs there, under
 * the host's overlay lock. The result maps are also written by the host's
 * loader threads, so take their lock around every access.
 * Ownership: vectors and strings a plug-in puts in the record are taken over
 * by the host during the call (copied, then released through their own
 * tables); finished results in the maps are the plug-in's once it removes
 * them. */
#ifndef VELKO_VELKO_3D_H
#define VELKO_VELKO_3D_H

#include "velko/velko_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* VelkoTextureKey (kind, id) comes from velko_plugin.h. The result maps are
 * VelkoSharedPtr -> VelkoMapLock guarding a VelkoMap whose keys are uint64_t
 * request identifiers (their own hash) and whose values are
 * VelkoTexturePollInner or VelkoMeshPollInner. */

/* Kinds of VelkoTextureKey; NONE marks "no texture" in optional keys. */
typedef enum VelkoTextureKind {
    VELKO_TEXTURE_KIND_MANAGED = 0,
    VELKO_TEXTURE_KIND_USER = 1,
    VELKO_TEXTURE_KIND_NONE = 2
} VelkoTextureKind;

/* Flexible vertex format 0x142: position, diffuse, one texture coordinate set. */
#define VELKO_3D_FVF 0x142u
typedef struct VelkoVertex3D {
    float x, y, z;
    uint32_t color; /* ARGB */
    float u, v;
} VelkoVertex3D;
VELKO_LAYOUT(VelkoVertex3D, 24);
VELKO_OFFSET(VelkoVertex3D, y, 4);
VELKO_OFFSET(VelkoVertex3D, z, 8);
VELKO_OFFSET(VelkoVertex3D, color, 12);
VELKO_OFFSET(VelkoVertex3D, u, 16);
VELKO_OFFSET(VelkoVertex3D, v, 20);

typedef enum VelkoPrimitive {
    VELKO_PRIMITIVE_POINTS = 0,
    VELKO_PRIMITIVE_LINES = 1,
    VELKO_PRIMITIVE_TRIANGLES = 2
} VelkoPrimitive;

typedef struct VelkoDrawCommand {
    float world[16]; /* row-major */
    uint32_t vertex_count;
    uint32_t index_count;
    uint32_t fill_mode; /* 1 points, 2 wireframe, 3 solid */
    uint32_t padding0;
    VelkoTextureKey texture;
    uint32_t primitive; /* VelkoPrimitive */
    uint32_t padding1;
} VelkoDrawCommand;
VELKO_LAYOUT(VelkoDrawCommand, 104);
VELKO_ALIGNMENT(VelkoDrawCommand, 8);
VELKO_OFFSET(VelkoDrawCommand, vertex_count, 64);
VELKO_OFFSET(VelkoDrawCommand, index_count, 68);
VELKO_OFFSET(VelkoDrawCommand, fill_mode, 72);
VELKO_OFFSET(VelkoDrawCommand, padding0, 76);
VELKO_OFFSET(VelkoDrawCommand, texture, 80);
VELKO_OFFSET(VelkoDrawCommand, primitive, 96);
VELKO_OFFSET(VelkoDrawCommand, padding1, 100);

typedef struct VelkoDrawList {
    VelkoVec vertices; /* bytes of VelkoVertex3D records */
    VelkoVec indices;  /* bytes of 32-bit indices */
    VelkoVec commands; /* VelkoDrawCommand */
    uint32_t used_vertex_bytes;
} VelkoDrawList;
VELKO_LAYOUT(VelkoDrawList, 52);
VELKO_OFFSET(VelkoDrawList, indices, 16);
VELKO_OFFSET(VelkoDrawList, commands, 32);
VELKO_OFFSET(VelkoDrawList, used_vertex_bytes, 48);

typedef struct VelkoTextureCreateRequest {
    VelkoVec pixels; /* 32-bit pixels, memory bytes B, G, R, A, top row first */
    uint32_t width;
    uint32_t height;
    VelkoTextureKey key;
} VelkoTextureCreateRequest;
VELKO_LAYOUT(VelkoTextureCreateRequest, 40);
VELKO_OFFSET(VelkoTextureCreateRequest, width, 16);
VELKO_OFFSET(VelkoTextureCreateRequest, height, 20);
VELKO_OFFSET(VelkoTextureCreateRequest, key, 24);

typedef struct VelkoTextureLoadRequest {
    uint64_t id;
    VelkoString path;
} VelkoTextureLoadRequest;
VELKO_LAYOUT(VelkoTextureLoadRequest, 24);
VELKO_OFFSET(VelkoTextureLoadRequest, path, 8);

typedef struct VelkoMeshLoadRequest {
    uint64_t id;
    VelkoString path;
    uint32_t flip_v;
    uint32_t padding;
} VelkoMeshLoadRequest;
VELKO_LAYOUT(VelkoMeshLoadRequest, 32);
VELKO_OFFSET(VelkoMeshLoadRequest, path, 8);
VELKO_OFFSET(VelkoMeshLoadRequest, flip_v, 24);
VELKO_OFFSET(VelkoMeshLoadRequest, padding, 28);

typedef struct VelkoPendingTextureLoad {
    uint64_t id;
    VelkoTextureKey key;
} VelkoPendingTextureLoad;
VELKO_LAYOUT(VelkoPendingTextureLoad, 24);
VELKO_OFFSET(VelkoPendingTextureLoad, key, 8);

/* State of a poll result, and the outcome of a finished one. */
typedef enum VelkoPollState { VELKO_POLL_FINISHED = 0, VELKO_POLL_PENDING = 1 } VelkoPollState;
typedef enum VelkoPollOutcome { VELKO_POLL_LOADED = 0, VELKO_POLL_FAILED = 1 } VelkoPollOutcome;

typedef struct VelkoTexturePollInner {
    uint32_t state; /* VELKO_POLL_FINISHED (owns the payload), else pending */
    uint32_t padding0;
    uint8_t outcome; /* VelkoPollOutcome */
    uint8_t padding1[3];
    union {
        VelkoVec pixels; /* loaded: uint32_t, memory bytes B, G, R, A */
        VelkoString message;
    } payload;
    uint32_t width;
    uint32_t height;
    uint32_t padding2;
} VelkoTexturePollInner;
VELKO_LAYOUT(VelkoTexturePollInner, 40);
VELKO_OFFSET(VelkoTexturePollInner, padding0, 4);
VELKO_OFFSET(VelkoTexturePollInner, outcome, 8);
VELKO_OFFSET(VelkoTexturePollInner, payload, 12);
VELKO_OFFSET(VelkoTexturePollInner, width, 28);
VELKO_OFFSET(VelkoTexturePollInner, height, 32);
VELKO_OFFSET(VelkoTexturePollInner, padding2, 36);

typedef struct VelkoMeshPollInner {
    uint32_t state;  /* VelkoPollState */
    uint8_t outcome; /* VelkoPollOutcome */
    uint8_t padding[3];
    union {
        VelkoSharedPtr meshes; /* loaded: to a VelkoVec of VelkoMeshData */
        VelkoString message;
    } payload;
} VelkoMeshPollInner;
VELKO_LAYOUT(VelkoMeshPollInner, 24);
VELKO_OFFSET(VelkoMeshPollInner, outcome, 4);
VELKO_OFFSET(VelkoMeshPollInner, payload, 8);

/* The host's own growable array: capacity, buffer, length. */
typedef struct VelkoHostArray {
    uint32_t cap;
    void* ptr;
    uint32_t len;
} VelkoHostArray;
VELKO_LAYOUT(VelkoHostArray, 12);
VELKO_OFFSET(VelkoHostArray, ptr, 4);
VELKO_OFFSET(VelkoHostArray, len, 8);

typedef struct VelkoMeshData {
    uint32_t primitive;       /* always VELKO_PRIMITIVE_TRIANGLES */
    VelkoHostArray positions; /* float[3] */
    VelkoHostArray texcoords; /* float[2]; empty when the file has none */
    VelkoHostArray colors;    /* ARGB; empty when the file has none */
    VelkoHostArray indices;   /* uint32, three per triangle */
} VelkoMeshData;
VELKO_LAYOUT(VelkoMeshData, 52);
VELKO_OFFSET(VelkoMeshData, positions, 4);
VELKO_OFFSET(VelkoMeshData, texcoords, 16);
VELKO_OFFSET(VelkoMeshData, colors, 28);
VELKO_OFFSET(VelkoMeshData, indices, 40);

typedef struct Velko3D {
    VelkoVec pending_texture_loads; /* VelkoPendingTextureLoad */
    VelkoVec texture_load_requests; /* VelkoTextureLoadRequest */
    VelkoVec mesh_load_requests;    /* VelkoMeshLoadRequest */
    VelkoSharedPtr texture_results; /* -> VelkoMapLock of VelkoTexturePollInner */
    VelkoSharedPtr mesh_results;    /* -> VelkoMapLock of VelkoMeshPollInner */
    VelkoDrawList scene_list;       /* depth on, the game's matrices */
    VelkoDrawList overlay_list;     /* depth off, the game's camera */
    VelkoVec texture_requests;      /* VelkoTextureCreateRequest */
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
VELKO_LAYOUT(Velko3D, 272);
VELKO_ALIGNMENT(Velko3D, 8);
VELKO_OFFSET(Velko3D, texture_load_requests, 16);
VELKO_OFFSET(Velko3D, mesh_load_requests, 32);
VELKO_OFFSET(Velko3D, texture_results, 48);
VELKO_OFFSET(Velko3D, mesh_results, 56);
VELKO_OFFSET(Velko3D, scene_list, 64);
VELKO_OFFSET(Velko3D, overlay_list, 116);
VELKO_OFFSET(Velko3D, texture_requests, 168);
VELKO_OFFSET(Velko3D, next_id, 184);
VELKO_OFFSET(Velko3D, vertex_buffer, 192);
VELKO_OFFSET(Velko3D, index_buffer, 196);
VELKO_OFFSET(Velko3D, vertex_buffer_capacity, 200);
VELKO_OFFSET(Velko3D, index_buffer_capacity, 204);
VELKO_OFFSET(Velko3D, managed_textures, 208);
VELKO_OFFSET(Velko3D, managed_textures_reserved, 212);
VELKO_OFFSET(Velko3D, user_textures, 232);
VELKO_OFFSET(Velko3D, user_textures_reserved, 236);
VELKO_OFFSET(Velko3D, pass_state_block, 256);
VELKO_OFFSET(Velko3D, game_state_block, 260);
VELKO_OFFSET(Velko3D, skip_frames, 264);
VELKO_OFFSET(Velko3D, recreate_pending, 265);
VELKO_OFFSET(Velko3D, padding, 266);

#ifdef __cplusplus
}
#endif

#endif
