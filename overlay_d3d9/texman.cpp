/*
 * Keeps GUI images as Direct3D 9 textures, with a copy of their pixels in memory. Pixels are
 * converted to D3DCOLOR, written to a system-memory texture and copied by the device into a
 * default-pool texture, either whole or as a patch. Drawing then looks textures up by id. Around a
 * device reset, release_textures must run before it and recreate_textures after it, because
 * default-pool textures do not survive; user images come back from their stored pixels. Bad images
 * are logged and skipped, while failing device calls are fatal.
 */
#include "overlay_d3d9/texman.hpp"

#include <cstring>
#include <string>

#include "core/fatal.hpp"
#include "core/log.hpp"

namespace velko::overlay {

namespace {

// Gives texts such as "managed 4" or "user 7"; the tests search the log for them.
std::string id_text(gui::TextureId id) {
    return std::string(id.is_managed() ? "managed " : "user ") + std::to_string(id.value);
}

// The device's limits; an image outside them cannot become a texture.
bool fits_device(IDirect3DDevice9* device, TextureSize size) {
    if (size.width == 0 || size.height == 0) return false;
    D3DCAPS9 caps{};
    // If the limits can't be read, the image counts as fitting and CreateTexture decides.
    if (FAILED(device->GetDeviceCaps(&caps))) return true;
    return size.width <= caps.MaxTextureWidth && size.height <= caps.MaxTextureHeight;
}

TextureSize size_of(const gui::ColorImage& image) {
    return {std::uint32_t(image.width()), std::uint32_t(image.height())};
}

}  // namespace

std::vector<std::uint32_t> to_d3d_pixels(const gui::ColorImage& image) {
    std::vector<std::uint32_t> out;
    out.reserve(image.pixels.size());
    for (const auto& c : image.pixels) out.push_back(to_d3dcolor(c));
    return out;
}

// The list is taken by value, so references not moved into the sink are released when the function
// returns.
void hand_textures_to_3d(UserTextureSink* sink, TextureHandOver list) {
    if (!sink) return;  // the references go with the list
    for (auto& [id, texture] : list)
        if (id.is_user()) sink->insert_user_texture(id.value, std::move(texture));
}

// The result lives in system memory because UpdateTexture and UpdateSurface copy from there into
// the default pool.
Com<IDirect3DTexture9> upload_via_temp_texture(IDirect3DDevice9* device, std::span<const std::uint32_t> pixels,
                                               TextureSize size) {
    Com<IDirect3DTexture9> t;
    // Dynamic usage is what permits the discarding lock below.
    if (FAILED(device->CreateTexture(size.width, size.height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                     t.put(), nullptr)) ||
        !t)
        fatal("unable to create temporary texture");
    D3DLOCKED_RECT locked{};
    if (FAILED(t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) fatal("unable to lock temporary texture");
    // The row copies below read width x height words, so the count must match exactly: 5 x 3 needs
    // 15. Widening before the multiplication keeps the product from wrapping at 32 bits.
    if (pixels.size() != std::size_t(size.width) * size.height)
        fatal("pixel count " + std::to_string(pixels.size()) + " does not match " + std::to_string(size.width) + " x " +
              std::to_string(size.height));
    // Rows are copied one by one because Pitch, the distance between rows in bytes, may exceed
    // width * 4. At width 5, row 2 takes 20 bytes from pixel 10 on and goes to byte 2 * Pitch.
    for (std::uint32_t r = 0; r < size.height; ++r)
        std::memcpy(static_cast<char*>(locked.pBits) + std::size_t(r) * locked.Pitch,
                    pixels.data() + std::size_t(r) * size.width, std::size_t(size.width) * 4);
    if (FAILED(t->UnlockRect(0))) fatal("unable to unlock temporary texture");
    return t;
}

Com<IDirect3DTexture9> create_texture(IDirect3DDevice9* device, std::span<const std::uint32_t> pixels,
                                      TextureSize size) {
    // Both textures have the same size, format and single level, so UpdateTexture can copy between
    // them.
    Com<IDirect3DTexture9> temp = upload_via_temp_texture(device, pixels, size);
    Com<IDirect3DTexture9> t;
    if (FAILED(device->CreateTexture(size.width, size.height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     t.put(), nullptr)) ||
        !t)
        fatal("unable to create texture");
    if (FAILED(device->UpdateTexture(temp.get(), t.get()))) fatal("unable to upload texture");
    return t;
}

void TextureManager::insert_new(IDirect3DDevice9* device, gui::TextureId id, std::vector<std::uint32_t> pixels,
                                TextureSize size) {
    ManagedTexture entry;
    // The texture is made while pixels still holds the data; the next line moves it into the
    // entry.
    entry.texture = create_texture(device, pixels, size);
    entry.pixels = std::move(pixels);
    entry.size = size;
    // An entry already under this id is replaced and its texture reference dropped, which
    // allocate_user_textures relies on.
    entries_.insert_or_assign(id, std::move(entry));
    // Lets get_texture warn again should this id lose its texture later.
    warned_.erase(id);
}

// Changes the texture alone; the entry's stored pixels stay those of the last whole image. The
// caller has checked that the patch lies inside the texture.
void TextureManager::patch(IDirect3DDevice9* device, gui::TextureId id, const std::vector<std::uint32_t>& pixels,
                           TextureSize size, std::uint32_t x, std::uint32_t y) {
    Com<IDirect3DTexture9> temp = upload_via_temp_texture(device, pixels, size);
    auto it = entries_.find(id);
    if (it == entries_.end()) fatal("unable to get texture to delta patch");
    // A user entry has no texture between release_textures and recreate_textures, so patching it
    // then is fatal.
    if (!it->second.texture) fatal("unable to get texture handle");
    Com<IDirect3DSurface9> src, dst;
    if (FAILED(temp->GetSurfaceLevel(0, src.put())) || FAILED(it->second.texture->GetSurfaceLevel(0, dst.put())))
        fatal("unable to get tex surface");
    // The source is the whole staging texture; the point is where its top left corner lands.
    RECT rect{0, 0, LONG(size.width), LONG(size.height)};
    POINT at{LONG(x), LONG(y)};
    if (FAILED(device->UpdateSurface(src.get(), &rect, dst.get(), &at))) fatal("unable to update surface");
}

void TextureManager::process_texture_deltas(IDirect3DDevice9* device, const gui::TexturesDelta& changes) {
    for (const auto& [id, delta] : changes.set) {
        const TextureSize size = size_of(delta.image);
        // Nothing valid can be made of an empty or inconsistent image.
        if (!delta.image.is_valid() || !fits_device(device, size)) {
            log::warn(kLogTexture, "ignoring texture change of " + id_text(id) + ": invalid image of " +
                                       std::to_string(size.width) + " x " + std::to_string(size.height));
            continue;
        }
        std::vector<std::uint32_t> pixels = to_d3d_pixels(delta.image);
        auto it = entries_.find(id);
        if (it != entries_.end() && delta.pos) {
            const auto [x, y] = *delta.pos;
            // Comparing with the space left avoids adding x and width. In a 16 wide texture, width
            // 4 at x 13 fails because 4 > 3; testing x > 16 first keeps the subtraction from
            // wrapping.
            const TextureSize whole = it->second.size;
            // A patch outside the texture would make the update fail.
            if (x > whole.width || y > whole.height || size.width > whole.width - x || size.height > whole.height - y) {
                log::warn(kLogTexture, "ignoring patch of " + id_text(id) + " outside its " +
                                           std::to_string(whole.width) + " x " + std::to_string(whole.height) +
                                           " texture");
                continue;
            }
            patch(device, id, pixels, size, std::uint32_t(x), std::uint32_t(y));
        } else if (it != entries_.end() && it->second.size == size) {
            // A whole image of unchanged size reuses the texture object, so pointers to it stay
            // valid.
            Com<IDirect3DTexture9> temp = upload_via_temp_texture(device, pixels, size);
            if (!it->second.texture) fatal("unable to get texture handle");
            if (FAILED(it->second.texture->AddDirtyRect(nullptr))) fatal("unable to dirty texture");
            if (FAILED(device->UpdateTexture(temp.get(), it->second.texture.get()))) fatal("unable to update texture");
            // Keeps the copy in step with the texture, so a rebuild gives the new image.
            it->second.pixels = std::move(pixels);
        } else {
            // Reached by a new id or a whole image of another size. A patch for an unknown id also
            // lands here, and its position is ignored.
            if (it != entries_.end()) entries_.erase(it);
            insert_new(device, id, std::move(pixels), size);
        }
    }
}

void TextureManager::free_textures(const gui::TexturesDelta& changes) {
    for (const auto& id : changes.free) entries_.erase(id);
}

IDirect3DTexture9* TextureManager::get_texture(gui::TextureId id) {
    auto it = entries_.find(id);
    // An entry whose texture was released for a reset counts as missing too.
    if (it != entries_.end() && it->second.texture) return it->second.texture.get();
    // insert reports true just the first time, which limits the log to one line until insert_new
    // clears the id.
    if (warned_.insert(id).second)
        log::warn(kLogTexture, "skipping draws with texture " + id_text(id) + ": no such texture");
    return nullptr;
}

// Refused images are left out, so the result can be shorter than the list.
TextureHandOver TextureManager::allocate_user_textures(IDirect3DDevice9* device,
                                                       std::vector<UserTextureAllocation> list) {
    TextureHandOver out;
    for (auto& item : list) {
        const gui::TextureId id = gui::TextureId::user(item.user_id);
        const TextureSize size = size_of(item.image);
        if (!item.image.is_valid() || !fits_device(device, size)) {
            log::warn(kLogTexture, "refusing " + id_text(id) + ": invalid image of " + std::to_string(size.width) +
                                       " x " + std::to_string(size.height));
            continue;
        }
        insert_new(device, id, to_d3d_pixels(item.image), size);
        // Copying the pointer adds a reference; the entry keeps its own.
        out.emplace_back(id, entries_.at(id).texture);
    }
    return out;
}

void TextureManager::release_textures() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.is_managed()) {
            // erase returns the next entry, so the loop must not advance again.
            it = entries_.erase(it);
        } else {
            it->second.texture.reset();
            ++it;
        }
    }
}

TextureHandOver TextureManager::recreate_textures(IDirect3DDevice9* device) {
    TextureHandOver out;
    for (auto& [id, entry] : entries_) {
        // Works from the stored pixels and size, which release_textures left in place.
        entry.texture = create_texture(device, entry.pixels, entry.size);
        out.emplace_back(id, entry.texture);
    }
    return out;
}

// Unlike get_texture this logs nothing, and the entry it returns may have an empty texture.
const ManagedTexture* TextureManager::find(gui::TextureId id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace velko::overlay
