// Fonts and text layout: font data by name, families with fallback lists,
// glyphs rasterised on demand into the font atlas (managed texture 0, sent as
// patches), layout jobs laid out into immutable, shared galleys that are
// cached by job, and the tessellation of text shapes.
//
// Fonts is not internally locked: the context that owns it serialises access.
// Galleys are immutable and may be kept and released on any thread.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/color.hpp"
#include "gui/font_face.hpp"
#include "gui/math.hpp"
#include "gui/mesh.hpp"
#include "gui/shape.hpp"
#include "gui/textures.hpp"

namespace velko::gui {

// ---------------------------------------------------------------- fonts

struct FontFamily {
    enum class Kind : std::uint8_t { Proportional = 0, Monospace = 1, Name = 2 };
    Kind kind = Kind::Proportional;
    std::string name;  // Name only

    static FontFamily proportional() { return {Kind::Proportional, {}}; }
    static FontFamily monospace() { return {Kind::Monospace, {}}; }
    static FontFamily named(std::string n) { return {Kind::Name, std::move(n)}; }
    bool operator==(const FontFamily&) const = default;
};

struct FontId {
    float size = 14.0f;  // points
    FontFamily family;

    static FontId proportional(float size) { return {size, FontFamily::proportional()}; }
    static FontId monospace(float size) { return {size, FontFamily::monospace()}; }
    bool operator==(const FontId&) const = default;
};

// Per-font adjustments applied when the font is used.
struct FontTweak {
    float scale = 1.0f;            // glyph size relative to the font size
    float y_offset_factor = 0.0f;  // shift down by this fraction of the font size
    float y_offset = 0.0f;         // and by this many points
    bool operator==(const FontTweak&) const = default;
};

struct FontData {
    FontBytes bytes;
    std::uint32_t index = 0;  // face in a collection
    FontTweak tweak;

    static FontData from_static(std::span<const std::uint8_t> b, std::uint32_t index = 0) {
        return {FontBytes::from_static(b), index, {}};
    }
    static FontData from_owned(std::vector<std::uint8_t> b, std::uint32_t index = 0) {
        return {FontBytes::from_vector(std::move(b)), index, {}};
    }
};

enum class FontInsert : std::uint8_t { Highest, Lowest };

// Names of the built-in fonts.
inline constexpr std::string_view kFontNotoSansJp = "NotoSansJP-Regular";
inline constexpr std::string_view kFontNotoSansMonoJp = "NotoSansMonoJP-Regular";
inline constexpr std::string_view kFontSymbols = "Symbols";

struct FontDefinitions {
    // Font data by name, in insertion order; setting a name again replaces its data.
    std::vector<std::pair<std::string, FontData>> font_data;
    // Each family's fonts, highest priority first: a glyph comes from the first that has it.
    std::vector<std::pair<FontFamily, std::vector<std::string>>> families;

    // Proportional: NotoSansJP, Symbols. Monospace: NotoSansMonoJP, NotoSansJP, Symbols.
    static FontDefinitions builtin();

    void set_font(std::string name, FontData data);
    // Creates the family when needed. A name already in the family keeps its place.
    void insert_into_family(const FontFamily& family, std::string_view name, FontInsert where);
    const std::vector<std::string>* family(const FontFamily& f) const;
    const FontData* font(std::string_view name) const;
};

// ---------------------------------------------------------------- layout jobs

struct TextFormat {
    FontId font_id;
    float extra_letter_spacing = 0.0f;  // points
    std::optional<float> line_height;   // points; default: the font's row height
    // Colour::PLACEHOLDER means "the fallback colour of whoever draws it".
    Color32 color = Color32::GRAY;
    Color32 background = Color32::CLEAR;
    float expand_bg = 1.0f;  // background grows by this many points on each side
    bool italics = false;
    Stroke underline;
    Stroke strikethrough;
    Align valign = Align::Max;  // within a row of taller text

    static TextFormat simple(FontId font, Color32 color) {
        TextFormat f;
        f.font_id = std::move(font);
        f.color = color;
        return f;
    }
    bool operator==(const TextFormat&) const = default;
};

struct LayoutSection {
    float leading_space = 0.0f;  // points before the section's first character
    std::size_t byte_start = 0;  // range of the job's text, end exclusive
    std::size_t byte_end = 0;
    TextFormat format;
    bool operator==(const LayoutSection&) const = default;
};

struct TextWrapping {
    float max_width = kInf;  // points; infinity: no wrapping
    std::size_t max_rows = std::numeric_limits<std::size_t>::max();
    bool break_anywhere = false;  // also inside words
    // Drawn in place of the last characters when rows are cut.
    std::optional<char32_t> overflow_character = U'\u2026';

    static TextWrapping wrap_at_width(float w) {
        TextWrapping t;
        t.max_width = w;
        return t;
    }
    static TextWrapping truncate_at_width(float w) {
        TextWrapping t;
        t.max_width = w;
        t.max_rows = 1;
        t.break_anywhere = true;
        return t;
    }
    bool operator==(const TextWrapping&) const = default;
};

struct LayoutJob {
    std::string text;
    std::vector<LayoutSection> sections;
    TextWrapping wrap;
    float first_row_min_height = 0.0f;
    bool break_on_newline = true;
    Align halign = Align::Min;
    bool justify = false;
    bool round_output_to_gui = true;

    static LayoutJob simple(std::string text, FontId font, Color32 color, float wrap_width);
    static LayoutJob simple_singleline(std::string text, FontId font, Color32 color);
    static LayoutJob single_section(std::string text, TextFormat format);
    void append(std::string_view more, float leading_space, TextFormat format);
    bool operator==(const LayoutJob&) const = default;
    // Stable within a process; equal jobs hash equal.
    std::uint64_t hash() const;
};

// A one-section job of widget text in compact form: cheaper to hash and to
// compare than the job it stands for, so an unchanged label costs a lookup.
// Compared and hashed as its bytes (no padding): a float matches only its own
// bits, so equal jobs always hash equal.
struct SimpleLayoutJob {
    enum class Wrap : std::uint8_t { Extend, Wrap, Truncate };
    float font_size = 14.0f;
    float extra_letter_spacing = 0.0f;
    float line_height = 0.0f;  // 0: the font's own
    float wrap_width = kInf;   // Wrap and Truncate only (kInf for Extend)
    Color32 color = Color32::PLACEHOLDER;
    Color32 background = Color32::CLEAR;
    FontFamily::Kind family = FontFamily::Kind::Proportional;  // Name families take the full job
    bool italics = false, underline = false, strikethrough = false;
    Align valign = Align::Max;
    Wrap wrap = Wrap::Extend;
    std::uint8_t unused_[2] = {};  // zero, so the bytes compare

    bool operator==(const SimpleLayoutJob& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    // Writes the job as the four words it is compared and hashed by: read back
    // wide, fields stored one at a time would wait for every narrow store.
    void store_words(float size, float letter_spacing, float row_height, float width, Color32 text_color,
                     Color32 background_color, FontFamily::Kind family_kind, bool italic, bool underlined, bool struck,
                     Align v, Wrap w) {
        auto bits = [](auto x) { return std::uint64_t(std::bit_cast<std::uint32_t>(x)); };
        // Each word straight into its place: through an array, GCC copies the words
        // on in 16-byte pieces, which wait for the 8-byte stores just the same.
        auto* out = reinterpret_cast<unsigned char*>(this);
        const std::uint64_t w0 = bits(size) | bits(letter_spacing) << 32;
        std::memcpy(out, &w0, 8);
        const std::uint64_t w1 = bits(row_height) | bits(width) << 32;
        std::memcpy(out + 8, &w1, 8);
        const std::uint64_t w2 = bits(text_color) | bits(background_color) << 32;
        std::memcpy(out + 16, &w2, 8);
        const std::uint64_t w3 = std::uint64_t(family_kind) | std::uint64_t(italic) << 8 |
                                 std::uint64_t(underlined) << 16 | std::uint64_t(struck) << 24 |
                                 std::uint64_t(v) << 32 | std::uint64_t(w) << 40;
        std::memcpy(out + 24, &w3, 8);
    }
    std::uint64_t hash(std::string_view text) const;
    // The job this stands for: one section over the whole text, underline and
    // strikethrough one point wide in the text colour.
    LayoutJob to_job(std::string_view text) const;
};
static_assert(sizeof(SimpleLayoutJob) == 32 && offsetof(SimpleLayoutJob, unused_) == 30,
              "SimpleLayoutJob compares as bytes: it must have no padding");
static_assert(offsetof(SimpleLayoutJob, extra_letter_spacing) == 4 && offsetof(SimpleLayoutJob, line_height) == 8 &&
                  offsetof(SimpleLayoutJob, wrap_width) == 12 && offsetof(SimpleLayoutJob, color) == 16 &&
                  offsetof(SimpleLayoutJob, background) == 20 && offsetof(SimpleLayoutJob, family) == 24 &&
                  offsetof(SimpleLayoutJob, italics) == 25 && offsetof(SimpleLayoutJob, underline) == 26 &&
                  offsetof(SimpleLayoutJob, strikethrough) == 27 && offsetof(SimpleLayoutJob, valign) == 28 &&
                  offsetof(SimpleLayoutJob, wrap) == 29 && std::endian::native == std::endian::little,
              "SimpleLayoutJob::store_words writes the fields at these places");

// ---------------------------------------------------------------- galleys

struct Glyph {
    char32_t chr = 0;
    Pos2 pos;                    // left edge of the advance, on the baseline, relative to the galley
    float advance_width = 0.0f;  // points, including letter spacing (0 for a newline)
    float line_height = 0.0f;    // row height of this glyph's format
    float ascent = 0.0f;         // above the baseline, points
    std::uint32_t section_index = 0;
    std::uint32_t byte_index = 0;  // start of the character in the job's text

    Rect logical_rect() const {
        return Rect::from_min_size(Pos2(pos.x, pos.y - ascent), Vec2(advance_width, line_height));
    }
    float max_x() const { return pos.x + advance_width; }
};

struct Row {
    std::vector<Glyph> glyphs;  // the newline, if any, is not a glyph
    Rect rect;                  // logical rectangle, relative to the galley
    bool ends_with_newline = false;

    // Characters the row covers, with the ending newline.
    std::size_t char_count_including_newline() const { return glyphs.size() + (ends_with_newline ? 1 : 0); }
    // Index of the character boundary closest to x (0..=glyphs.size()).
    std::size_t char_at(float x) const;
    float x_offset(std::size_t column) const;
};

// Size of the font atlas, which grows while galleys that refer to it live,
// and its generation: each start-over (a full atlas, new fonts, a new scale)
// moves glyphs, so galleys of an older generation sample the wrong texels.
struct AtlasExtent {
    std::atomic<std::uint32_t> width{1}, height{1};
    std::atomic<std::uint64_t> generation{0};
};

// Corners of a quad's box in atlas texels (whole texels: the atlas places
// glyphs on its grid); all zero is the white texel of plain quads.
struct TexelRect {
    std::uint16_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool operator==(const TexelRect&) const = default;
    Rect to_rect() const { return Rect(Pos2(float(min_x), float(min_y)), Pos2(float(max_x), float(max_y))); }
};

// One textured or plain quad of the galley's mesh, in points relative to the
// galley. Kept to 32 bytes: drawing text reads every quad of every galley.
struct TextQuad {
    Rect rect;
    TexelRect uv;            // normalised when drawn
    Color32 color;           // PLACEHOLDER: the shape's fallback colour
    float top_shift = 0.0f;  // italics: the top edge moves right by this much
};
static_assert(sizeof(TextQuad) == 32);

// What a frame reads of every galley it draws (placement, culling, the
// atlas check, tessellation) comes first, so it takes few cache lines.
struct Galley {
    Rect rect;  // logical bounds, relative to the top-left origin
    Rect mesh_bounds;
    std::vector<TextQuad> quads;  // drawing order: backgrounds, glyphs, lines
    std::uint32_t num_vertices = 0;
    std::uint32_t num_indices = 0;
    std::shared_ptr<const AtlasExtent> atlas;  // what the quads' uvs are texels of
    std::uint64_t atlas_generation = 0;        // and of which of its generations
    std::shared_ptr<const LayoutJob> job;
    float pixels_per_point = 1.0f;
    bool elided = false;  // rows were cut by max_rows
    std::vector<Row> rows;

    const std::string& text() const { return job->text; }
    Vec2 size() const { return rect.size(); }
    bool is_empty() const { return job->text.empty(); }
    // Characters of the laid-out text, newlines included (a cursor ranges over 0..=char_count()).
    std::size_t char_count() const;

    struct RowCursor {
        std::size_t row = 0;
        std::size_t column = 0;
        bool operator==(const RowCursor&) const = default;
    };
    // Where a character-index cursor sits; a cursor at a wrap point belongs to the next row.
    RowCursor row_cursor(std::size_t ccursor) const;
    std::size_t ccursor(RowCursor rc) const;
    // Thin rectangle (zero width) of the cursor, relative to the galley.
    Rect pos_from_cursor(std::size_t ccursor) const;
    // Closest cursor to a position relative to the galley.
    std::size_t cursor_from_pos(Vec2 pos) const;
    std::size_t cursor_begin_of_row(std::size_t ccursor) const;
    std::size_t cursor_end_of_row(std::size_t ccursor) const;
    std::size_t cursor_up_one_row(std::size_t ccursor) const;
    std::size_t cursor_down_one_row(std::size_t ccursor) const;
    // Byte offset in text() of a character index (clamped to the text's end).
    std::size_t byte_index(std::size_t ccursor) const;
};

inline Rect TextShape::visual_bounding_rect() const {
    if (!galley) return Rect::nothing();
    if (angle != 0.0f) return rotated_bounds();
    // Rounding the origin to the pixel grid moves it by up to one pixel.
    const float grow = 1.0f + (underline.width > 0.0f ? underline.width * 0.5f : 0.0f);
    return galley->mesh_bounds.translate(pos.to_vec2()).expand(grow);
}

// ---------------------------------------------------------------- the font system

class Fonts {
public:
    // The atlas texture starts small and doubles, up to max_texture_side, when
    // glyphs do not fit; only when it is full at that size does it start over.
    explicit Fonts(FontDefinitions definitions = FontDefinitions::builtin(), float pixels_per_point = 1.0f,
                   std::size_t max_texture_side = 2048);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Fonts that could not be parsed ("name: reason"); they are left out of their families.
    const std::vector<std::string>& load_errors() const { return load_errors_; }
    const FontDefinitions& definitions() const { return definitions_; }
    // Replaces all fonts; the atlas starts over (its next delta is a whole image).
    void set_definitions(FontDefinitions definitions);

    // Once per pass: drops galleys the last pass did not use. A change of scale
    // or texture limit starts the atlas over.
    void begin_pass(float pixels_per_point, std::size_t max_texture_side);
    float pixels_per_point() const { return pixels_per_point_; }

    std::shared_ptr<const Galley> layout_job(const LayoutJob& job);
    std::shared_ptr<const Galley> layout_job(LayoutJob&& job);
    // The galley of job.to_job(text), cached by the compact job.
    std::shared_ptr<const Galley> layout_simple(std::string_view text, const SimpleLayoutJob& job);
    std::shared_ptr<const Galley> layout(std::string text, FontId font, Color32 color, float wrap_width);
    std::shared_ptr<const Galley> layout_no_wrap(std::string text, FontId font, Color32 color);
    // False when the galley's quads are texels of another atlas (other fonts,
    // a context taken over) or of an earlier generation of this one.
    bool is_current(const Galley& galley) const;
    // A galley kept across an atlas start-over is laid out again from its job
    // before it is drawn (through the cache, so once per pass at most).
    void refresh(std::shared_ptr<const Galley>& galley);
    // The same for every text shape in `shape` (nested lists included).
    void refresh_text(Shape& shape);
    // The same for a pass's shapes, with the atlas looked up once.
    void refresh_texts(std::span<ClippedShape> shapes);

    float row_height(const FontId& font);
    float glyph_width(const FontId& font, char32_t c);
    // True when some font of the family has the character (no replacement glyph needed).
    bool has_glyph(const FontFamily& family, char32_t c);

    // The atlas changes since the last call: the whole image the first time,
    // after it grew (new size) and after a restart; otherwise patches of newly
    // drawn glyphs.
    std::optional<ImageDelta> take_atlas_delta();
    std::array<std::size_t, 2> atlas_size() const;
    // The atlas as the texture holds it (for software rendering in tests).
    ColorImage atlas_image() const;
    std::size_t rasterized_glyph_count() const;
    std::size_t cached_galley_count() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    FontDefinitions definitions_;
    std::vector<std::string> load_errors_;
    float pixels_per_point_ = 1.0f;
    std::size_t max_texture_side_ = 2048;
};

// Text mesh of a text shape: glyph quads with atlas uvs, backgrounds,
// underline and strikethrough, the shape's underline under every row;
// rotated by `angle` about `pos`; placeholder colours take the fallback
// colour, an override colour replaces every colour; alpha scaled by the
// opacity factor. Appends to `out` (texture: the font atlas).
void tessellate_text_shape(const TextShape& shape, float pixels_per_point, Mesh& out);

// UTF-8 helpers: invalid sequences decode as U+FFFD, one byte at a time.
char32_t decode_utf8(std::string_view s, std::size_t& i);
void append_utf8(std::string& out, char32_t c);

}  // namespace velko::gui
