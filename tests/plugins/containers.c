/* Draws containers through the region table every frame, for the stand-in
 * game's tests, and prints a line whenever what it sees changes:
 *   PLUGIN containers window <x0> <y0> <x1> <y1>   the titled window's rectangle (once)
 *   PLUGIN containers open <0|1>                  its open byte, which its close glyph clears
 *   PLUGIN containers popup <0|1> flag <n>        the popup shown or not, and its flag byte
 *   PLUGIN containers scrolled rect <x0> <y0> <x1> <y1>  the scrolling window's rectangle (once)
 *   PLUGIN containers scrolled open <0|1>         its open byte
 * The titled window has the host's title bar and close glyph. So has the
 * scrolling window, teal with a white outline, at (440, 80) with room for 160
 * by 100 inside its margins, whose content is a column of twelve yellow and
 * orange rows 30 high. Three framed
 * windows of solid colour are placed by a constraint rectangle, an anchor and
 * a pivot; a popup of solid colour opens below an anchor rectangle while its
 * flag byte is set: a click on the anchor toggles it, the host clears it on a
 * click outside the popup or on Escape. */
#include <math.h>
#include <string.h>

#include "test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

static struct {
    uint8_t open;
    uint8_t popup_flag;
    int printed_open, printed_popup, printed_flag;
    int window[4]; /* the titled window's rectangle as last printed */
    int popup_shown;
    uint8_t scrolled_open;
    int printed_scrolled_open;
    int scrolled[4];
} st = {1, 0, -1, -1, -1, {0, 0, 0, 0}, 0, 1, -1, {0, 0, 0, 0}};

static VelkoFrameRecord solid(uint8_t r, uint8_t g, uint8_t b) {
    VelkoFrameRecord f;
    memset(&f, 0, sizeof f);
    f.fill.r = r;
    f.fill.g = g;
    f.fill.b = b;
    f.fill.a = 255;
    return f;
}

static VelkoWindowSettings window_defaults(uint64_t id) {
    VelkoWindowSettings w;
    memset(&w, 0, sizeof w);
    w.area.id = id;
    w.area.region_kind_tag = VELKO_ABSENT;
    w.area.constrain_to.tag = VELKO_ABSENT;
    w.area.anchor_tag = VELKO_ABSENT;
    w.area.layout.direction = VELKO_TOP_DOWN;
    w.area.default_pos.tag = VELKO_ABSENT;
    w.area.current_pos.tag = VELKO_ABSENT;
    w.area.default_size.x = w.area.default_size.y = NAN;
    w.area.sense_tag = VELKO_ABSENT;
    w.area.movable = w.area.interactable = w.area.enabled = w.area.constrain = 1;
    w.scroll.bar_rect.tag = w.scroll.id_salt.tag = w.scroll.offset_x.tag = w.scroll.offset_y.tag = VELKO_ABSENT;
    w.scroll.content_margin_tag = VELKO_ABSENT;
    w.scroll.visibility = VELKO_SCROLL_BARS_WHEN_NEEDED;
    w.title_bar_tag = VELKO_ABSENT;
    w.open_tag = VELKO_ABSENT;
    w.frame.tag = VELKO_ABSENT;
    w.max_size.x = w.max_size.y = INFINITY;
    w.default_open = 1;
    return w;
}

/* Fills its region with a w by h block (context_a, context_b: the size in points). */
static void VELKO_CALL block(const VelkoRegionView* v, void* a, void* b) {
    VelkoIdRect r;
    v->table->allocate_space(&r, v->table, v->region, (float)(uintptr_t)a, (float)(uintptr_t)b);
}

static void VELKO_CALL titled_content(const VelkoRegionView* v, void* a, void* b) {
    VelkoWidgetTextRecord t = velko_text_borrowed("A plug-in window", 16);
    VelkoResponse r = velko_response(v->table->label(v->table, v->region, &t));
    (void)a;
    (void)b;
    velko_response_drop(&r);
    block(v, (void*)(uintptr_t)160, (void*)(uintptr_t)60);
}

static void VELKO_CALL popup_content(const VelkoRegionView* v, void* a, void* b) {
    st.popup_shown = 1;
    block(v, a, b);
}

/* Prints a window's rectangle while it is open and its open byte, each under
 * its own name, when they changed. */
static void print_window(const char* rect_name, const char* open_name, const VelkoRect* rect, uint8_t open, int last[4],
                         int* printed_open) {
    int now[4];
    now[0] = (int)rect->min.x;
    now[1] = (int)rect->min.y;
    now[2] = (int)rect->max.x;
    now[3] = (int)rect->max.y;
    if (open && rect->max.x > rect->min.x && memcmp(now, last, sizeof now) != 0) {
        say("PLUGIN containers %s %d %d %d %d", rect_name, now[0], now[1], now[2], now[3]);
        memcpy(last, now, sizeof now);
    }
    if (*printed_open != open) {
        say("PLUGIN containers %s %d", open_name, open);
        *printed_open = open;
    }
}

/* Twelve rows of solid colour, yellow and orange by turns. */
static void VELKO_CALL rows_content(const VelkoRegionView* v, void* a, void* b) {
    int i;
    (void)a;
    (void)b;
    for (i = 0; i < 12; ++i) {
        VelkoFrameRecord f = solid(255, i % 2 ? 128 : 255, 0);
        VelkoCallbackRecord row = {(void*)(uintptr_t)140, block, (void*)(uintptr_t)30};
        VelkoResponse r = velko_response(v->table->show_frame(v->table, v->region, &f, &row));
        velko_response_drop(&r);
    }
}

static void show_window(const VelkoRegionView* v, VelkoWindowSettings* w, VelkoContentFn fn, uintptr_t cw, uintptr_t ch,
                        VelkoRect* rect) {
    VelkoCallbackRecord content = {(void*)cw, fn, (void*)ch};
    VelkoWindowResult result;
    v->table->window(&result, v->table, v->region, w, &content);
    if (result.hidden) return;
    if (rect) result.response.table->rect(rect, result.response.table, result.response.box);
    velko_response_drop(&result.response);
}

static void VELKO_CALL overlay_ui(const VelkoRegionView* v, const VelkoHostContext* host) {
    VelkoWindowSettings w;
    VelkoRect rect;
    (void)host;

    /* The titled window: the host draws its bar and close glyph. */
    w = window_defaults(0xC0);
    w.area.current_pos.tag = VELKO_PRESENT;
    w.area.current_pos.value.x = 40.0f;
    w.area.current_pos.value.y = 40.0f;
    w.title_bar_tag = VELKO_PRESENT;
    w.title = velko_cow_borrowed("Containers", 10);
    w.open_tag = VELKO_PRESENT;
    w.open = &st.open;
    memset(&rect, 0, sizeof rect);
    show_window(v, &w, titled_content, 0, 0, &rect);
    print_window("window", "open", &rect, st.open, st.window, &st.printed_open);

    /* Taller content than it has room for: it scrolls under the host's bar. */
    w = window_defaults(0xC5);
    w.area.current_pos.tag = VELKO_PRESENT;
    w.area.current_pos.value.x = 440.0f;
    w.area.current_pos.value.y = 80.0f;
    w.area.default_size.x = 160.0f;
    w.area.default_size.y = 100.0f;
    w.resizable_x = w.resizable_y = 1;
    w.scroll.vertical = 1;
    w.title_bar_tag = VELKO_PRESENT;
    w.title = velko_cow_borrowed("Scrolled", 8);
    w.open_tag = VELKO_PRESENT;
    w.open = &st.scrolled_open;
    w.frame.tag = VELKO_PRESENT;
    w.frame.value = solid(0, 128, 128);
    w.frame.value.stroke.width = 1.0f;
    w.frame.value.stroke.color.r = w.frame.value.stroke.color.g = w.frame.value.stroke.color.b = 255;
    w.frame.value.stroke.color.a = 255;
    w.frame.value.inner_margin.left = w.frame.value.inner_margin.right = 6;
    w.frame.value.inner_margin.top = w.frame.value.inner_margin.bottom = 6;
    memset(&rect, 0, sizeof rect);
    show_window(v, &w, rows_content, 0, 0, &rect);
    print_window("scrolled rect", "scrolled open", &rect, st.scrolled_open, st.scrolled, &st.printed_scrolled_open);

    /* Asked for at (690, 440), kept inside (500, 300)-(700, 450). */
    w = window_defaults(0xC1);
    w.area.constrain = 0; /* the rectangle constrains it all the same */
    w.area.constrain_to.tag = VELKO_PRESENT;
    w.area.constrain_to.value.min.x = 500.0f;
    w.area.constrain_to.value.min.y = 300.0f;
    w.area.constrain_to.value.max.x = 700.0f;
    w.area.constrain_to.value.max.y = 450.0f;
    w.area.default_pos.tag = VELKO_PRESENT;
    w.area.default_pos.value.x = 690.0f;
    w.area.default_pos.value.y = 440.0f;
    w.frame.tag = VELKO_PRESENT;
    w.frame.value = solid(255, 0, 0);
    show_window(v, &w, block, 60, 40, NULL);

    /* 10 points in from the screen's right-top corner. */
    w = window_defaults(0xC2);
    w.area.anchor_tag = VELKO_PRESENT;
    w.area.anchor_align_x = VELKO_ALIGN_MAX;
    w.area.anchor_align_y = VELKO_ALIGN_MIN;
    w.area.anchor_offset.x = -10.0f;
    w.area.anchor_offset.y = 10.0f;
    w.frame.tag = VELKO_PRESENT;
    w.frame.value = solid(0, 255, 0);
    show_window(v, &w, block, 50, 30, NULL);

    /* Centred on (300, 450). */
    w = window_defaults(0xC3);
    w.area.default_pos.tag = VELKO_PRESENT;
    w.area.default_pos.value.x = 300.0f;
    w.area.default_pos.value.y = 450.0f;
    w.area.pivot_x = w.area.pivot_y = VELKO_ALIGN_CENTER;
    w.frame.tag = VELKO_PRESENT;
    w.frame.value = solid(0, 0, 255);
    show_window(v, &w, block, 40, 40, NULL);

    /* The popup's anchor: a click on it toggles the flag. */
    {
        VelkoRect anchor = {{300.0f, 200.0f}, {380.0f, 220.0f}};
        VelkoResponse a = velko_response(v->table->allocate_rect(v->table, v->region, &anchor, VELKO_SENSE_CLICK));
        VelkoPopupRecord p;
        VelkoCallbackRecord content = {(void*)(uintptr_t)60, popup_content, (void*)(uintptr_t)30};
        VelkoOptResponse shown;
        if (a.table->clicked(a.table, a.box)) st.popup_flag = (uint8_t)!st.popup_flag;
        velko_response_drop(&a);
        memset(&p, 0, sizeof p);
        p.info_frame_tag = p.region_kind_tag = p.width.tag = VELKO_ABSENT;
        p.frame.tag = VELKO_PRESENT;
        p.frame.value = solid(255, 0, 255);
        p.open_rule = VELKO_POPUP_WHILE_FLAG;
        p.open.flag = &st.popup_flag;
        p.anchor_kind = VELKO_ANCHOR_RECT;
        p.anchor = anchor;
        p.anchor_align_y = VELKO_ALIGN_MAX; /* below it, left edges together */
        p.layout.direction = VELKO_TOP_DOWN;
        p.id = 0xC4;
        p.close = VELKO_CLOSE_ON_CLICK_OUTSIDE;
        p.gap = 4.0f;
        v->table->layer_id(&p.layer, v->table, v->region);
        st.popup_shown = 0;
        v->table->popup(&shown, v->table, v->region, &p, &content);
        if (shown.tag == VELKO_PRESENT) velko_response_drop(&shown.response);
        if (st.printed_popup != st.popup_shown || st.printed_flag != st.popup_flag) {
            say("PLUGIN containers popup %d flag %d", st.popup_shown, st.popup_flag);
            st.printed_popup = st.popup_shown;
            st.printed_flag = st.popup_flag;
        }
    }
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "containers", "draws containers for the tests");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay_ui;
}
