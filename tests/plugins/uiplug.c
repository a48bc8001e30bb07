/* Draws through the region table: the shared texture "a.png" at its own
 * region's top-left every frame, and a label inside its section of the
 * manager's list. Prints the host context's
 * font table at its first frame and its shared textures once they arrive;
 * keeps counters and the region's id for the host's tests. */
#include <stdio.h>
#include <string.h>

#include "test_plugin.h"
#include "velko/velko_ui.h"

VELKO_DECLARE_API_VERSION;

TEST_EXPORT volatile long frame_calls = 0;
TEST_EXPORT volatile long section_calls = 0;
TEST_EXPORT uint64_t frame_region_id = 0;
TEST_EXPORT const void* seen_host = 0;

static int textures_printed = 0;

static void label(const VelkoRegionView* view, const char* text) {
    VelkoWidgetTextRecord t = velko_text_borrowed(text, (uint32_t)strlen(text));
    VelkoResponse r = velko_response(view->table->label(view->table, view->region, &t));
    velko_response_drop(&r);
}

static void print_fonts(const VelkoFontTable* fonts) {
    const VelkoFontPair* pairs = (const VelkoFontPair*)fonts->in_order.ptr;
    for (uint32_t i = 0; i < fonts->in_order.len; ++i) {
        const VelkoString* family = (const VelkoString*)pairs[i].family.value;
        printf("[uiplug] font %.*s family %.*s\n", (int)pairs[i].name.len, (const char*)pairs[i].name.ptr,
               (int)family->len, (const char*)family->ptr);
    }
    fflush(stdout);
}

static void print_textures(const VelkoSharedTextureMap* textures) {
    static const char* const names[] = {"a.png", "b.txt", "c.png", "A.PNG"};
    for (unsigned i = 0; i < sizeof names / sizeof names[0]; ++i) {
        const VelkoSharedTexture* t = (const VelkoSharedTexture*)textures->map.ops->get_borrowed(
            &textures->map, names[i], (uint32_t)strlen(names[i]));
        if (t)
            printf("[uiplug] texture %s index %u\n", names[i], (unsigned)t->index);
        else
            printf("[uiplug] texture %s missing\n", names[i]);
    }
    fflush(stdout);
}

/* The shared texture "a.png", 12 x 12 points at the region's top-left, by its user texture number. */
static void shared_image(const VelkoRegionView* view, const VelkoSharedTextureMap* textures) {
    const VelkoSharedTexture* t =
        (const VelkoSharedTexture*)textures->map.ops->get_borrowed(&textures->map, "a.png", 5);
    VelkoImageSourceRecord source;
    VelkoResponse r;
    if (!t) return;
    memset(&source, 0, sizeof source);
    source.kind = VELKO_IMAGE_TEXTURE;
    source.as.texture.kind = 1;
    source.as.texture.id = t->index;
    source.as.texture.size.x = 12.0f;
    source.as.texture.size.y = 12.0f;
    r = velko_response(view->table->image(view->table, view->region, &source));
    velko_response_drop(&r);
}

static void VELKO_CALL overlay(const VelkoRegionView* view, const VelkoHostContext* host) {
    VelkoId id;
    if (++frame_calls == 1) print_fonts(&host->fonts);
    if (!textures_printed && host->shared_textures.map.ops->len(&host->shared_textures.map) > 0) {
        textures_printed = 1;
        print_textures(&host->shared_textures);
    }
    seen_host = host;
    view->table->id(&id, view->table, view->region);
    frame_region_id = id.value;
    shared_image(view, &host->shared_textures);
}

static void VELKO_CALL section(const VelkoRegionView* view, const VelkoHostContext* host) {
    (void)host;
    ++section_calls;
    label(view, "uiplug section");
}

VELKO_PLUGIN_EXPORT void VELKO_CALL init(VelkoPluginObject* out, const VelkoApiBundle* api) {
    (void)api;
    set_names(out, "UI plugin", "draws");
    out->overlay_ui.tag = VELKO_PRESENT;
    out->overlay_ui.fn = overlay;
    out->manager_ui.tag = VELKO_PRESENT;
    out->manager_ui.fn = section;
}
