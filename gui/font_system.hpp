// Internals of Fonts shared by the font and layout sources: the faces, the
// families' fallback chains, the glyph atlas and the galley cache.
#pragma once

#include <unordered_map>

#include "gui/flat_map.hpp"

#include "gui/text.hpp"

namespace velko::gui {

struct FaceEntry {
    std::string name;
    std::shared_ptr<const FontFace> face;
    FontTweak tweak;
};

// Where a glyph of the atlas lies, in texels, and how it sits on the baseline, in pixels.
struct AtlasGlyph {
    std::uint16_t x = 0, y = 0, w = 0, h = 0;  // w == 0: nothing to draw
    std::int16_t offset_x = 0, offset_y = 0;
};

// Texture filled shelf by shelf that doubles (height first, then width, up to
// max_side) when a glyph does not fit; glyphs keep their texels when it grows.
// A new size goes out as one whole image, other changes as patches.
class GlyphAtlas {
public:
    GlyphAtlas() : extent_(std::make_shared<AtlasExtent>()) {}
    void reset(std::array<std::size_t, 2> size, std::size_t max_side);
    // False when there is no room left even at max_side.
    bool add(const GlyphBitmap& bm, AtlasGlyph& out);
    std::optional<ImageDelta> take_delta();
    ColorImage image() const;
    std::array<std::size_t, 2> size() const { return size_; }
    bool full() const { return full_; }
    // Shared with galleys, which keep uvs in texels and normalise when drawn.
    const std::shared_ptr<AtlasExtent>& extent() const { return extent_; }
    std::uint64_t generation() const { return extent_->generation.load(std::memory_order_relaxed); }

private:
    bool fits(std::size_t w, std::size_t h) const;
    bool grow(bool wider);
    ColorImage region(std::size_t x0, std::size_t y0, std::size_t x1, std::size_t y1) const;
    std::array<std::size_t, 2> size_{0, 0};
    std::size_t max_side_ = 0;
    std::shared_ptr<AtlasExtent> extent_;
    std::vector<std::uint8_t> coverage_;
    std::size_t cursor_x_ = 0, cursor_y_ = 0, shelf_h_ = 0;
    bool whole_pending_ = true;
    bool full_ = false;
    std::size_t dirty_x0_ = 0, dirty_y0_ = 0, dirty_x1_ = 0, dirty_y1_ = 0;  // empty when x0 >= x1
};

// A character resolved through a family's fallback chain.
struct ResolvedChar {
    int face = -1;  // -1: nothing in the family draws it, not even a replacement
    std::uint32_t glyph = 0;
};

struct FamilyEntry {
    FontFamily family;
    std::vector<int> faces;
    std::unordered_map<char32_t, ResolvedChar> chars;
    ResolvedChar replacement;
};

// Metrics of one face at one size, in points.
struct ScaledFace {
    float scale = 0.0f;   // font units to pixels
    float ascent = 0.0f;  // points
    float row_height = 0.0f;
    float y_offset = 0.0f;
    float pixel_size = 0.0f;
};

struct Fonts::Impl {
    std::vector<FaceEntry> faces;
    std::vector<FamilyEntry> families;
    GlyphAtlas atlas;
    FlatMap<std::uint64_t, AtlasGlyph, U64Hash> glyphs;  // (face, glyph, size) -> atlas place
    struct CachedGalley {
        std::shared_ptr<const Galley> galley;
        std::uint64_t last_pass = 0;
    };
    FlatMap<std::uint64_t, CachedGalley, U64Hash> galleys;
    // Widget text by its compact job (the text is kept to tell collisions apart).
    struct CachedSimple {
        std::string text;
        SimpleLayoutJob job;
        CachedGalley cached;
        bool holds(std::string_view t, const SimpleLayoutJob& j) const {
            return text.size() == t.size() && job == j && same_bytes(text.data(), t.data(), t.size());
        }
        // Widget text is short: compared eight bytes a step in place, the last
        // step over the final eight (overlapping), instead of a call to memcmp.
        static bool same_bytes(const char* a, const char* b, std::size_t n) {
            auto load8 = [](const char* p) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                return w;
            };
            if (n < 8) return std::memcmp(a, b, n) == 0;
            for (std::size_t i = 0; i + 8 < n; i += 8)
                if (load8(a + i) != load8(b + i)) return false;
            return load8(a + n - 8) == load8(b + n - 8);
        }
    };
    FlatMap<std::uint64_t, CachedSimple, U64Hash> simple_galleys;
    // Widget text is looked up in the same order pass after pass, so the entry
    // the last pass used at a position is tried before the text is hashed.
    // Every entry in simple_order_last was used in the last pass, so the sweep
    // at this pass's start kept it.
    std::vector<CachedSimple*> simple_order, simple_order_last;
    static constexpr std::size_t kMaxSimpleOrder = 1 << 14;  // lookups per pass remembered
    // The entries the next lookups will most likely want are known: their
    // loads start while the widget in between is placed and painted, instead
    // of stalling the lookup (the pass touches far more memory than a cache
    // holds). Position `at` is the next lookup's: its entry came in a call
    // ago, so its text and galley are fetched; the entry after it comes next.
    // Always inlined: GCC takes a function of nothing but prefetches for a
    // pure one and drops its calls.
    [[gnu::always_inline]] void prefetch_simple(std::size_t at) const {
        if (at < simple_order_last.size()) {
            const CachedSimple& c = *simple_order_last[at];
            __builtin_prefetch(c.text.data());
            __builtin_prefetch(c.cached.galley.get());
            __builtin_prefetch(&c.cached.galley->rect);
        }
        if (at + 1 < simple_order_last.size()) {
            const CachedSimple* n = simple_order_last[at + 1];
            __builtin_prefetch(&n->text);
            __builtin_prefetch(&n->job);
            __builtin_prefetch(&n->cached.last_pass);
        }
    }
    std::uint64_t pass = 0;
    // Cache entries used in this pass: when all were, the sweep at the next
    // pass's start has nothing to drop and skips the walk over them.
    std::size_t galleys_used = 0, simple_used = 0;
    void touch(std::uint64_t& last_pass, std::size_t& used) {
        if (last_pass != pass) {
            last_pass = pass;
            ++used;
        }
    }

    FamilyEntry& family(const FontFamily& f);
    ResolvedChar resolve(FamilyEntry& fam, char32_t c);
    ScaledFace scaled(int face, float size_points, float ppp) const;
    // Places the glyph in the atlas on first use; nullptr when it has no ink.
    const AtlasGlyph* glyph(int face, std::uint32_t glyph, float pixel_size);
    void restart(std::array<std::size_t, 2> atlas_size, std::size_t max_side);
};

// Lays out one job with the fonts; defined with the layout code.
std::shared_ptr<const Galley> layout_galley(Fonts::Impl& fonts, std::shared_ptr<const LayoutJob> job, float ppp);

}  // namespace velko::gui
