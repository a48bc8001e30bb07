/*
 * Checks the parts of the draw list code that need no device: key texts, planning, pixel copying
 * and resetting. plan_draw_list turns commands that hold only counts into draws with start
 * positions by adding up the counts before them, and marks what it cannot draw with a reason. The
 * tests pass plain arrays with sizes in bytes, at 24 per vertex and 4 per index.
 */
#include "velko-3d/scene/draw_list.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velko::v3d {
namespace {

VelkoDrawCommand cmd(std::uint32_t primitive, std::uint32_t vc, std::uint32_t ic, std::uint32_t fill = 3) {
    VelkoDrawCommand c{};
    c.primitive = primitive;
    c.vertex_count = vc;
    c.index_count = ic;
    c.fill_mode = fill;
    return c;
}

TEST(TextureKeyText, ManagedAndUser) {
    EXPECT_EQ(texture_key_text(VelkoTextureKey{0, 0, 3}), "Managed 3");
    EXPECT_EQ(texture_key_text(VelkoTextureKey{1, 0, 12}), "User 12");
    // The largest 64-bit id must print as unsigned; read as signed it would come out as -1.
    EXPECT_EQ(texture_key_text(VelkoTextureKey{0, 0, 18446744073709551615ull}), "Managed 18446744073709551615");
}

TEST(PlanDrawList, PointsTrianglesLinesAdvanceBaseAndFirst) {
    std::vector<VelkoDrawCommand> c = {cmd(0, 10, 0), cmd(2, 3, 3), cmd(1, 4, 4)};
    std::vector<std::uint32_t> idx = {0, 1, 2, 0, 1, 2, 3};
    // 10 + 3 + 4 vertices and 3 + 4 indices, so the three commands use up both buffers exactly.
    auto plan = plan_draw_list(c.data(), 3, 17 * 24, idx.data(), 7 * 4);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].kind, DrawKind::Points);
    EXPECT_EQ(plan[0].base_vertex, 0u);
    EXPECT_EQ(plan[0].primitive_count, 10u);
    EXPECT_EQ(plan[1].kind, DrawKind::Triangles);
    EXPECT_EQ(plan[1].base_vertex, 10u);
    EXPECT_EQ(plan[1].first_index, 0u);
    EXPECT_EQ(plan[1].primitive_count, 1u);
    EXPECT_EQ(plan[2].kind, DrawKind::Lines);
    // 10 points and 3 triangle vertices come before the lines, but only 3 indices, because points
    // use none.
    EXPECT_EQ(plan[2].base_vertex, 13u);
    EXPECT_EQ(plan[2].first_index, 3u);
    EXPECT_EQ(plan[2].primitive_count, 2u);
    for (const auto& d : plan) EXPECT_EQ(d.skip, SkipReason::None);
}

TEST(PlanDrawList, SevenIndicesDrawTwoTrianglesAndAdvanceBySeven) {
    std::vector<VelkoDrawCommand> c = {cmd(2, 3, 7), cmd(2, 3, 3)};
    std::vector<std::uint32_t> idx = {0, 1, 2, 2, 1, 0, 0, 0, 1, 2};
    auto plan = plan_draw_list(c.data(), 2, 6 * 24, idx.data(), 10 * 4);
    // Seven indices make two triangles with one left over. That one still belongs to the command,
    // so the next command starts at index 7, not 6.
    EXPECT_EQ(plan[0].primitive_count, 2u);
    EXPECT_EQ(plan[1].first_index, 7u);
    EXPECT_EQ(plan[1].base_vertex, 3u);
    EXPECT_EQ(plan[1].skip, SkipReason::None);
}

TEST(PlanDrawList, BadCommandsAreSkippedAndStillAdvance) {
    struct Case {
        const char* what;
        VelkoDrawCommand bad;
        std::uint32_t used_vertices;
        std::uint32_t index_count;
        std::vector<std::uint32_t> indices;
        SkipReason expected;
    };
    // Each bad command is followed by a good triangle. In the first case that triangle starts at
    // vertex 5 of only 4 and is skipped too; after the two-index command it starts at index 2,
    // ends at 5 and is drawn.
    const std::vector<Case> cases = {
        {"vertices past the used bytes", cmd(2, 5, 3), 4, 6, {0, 1, 2, 0, 1, 2}, SkipReason::VertexRange},
        {"indices past the index bytes", cmd(2, 3, 6), 6, 5, {0, 1, 2, 0, 1}, SkipReason::IndexRange},
        {"index value past the vertex count", cmd(2, 3, 3), 6, 6, {0, 1, 3, 0, 1, 2}, SkipReason::IndexValue},
        {"fill mode 0", cmd(2, 3, 3, 0), 6, 6, {0, 1, 2, 0, 1, 2}, SkipReason::FillMode},
        {"fill mode 4", cmd(2, 3, 3, 4), 6, 6, {0, 1, 2, 0, 1, 2}, SkipReason::FillMode},
        {"primitive 3", cmd(3, 3, 3), 6, 6, {0, 1, 2, 0, 1, 2}, SkipReason::Primitive},
        {"two indices of triangles", cmd(2, 3, 2), 6, 5, {0, 1, 0, 1, 2}, SkipReason::Empty},
        {"no vertices", cmd(0, 0, 0), 3, 3, {0, 1, 2}, SkipReason::Empty},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<VelkoDrawCommand> c = {k.bad, cmd(2, 3, 3)};
        auto plan = plan_draw_list(c.data(), 2, k.used_vertices * 24, k.indices.data(), k.index_count * 4);
        EXPECT_EQ(plan[0].skip, k.expected);
        const std::uint32_t next_base = k.bad.vertex_count;
        const std::uint32_t next_first = k.bad.primitive == 0 ? 0 : k.bad.index_count;
        EXPECT_EQ(plan[1].base_vertex, next_base);
        EXPECT_EQ(plan[1].first_index, next_first);
        // The following triangle may be drawn exactly when its 3 vertices and 3 indices still lie
        // inside the buffers.
        const bool fits = next_base + 3 <= k.used_vertices && next_first + 3 <= k.index_count;
        EXPECT_EQ(plan[1].skip == SkipReason::None, fits);
    }
}

TEST(PlanDrawList, HugeCountsDoNotWrap) {
    // The second command starts at vertex 0xFFFFFFFF. Adding its 3 vertices in 32 bits would wrap
    // to 2, which would seem to fit into the 3 available.
    std::vector<VelkoDrawCommand> c = {cmd(2, 0xFFFFFFFFu, 0xFFFFFFFFu), cmd(2, 3, 3)};
    std::vector<std::uint32_t> idx = {0, 1, 2};
    auto plan = plan_draw_list(c.data(), 2, 3 * 24, idx.data(), 12);
    EXPECT_EQ(plan[0].skip, SkipReason::VertexRange);
    EXPECT_EQ(plan[1].skip, SkipReason::VertexRange);
}

TEST(CopyPixelsToRect, PitchWiderThanRowKeepsTexelsInRow) {
    const std::uint32_t px[3] = {0x11111111, 0x22222222, 0x33333333};
    std::vector<std::uint32_t> dest(4 * 2, 0xDEADBEEF);  // pitch 16, two rows
    // The pitch of 16 bytes is four texels for a row of three. The fourth is padding and must keep
    // its filler, as must the second row.
    copy_pixels_to_rect(px, 3, 3, 1, dest.data(), 16);
    EXPECT_EQ(dest[0], px[0]);
    EXPECT_EQ(dest[1], px[1]);
    EXPECT_EQ(dest[2], px[2]);
    EXPECT_EQ(dest[3], 0xDEADBEEFu);
    EXPECT_EQ(dest[4], 0xDEADBEEFu);
}

TEST(CopyPixelsToRect, NeverReadsPastGivenCount) {
    // 2x2 image with only 3 pixels: the last row is cut short.
    const std::uint32_t px[3] = {1, 2, 3};
    std::vector<std::uint32_t> dest(2 * 2, 0);
    copy_pixels_to_rect(px, 3, 2, 2, dest.data(), 8);
    EXPECT_EQ(dest, (std::vector<std::uint32_t>{1, 2, 3, 0}));
}

TEST(ResetDrawList, KeepsVertexBytes) {
    VelkoDrawList l{};
    // Only lengths are set and no storage, so the reset must work on the counters alone. The
    // vertex length stays at 480, which lets the next frame write over those bytes.
    l.vertices.len = 480;
    l.indices.len = 12;
    l.commands.len = 2;
    l.used_vertex_bytes = 480;
    reset_draw_list(l);
    EXPECT_EQ(l.vertices.len, 480u);
    EXPECT_EQ(l.indices.len, 0u);
    EXPECT_EQ(l.commands.len, 0u);
    EXPECT_EQ(l.used_vertex_bytes, 0u);
}

}  // namespace
}  // namespace velko::v3d
