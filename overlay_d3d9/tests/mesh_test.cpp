#include <gtest/gtest.h>

#include <vector>

#include "overlay_d3d9/mesh.hpp"
#include "tests/support/test_device.hpp"

namespace velko::overlay {
namespace {

TEST(GrownCapacity, Table) {
    struct Case {
        std::uint32_t capacity;
        std::size_t n;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {16384, 0, std::nullopt},
        {16384, 100, std::nullopt},
        {16384, 16384, std::nullopt},
        {16384, 16385, 17409u},
        {17409, 17409, std::nullopt},
        {17409, 20000, 21024u},
        {0, 1, 1025u},
    };
    for (const auto& c : cases) EXPECT_EQ(grown_capacity(c.capacity, c.n), c.expected) << c.capacity << " " << c.n;
}

class MeshBuffersOnDevice : public ::testing::Test {
protected:
    test::TestDevice dev;
    IDirect3DDevice9* d = dev.device();
};

TEST_F(MeshBuffersOnDevice, StartBuffersHaveTheRequestedSizeAndFormat) {
    auto b = create_mesh_buffers(d, kStartCapacity, kStartCapacity);
    D3DVERTEXBUFFER_DESC vd;
    D3DINDEXBUFFER_DESC id;
    b.vertex_buffer->GetDesc(&vd);
    b.index_buffer->GetDesc(&id);
    EXPECT_EQ(vd.Size, 16384u * 24);
    EXPECT_EQ(vd.FVF, 0x142u);
    EXPECT_EQ(vd.Usage, DWORD(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC));
    EXPECT_EQ(vd.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(id.Size, 16384u * 4);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);
}

TEST_F(MeshBuffersOnDevice, GrowsToNPlus1024AndReusesForSmallerFrames) {
    auto b = create_mesh_buffers(d, kStartCapacity, kStartCapacity);
    IDirect3DVertexBuffer9* first_vb = b.vertex_buffer.get();
    std::vector<GpuVertex> big(16385, GpuVertex{1, 2, 0, 0xFF00FF00, 0, 0});
    upload_vertices(b, d, big);
    EXPECT_EQ(b.vertex_capacity, 17409u);
    EXPECT_NE(b.vertex_buffer.get(), first_vb);
    D3DVERTEXBUFFER_DESC vd;
    b.vertex_buffer->GetDesc(&vd);
    EXPECT_EQ(vd.Size, 17409u * 24);

    IDirect3DVertexBuffer9* grown = b.vertex_buffer.get();
    std::vector<GpuVertex> small(100);
    upload_vertices(b, d, small);
    upload_vertices(b, d, {});  // an empty upload still locks and unlocks
    EXPECT_EQ(b.vertex_buffer.get(), grown);
    EXPECT_EQ(b.vertex_capacity, 17409u);

    std::vector<std::uint32_t> idx(20000, 0);
    IDirect3DIndexBuffer9* first_ib = b.index_buffer.get();
    upload_indices(b, d, std::vector<std::uint32_t>(16384, 0));
    EXPECT_EQ(b.index_buffer.get(), first_ib);
    upload_indices(b, d, idx);
    EXPECT_EQ(b.index_capacity, 21024u);
    EXPECT_NE(b.index_buffer.get(), first_ib);
}

TEST_F(MeshBuffersOnDevice, ReleaseLeavesNoDefaultPoolBufferSoResetSucceeds) {
    auto b = create_mesh_buffers(d, kStartCapacity, kStartCapacity);
    upload_vertices(b, d, std::vector<GpuVertex>(16385));
    release_mesh_buffers(b);
    EXPECT_FALSE(b.vertex_buffer);
    EXPECT_FALSE(b.index_buffer);
    EXPECT_EQ(b.vertex_capacity, 17409u);
    EXPECT_EQ(b.index_capacity, 16384u);
    EXPECT_EQ(dev.reset(), D3D_OK);
}

}  // namespace
}  // namespace velko::overlay
