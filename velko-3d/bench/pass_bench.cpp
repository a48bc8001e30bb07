// Cost of the scene pass per frame: 10,000 vertices in 100 textured
// triangle commands, on a HAL device under the test window. Prints the
// median and the 90th percentile over a few thousand frames.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "velko-3d/backend/mod.hpp"
#include "velko-3d/scene/draw_list.hpp"
#include "velko-3d/scene/results.hpp"
#include "device_fixture.hpp"

using namespace velko::v3d;

namespace {

constexpr int kCommands = 100, kVerticesPerCommand = 100, kFrames = 3000;

// The plug-in keeps its mesh and copies it in each frame, as a real one would.
VelkoDrawList g_mesh{};

// Builds the mesh once, before timing starts. Vertices and indices are written as raw bytes, the
// form the draw list stores.
void build_mesh() {
    VelkoDrawList& l = g_mesh;
    l.vertices = host_vec<std::uint8_t>();
    l.indices = host_vec<std::uint8_t>();
    l.commands = host_vec<VelkoDrawCommand>();
    std::vector<VelkoVertex3D> v(kVerticesPerCommand);
    std::vector<std::uint32_t> idx;
    // A fan around vertex 0: 0 1 2, then 0 2 3, and so on. 100 vertices give 98 triangles and 294
    // indices.
    for (std::uint32_t i = 0; i + 2 < kVerticesPerCommand; ++i) idx.insert(idx.end(), {0, i + 1, i + 2});
    for (int c = 0; c < kCommands; ++c) {
        for (int i = 0; i < kVerticesPerCommand; ++i)
            v[i] = VelkoVertex3D{float(i % 10) * 0.01f - 0.5f, float(i / 10) * 0.01f - 0.5f, 0.5f, 0xFFFFFFFF, 0, 0};
        const std::uint32_t bytes = std::uint32_t(v.size() * sizeof(VelkoVertex3D));
        while (l.vertices.len < l.used_vertex_bytes + bytes) vec_push(l.vertices, std::uint8_t(0));
        // The data pointer is fetched after the pushes, since growing the vector can move its
        // storage.
        std::memcpy(vec_data<std::uint8_t>(l.vertices) + l.used_vertex_bytes, v.data(), bytes);
        l.used_vertex_bytes += bytes;
        // Each index is split into four bytes, lowest first, so 0x0102 is stored as 02 01 00 00.
        for (std::uint32_t i : idx)
            for (int b = 0; b < 4; ++b) vec_push(l.indices, std::uint8_t(i >> (8 * b)));
        VelkoDrawCommand cmd{};
        // Ones on the diagonal make an identity matrix, so vertices stay where they are.
        cmd.world[0] = cmd.world[5] = cmd.world[10] = cmd.world[15] = 1;
        cmd.vertex_count = kVerticesPerCommand;
        cmd.index_count = std::uint32_t(idx.size());
        cmd.fill_mode = 3;
        cmd.texture = VelkoTextureKey{VELKO_TEXTURE_KIND_MANAGED, 0, 0};
        cmd.primitive = VELKO_PRIMITIVE_TRIANGLES;
        vec_push(l.commands, cmd);
    }
}

// T only supplies the element size. The target keeps its capacity, so equal-sized copies in later
// frames need no allocation.
template <class T>
void copy_into(VelkoVec& dst, const VelkoVec& src) {
    if (dst.cap < src.len) dst.vtable->grow_to(&dst, src.len);
    std::memcpy(dst.ptr, src.ptr, std::size_t(src.len) * sizeof(T));
    dst.len = src.len;
}

// Overwrites the scene list in full and leaves the overlay list alone.
void VELKO_CALL submit(void* record, const void*) {
    VelkoDrawList& l = static_cast<Velko3D*>(record)->scene_list;
    copy_into<std::uint8_t>(l.vertices, g_mesh.vertices);
    copy_into<std::uint8_t>(l.indices, g_mesh.indices);
    copy_into<VelkoDrawCommand>(l.commands, g_mesh.commands);
    l.used_vertex_bytes = g_mesh.used_vertex_bytes;
}

}  // namespace

int main() {
    velko::test::TestDevice dev{velko::test::kWidth, velko::test::kHeight};
    build_mesh();
    auto s = new_velko3d(dev.device());
    if (!s) return 2;
    std::vector<VelkoTextureKey> textures;
    const Plugin3dCall calls[1] = {{&submit, &textures, 1}};
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    std::vector<double> ms;
    // The first kSkipFrames frames run but are not recorded, which leaves exactly kFrames samples.
    for (int f = 0; f < kFrames + kSkipFrames; ++f) {
        dev.device()->BeginScene();
        // Only run_3d_pass is timed, so waiting in Present does not count. This is processor time,
        // as Direct3D queues work for the GPU.
        QueryPerformanceCounter(&t0);
        run_3d_pass(**s, dev.device(), calls, nullptr);
        QueryPerformanceCounter(&t1);
        dev.device()->EndScene();
        dev.device()->Present(nullptr, nullptr, nullptr, nullptr);
        // Ticks become milliseconds: 10,000 ticks at 10,000,000 per second are 1 ms.
        if (f >= kSkipFrames) ms.push_back(double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(freq.QuadPart));
    }
    std::sort(ms.begin(), ms.end());
    // With 3000 sorted samples the median is element 1500 and p90 is element 2700.
    std::printf("3D pass, %d commands, %d vertices, %d frames: median %.3f ms, p90 %.3f ms\n", kCommands,
                kCommands * kVerticesPerCommand, kFrames, ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    destroy_velko3d(*s);
    return 0;
}
