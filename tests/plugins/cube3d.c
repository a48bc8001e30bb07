/* Draws into the game's world through the 3D record, for the stand-in game
 * held still (--still): two cubes in the scene list (one textured with a
 * texture it requests, one behind the game's cube) and, in the overlay list,
 * a quad textured with a 2x2 texture it requests. Positions are world
 * coordinates the end-to-end test projects with the game's camera.
 * Loads listed in cube3d_loads.txt (in the game's folder) are requested on
 * the first frame and printed when they finish:
 *   texture FILE | mesh FILE FLIP | discard FILE (pending entry dropped at once) */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "test_plugin.h"
#include "tests/support/plugin_side_3d.h"

VELKO_DECLARE_API_VERSION;

static void put_cube(VelkoDrawList* l, float cx, float cy, float cz, float h, uint32_t color, uint64_t texture) {
    static const uint32_t idx[36] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                     3, 2, 6, 3, 6, 7, 1, 2, 6, 1, 6, 5, 0, 3, 7, 0, 7, 4};
    VelkoVertex3D v[8];
    int i;
    for (i = 0; i < 8; ++i) {
        v[i].x = cx + ((i == 0 || i == 1 || i == 4 || i == 5) ? -h : h);
        v[i].y = cy + ((i == 0 || i == 3 || i == 4 || i == 7) ? -h : h);
        v[i].z = cz + (i < 4 ? -h : h);
        v[i].color = color;
        v[i].u = v[i].v = 0.5f;
    }
    put_vertices(l, v, 8);
    put_indices(l, idx, 36);
    put_command(l, VELKO_PRIMITIVE_TRIANGLES, 8, 36, managed_texture(texture));
}

/* Requests a managed texture from pixels given as memory bytes B, G, R, A. */
static uint64_t request_texture(Velko3D* s, const uint8_t* bgra, uint32_t w, uint32_t h) {
    VelkoTextureCreateRequest req;
    memset(&req, 0, sizeof req);
    req.pixels = own_copy(bgra, w * h, 4);
    req.width = w;
    req.height = h;
    req.key.kind = VELKO_TEXTURE_KIND_MANAGED;
    req.key.id = s->next_id++;
    push(&s->texture_requests, &req, sizeof req);
    return req.key.id;
}

enum { LOAD_TEXTURE, LOAD_MESH, LOAD_DISCARD };
typedef struct Load {
    int kind;
    char file[128];
    uint32_t flip;
    uint64_t id;
    int done;
} Load;
static Load g_loads[16];
static int g_load_count, g_frames, g_finished_at = -1;
static uint64_t g_magenta, g_quad;

typedef struct Job {
    Load* load;
    int insert;
} Job;

static void pending_entry(VelkoMap* map, Job* j) {
    if (j->insert) {
        uint8_t entry[40];
        memset(entry, 0, sizeof entry);
        /* state sits first in both result kinds */
        ((uint32_t*)entry)[0] = VELKO_POLL_PENDING;
        map->ops->insert(map, &j->load->id, entry, NULL);
    } else {
        uint8_t gone[40];
        map->ops->remove_entry(map, &j->load->id, NULL, gone);
    }
}

static void with_results(Velko3D* s, Load* load, int insert) {
    VelkoSharedPtr results = load->kind == LOAD_MESH ? s->mesh_results : s->texture_results;
    VelkoMapLock* lock = (VelkoMapLock*)results.value;
    Job j;
    j.load = load;
    j.insert = insert;
    lock->table->lock(lock);
    pending_entry(&lock->value, &j);
    lock->table->unlock(lock);
}

static void print_failure(Load* l, VelkoString* message) {
    say("PLUGIN cube3d load %s failed %.*s", l->file, (int)message->len, (const char*)message->ptr);
    message->vtable->destroy(message);
}

static void poll_texture(VelkoMap* map, Load* l) {
    VelkoTexturePollInner r;
    const VelkoTexturePollInner* got = (const VelkoTexturePollInner*)map->ops->get(map, &l->id);
    if (!got || got->state != VELKO_POLL_FINISHED) return;
    map->ops->remove_entry(map, &l->id, NULL, &r);
    l->done = 1;
    if (r.outcome != VELKO_POLL_LOADED) {
        print_failure(l, &r.payload.message);
        return;
    }
    {
        const uint8_t* b = (const uint8_t*)r.payload.pixels.ptr;
        say("PLUGIN cube3d load %s loaded width=%u height=%u pixels=%u first=%02x,%02x,%02x,%02x", l->file, r.width,
            r.height, r.payload.pixels.len, b[0], b[1], b[2], b[3]);
    }
    r.payload.pixels.vtable->destroy(&r.payload.pixels);
}

static void poll_mesh(VelkoMap* map, Load* l) {
    VelkoMeshPollInner r;
    const VelkoMeshPollInner* got = (const VelkoMeshPollInner*)map->ops->get(map, &l->id);
    if (!got || got->state != VELKO_POLL_FINISHED) return;
    map->ops->remove_entry(map, &l->id, NULL, &r);
    l->done = 1;
    if (r.outcome != VELKO_POLL_LOADED) {
        print_failure(l, &r.payload.message);
        return;
    }
    {
        const VelkoVec* meshes = (const VelkoVec*)r.payload.meshes.value;
        const VelkoMeshData* m = (const VelkoMeshData*)meshes->ptr;
        char uv[64] = "none";
        if (meshes->len && m->texcoords.len && m->indices.len) {
            const float* t = (const float*)m->texcoords.ptr + 2 * ((const uint32_t*)m->indices.ptr)[0];
            snprintf(uv, sizeof uv, "%.3f,%.3f", t[0], t[1]);
        }
        say("PLUGIN cube3d load %s loaded meshes=%u vertices=%u indices=%u texcoords=%u uv0=%s", l->file, meshes->len,
            meshes->len ? m->positions.len : 0, meshes->len ? m->indices.len : 0, meshes->len ? m->texcoords.len : 0,
            uv);
    }
    velko_shared_release(&r.payload.meshes);
}

static void poll(Velko3D* s, Load* l) {
    VelkoSharedPtr results = l->kind == LOAD_MESH ? s->mesh_results : s->texture_results;
    VelkoMapLock* lock = (VelkoMapLock*)results.value;
    lock->table->lock(lock);
    if (l->kind == LOAD_MESH)
        poll_mesh(&lock->value, l);
    else
        poll_texture(&lock->value, l);
    lock->table->unlock(lock);
}

/* A dropped load must leave nothing behind under its id. */
static void check_discarded(Velko3D* s, Load* l) {
    VelkoMapLock* lock = (VelkoMapLock*)s->texture_results.value;
    const void* got;
    lock->table->lock(lock);
    got = lock->value.ops->get(&lock->value, &l->id);
    lock->table->unlock(lock);
    say("PLUGIN cube3d discard %s %s", l->file, got ? "stored" : "absent");
}

static void read_load_list(void) {
    FILE* f = fopen("cube3d_loads.txt", "r");
    char kind[16], file[128];
    if (!f) return;
    while (g_load_count < 16 && fscanf(f, "%15s %127s", kind, file) == 2) {
        Load* l = &g_loads[g_load_count++];
        memset(l, 0, sizeof *l);
        strcpy(l->file, file);
        l->kind = strcmp(kind, "mesh") == 0 ? LOAD_MESH : strcmp(kind, "discard") == 0 ? LOAD_DISCARD : LOAD_TEXTURE;
        if (l->kind == LOAD_MESH && fscanf(f, "%u", &l->flip) != 1) l->flip = 0;
    }
    fclose(f);
}

static void request_loads(Velko3D* s) {
    char folder[MAX_PATH], path[MAX_PATH + 160];
    int i;
    GetCurrentDirectoryA(sizeof folder, folder);
    for (i = 0; i < g_load_count; ++i) {
        Load* l = &g_loads[i];
        snprintf(path, sizeof path, "%s\\%s", folder, l->file);
        l->id = s->next_id++;
        if (l->kind == LOAD_MESH) {
            VelkoMeshLoadRequest m;
            memset(&m, 0, sizeof m);
            m.id = l->id;
            m.path = own_string(path);
            m.flip_v = l->flip;
            push(&s->mesh_load_requests, &m, sizeof m);
        } else {
            VelkoTextureLoadRequest t;
            memset(&t, 0, sizeof t);
            t.id = l->id;
            t.path = own_string(path);
            push(&s->texture_load_requests, &t, sizeof t);
        }
        with_results(s, l, 1);
        if (l->kind == LOAD_DISCARD) with_results(s, l, 0);
    }
}

static void VELKO_CALL render_3d(void* record, const void* host_context) {
    Velko3D* s = (Velko3D*)record;
    int i, open = 0;
    (void)host_context;
    if (g_frames++ == 0) {
        /* Magenta, and red, green, blue, slate (rows top first); bytes B, G, R, A. */
        static const uint8_t magenta[4] = {0xFF, 0x00, 0xFF, 0xFF};
        static const uint8_t quad[16] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                         0xFF, 0x00, 0x00, 0xFF, 0xC0, 0x80, 0x40, 0xFF};
        g_magenta = request_texture(s, magenta, 1, 1);
        g_quad = request_texture(s, quad, 2, 2);
        read_load_list();
        request_loads(s);
        say("PLUGIN cube3d requested loads=%d", g_load_count);
    }
    for (i = 0; i < g_load_count; ++i) {
        Load* l = &g_loads[i];
        if (l->kind == LOAD_DISCARD || l->done) continue;
        poll(s, l);
        open += !l->done;
    }
    if (g_load_count && open == 0 && g_finished_at < 0) g_finished_at = g_frames;
    /* Workers take loads in order: a dropped one listed first has had time to finish. */
    if (g_finished_at >= 0 && g_frames == g_finished_at + 20)
        for (i = 0; i < g_load_count; ++i)
            if (g_loads[i].kind == LOAD_DISCARD) check_discarded(s, &g_loads[i]);

    /* In front of the game's cube, textured magenta over white vertices. */
    put_cube(&s->scene_list, 0.5f, 1.0f, -2.0f, 0.3f, 0xFFFFFFFFu, g_magenta);
    /* Behind the game's cube, orange over the default white texture. */
    put_cube(&s->scene_list, 0.0f, 1.0f, 2.5f, 0.8f, 0xFFFF8000u, 0);
    /* In the plane z = 0, through the game's cube: on top all the same. */
    {
        static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        VelkoVertex3D q[4];
        for (i = 0; i < 4; ++i) {
            q[i].x = (i == 0 || i == 3) ? -2.5f : -0.5f;
            q[i].y = i < 2 ? 2.3f : 0.3f;
            q[i].z = 0.0f;
            q[i].color = 0xFFFFFFFFu;
            q[i].u = (i == 0 || i == 3) ? 0.0f : 1.0f;
            q[i].v = i < 2 ? 0.0f : 1.0f;
        }
        put_vertices(&s->overlay_list, q, 4);
        put_indices(&s->overlay_list, idx, 6);
        put_command(&s->overlay_list, VELKO_PRIMITIVE_TRIANGLES, 4, 6, managed_texture(g_quad));
    }
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "cube3d", "draws in the game's world");
    out->render_3d.tag = VELKO_PRESENT;
    out->render_3d.fn = render_3d;
}
