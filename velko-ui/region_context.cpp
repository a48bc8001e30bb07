// Region slots that reach the GUI context, and the context operations the
// response table shares with them; image sources.
#include <cmath>

#include "velko-ui/abi.hpp"
#include "velko-ui/context_slots.hpp"
#include "velko-ui/region_slots.hpp"
#include "velko-ui/response.hpp"
#include "velko-ui/text.hpp"

namespace velko::ui {

namespace {

// Values 0 and 1 are cast straight to the enum, so its numbering has to match the record's. A
// larger number, say 7, is logged under the name in what and comes back as Linear, so a bad
// setting never stops the texture from loading.
gui::TextureFilter filter_from(std::uint32_t v, const char* what) {
    if (v <= 1) return gui::TextureFilter(v);
    log_once(std::string("texture options: ") + what + " filter " + std::to_string(v) + " is not 0 or 1, taken as 1");
    return gui::TextureFilter::Linear;
}

// The kind decides whether value is read as a scale or as pixels. A null hint gives the default
// hint without a message; an unknown kind or an unusable scale leaves the switch and reaches the
// logged default at the end.
gui::SizeHint size_hint_from(const VelkoSizeHint* h) {
    if (!h) return {};
    switch (h->kind) {
        case 0:
            // Zero, negative, infinite and NaN scales miss this return and go on to the break: 0.5
            // is passed on, 0 ends as the default hint.
            if (std::isfinite(h->value.scale) && h->value.scale > 0.0f) return gui::SizeHint::scale_by(h->value.scale);
            break;
        case 1: return gui::SizeHint::of_width(h->value.pixels);
        case 2: return gui::SizeHint::of_height(h->value.pixels);
        // The one kind that reads height and keep_aspect_ratio; a nonzero byte there counts as
        // true.
        case 3: return gui::SizeHint::of_size(h->value.pixels, h->height, h->keep_aspect_ratio != 0);
        default: break;
    }
    log_once("size hint: kind " + std::to_string(h->kind) +
             " with that value is not valid, the image's own size is used");
    return {};
}

}  // namespace

// Settings are checked one by one, so a bad number costs that setting alone and the others still
// apply. Null gives the default options silently.
gui::TextureOptions texture_options_from(const VelkoTextureOptions* o) {
    gui::TextureOptions t;
    if (!o) return t;
    t.magnification = filter_from(o->magnification, "magnification");
    t.minification = filter_from(o->minification, "minification");
    if (o->wrap <= 2)
        t.wrap_mode = gui::TextureWrapMode(o->wrap);
    else
        log_once("texture options: wrap mode " + std::to_string(o->wrap) + " is not one of 0 to 2, taken as 0");
    // The filter number is looked at only under a present tag, so a leftover value beside an
    // absent tag causes no message.
    if (o->mipmap_tag == VELKO_PRESENT) t.mipmap_mode = filter_from(o->mipmap_filter, "mipmap");
    return t;
}

VelkoOptResponse read_response_of(gui::Context& ctx, const VelkoId* id, const char* slot) {
    const gui::Id wid = id_arg(id, slot);
    // A null id is answered as absent here, before the context is asked.
    if (wid.is_null()) return boxed_optional(std::nullopt);
    return boxed_optional(ctx.read_response(wid));
}

// The result must be read in order: failed, then state, then the matching member of as. A failure
// leaves state at 0, which is also the number for a texture still loading, so state alone cannot
// tell the two apart.
VelkoTextureLoadResult try_load_texture_of(gui::Context& ctx, const std::uint8_t* uri, std::uint32_t len,
                                           const VelkoTextureOptions* options, const VelkoSizeHint* hint) {
    const std::string address = text_arg(uri, len, "try_load_texture");
    const gui::TexturePoll p = ctx.try_load_texture(address, texture_options_from(options), size_hint_from(hint));
    VelkoTextureLoadResult out{};
    if (p.is_failed()) {
        out.failed = 1;
    } else if (p.is_pending()) {
        out.state = 0;
        // The size may not be known while loading. The tag says whether it was filled in; under an
        // absent tag the size stays zero.
        out.as.loading.size_tag = p.size ? VELKO_PRESENT : VELKO_ABSENT;
        if (p.size) out.as.loading.size = to_record(*p.size);
    } else {
        out.state = 1;
        out.as.ready.kind = std::uint8_t(p.handle.id.kind);
        out.as.ready.id = p.handle.id.value;
        out.as.ready.size = to_record(p.handle.size);
    }
    return out;
}

// An empty optional means there is nothing to show: no record, an unknown record kind or an
// unknown texture kind. Trouble with embedded bytes does not count as that; the source is then
// still returned by address. The context is used only to register such bytes.
std::optional<gui::ImageSource> image_source_from_record(gui::Context& ctx, VelkoImageSourceRecord* r) {
    if (!r) {
        log_once("RegionSlots.image: no image source given (address 0)");
        return std::nullopt;
    }
    switch (r->kind) {
        case VELKO_IMAGE_URI: return gui::ImageSource::from_uri(take_cow_string(r->as.uri));
        case VELKO_IMAGE_TEXTURE: {
            const VelkoImageTexture& t = r->as.texture;
            // Has to come before the choice below, which would take every kind other than 0 for a
            // user texture.
            if (t.kind > 1) {
                log_once("image source: texture kind " + std::to_string(t.kind) + " is not 0 or 1");
                return std::nullopt;
            }
            const gui::TextureId id = t.kind == 0 ? gui::TextureId::managed(t.id) : gui::TextureId::user(t.id);
            return gui::ImageSource::from_texture(id, {t.size.x, t.size.y});
        }
        case VELKO_IMAGE_BYTES: {
            const std::string uri = "bytes://" + take_cow_string(r->as.bytes.name);
            VelkoCowBytes& b = r->as.bytes.bytes;
            // The loaders keep a copy: the plug-in's bytes may go with the plug-in.
            if (b.kind == VELKO_COW_BORROWED) {
                // A null pointer is accepted only with length 0, as an empty block. Null with a
                // length of 12 is skipped, since reading it would touch invalid memory.
                if (b.as.borrowed.ptr || !b.as.borrowed.len)
                    ctx.include_bytes(uri, {b.as.borrowed.ptr, b.as.borrowed.len});
            } else if (b.kind == VELKO_COW_OWNED) {
                // destroy is handed this local copy, so the vector in the record keeps its old
                // pointer and must not be read again after the release.
                VelkoVec v = b.as.owned;
                if (v.ptr || !v.len) ctx.include_bytes(uri, {static_cast<const std::uint8_t*>(v.ptr), v.len});
                // Must follow include_bytes, which still reads the block. It runs even if the
                // vector was skipped for a null pointer, because ownership came with the record;
                // without a vtable or a destroy entry nothing is released here.
                if (v.vtable && v.vtable->destroy) v.vtable->destroy(&v);
            } else {
                log_once("image source: bytes kind " + std::to_string(b.kind) + " is neither borrowed nor owned");
            }
            return gui::ImageSource::from_uri(uri);
        }
        default:
            log_once("image source: kind " + std::to_string(r->kind) + " is not one of 0 to 2, nothing shown");
            return std::nullopt;
    }
}

namespace region {

VelkoOptResponse* read_response(VelkoOptResponse* out, const void*, VelkoRegion* r, const VelkoId* id) noexcept {
    return write(out, read_response_of(ui_of(r).ctx(), id, "RegionSlots.read_response"));
}
VelkoDoubleRet input_time(const void*, VelkoRegion* r) noexcept { return f64(ui_of(r).ctx().input().time); }
void copy_text(const void*, VelkoRegion* r, const std::uint8_t* text, std::uint32_t len) noexcept {
    ui_of(r).ctx().copy_text(text_arg(text, len, "RegionSlots.copy_text"));
}
std::uint64_t viewport_frame_number(const void*, VelkoRegion* r) noexcept { return ui_of(r).ctx().frame_nr(); }
std::uint64_t viewport_pass_number(const void*, VelkoRegion* r) noexcept { return ui_of(r).ctx().pass_nr(); }
VelkoTextureLoadResult* try_load_texture(VelkoTextureLoadResult* out, const void*, VelkoRegion* r,
                                         const std::uint8_t* uri, std::uint32_t len, const VelkoTextureOptions* options,
                                         const VelkoSizeHint* size_hint) noexcept {
    return write(out, try_load_texture_of(ui_of(r).ctx(), uri, len, options, size_hint));
}

}  // namespace region

}  // namespace velko::ui
