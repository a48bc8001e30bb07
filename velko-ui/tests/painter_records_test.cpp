// Painter slots, shape records and text layout records as a plug-in uses
// them: what it hands over is drawn as the library's own shapes, and every
// vector, box and handle in it goes back through the plug-in's own tables
// exactly once, drawn or not, valid or refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/painter.hpp"
#include "pass_script.hpp"
#include "tests/support/log_capture.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/callbacks.hpp"
#include "velko-ui/painter.hpp"
#include "velko-ui/shapes.hpp"
#include "velko-ui/text_layout.hpp"
#include "velko/velko_ui.h"

using namespace velko;
using namespace velko::ui;
using gui::testing::Script;

namespace {

// ---- a plug-in's own allocator and tables, recording every release

struct Release {
    // Which destroy function ran; the tests compare it by name.
    std::string what;
    std::uint32_t len = 0;  // vectors: the length they had when destroyed
    // -1 means that the entry comes from a vector, which is destroyed without such flags; boxes
    // store the 0 or 1 they were given.
    int keep = -1, free = -1;
    // Lets a test compare the whole record of releases with one list, so order and repetition
    // count as well as content.
    bool operator==(const Release&) const = default;
};
// Filled by the destroy functions in the order in which they start. Emptied before every test, and
// within a test before a step that is checked on its own.
std::vector<Release> g_released;
// Goes up and down with the two functions below and must be zero at the end of a test; a block
// freed twice or never would unbalance it.
int g_live_allocations = 0;

// A request for zero bytes still yields a real block, so an empty vector also has an allocation
// that must come back.
void* plugin_alloc(std::size_t n) {
    ++g_live_allocations;
    return std::malloc(n ? n : 1);
}
void plugin_free(void* p) {
    --g_live_allocations;
    std::free(p);
}

// Receives the address of the vector, not of its elements. The length is noted before the memory
// goes: 0 shows that the host emptied the vector first, the full length that it was passed back
// untouched.
void VELKO_CALL vec_destroy(void* v) {
    auto* vec = static_cast<VelkoVec*>(v);
    g_released.push_back({"vec", vec->len});
    plugin_free(vec->ptr);
}
// Just the destroy slot is filled in; the other entries are null, so these tests depend on the
// host not calling them.
const VelkoVecTable kVecs = {VELKO_VEC_TABLE_MASK, nullptr, nullptr, vec_destroy, nullptr, nullptr};

// A vector of shape records releases the records left in it.
void VELKO_CALL shapes_destroy(void* v) {
    auto* vec = static_cast<VelkoVec*>(v);
    // Noted before the elements are released, so in the expected lists a "shapes" entry comes
    // ahead of the entries of the records that were still in it.
    g_released.push_back({"shapes", vec->len});
    // A record may claim more elements than it has room for. With a length of 5 and a capacity of
    // 1, just the one real element is released and nothing past the block is read.
    const std::uint32_t n = std::min(vec->len, vec->cap);
    for (std::uint32_t i = 0; i < n; ++i) release_shape_record(static_cast<VelkoShapeRecord*>(vec->ptr)[i]);
    plugin_free(vec->ptr);
}
const VelkoVecTable kShapeVecs = {VELKO_VEC_TABLE_MASK, nullptr, nullptr, shapes_destroy, nullptr, nullptr};

// `keep` says that the content was taken over, `free_memory` that the block itself is to be given
// back. A brush owns nothing further, so `keep` is just noted.
void VELKO_CALL brush_destroy(void* p, std::uint8_t keep, std::uint8_t free_memory) {
    g_released.push_back({"brush", 0, keep, free_memory});
    if (free_memory) plugin_free(p);
}
const VelkoBoxTable kBrushBoxes = {VELKO_BOX_TABLE_MASK, nullptr, nullptr, brush_destroy, nullptr};

void VELKO_CALL mesh_destroy(void* p, std::uint8_t keep, std::uint8_t free_memory) {
    g_released.push_back({"mesh", 0, keep, free_memory});
    // If the content was kept, the two vectors belong to the caller, and destroying them here
    // would release them twice. Otherwise they go through their own tables, indices first, which
    // sets the order of the two "vec" entries.
    if (!keep) {
        auto* m = static_cast<VelkoMeshRecord*>(p);
        m->indices.vtable->destroy(&m->indices);
        m->vertices.vtable->destroy(&m->vertices);
    }
    // Comes last because the vectors above are stored inside this block.
    if (free_memory) plugin_free(p);
}
const VelkoBoxTable kMeshBoxes = {VELKO_BOX_TABLE_MASK, nullptr, nullptr, mesh_destroy, nullptr};

// Builds a vector as a plug-in would hand it over: a block of its own, length equal to capacity,
// and the table that can destroy it. Elements are copied as bytes, so T must be trivially
// copyable, and whatever they own now belongs to the new vector.
template <class T>
VelkoVec vec(std::vector<T> items, const VelkoVecTable* table = &kVecs) {
    VelkoVec v{plugin_alloc(items.size() * sizeof(T)), std::uint32_t(items.size()), std::uint32_t(items.size()), table};
    // The data pointer of an empty std::vector may be null, which memcpy must not be given even
    // for zero bytes.
    if (!items.empty()) std::memcpy(v.ptr, items.data(), items.size() * sizeof(T));
    return v;
}

// Moves a value into a block of its own as raw bytes. Vectors inside the value go with it, so the
// local copy must not be released as well.
template <class T>
VelkoBox box(const T& value, const VelkoBoxTable* table) {
    void* p = plugin_alloc(sizeof(T));
    std::memcpy(p, &value, sizeof(T));
    return {p, table};
}

VelkoColor32 rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { return {r, g, b, a}; }

// Owns no memory, so no release is expected for it in any of the lists.
VelkoShapeRecord circle(float x, float y, float r) {
    VelkoShapeRecord s{};
    s.tag = VELKO_SHAPE_CIRCLE;
    s.as.circle = {{x, y}, r, rgba(255, 0, 0), {2.0f, rgba(0, 0, 255)}};
    return s;
}
// Takes over whatever the items own. Its table is the one that releases leftover records, which
// matters if the list is refused or not drawn.
VelkoShapeRecord list(std::vector<VelkoShapeRecord> items) {
    VelkoShapeRecord s{};
    s.tag = VELKO_SHAPE_LIST;
    s.as.list = vec(std::move(items), &kShapeVecs);
    return s;
}
// One allocation for the points. `kind` goes in unchecked, so that a test can pass a stroke kind
// outside the enumeration.
VelkoShapeRecord polyline(std::vector<VelkoVec2> pts, std::uint8_t kind = VELKO_STROKE_MIDDLE) {
    VelkoShapeRecord s{};
    s.tag = VELKO_SHAPE_POLYLINE;
    s.as.polyline.points = vec(std::move(pts));
    s.as.polyline.stroke = {0xdeadbeef, rgba(0, 255, 0), 3.0f, kind, {}};
    s.as.polyline.fill = rgba(10, 20, 30);
    s.as.polyline.closed = 1;
    return s;
}
// The variant without a brush fills the brush's bytes with a pattern, so a host that ignored the
// tag would follow a wild pointer instead of a harmless null one.
VelkoShapeRecord rect_shape(bool with_brush) {
    VelkoShapeRecord s{};
    s.tag = VELKO_SHAPE_RECT;
    VelkoRectShape& r = s.as.rect;
    if (with_brush) {
        r.brush_tag = VELKO_PRESENT;
        r.brush = box(VelkoBrushRecord{{1, 0, 0x1234'5678'9abcull}, {{0.25f, 0.25f}, {0.75f, 0.75f}}}, &kBrushBoxes);
    } else {
        r.brush_tag = VELKO_ABSENT;
        std::memset(&r.brush, 0xCC, sizeof r.brush);  // never read
    }
    r.rect = {{10, 20}, {110, 70}};
    r.stroke_width = 2.0f;
    r.stroke_color = rgba(1, 2, 3);
    r.corner_radius = {1, 2, 3, 4};
    r.fill = rgba(40, 50, 60);
    r.stroke_kind = VELKO_STROKE_INSIDE;
    r.blur_width = 1.5f;
    // Present with the value 0, so the library's shape must hold an explicit false and not an
    // empty option.
    r.round_to_pixels_tag = VELKO_PRESENT;
    r.round_to_pixels = 0;
    return s;
}
// Makes three allocations: the two vectors and the box around the record that holds them. Kind 1
// with the number 77 is a user texture; other kinds are passed on as they are.
VelkoShapeRecord mesh_shape(std::vector<VelkoVertexRecord> vertices, std::vector<std::uint32_t> indices,
                            std::uint32_t texture_kind = 1) {
    VelkoShapeRecord s{};
    s.tag = VELKO_SHAPE_MESH;
    s.as.mesh.mesh =
        box(VelkoMeshRecord{vec(std::move(indices)), vec(std::move(vertices)), {texture_kind, 0, 77}}, &kMeshBoxes);
    return s;
}
VelkoShapeRecord triangle_mesh() {
    return mesh_shape(
        {{{0, 0}, {0, 0}, rgba(255, 0, 0)}, {{50, 0}, {1, 0}, rgba(0, 255, 0)}, {{0, 50}, {0, 1}, rgba(0, 0, 255)}},
        {0, 1, 2});
}
// The layout handle holds a reference on the host's side, not a plug-in allocation. It therefore
// shows up in the count of live layouts, not in g_released, and it is given up when the record is
// consumed.
VelkoShapeRecord text_shape(gui::Context& ctx, const char* text) {
    VelkoShapeRecord s{};
    s.tag = VELKO_SHAPE_TEXT;
    VelkoTextShape& t = s.as.text;
    t.layout = make_handle(ctx.fonts().layout_no_wrap(text, gui::FontId::proportional(14), gui::Color32::PLACEHOLDER));
    t.pos = {5, 6};
    t.underline = {1.0f, rgba(9, 9, 9)};
    t.override_color = {VELKO_PRESENT, {}, rgba(200, 100, 0)};
    t.fallback_color = rgba(1, 1, 1);
    t.opacity = 0.5f;
    t.angle = 0.25f;
    return s;
}

class PainterRecords : public ::testing::Test {
protected:
    // Layouts and painters are counted by the host, so their numbers before the test serve as the
    // baseline.
    void SetUp() override {
        g_released.clear();
        texts_ = live_text_layouts();
        painters_ = live_painter_boxes();
    }
    // The plug-in's own count is compared with zero, the host's counts with the baseline from
    // SetUp.
    void TearDown() override {
        EXPECT_EQ(g_live_allocations, 0) << "a plug-in allocation was not given back";
        EXPECT_EQ(live_text_layouts(), texts_);
        EXPECT_EQ(live_painter_boxes(), painters_);
    }
    // Runs `f` with an owned painter of a pass's root region, as a plug-in gets one.
    template <class F>
    gui::FullOutput with_painter(F&& f) {
        return script.ui_pass({}, [&](gui::Ui& root) {
            // Locking the context's weak pointer gives the box an owning pointer to the context
            // and not just a reference.
            VelkoPainter p = boxed_painter(root.painter(), root.ctx().weak_from_this().lock());
            f(p, root);
            // Dropped here for every test and still inside the pass, so `f` must not drop the
            // painter itself.
            velko_painter_drop(&p);
        });
    }
    // Looks up an entry in the root layer by the index that add_shape returned. It is a reference
    // into the list and not a copy.
    static const gui::Shape& entry(gui::Ui& root, std::uint32_t i) {
        return root.painter().paint_list().shapes()[i].shape;
    }

    Script script;
    std::size_t texts_ = 0, painters_ = 0;
};

// Passed where a slot takes its table argument. It is no table, so a slot that followed it instead
// of working from the box would crash.
const void* const kTableWord = reinterpret_cast<const void*>(0xdeadbeef);

}  // namespace

// ---- every tag

TEST_F(PainterRecords, EveryTagBecomesTheLibrarysShapeAndReleasesWhatItOwnsOnce) {
    // All records are built first and then added one at a time, so the allocations of the later
    // cases are still live while an earlier one is checked.
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        struct Case {
            const char* name;
            VelkoShapeRecord record;
            // The exact sequence of destroy calls; empty for shapes that own no plug-in memory.
            std::vector<Release> released;
            std::function<void(const gui::Shape&)> check;
        };
        VelkoShapeRecord ellipse{};
        ellipse.tag = VELKO_SHAPE_ELLIPSE;
        ellipse.as.ellipse = {{30, 40}, {20, 10}, rgba(5, 6, 7), {1.0f, rgba(8, 9, 10)}, 0.5f};
        VelkoShapeRecord segment{};
        segment.tag = VELKO_SHAPE_SEGMENT;
        segment.as.segment = {{{1, 2}, {3, 4}}, {2.0f, rgba(1, 1, 1)}};
        VelkoShapeRecord quad{};
        quad.tag = VELKO_SHAPE_QUADRATIC_BEZIER;
        quad.as.quadratic = {
            {{0, 0}, {10, 20}, {20, 0}}, {7, rgba(3, 3, 3), 1.0f, VELKO_STROKE_OUTSIDE, {}}, rgba(4, 4, 4), 1, {}};
        VelkoShapeRecord cubic{};
        cubic.tag = VELKO_SHAPE_CUBIC_BEZIER;
        cubic.as.cubic = {{{0, 0}, {10, 20}, {20, 20}, {30, 0}},
                          {7, rgba(5, 5, 5), 2.0f, VELKO_STROKE_INSIDE, {}},
                          rgba(6, 6, 6),
                          0,
                          {}};
        // Copying a Case copies raw pointers and not what they point to, so each record may be
        // handed to the host just once.
        std::vector<Case> cases;
        // A zeroed record has the tag for nothing: it draws nothing but still takes an index.
        cases.push_back({"nothing", VelkoShapeRecord{}, {}, [](const gui::Shape& s) { EXPECT_TRUE(s.is_noop()); }});
        cases.push_back({"circle", circle(10, 20, 5), {}, [](const gui::Shape& s) {
                             const auto& c = std::get<gui::CircleShape>(s.v);
                             EXPECT_EQ(c.center, gui::Pos2(10, 20));
                             EXPECT_EQ(c.radius, 5.0f);
                             EXPECT_EQ(c.fill, gui::Color32(255, 0, 0, 255));
                             EXPECT_EQ(c.stroke, (gui::Stroke{2.0f, gui::Color32(0, 0, 255, 255)}));
                         }});
        cases.push_back({"ellipse", ellipse, {}, [](const gui::Shape& s) {
                             const auto& e = std::get<gui::EllipseShape>(s.v);
                             EXPECT_EQ(e.radius, gui::Vec2(20, 10));
                             EXPECT_EQ(e.stroke.color, gui::Color32(8, 9, 10, 255));
                             EXPECT_EQ(e.angle, 0.5f);
                         }});
        cases.push_back({"segment", segment, {}, [](const gui::Shape& s) {
                             const auto& g = std::get<gui::SegmentShape>(s.v);
                             EXPECT_EQ(g.points[1], gui::Pos2(3, 4));
                             EXPECT_EQ(g.stroke.width, 2.0f);
                         }});
        // The length of 0 shows that the three points were taken out before the vector was
        // destroyed, although the shape ends up with all of them.
        cases.push_back(
            {"polyline", polyline({{0, 0}, {10, 0}, {10, 10}}), {{"vec", 0}}, [](const gui::Shape& s) {
                 const auto& l = std::get<gui::PathShape>(s.v);
                 EXPECT_EQ(l.points.size(), 3u);
                 EXPECT_EQ(l.points[2], gui::Pos2(10, 10));
                 EXPECT_TRUE(l.closed);
                 EXPECT_EQ(l.fill, gui::Color32(10, 20, 30, 255));
                 EXPECT_EQ(l.stroke, (gui::PathStroke{3.0f, gui::Color32(0, 255, 0, 255), gui::StrokeKind::Middle}));
             }});
        // Nothing is released, even though the bytes of the absent brush are not zero.
        cases.push_back({"rectangle, no brush", rect_shape(false), {}, [](const gui::Shape& s) {
                             const auto& r = std::get<gui::RectShape>(s.v);
                             EXPECT_EQ(r.rect, gui::Rect({10, 20}, {110, 70}));
                             EXPECT_EQ(r.corner_radius, (gui::CornerRadius{1, 2, 3, 4}));
                             EXPECT_EQ(r.stroke_kind, gui::StrokeKind::Inside);
                             EXPECT_EQ(r.blur_width, 1.5f);
                             EXPECT_EQ(r.round_to_pixels, std::optional<bool>(false));
                             EXPECT_FALSE(r.brush);
                         }});
        // Released with both flags set: the brush's content was read out, and its block is to be
        // freed.
        cases.push_back({"rectangle, brush", rect_shape(true), {{"brush", 0, 1, 1}}, [](const gui::Shape& s) {
                             const auto& r = std::get<gui::RectShape>(s.v);
                             ASSERT_TRUE(r.brush);
                             EXPECT_EQ(r.brush->fill_texture_id, gui::TextureId::user(0x1234'5678'9abcull));
                             EXPECT_EQ(r.brush->uv, gui::Rect({0.25f, 0.25f}, {0.75f, 0.75f}));
                         }});
        // No entry here, since the reference is the host's own; TearDown would notice a layout
        // that stayed alive.
        cases.push_back({"text", text_shape(root.ctx(), "Hello"), {}, [](const gui::Shape& s) {
                             const auto& t = std::get<gui::TextShape>(s.v);
                             EXPECT_EQ(t.galley->text(), "Hello");
                             EXPECT_EQ(t.pos, gui::Pos2(5, 6));
                             EXPECT_EQ(t.override_text_color, gui::Color32(200, 100, 0, 255));
                             EXPECT_EQ(t.opacity_factor, 0.5f);
                             EXPECT_EQ(t.angle, 0.25f);
                         }});
        // The box goes first with its content kept, so mesh_destroy leaves the vectors alone. The
        // host then destroys both itself, already emptied.
        cases.push_back({"mesh", triangle_mesh(), {{"mesh", 0, 1, 1}, {"vec", 0}, {"vec", 0}}, [](const gui::Shape& s) {
                             const auto& m = *std::get<gui::MeshShape>(s.v).mesh;
                             EXPECT_EQ(m.indices.size(), 3u);
                             ASSERT_EQ(m.vertices.size(), 3u);
                             EXPECT_EQ(m.vertices[1].pos, gui::Pos2(50, 0));
                             EXPECT_EQ(m.vertices[1].uv, gui::Pos2(1, 0));
                             EXPECT_EQ(m.vertices[2].color, gui::Color32(0, 0, 255, 255));
                             EXPECT_EQ(m.texture_id, gui::TextureId::user(77));
                         }});
        // Having no elements changes nothing about ownership: the same three releases as for the
        // triangle.
        cases.push_back(
            {"empty mesh", mesh_shape({}, {}), {{"mesh", 0, 1, 1}, {"vec", 0}, {"vec", 0}}, [](const gui::Shape& s) {
                 EXPECT_TRUE(std::get<gui::MeshShape>(s.v).mesh->is_empty());
             }});
        cases.push_back({"quadratic", quad, {}, [](const gui::Shape& s) {
                             const auto& q = std::get<gui::QuadraticBezierShape>(s.v);
                             EXPECT_EQ(q.points[1], gui::Pos2(10, 20));
                             EXPECT_TRUE(q.closed);
                             EXPECT_EQ(q.stroke.kind, gui::StrokeKind::Outside);
                         }});
        cases.push_back({"cubic", cubic, {}, [](const gui::Shape& s) {
                             const auto& c = std::get<gui::CubicBezierShape>(s.v);
                             EXPECT_EQ(c.points[3], gui::Pos2(30, 0));
                             EXPECT_FALSE(c.closed);
                             EXPECT_EQ(c.fill, gui::Color32(6, 6, 6, 255));
                         }});
        // A list holding a list of circles: drawn whole, both vectors emptied, then destroyed.
        cases.push_back({"nested lists",
                         list({circle(1, 1, 1), list({circle(2, 2, 2), circle(3, 3, 3)})}),
                         {{"shapes", 0}, {"shapes", 0}},
                         [](const gui::Shape& s) {
                             const auto& outer = std::get<gui::ShapeList>(s.v).shapes;
                             ASSERT_EQ(outer.size(), 2u);
                             const auto& inner = std::get<gui::ShapeList>(outer[1].v).shapes;
                             ASSERT_EQ(inner.size(), 2u);
                             EXPECT_EQ(std::get<gui::CircleShape>(inner[1].v).radius, 3.0f);
                         }});
        // The root layer starts empty, so the first record gets index 0 and each case takes
        // exactly one more, the nested lists too.
        std::uint32_t expected_index = 0;
        for (Case& c : cases) {
            SCOPED_TRACE(c.name);
            g_released.clear();
            // From here on the record's memory belongs to the host, and the test must not touch it
            // again.
            const std::uint32_t i = p.table->add_shape(kTableWord, p.box, &c.record);
            EXPECT_EQ(i, expected_index++);
            EXPECT_EQ(g_released, c.released);
            c.check(entry(root, i));
        }
    });
}

// ---- refused records

TEST_F(PainterRecords, HostileRecordsAreRefusedWithALogLineAndStillReleased) {
    test::LogCapture log;
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        struct Case {
            const char* name;
            VelkoShapeRecord record;
            // Part of the expected message. The log is not cleared between cases, so every text
            // has to be distinct for the count of one to hold.
            const char* logged;
            std::vector<Release> released;
        };
        VelkoShapeRecord bad_tag{};
        bad_tag.tag = 99;
        // Both the list and its single circle are real; just the length lies. The release shows 5,
        // so the host passed the vector back unread, and shapes_destroy limits itself to the
        // capacity.
        VelkoShapeRecord past_capacity = list({circle(1, 1, 1)});
        past_capacity.as.list.len = 5;  // one element there, five claimed
        // Length 3 with capacity 0. Here the vector comes back with its length set to 0, unlike
        // the list above.
        VelkoShapeRecord no_data = polyline({});
        no_data.as.polyline.points.len = 3;
        // 0x1000'0000 points of 8 bytes are 2,147,483,648 bytes, one more than a signed 32-bit
        // size can hold. The capacity is raised along with the length, so the check of one against
        // the other passes and the size alone must refuse it.
        VelkoShapeRecord huge = polyline({{0, 0}});
        huge.as.polyline.points.len = huge.as.polyline.points.cap = 0x1000'0000;
        VelkoShapeRecord dead_text{};
        dead_text.tag = VELKO_SHAPE_TEXT;
        dead_text.as.text.layout =
            make_handle(root.ctx().fonts().layout_no_wrap("gone", gui::FontId::proportional(14), gui::Color32::WHITE));
        // Gives up the single reference while the record still holds the handle, so the host meets
        // a handle it has already seen released.
        release_handle(&dead_text.as.text.layout, "test");
        std::vector<Case> cases;
        cases.push_back({"tag past 10", bad_tag, "tag 99 is not one of 0 to 10", {}});
        // Three indices are a whole triangle, so the count is fine, but index 1 does not exist
        // when the only vertex is number 0.
        cases.push_back({"index past the vertices",
                         mesh_shape({{{0, 0}, {0, 0}, {}}}, {0, 0, 1}),
                         "indices over 1 vertices",
                         {{"mesh", 0, 1, 1}, {"vec", 0}, {"vec", 0}}});
        // Both indices are within the two vertices; what is wrong is that two indices make no
        // triangle.
        cases.push_back({"indices not in threes",
                         mesh_shape({{{0, 0}, {0, 0}, {}}, {{1, 0}, {0, 0}, {}}}, {0, 1}),
                         "2 indices over 2 vertices",
                         {{"mesh", 0, 1, 1}, {"vec", 0}, {"vec", 0}}});
        // The mesh is empty, so no index can be at fault and the texture kind alone causes the
        // refusal.
        cases.push_back({"texture kind past 1",
                         mesh_shape({}, {}, 7),
                         "texture kind 7",
                         {{"mesh", 0, 1, 1}, {"vec", 0}, {"vec", 0}}});
        // Not read; destroyed as it is, so the plug-in's own code releases what it holds.
        cases.push_back(
            {"count past the capacity", past_capacity, "a vector of 5 elements (capacity 1)", {{"shapes", 5}}});
        cases.push_back({"count past no data", no_data, "a vector of 3 elements (capacity 0)", {{"vec", 0}}});
        cases.push_back({"more than a signed size", huge, "a vector of 268435456 elements", {{"vec", 0}}});
        cases.push_back({"a released text", dead_text, "text shape: the text layout handle was already released", {}});
        for (Case& c : cases) {
            SCOPED_TRACE(c.name);
            g_released.clear();
            // Read before the call, because the refused shape must still take the next index; a
            // plug-in that counts its own shapes would otherwise get out of step.
            const std::size_t before = root.painter().shape_count();
            const std::uint32_t i = p.table->add_shape(kTableWord, p.box, &c.record);
            EXPECT_EQ(i, before);  // the frame goes on: an entry that draws nothing
            EXPECT_TRUE(entry(root, i).is_noop());
            // Exactly one line for each refused record: neither silent nor repeated.
            EXPECT_EQ(log.count(c.logged), 1u);
            EXPECT_EQ(g_released, c.released);
        }
        // A stroke kind past 2 is the middle kind.
        VelkoShapeRecord odd = polyline({{0, 0}, {5, 5}}, 9);
        // Not a refusal: the polyline is drawn, with just the stroke kind replaced and a line in
        // the log.
        const std::uint32_t i = p.table->add_shape(kTableWord, p.box, &odd);
        EXPECT_EQ(std::get<gui::PathShape>(entry(root, i).v).stroke.kind, gui::StrokeKind::Middle);
        EXPECT_EQ(log.count("stroke kind 9"), 1u);

        // Replacing an entry that is not there: released, nothing replaced.
        g_released.clear();
        VelkoShapeRecord pl = polyline({{0, 0}, {1, 1}});
        p.table->set_shape(kTableWord, p.box, 1000, &pl);
        // The length is still 2, so the points were released without being taken out.
        EXPECT_EQ(g_released, (std::vector<Release>{{"vec", 2}}));
        EXPECT_EQ(log.count("entry 1000 is not one of the layer's"), 1u);
    });
}

TEST_F(PainterRecords, ListsDeeperThanTheLimitAreReleasedNotDrawn) {
    test::LogCapture log;
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        VelkoShapeRecord r = circle(1, 1, 1);
        // Eight levels past the limit, so there are lists the host must not descend into but still
        // has to release.
        constexpr int kDepth = kMaxShapeListDepth + 8;
        // Each round puts the current record into a new one-element list, which takes over what it
        // owns. After the loop `r` alone owns the whole chain.
        for (int d = 0; d < kDepth; ++d) r = list({r});
        const std::uint32_t i = p.table->add_shape(kTableWord, p.box, &r);
        int depth = 0;
        // Follows the first element as long as it is a list and counts the levels. at(0) throws on
        // an empty list, so every list down to the limit must still hold an entry.
        for (const gui::Shape* s = &entry(root, i); std::holds_alternative<gui::ShapeList>(s->v); ++depth)
            s = &std::get<gui::ShapeList>(s->v).shapes.at(0);
        EXPECT_EQ(depth, kMaxShapeListDepth);
        EXPECT_EQ(g_released.size(), std::size_t(kDepth));  // every vector exactly once
        // The eight lists past the limit go as a whole, with one message and not one for each
        // level.
        EXPECT_EQ(log.count("nested deeper than"), 1u);
    });
}

// ---- invisible painters

TEST_F(PainterRecords, AnInvisiblePainterKeepsIndicesConsecutiveAndReleasesEverything) {
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        // Drawn while the painter can still be seen; its index is the starting point for the
        // counts below and the entry that a later replacement aims at.
        const std::uint32_t first = p.table->circle_filled(kTableWord, p.box, 5, 5, 5, rgba(1, 1, 1));
        p.table->set_invisible(kTableWord, p.box);
        EXPECT_EQ(p.table->is_visible(kTableWord, p.box), 0);
        // One record of every kind that owns something, to show that being invisible does not skip
        // a release.
        VelkoShapeRecord records[] = {list({circle(1, 1, 1), polyline({{0, 0}})}), polyline({{0, 0}, {1, 1}}),
                                      rect_shape(true), text_shape(root.ctx(), "hidden"), triangle_mesh()};
        std::uint32_t next = first + 1;
        for (VelkoShapeRecord& r : records) EXPECT_EQ(p.table->add_shape(kTableWord, p.box, &r), next++);
        // Released as they are: the list by its own table (which releases its polyline), boxes with their contents.
        EXPECT_EQ(
            g_released,
            (std::vector<Release>{
                {"shapes", 2}, {"vec", 1}, {"vec", 2}, {"brush", 0, 0, 1}, {"mesh", 0, 0, 1}, {"vec", 3}, {"vec", 3}}));
        // Strokes are passed by address and own nothing, so this one can serve several calls.
        const VelkoStrokeRecord stroke{1.0f, rgba(1, 1, 1)};
        EXPECT_EQ(p.table->hline(kTableWord, p.box, 0, 10, 5, &stroke), next++);
        p.table->arrow(kTableWord, p.box, 0, 0, 10, 10, &stroke);
        // An arrow takes three entries, and this call does not hand back their indices, so the
        // count is moved on by hand.
        next += 3;
        // `next` is not increased here, so it is now the last index in use, and the loop below
        // includes it.
        EXPECT_EQ(p.table->circle_filled(kTableWord, p.box, 5, 5, 5, rgba(1, 1, 1)), next);
        for (std::uint32_t i = first + 1; i <= next; ++i) EXPECT_TRUE(entry(root, i).is_noop()) << i;

        // A vector of records: each element released in order, then the vector, emptied.
        g_released.clear();
        // A polyline that owns its points and a circle that owns nothing; after the release of the
        // first, the vector itself must come back empty.
        VelkoVec shapes = vec(std::vector<VelkoShapeRecord>{polyline({{0, 0}}), circle(1, 1, 1)}, &kShapeVecs);
        p.table->extend_shapes(kTableWord, p.box, &shapes);
        EXPECT_EQ(g_released, (std::vector<Release>{{"vec", 1}, {"shapes", 0}}));
        // Indices start at 0, so the layer holds next + 1 entries. Unlike add_shape, extending
        // through an invisible painter leaves no placeholders behind.
        EXPECT_EQ(root.painter().shape_count(), next + 1);  // nothing appended

        // Only the fade colour stops a replacement.
        g_released.clear();
        VelkoShapeRecord pl = polyline({{0, 0}});
        p.table->set_shape(kTableWord, p.box, first, &pl);
        // Released with its point still in it, so it was not converted.
        EXPECT_EQ(g_released, (std::vector<Release>{{"vec", 1}}));
        // The circle drawn at the start is still an entry that draws something.
        EXPECT_FALSE(entry(root, first).is_noop());
    });
}

TEST_F(PainterRecords, AVisibleVectorOfShapesIsEmptiedBeforeItIsDestroyed) {
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        // Half opacity also shows that the shapes of a vector go through the painter's fading and
        // are not appended as they are.
        p.table->set_opacity(kTableWord, p.box, 0.5f);
        VelkoVec shapes = vec(std::vector<VelkoShapeRecord>{polyline({{0, 0}, {4, 4}}), circle(1, 1, 1)}, &kShapeVecs);
        p.table->extend_shapes(kTableWord, p.box, &shapes);
        // The elements were moved out: the plug-in's destroy must not release them again.
        EXPECT_EQ(g_released, (std::vector<Release>{{"vec", 0}, {"shapes", 0}}));
        // Checked with ASSERT because the next line reads entry 1.
        ASSERT_EQ(root.painter().shape_count(), 2u);
        EXPECT_EQ(std::get<gui::CircleShape>(entry(root, 1).v).fill, gui::Color32(255, 0, 0, 255).gamma_multiply(0.5f));
        // An empty vector adds nothing and is released.
        g_released.clear();
        // Even an empty vector has a block, so TearDown would report it if the host returned early
        // without destroying it.
        VelkoVec none = vec(std::vector<VelkoShapeRecord>{}, &kShapeVecs);
        p.table->extend_shapes(kTableWord, p.box, &none);
        EXPECT_EQ(g_released, (std::vector<Release>{{"shapes", 0}}));
        EXPECT_EQ(root.painter().shape_count(), 2u);
    });
}

// ---- painters

TEST_F(PainterRecords, OwnedAndRegionPaintersFollowTheirRules) {
    test::LogCapture log;
    gui::FullOutput out = script.ui_pass({}, [&](gui::Ui& root) {
        // Works on a child region, so the changes of clip and layer below apply to `ui` and not to
        // the root.
        root.scope([&](gui::Ui& ui) {
            // The pair holds a table and an object. Here they belong to the region itself, which
            // the comparison with region_painter_slots() confirms.
            const VelkoViewPair own = region_slots()->painter(kTableWord, region_of(ui));
            const auto* t = static_cast<const VelkoPainterSlots*>(velko_pair_table(own));
            auto* self = static_cast<VelkoPainterBox*>(velko_pair_object(own));
            EXPECT_EQ(t, region_painter_slots());
            // Changing a region's painter changes what the region paints afterwards.
            const VelkoRect clip{{0, 0}, {50, 50}};
            t->set_clip_rect(kTableWord, self, &clip);
            EXPECT_EQ(ui.clip_rect(), gui::Rect({0, 0}, {50, 50}));
            // Painted after the clip was set and before the layer is changed; the checks after the
            // pass look for this circle's clip rectangle.
            ui.add_shape(gui::Shape::circle_filled({10, 10}, 5, gui::Color32::RED));
            const VelkoLayerRecord layer{0x77, 9, {}};  // an order past 4 is the middle one
            t->set_layer(kTableWord, self, &layer);
            EXPECT_EQ(ui.layer_id(), (gui::LayerId{gui::Order::Middle, gui::Id::from_raw(0x77)}));
            EXPECT_EQ(log.count("layer order 9"), 1u);
            // The table has a drop slot, but for a region's painter it only writes a log line; the
            // box is used again right after it.
            t->drop(kTableWord, self);  // a region's own: nothing released
            EXPECT_EQ(log.count("belongs to the region"), 1u);

            // A copy clipped further; a disjoint clip leaves nothing to see.
            const VelkoRect far{{500, 500}, {600, 600}};
            // The region's clip ends at 50 and the new one begins at 500, so their intersection is
            // empty. The copy is an owned painter and has to be dropped.
            VelkoPainter none = velko_painter(t->with_clip_rect(kTableWord, self, &far));
            VelkoRect c{};
            none.table->clip_rect(&c, kTableWord, none.box);
            EXPECT_TRUE(rect_from(c).is_empty());
            velko_painter_drop(&none);
            // Borrows the table of the painter just dropped; its box is replaced before anything
            // is called.
            VelkoPainter again = none;
            again.box = reinterpret_cast<VelkoPainterBox*>(std::uintptr_t(0x1234));  // never handed out
            // The host must recognise from the address alone that the box is not its own, since
            // reading memory at 0x1234 would crash.
            again.table->drop(kTableWord, again.box);
            EXPECT_EQ(log.count("never handed out; nothing freed"), 1u);
        });
    });
    ASSERT_FALSE(out.shapes.empty());
    // The region painted the circle itself, so its clip shows that the change made through the
    // slot reached the region.
    EXPECT_EQ(out.shapes[0].clip_rect, gui::Rect({0, 0}, {50, 50}));
}

TEST_F(PainterRecords, AnOwnedPainterKeptAcrossAResetPaintsIntoTheNewContext) {
    // Declared outside the pass, because the painter is to outlive both the pass and the context
    // it was made in.
    VelkoPainter kept{};
    script.ui_pass({}, [&](gui::Ui& root) {
        const VelkoLayerRecord layer{5, VELKO_ORDER_FOREGROUND, {}};
        // A layer painter is an owned one, unlike the region's own painter, so it stays valid
        // after the region is gone and must be dropped by the holder.
        kept = velko_painter(region_slots()->layer_painter(kTableWord, region_of(root), &layer));
    });
    // Replaces the context while `kept` still refers to the old one. The circle painted below must
    // come out of the new context's pass.
    script.ctx = gui::Context::take_over(*script.ctx);
    gui::FullOutput out = script.pass(
        {}, [&](gui::Context&) { kept.table->circle_filled(kTableWord, kept.box, 10, 10, 5, rgba(0, 255, 0)); });
    ASSERT_EQ(out.shapes.size(), 1u);
    EXPECT_EQ(std::get<gui::CircleShape>(out.shapes[0].shape.v).fill, gui::Color32(0, 255, 0, 255));
    // Needed before TearDown, which compares the number of live painters with the count at the
    // start.
    velko_painter_drop(&kept);
}

// ---- text layout

TEST_F(PainterRecords, HandlesCountTheirReferences) {
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        const VelkoFontIdRecord font{VELKO_FONT_PROPORTIONAL, nullptr, 0, 16.0f};
        VelkoTextLayoutHandle h{};
        // The text comes with its length, 5, so the host does not have to look for a terminator.
        p.table->layout_text_no_wrap(&h, kTableWord, p.box, reinterpret_cast<const std::uint8_t*>("Twice"), 5, &font,
                                     rgba(255, 255, 255));
        // The measures are the laid-out text's.
        const auto g = root.ctx().fonts().layout_no_wrap("Twice", gui::FontId::proportional(16), gui::Color32::WHITE);
        EXPECT_EQ(rect_from(h.rect), g->rect);
        EXPECT_EQ(h.vertex_count, g->num_vertices);
        EXPECT_EQ(h.index_count, g->num_indices);
        EXPECT_GT(h.index_count, 0u);
        EXPECT_EQ(h.pixels_per_point, 1.0f);
        EXPECT_EQ(live_text_layouts(), texts_ + 1);
        // Copying the struct takes no reference; clone() on the copy adds the second one. Without
        // it, the release below would end the layout while `copy` still names it.
        VelkoTextLayoutHandle copy = h;
        h.clone(&copy);
        h.release(&h);
        EXPECT_EQ(live_text_layouts(), texts_ + 1);  // one reference left
        // Drawing passes the last reference to the host.
        p.table->draw_text_layout(kTableWord, p.box, 10, 10, &copy, rgba(1, 2, 3));
        // The shape keeps the text itself, as the next checks show, but the handle's entry is
        // gone, so the plug-in must not release `copy` as well.
        EXPECT_EQ(live_text_layouts(), texts_);
        const auto& t = std::get<gui::TextShape>(entry(root, 0).v);
        EXPECT_EQ(t.galley->text(), "Twice");
        EXPECT_EQ(t.fallback_color, gui::Color32(1, 2, 3, 255));
        // This call sets just the fallback colour; an override would recolour the text even where
        // it has colours of its own.
        EXPECT_FALSE(t.override_text_color);

        // An empty job: an empty text, and drawing it adds nothing but releases the reference.
        VelkoLayoutJobRecord job{};
        job.text = velko_cow_borrowed("", 0);
        // No sections, but still a block that the host must destroy when it consumes the job.
        job.sections = vec(std::vector<VelkoTextSectionRecord>{});
        VelkoTextLayoutHandle empty{};
        p.table->layout_text_job(&empty, kTableWord, p.box, &job);
        EXPECT_EQ(empty.vertex_count, 0u);
        // The text has no vertices, so no entry is added and the count stays at the one from
        // "Twice"; the reference must be given up all the same.
        p.table->draw_text_layout_with_color(kTableWord, p.box, 0, 0, &empty, rgba(1, 1, 1));
        EXPECT_EQ(root.painter().shape_count(), 1u);
    });
}

TEST_F(PainterRecords, AJobIsConsumedAndItsSectionsConverted) {
    test::LogCapture log;
    with_painter([&](VelkoPainter& p, gui::Ui& root) {
        // "ab", an invalid byte, then "é": sections past the end and inside a character are clamped.
        const char raw[] = "ab\xff\xc3\xa9";
        // Comes from the plug-in's allocator because the string's table frees it with plugin_free.
        // The terminator is left out: the length alone marks the end.
        auto* owned = static_cast<std::uint8_t*>(plugin_alloc(5));
        std::memcpy(owned, raw, 5);
        VelkoLayoutJobRecord job{};
        job.text.kind = VELKO_COW_OWNED;
        job.text.as.owned = VelkoString{owned, 5, 5, &kVecs};
        VelkoTextSectionRecord a{};
        a.font = {VELKO_FONT_MONOSPACE, nullptr, 0, 20.0f};
        a.line_height = {VELKO_PRESENT, {}, 30.0f};
        a.underline = {1.0f, rgba(1, 0, 0)};
        a.strikethrough = {2.0f, rgba(0, 1, 0)};
        a.extra_letter_spacing = 1.5f;
        a.color = rgba(9, 8, 7);
        a.background = rgba(0, 0, 9);
        a.background_expansion = 2.0f;
        a.valign = VELKO_ALIGN_CENTER;
        a.italics = 1;
        a.byte_start = 0;
        a.byte_end = 4;  // inside the "é"
        a.leading_space = 3.0f;
        // Starts as a copy, so any difference between the two converted sections comes from the
        // fields changed below.
        VelkoTextSectionRecord b = a;
        // Larger than the host accepts; it comes out as 512.
        b.font.size = 1000.0f;
        b.line_height.tag = VELKO_ABSENT;
        b.valign = 17;
        // Both ends are wrong in different ways: 4 is inside the "é", which begins at byte 3, and
        // 99 is past the five bytes of the text.
        b.byte_start = 4;
        b.byte_end = 99;
        job.sections = vec(std::vector<VelkoTextSectionRecord>{a, b});
        job.max_rows = 2;
        job.overflow_character = {VELKO_PRESENT, {}, 0xD800};  // a surrogate is no character
        job.max_width = 200.0f;
        job.break_anywhere = 1;
        job.first_row_min_height = 4.0f;
        job.halign = VELKO_ALIGN_MAX;
        job.break_on_newline = 1;
        job.justify = 1;
        job.round_output_to_gui = 0;
        // Consumes the record, text and sections alike, so `job` must not be used again.
        const gui::LayoutJob j = job_from_record(root.ctx(), &job);
        // The owned text once, the section vector once and emptied.
        EXPECT_EQ(g_released, (std::vector<Release>{{"vec", 5}, {"vec", 0}}));
        // The invalid byte becomes the replacement character, which takes three bytes instead of
        // one. Everything after it moves by two, so the "é" at byte 3 is now at 5 and the end
        // moves from 5 to 7.
        EXPECT_EQ(j.text, "ab\xEF\xBF\xBD\xc3\xa9");
        ASSERT_EQ(j.sections.size(), 2u);
        const gui::LayoutSection& s = j.sections[0];
        EXPECT_EQ(s.byte_start, 0u);
        EXPECT_EQ(s.byte_end, 5u);  // moved back to the start of the "é"
        // 4 goes back to 3, the start of the character, and then becomes 5 in the new text; the
        // end of 99 is cut to 5 and becomes 7. The two sections meet without a gap or an overlap.
        EXPECT_EQ(j.sections[1].byte_start, 5u);
        EXPECT_EQ(j.sections[1].byte_end, 7u);
        // The message gives the numbers as the plug-in passed them, counted in its own five bytes.
        EXPECT_EQ(log.count("bytes 4 to 99 are not a range of the job's 5 bytes"), 1u);
        EXPECT_EQ(s.leading_space, 3.0f);
        EXPECT_EQ(s.format.font_id, gui::FontId::monospace(20.0f));
        EXPECT_EQ(s.format.line_height, std::optional<float>(30.0f));
        EXPECT_EQ(s.format.underline, (gui::Stroke{1.0f, gui::Color32(1, 0, 0, 255)}));
        EXPECT_EQ(s.format.strikethrough, (gui::Stroke{2.0f, gui::Color32(0, 1, 0, 255)}));
        EXPECT_EQ(s.format.extra_letter_spacing, 1.5f);
        EXPECT_EQ(s.format.color, gui::Color32(9, 8, 7, 255));
        EXPECT_EQ(s.format.background, gui::Color32(0, 0, 9, 255));
        EXPECT_EQ(s.format.expand_bg, 2.0f);
        EXPECT_EQ(s.format.valign, gui::Align::Center);
        EXPECT_TRUE(s.format.italics);
        EXPECT_EQ(j.sections[1].format.font_id.size, 512.0f);
        EXPECT_FALSE(j.sections[1].format.line_height);
        EXPECT_EQ(j.sections[1].format.valign, gui::Align::Min);
        EXPECT_EQ(j.wrap.max_rows, 2u);
        // An overflow character that cannot be encoded is replaced and not dropped, so the option
        // stays filled.
        EXPECT_EQ(j.wrap.overflow_character, std::optional<char32_t>(U'\uFFFD'));
        EXPECT_EQ(j.wrap.max_width, 200.0f);
        EXPECT_TRUE(j.wrap.break_anywhere);
        EXPECT_EQ(j.first_row_min_height, 4.0f);
        EXPECT_EQ(j.halign, gui::Align::Max);
        EXPECT_TRUE(j.break_on_newline);
        EXPECT_TRUE(j.justify);
        EXPECT_FALSE(j.round_output_to_gui);

        // A borrowed text is only read; no limit and no overflow character.
        g_released.clear();
        char text[] = "kept";
        VelkoLayoutJobRecord borrowed{};
        borrowed.text = velko_cow_borrowed(text, 4);
        borrowed.sections = vec(std::vector<VelkoTextSectionRecord>{});
        // The largest 32-bit value means no limit and has to become the largest std::size_t;
        // merely widening it would leave a limit of 4294967295 rows.
        borrowed.max_rows = UINT32_MAX;
        borrowed.overflow_character.tag = VELKO_ABSENT;
        // Not a usable width; it turns into an infinite one, so lines are not wrapped.
        borrowed.max_width = NAN;
        const gui::LayoutJob k = job_from_record(root.ctx(), &borrowed);
        // One release, for the sections. A borrowed text has no table to go back through, so a
        // second entry would mean that the host took it for owned.
        EXPECT_EQ(g_released, (std::vector<Release>{{"vec", 0}}));
        EXPECT_EQ(k.wrap.max_rows, std::numeric_limits<std::size_t>::max());
        EXPECT_FALSE(k.wrap.overflow_character);
        EXPECT_EQ(k.wrap.max_width, gui::kInf);
        EXPECT_STREQ(text, "kept");
        (void)p;
    });
}

TEST_F(PainterRecords, NamedFamiliesAreLookedUpByTheirText) {
    test::LogCapture log;
    gui::FontDefinitions defs = gui::FontDefinitions::builtin();
    defs.insert_into_family(gui::FontFamily::named("Plug-in Mono"), gui::kFontNotoSansMonoJp, gui::FontInsert::Highest);
    // The fonts belong to the context, so a new one has to be in place before the pass in which
    // names are looked up.
    script.ctx = std::make_shared<gui::Context>(std::make_shared<gui::Fonts>(defs));
    script.ui_pass({}, [&](gui::Ui& root) {
        // The plug-in's own text, with a canary where a shared string would keep its count.
        struct {
            std::uint32_t canary[2] = {0x5A5A5A5A, 0xA5A5A5A5};
            char name[13] = "Plug-in Mono";
        } mem;
        // Twelve bytes, without the terminator that the array also holds.
        VelkoFontIdRecord f{VELKO_FONT_NAMED, reinterpret_cast<const std::uint8_t*>(mem.name), 12, 14.0f};
        EXPECT_EQ(font_from_record(root.ctx(), &f, "test").family, gui::FontFamily::named("Plug-in Mono"));
        // A host that took the pointer for one of its own shared strings would change a count just
        // in front of the text.
        EXPECT_EQ(mem.canary[0], 0x5A5A5A5Au);
        EXPECT_EQ(mem.canary[1], 0xA5A5A5A5u);
        // The bytes are the same and just the length is shorter, so a host that read up to the
        // terminator would still find the family. An unknown name falls back to the proportional
        // family and is logged.
        f.name_len = 7;  // "Plug-in": no such family
        EXPECT_EQ(font_from_record(root.ctx(), &f, "test").family, gui::FontFamily::proportional());
        EXPECT_EQ(log.count("no font family named \"Plug-in\""), 1u);
        // A family number outside the enumeration takes the same fallback, although the name
        // fields are still filled in.
        f.family = 3;
        EXPECT_EQ(font_from_record(root.ctx(), &f, "test").family, gui::FontFamily::proportional());
        f.family = VELKO_FONT_PROPORTIONAL;
        // A size that is not a number becomes 0; the check below shows that text of that size lays
        // out to no quads and does not fail.
        f.size = NAN;
        EXPECT_EQ(font_from_record(root.ctx(), &f, "test").size, 0.0f);
        EXPECT_TRUE(root.ctx()
                        .fonts()
                        .layout_no_wrap("x", gui::FontId::proportional(0.0f), gui::Color32::WHITE)
                        ->quads.empty());
    });
}
