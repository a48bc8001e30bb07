/* C test plug-in for the 3D record: a textured cube in the scene list, a
 * quad in the overlay list, a texture request from its own pixels, and one
 * texture and two mesh loads polled across frames. Its vectors carry its own
 * table, so the host must copy what it keeps and release the rest through it. */
#include <stdlib.h>
#include <string.h>

#include "tests/support/plugin_side_3d.h"

VELKO_DECLARE_API_VERSION;

static void with_lock(VelkoSharedPtr results, void (*fn)(VelkoMap* map, void* ctx), void* ctx) {
    VelkoMapLock* lock = (VelkoMapLock*)results.value;
    lock->table->lock(lock);
    fn(&lock->value, ctx);
    lock->table->unlock(lock);
}

typedef struct Register {
    uint64_t id;
    uint32_t mesh;
} Register;
static void register_pending(VelkoMap* map, void* ctx) {
    Register* r = (Register*)ctx;
    if (r->mesh) {
        VelkoMeshPollInner p;
        memset(&p, 0, sizeof p);
        p.state = VELKO_POLL_PENDING;
        map->ops->insert(map, &r->id, &p, NULL);
    } else {
        VelkoTexturePollInner p;
        memset(&p, 0, sizeof p);
        p.state = VELKO_POLL_PENDING;
        map->ops->insert(map, &r->id, &p, NULL);
    }
}

static char g_png[512], g_obj[512];
static uint64_t g_texture_key_id, g_texture_load, g_mesh_load, g_bad_mesh_load;
static int g_frames;
/* What the test reads back: -1 pending, 0 loaded, 1 failed. */
static int g_texture_outcome = -1, g_mesh_outcome = -1, g_bad_mesh_outcome = -1;
static uint32_t g_texture_width, g_mesh_indices, g_mesh_texcoords;

typedef struct Poll {
    uint64_t id;
    int* outcome;
    uint32_t mesh;
} Poll;
static void take_finished(VelkoMap* map, void* ctx) {
    Poll* p = (Poll*)ctx;
    if (p->mesh) {
        VelkoMeshPollInner r;
        const VelkoMeshPollInner* got = (const VelkoMeshPollInner*)map->ops->get(map, &p->id);
        if (!got || got->state != VELKO_POLL_FINISHED) return;
        map->ops->remove_entry(map, &p->id, NULL, &r);
        *p->outcome = r.outcome;
        if (r.outcome == VELKO_POLL_LOADED) {
            const VelkoVec* meshes = (const VelkoVec*)r.payload.meshes.value;
            const VelkoMeshData* m = (const VelkoMeshData*)meshes->ptr;
            g_mesh_indices = meshes->len ? m->indices.len : 0;
            g_mesh_texcoords = meshes->len ? m->texcoords.len : 0;
            velko_shared_release(&r.payload.meshes);
        } else {
            r.payload.message.vtable->destroy(&r.payload.message);
        }
    } else {
        VelkoTexturePollInner r;
        const VelkoTexturePollInner* got = (const VelkoTexturePollInner*)map->ops->get(map, &p->id);
        if (!got || got->state != VELKO_POLL_FINISHED) return;
        map->ops->remove_entry(map, &p->id, NULL, &r);
        *p->outcome = r.outcome;
        if (r.outcome == VELKO_POLL_LOADED) {
            g_texture_width = r.width;
            r.payload.pixels.vtable->destroy(&r.payload.pixels);
        } else {
            r.payload.message.vtable->destroy(&r.payload.message);
        }
    }
}

static void queue_mesh(Velko3D* s, uint64_t id, const char* path, uint32_t flip) {
    VelkoMeshLoadRequest m;
    Register reg;
    memset(&m, 0, sizeof m);
    m.id = id;
    m.path = own_string(path);
    m.flip_v = flip;
    push(&s->mesh_load_requests, &m, sizeof m);
    reg.id = id;
    reg.mesh = 1;
    with_lock(s->mesh_results, register_pending, &reg);
}

static void VELKO_CALL render_3d(void* record, const void* host_context) {
    Velko3D* s = (Velko3D*)record;
    (void)host_context;
    if (g_frames++ == 0) {
        uint32_t green = 0xFF00FF00u;
        VelkoTextureCreateRequest req;
        VelkoTextureLoadRequest load;
        Register reg;
        g_texture_key_id = s->next_id++;
        memset(&req, 0, sizeof req);
        req.pixels = own_copy(&green, 1, 4);
        req.width = req.height = 1;
        req.key.kind = VELKO_TEXTURE_KIND_MANAGED;
        req.key.id = g_texture_key_id;
        push(&s->texture_requests, &req, sizeof req);

        g_texture_load = s->next_id++;
        load.id = g_texture_load;
        load.path = own_string(g_png);
        push(&s->texture_load_requests, &load, sizeof load);
        reg.id = g_texture_load;
        reg.mesh = 0;
        with_lock(s->texture_results, register_pending, &reg);

        g_mesh_load = s->next_id++;
        queue_mesh(s, g_mesh_load, g_obj, 1);
        g_bad_mesh_load = s->next_id++;
        queue_mesh(s, g_bad_mesh_load, "no such file.obj", 0);
    } else {
        Poll p;
        p.mesh = 0;
        p.id = g_texture_load;
        p.outcome = &g_texture_outcome;
        with_lock(s->texture_results, take_finished, &p);
        p.mesh = 1;
        p.id = g_mesh_load;
        p.outcome = &g_mesh_outcome;
        with_lock(s->mesh_results, take_finished, &p);
        p.id = g_bad_mesh_load;
        p.outcome = &g_bad_mesh_outcome;
        with_lock(s->mesh_results, take_finished, &p);
    }

    /* The cube's front face at depth 0.6, behind nothing but the game's wall. */
    {
        static const float h = 0.4f, z0 = 0.6f, z1 = 0.8f;
        VelkoVertex3D v[8];
        static const uint32_t idx[36] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                         3, 2, 6, 3, 6, 7, 1, 2, 6, 1, 6, 5, 0, 3, 7, 0, 7, 4};
        int i;
        for (i = 0; i < 8; ++i) {
            v[i].x = (i == 0 || i == 1 || i == 4 || i == 5) ? -h : h;
            v[i].y = (i == 0 || i == 3 || i == 4 || i == 7) ? -h : h;
            v[i].z = i < 4 ? z0 : z1;
            v[i].color = 0xFFFFFFFFu;
            v[i].u = v[i].v = 0.5f;
        }
        put_vertices(&s->scene_list, v, 8);
        put_indices(&s->scene_list, idx, 36);
        put_command(&s->scene_list, VELKO_PRIMITIVE_TRIANGLES, 8, 36, managed_texture(g_texture_key_id));
    }
    /* A blue quad on the overlay list, over the game's wall. */
    {
        VelkoVertex3D q[4];
        static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        const float x0 = -0.75f, x1 = -0.25f, y0 = -0.25f, y1 = 0.25f;
        int i;
        for (i = 0; i < 4; ++i) {
            q[i].x = (i < 2) ? x0 : x1;
            q[i].y = (i == 0 || i == 3) ? y0 : y1;
            q[i].z = 0.9f;
            q[i].color = 0xFF0000FFu;
            q[i].u = q[i].v = 0;
        }
        put_vertices(&s->overlay_list, q, 4);
        put_indices(&s->overlay_list, idx, 6);
        put_command(&s->overlay_list, VELKO_PRIMITIVE_TRIANGLES, 4, 6, managed_texture(0));
    }
}

VELKO_PLUGIN_EXPORT void VELKO_CALL cube_plugin_set_paths(const char* png, const char* obj) {
    strncpy(g_png, png, sizeof g_png - 1);
    strncpy(g_obj, obj, sizeof g_obj - 1);
}

typedef struct CubePluginStatus {
    uint64_t texture_key_id;
    int texture_outcome, mesh_outcome, bad_mesh_outcome;
    uint32_t texture_width, mesh_indices, mesh_texcoords;
    int released_own;
} CubePluginStatus;

VELKO_PLUGIN_EXPORT void VELKO_CALL cube_plugin_status(CubePluginStatus* out) {
    out->texture_key_id = g_texture_key_id;
    out->texture_outcome = g_texture_outcome;
    out->mesh_outcome = g_mesh_outcome;
    out->bad_mesh_outcome = g_bad_mesh_outcome;
    out->texture_width = g_texture_width;
    out->mesh_indices = g_mesh_indices;
    out->mesh_texcoords = g_mesh_texcoords;
    out->released_own = (int)own_releases;
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    memset(out, 0, sizeof *out);
    out->name = own_string("cube");
    out->subtitle.vtable = &own_table;
    out->on_lobby_update.tag = out->on_quest_update.tag = VELKO_ABSENT;
    out->on_quest_ending_update.tag = out->on_quest_complete_update.tag = VELKO_ABSENT;
    out->on_save.tag = out->manager_ui.tag = out->overlay_ui.tag = VELKO_ABSENT;
    out->render_3d.tag = VELKO_PRESENT;
    out->render_3d.fn = render_3d;
    out->init_error.tag = VELKO_ABSENT;
}
