/* Adds every widget through the region table, as a plug-in author would:
 * each widget slot, and a record of each kind through every generic add.
 * Its text field edits a string of the module's own heap, grown through the
 * module's own table; what the widgets changed is exported for the tests
 * (and printed once per change). */
#include "tests/plugins/test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

/* ---- a growable string table of the module's own */

TEST_EXPORT volatile long field_grows = 0;
TEST_EXPORT volatile long field_destroys = 0;

/* Leaves the string empty with cap 0, so another call would free nothing but would still be
   counted. The pointer becomes 1, a non-null placeholder that is never read or freed. */
static void VELKO_CALL field_destroy(void* p) {
    VelkoString* s = (VelkoString*)p;
    ++field_destroys;
    if (s->cap) free(s->ptr);
    s->ptr = (uint8_t*)1;
    s->len = s->cap = 0;
}

/* Makes room for at least cap bytes and returns 1, or returns 0 with the string untouched when
   memory runs out. len never changes here. Requests that already fit succeed without allocating,
   yet still count in field_grows. */
static uint8_t VELKO_CALL field_grow(void* p, uint32_t cap) {
    VelkoString* s = (VelkoString*)p;
    uint8_t* n;
    ++field_grows;
    if (cap <= s->cap) return 1;
    n = (uint8_t*)malloc(cap);
    if (!n) return 0;
    /* The bytes are copied before the old block is freed. Both steps test for zero because an
       empty string may hold the placeholder pointer 1 instead of a heap block. */
    if (s->len) memcpy(n, s->ptr, s->len);
    if (s->cap) free(s->ptr);
    s->ptr = n;
    s->cap = cap;
    return 1;
}

/* Strings carrying this table are grown and released on the module's own heap. Its address also
   serves as a mark: overlay_ui compares it to see whether a string still belongs to the module. */
TEST_EXPORT const VelkoVecTable field_table = {VELKO_VEC_TABLE_MASK, NULL, NULL, field_destroy, field_grow, NULL};

/* Copies the text without a terminator and with no spare room: "ab" gives len 2 and cap 2, so a
   third byte needs field_grow first. An empty text allocates nothing and keeps the placeholder
   pointer. */
static VelkoString field_string(const char* text) {
    VelkoString s;
    uint32_t n = (uint32_t)strlen(text);
    s.ptr = (uint8_t*)1;
    s.len = s.cap = 0;
    s.vtable = &field_table;
    if (n) {
        s.ptr = (uint8_t*)malloc(n);
        memcpy(s.ptr, text, n);
        s.len = s.cap = n;
    }
    return s;
}

/* ---- what the widgets change, for the tests */

TEST_EXPORT VelkoString field_text;  /* the single-line field (slot 102) */
TEST_EXPORT VelkoString record_text; /* the field of a text edit record (kind 13), limit 5 */
TEST_EXPORT VelkoRect field_rect;    /* where the single-line field is */
TEST_EXPORT VelkoRect record_rect;
TEST_EXPORT VelkoRect picker_rect; /* the shortcut picker */
TEST_EXPORT VelkoShortcutRecord picked = {4, 0, 0, 0, 0};
TEST_EXPORT volatile long picked_changes = 0;
TEST_EXPORT volatile long frames = 0;
TEST_EXPORT volatile long responses = 0; /* boxed responses received (all dropped) */
TEST_EXPORT uint8_t toggled = 0;
TEST_EXPORT int32_t number = 7;

static VelkoString notes, code;
/* unset is handed to the shortcut picker until its first change, when overlay_ui clears it. */
static uint8_t checked = 1, unset = 1;
static float angle = 1.0f, turns = 2.0f, hsva[4] = {0.3f, 0.5f, 0.5f, 1.0f}, rgb[3] = {0.2f, 0.3f, 0.4f};
static float rgba_pre[4] = {0.2f, 0.1f, 0.05f, 0.5f}, rgba_un[4] = {0.5f, 0.2f, 0.1f, 0.0f};
static uint8_t srgb[3] = {1, 2, 3}, srgba_pre[4] = {100, 50, 25, 128}, srgba_un[4] = {200, 100, 50, 0};
static VelkoColor32 color = {200, 100, 50, 255};
static uint8_t small_number = 3;
static double fraction = 0.25;

/* The current frame's table and region, stored again at the start of every overlay_ui call. Code
   that runs before that has nothing valid to use here. */
static const VelkoRegionSlots* T;
static VelkoRegion* R;

/* Wraps a response the caller still wants to query; the caller must then count it and drop it. */
static VelkoResponse keep(VelkoResponsePair p) { return velko_response(p); }
/* For responses nobody reads: counts the box and releases it at once, so responses keeps matching
   the number of boxes released. */
static void drop(VelkoResponsePair p) {
    VelkoResponse r = velko_response(p);
    ++responses;
    r.table->drop(r.table, r.box);
}

/* The record points at the caller's characters, which must outlive it; the callers here pass
   string literals, which last as long as the module. */
static VelkoWidgetTextRecord text(const char* t) { return velko_text_borrowed(t, (uint32_t)strlen(t)); }
static VelkoRichTextRecord rich(const char* t) { return velko_rich_text(velko_cow_borrowed(t, (uint32_t)strlen(t))); }

/* A record of each kind, with every option absent. */
static VelkoWidgetRecord widget(uint32_t kind) {
    VelkoWidgetRecord w;
    /* Zeroed first, so each case sets just what it needs, and a kind without a case comes back as
       zeros apart from its number. */
    velko_widget_zero(&w, sizeof w);
    w.kind = kind;
    switch (kind) {
        case VELKO_WIDGET_BUTTON:
            w.as.button.text = text("record button");
            w.as.button.stroke.tag = w.as.button.fill.tag = w.as.button.corner_radius.tag = VELKO_ABSENT;
            w.as.button.frame.tag = VELKO_ABSENT;
            break;
        case VELKO_WIDGET_CHECKBOX:
            w.as.checkbox.text.kind = VELKO_TEXT_NONE;
            w.as.checkbox.checked = 1;
            w.as.checkbox.indeterminate = 1;
            break;
        case VELKO_WIDGET_COLOR_BUTTON: w.as.color_button.color = &color; break;
        case VELKO_WIDGET_DRAG_VALUE: {
            /* Edits small_number in place. Its starting value 3, as at least two upper-case
               hexadecimal digits, reads 03. */
            w.as.drag_value = velko_drag_value_record(VELKO_NUMERIC_U8, &small_number);
            w.as.drag_value.format.tag = VELKO_PRESENT;
            w.as.drag_value.format.base = VELKO_HEXADECIMAL;
            w.as.drag_value.format.min_digits = 2;
            w.as.drag_value.format.upper_case = 1;
            break;
        }
        case VELKO_WIDGET_IMAGE:
            w.as.image.source.kind = VELKO_IMAGE_TEXTURE;
            w.as.image.source.as.texture.kind = 0;
            w.as.image.source.as.texture.size.x = 16;
            w.as.image.source.as.texture.size.y = 16;
            /* With uv.min left at zero, a maximum of 1,1 covers the whole texture. */
            w.as.image.uv.max.x = w.as.image.uv.max.y = 1;
            w.as.image.rotation_tag = VELKO_PRESENT;
            w.as.image.rotation_angle = 0.5f;
            w.as.image.rotation_pivot.x = w.as.image.rotation_pivot.y = 0.5f;
            w.as.image.tint.r = w.as.image.tint.g = w.as.image.tint.b = w.as.image.tint.a = 255;
            w.as.image.alt_text.tag = VELKO_ABSENT;
            w.as.image.fit = VELKO_IMAGE_FIT_ORIGINAL;
            w.as.image.fit_x = 1;
            /* A bound this large leaves the size effectively unlimited. */
            w.as.image.max_size.x = w.as.image.max_size.y = 1e9f;
            w.as.image.keep_aspect_ratio = 1;
            w.as.image.show_loading_spinner.tag = VELKO_ABSENT;
            break;
        case VELKO_WIDGET_LABEL:
            w.as.label.text = text("record label");
            w.as.label.wrap_mode.tag = w.as.label.halign.tag = VELKO_ABSENT;
            w.as.label.sense.tag = w.as.label.selectable.tag = VELKO_ABSENT;
            w.as.label.show_tooltip_when_elided = 1;
            break;
        case VELKO_WIDGET_LINK: w.as.link.text = text("record link"); break;
        case VELKO_WIDGET_PROGRESS_BAR:
            w.as.progress_bar.text_tag = VELKO_PRESENT;
            /* The bar's text comes from progress, so 0.5 reads as 50 percent. */
            w.as.progress_bar.text_form = VELKO_PROGRESS_PERCENTAGE;
            w.as.progress_bar.desired_width.tag = VELKO_PRESENT;
            w.as.progress_bar.desired_width.value = 120;
            w.as.progress_bar.desired_height.tag = VELKO_ABSENT;
            w.as.progress_bar.progress = 0.5f;
            break;
        case VELKO_WIDGET_RADIO:
            w.as.radio.text = text("record radio");
            w.as.radio.selected = 1;
            break;
        case VELKO_WIDGET_SEPARATOR:
            w.as.separator.spacing.tag = w.as.separator.orientation.tag = VELKO_ABSENT;
            w.as.separator.extension = -3;
            break;
        case VELKO_WIDGET_SHORTCUT_PICKER:
            /* The record is rebuilt each frame, but it points at picked, so the chosen shortcut
               outlives the record. */
            w.as.shortcut_picker.shortcut = &picked;
            w.as.shortcut_picker.id = 0x71c4;
            w.as.shortcut_picker.corner_radius.tag = VELKO_ABSENT;
            /* Copied by value, unlike the shortcut, so the record cannot clear it; overlay_ui does
               that after a change. */
            w.as.shortcut_picker.unset = unset;
            break;
        case VELKO_WIDGET_SLIDER:
            /* The range is 0 to 1, so fraction, at 0.25, starts a quarter of the way along. */
            w.as.slider = velko_slider_record(VELKO_NUMERIC_F64, &fraction, 0, 1);
            w.as.slider.text.tag = VELKO_PRESENT;
            w.as.slider.text.value = text("record slider");
            break;
        case VELKO_WIDGET_SPINNER: w.as.spinner.size.tag = w.as.spinner.color.tag = VELKO_ABSENT; break;
        case VELKO_WIDGET_TEXT_EDIT:
            /* The text lives in record_text, not in the record, so edits survive the rebuild on
               the next frame. */
            w.as.text_edit = velko_text_edit_record(&record_text, 0);
            w.as.text_edit.char_limit = 5;
            w.as.text_edit.hint = text("five at most");
            break;
    }
    return w;
}

/* Content for add_enabled_ui. It draws through the view it is given rather than T and R, so the
   label lands in the inner region and takes on that region's disabled state. */
static void VELKO_CALL enabled_content(const VelkoRegionView* view, void* a, void* b) {
    VelkoWidgetTextRecord t = text("inside a disabled scope");
    (void)a;
    (void)b;
    drop(view->table->label(view->table, view->region, &t));
}

static void VELKO_CALL overlay_ui(const VelkoRegionView* view, const VelkoHostContext* host) {
    VelkoWidgetTextRecord t;
    VelkoRichTextRecord rt;
    VelkoColor32 red = {255, 0, 0, 255};
    VelkoImageSourceRecord image;
    VelkoRect place = {{400, 300}, {500, 330}};
    VelkoCallbackRecord content = {NULL, enabled_content, NULL};
    VelkoWidgetRecord w;
    uint32_t k;
    (void)host;
    T = view->table;
    R = view->region;
    ++frames;

    /* first, where a test can reach them: the fields and the shortcut picker, watched */
    {
        /* The response is kept so its rectangle and changed flag can be read; both reads must come
           before the drop, which gives up the box. */
        VelkoResponse r = keep(T->text_edit_singleline(T, R, &field_text));
        ++responses;
        r.table->rect(&field_rect, r.table, r.box);
        /* own prints 1 while the string still carries field_table, and 0 if an edit replaced it
           with a string of another table. */
        if (r.table->changed(r.table, r.box))
            say("[widgets] field text %.*s grows %ld own %d", (int)field_text.len, field_text.ptr, field_grows,
                field_text.vtable == &field_table);
        r.table->drop(r.table, r.box);
    }
    w = widget(VELKO_WIDGET_SHORTCUT_PICKER);
    {
        VelkoResponse r = keep(T->add(T, R, &w));
        ++responses;
        r.table->rect(&picker_rect, r.table, r.box);
        /* picked already holds the new shortcut here. Clearing unset makes the next frame's record
           present it as a set one. */
        if (r.table->changed(r.table, r.box)) {
            ++picked_changes;
            unset = 0;
            say("[widgets] shortcut %u alt %u ctrl %u shift %u", (unsigned)picked.key, picked.alt, picked.ctrl,
                picked.shift);
        }
        r.table->drop(r.table, r.box);
    }
    w = widget(VELKO_WIDGET_TEXT_EDIT);
    {
        VelkoResponse r = keep(T->add(T, R, &w));
        ++responses;
        r.table->rect(&record_rect, r.table, r.box);
        if (r.table->changed(r.table, r.box)) say("[widgets] record text %.*s", (int)record_text.len, record_text.ptr);
        r.table->drop(r.table, r.box);
    }
    /* Prints once, on the second frame, one point inside each of the three widgets. For the text
       fields that is 20 points in from the left at mid height: a rectangle from 10,40 to 210,60
       gives 30,50. The picker's point is its centre. */
    if (frames == 2)
        say("[widgets] at field %d %d picker %d %d record %d %d", (int)field_rect.min.x + 20,
            (int)(field_rect.min.y + field_rect.max.y) / 2, (int)(picker_rect.min.x + picker_rect.max.x) / 2,
            (int)(picker_rect.min.y + picker_rect.max.y) / 2, (int)record_rect.min.x + 20,
            (int)(record_rect.min.y + record_rect.max.y) / 2);

    /* the widget slots */
    t = text("label");
    drop(T->label(T, R, &t));
    /* t and rt are reused: each slot gets the record's address, and the record is refilled before
       the next text is shown. */
    rt = rich("coloured");
    drop(T->colored_label(T, R, red, &rt));
    rt = rich("heading");
    drop(T->heading(T, R, &rt));
    rt = rich("monospace");
    drop(T->monospace(T, R, &rt));
    rt = rich("code");
    drop(T->code(T, R, &rt));
    rt = rich("small");
    drop(T->small(T, R, &rt));
    rt = rich("strong");
    drop(T->strong(T, R, &rt));
    rt = rich("weak");
    drop(T->weak(T, R, &rt));
    t = text("link");
    drop(T->link(T, R, &t));
    drop(T->text_edit_multiline(T, R, &notes));
    drop(T->code_editor(T, R, &code));
    t = text("button");
    drop(T->button(T, R, &t));
    t = text("small");
    drop(T->small_button(T, R, &t));
    t = text("checkbox");
    /* State passed by address, as here and for toggled, can be changed by the widget; the radio
       and selectable label below get fixed values, so clicking them changes nothing in this
       module. */
    drop(T->checkbox(T, R, &checked, &t));
    t = text("toggle");
    drop(T->toggle_value(T, R, &toggled, &t));
    t = text("radio");
    drop(T->radio(T, R, 1, &t));
    t = text("selectable");
    drop(T->selectable_label(T, R, 0, &t));
    drop(T->separator(T, R));
    drop(T->spinner(T, R));
    drop(T->drag_angle(T, R, &angle));
    drop(T->drag_angle_tau(T, R, &turns));
    /* Zeroing also sets the texture's kind and id to 0; only the record kind and the 12 by 12 size
       are filled in. */
    velko_widget_zero(&image, sizeof image);
    image.kind = VELKO_IMAGE_TEXTURE;
    image.as.texture.size.x = image.as.texture.size.y = 12;
    drop(T->image(T, R, &image));
    drop(T->color_edit_button_srgba(T, R, &color));
    drop(T->color_edit_button_hsva(T, R, hsva));
    drop(T->color_edit_button_srgb(T, R, srgb));
    drop(T->color_edit_button_rgb(T, R, rgb));
    drop(T->color_edit_button_srgba_premultiplied(T, R, srgba_pre));
    drop(T->color_edit_button_srgba_unmultiplied(T, R, srgba_un));
    drop(T->color_edit_button_rgba_premultiplied(T, R, rgba_pre));
    drop(T->color_edit_button_rgba_unmultiplied(T, R, rgba_un));

    /* every kind through add */
    for (k = 0; k <= VELKO_WIDGET_TEXT_EDIT; ++k) {
        if (k == VELKO_WIDGET_SHORTCUT_PICKER || k == VELKO_WIDGET_TEXT_EDIT) continue; /* shown first */
        w = widget(k);
        drop(T->add(T, R, &w));
    }
    /* the other generic adds */
    w = widget(VELKO_WIDGET_DRAG_VALUE);
    /* Kind and pointer must change together: the record was built for the one-byte small_number,
       while number has 32 bits. The hexadecimal format is dropped too. */
    w.as.drag_value.value.kind = VELKO_NUMERIC_I32;
    w.as.drag_value.value.value = &number;
    w.as.drag_value.format.tag = VELKO_ABSENT;
    drop(T->add_sized(T, R, 120, 24, &w));
    w = widget(VELKO_WIDGET_BUTTON);
    /* place runs from 400,300 to 500,330, so the button is given 100 by 30 points at a fixed spot. */
    drop(T->put(T, R, &place, &w));
    w = widget(VELKO_WIDGET_LABEL);
    drop(T->put_scoped(T, R, &place, &w));
    w = widget(VELKO_WIDGET_CHECKBOX);
    /* The 0 here and in the next call means disabled; one covers a single widget, the other
       whatever the callback adds. */
    drop(T->add_enabled(T, R, 0, &w));
    drop(T->add_enabled_ui(T, R, 0, &content));
    w = widget(VELKO_WIDGET_SPINNER);
    /* The 0 asks for an invisible spinner; the call still returns a response, which is counted and
       dropped like the others. */
    drop(T->add_visible(T, R, 0, &w));
}

TEST_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    /* The strings are filled before overlay_ui is handed over, because a zeroed string has no
       table to grow or release it through. */
    field_text = field_string("ab");
    record_text = field_string("");
    notes = field_string("first line\nsecond line");
    code = field_string("int x;");
    set_names(out, "Widgets", "every widget");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay_ui;
}
