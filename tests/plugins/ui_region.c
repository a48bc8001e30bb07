/* Drives the region table from C in the stand-in game, as a plug-in author
 * would, and prints what it sees ("UI <what> ..."):
 *   - an area forced to (100, 100) holding a frame filled (200, 40, 40) around
 *     a 120 x 60 allocation: known pixels;
 *   - a window at (400, 300), default size 200 x 100, fill (40, 40, 200), with
 *     the host's title bar and a close glyph tied to its open byte, and inside
 *     a click target at exactly (420, 360)-(480, 380);
 *   - results read the way the calling form gives them (XMM0, EDX:EAX, a
 *     12-byte layer record with guard bytes after it);
 *   - a response box kept from the first frame and queried every frame, also
 *     across device resets, released at frame 50;
 *   - owned texts, released by the host through this module's table.
 * Each box it receives is counted, each release too. */
#include <string.h>

#include "tests/support/plugin_side.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

static unsigned frame = 0;
static long boxes_received = 0, boxes_dropped = 0;
static unsigned window_calls = 0;
static uint8_t window_open = 1;
static VelkoResponse kept = {NULL, NULL};
static uint64_t last_frame_number = 0;
static double last_time = -1.0;

static VelkoResponse got(VelkoResponsePair p) {
    VelkoResponse r = velko_response(p);
    if (r.box) ++boxes_received;
    return r;
}
static void drop(VelkoResponse* r) {
    if (r->box) ++boxes_dropped;
    velko_response_drop(r);
}

static VelkoFrameRecord solid(uint8_t r, uint8_t g, uint8_t b) {
    VelkoFrameRecord f;
    memset(&f, 0, sizeof f);
    f.fill.r = r;
    f.fill.g = g;
    f.fill.b = b;
    f.fill.a = 255;
    return f;
}

static VelkoAreaSettings area_at(uint64_t id, float x, float y) {
    VelkoAreaSettings a;
    memset(&a, 0, sizeof a);
    a.id = id;
    a.region_kind_tag = VELKO_ABSENT;
    a.constrain_to.tag = VELKO_ABSENT;
    a.anchor_tag = VELKO_ABSENT;
    a.layout.direction = VELKO_TOP_DOWN;
    a.default_pos.tag = VELKO_ABSENT;
    a.current_pos.tag = VELKO_PRESENT;
    a.current_pos.value.x = x;
    a.current_pos.value.y = y;
    a.default_size.x = a.default_size.y = __builtin_nanf("");
    a.sense_tag = VELKO_ABSENT;
    a.interactable = a.enabled = 1;
    a.order = VELKO_ORDER_MIDDLE;
    return a;
}

static void VELKO_CALL red_block(const VelkoRegionView* v, void* a, void* b) {
    VelkoIdRect space;
    (void)a;
    (void)b;
    v->table->allocate_space(&space, v->table, v->region, 120.0f, 60.0f);
}

static void VELKO_CALL area_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoFrameRecord f = solid(200, 40, 40);
    VelkoCallbackRecord inside = {NULL, red_block, NULL};
    VelkoResponse r = got(v->table->show_frame(v->table, v->region, &f, &inside));
    (void)a;
    (void)b;
    drop(&r);
}

static void VELKO_CALL window_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoRect target = {{420.0f, 360.0f}, {480.0f, 380.0f}};
    VelkoId id = {0x7461726765747531ull};
    VelkoResponse r = got(v->table->interact(v->table, v->region, &target, &id, VELKO_SENSE_CLICK));
    (void)a;
    (void)b;
    ++window_calls;
    if (r.table->clicked(r.table, r.box)) say("UI target clicked frame=%u", frame);
    drop(&r);
}

static void calling_forms(const VelkoRegionView* v) {
    struct {
        VelkoLayerRecord layer;
        uint8_t guard[4];
    } out;
    float width = velko_f32(v->table->available_width(v->table, v->region));
    double time = velko_f64(v->table->input_time(v->table, v->region));
    uint64_t number = v->table->viewport_frame_number(v->table, v->region);
    memset(&out, 0xCC, sizeof out);
    v->table->layer_id(&out.layer, v->table, v->region);
    if (out.guard[0] != 0xCC || out.guard[1] != 0xCC || out.guard[2] != 0xCC || out.guard[3] != 0xCC)
        say("UI layer record overrun");
    if (frame == 3) say("UI available_width=%d order=%u", (int)width, (unsigned)out.layer.order);
    /* It may skip a frame the host drew without the plug-ins (after a reset). */
    if (last_frame_number && number <= last_frame_number)
        say("UI frame number went from %u to %u", (unsigned)last_frame_number, (unsigned)number);
    if (time <= last_time) say("UI input time did not advance");
    last_frame_number = number;
    last_time = time;
}

static void VELKO_CALL overlay_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoAreaSettings area = area_at(0x61726561ull, 100.0f, 100.0f);
    VelkoCallbackRecord area_cb = {NULL, area_content, NULL};
    VelkoWindowSettings w;
    VelkoCallbackRecord window_cb = {NULL, window_content, NULL};
    VelkoWindowResult wr;
    VelkoWidgetTextRecord owned;
    VelkoResponse r;
    unsigned before = window_calls;
    (void)host;
    ++frame;
    calling_forms(v);

    r = got(v->table->show_area(v->table, v->region, &area, &area_cb));
    if (frame == 1) {
        kept = r; /* kept across frames (and resets) until frame 50 */
    } else {
        drop(&r);
    }
    if (kept.box) {
        VelkoRect rect;
        kept.table->rect(&rect, kept.table, kept.box);
        if (frame % 10 == 0) say("UI kept frame=%u rect=%d,%d", frame, (int)rect.min.x, (int)rect.min.y);
        if (frame == 50) {
            drop(&kept);
            say("UI kept released");
        }
    }

    memset(&w, 0, sizeof w);
    w.area = area_at(0x77696e646f77ull, 400.0f, 300.0f);
    w.area.default_size.x = 200.0f;
    w.area.default_size.y = 100.0f;
    w.scroll.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    w.title_bar_tag = VELKO_PRESENT;
    w.title.kind = VELKO_COW_OWNED;
    w.title.as.owned = own_string("Region test");
    w.open_tag = VELKO_PRESENT;
    w.open = &window_open;
    w.frame.tag = VELKO_PRESENT;
    w.frame.value = solid(40, 40, 200);
    w.frame.value.stroke.width = 1.0f;
    w.frame.value.stroke.color.r = w.frame.value.stroke.color.g = w.frame.value.stroke.color.b = 255;
    w.frame.value.stroke.color.a = 255;
    w.frame.value.inner_margin.left = w.frame.value.inner_margin.right = 6;
    w.frame.value.inner_margin.top = w.frame.value.inner_margin.bottom = 6;
    w.max_size.x = w.max_size.y = 1e9f;
    w.resizable_x = w.resizable_y = 1;
    v->table->window(&wr, v->table, v->region, &w, &window_cb);
    if (!wr.hidden) {
        VelkoRect rect;
        ++boxes_received;
        wr.response.table->rect(&rect, wr.response.table, wr.response.box);
        if (frame == 5)
            say("UI window rect=%d,%d,%d,%d", (int)rect.min.x, (int)rect.min.y, (int)rect.max.x, (int)rect.max.y);
        drop(&wr.response);
    }
    if (wr.content_ran != (window_calls != before)) say("UI window content flag wrong");
    if (!window_open && window_calls == before && wr.hidden) {
        static int said = 0;
        if (!said) say("UI window closed frame=%u", frame);
        said = 1;
    }

    owned.kind = VELKO_TEXT_PLAIN;
    owned.as.plain.kind = VELKO_COW_OWNED;
    owned.as.plain.as.owned = own_string("an owned text");
    r = got(v->table->label(v->table, v->region, &owned));
    drop(&r);

    if (frame == 60)
        say("UI boxes received=%ld dropped=%ld own_releases=%ld frames=%u", boxes_received, boxes_dropped, own_releases,
            frame);
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    memset(out, 0, sizeof *out);
    out->name = own_string("Region test");
    out->subtitle = own_string("drives the region table");
    out->on_lobby_update.tag = out->on_quest_update.tag = out->on_quest_ending_update.tag = VELKO_ABSENT;
    out->on_quest_complete_update.tag = out->on_save.tag = VELKO_ABSENT;
    out->manager_ui.tag = VELKO_ABSENT;
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay_ui;
    out->render_3d.tag = VELKO_ABSENT;
    out->init_error.tag = VELKO_ABSENT;
}
