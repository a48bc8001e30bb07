/*
 * Loads textures and OBJ meshes from disk on worker threads and stores each outcome under its
 * request id. start_asset_loads empties the two request lists and turns every request into a
 * LoadJob that holds its own reference to the results map. LoadPool queues the jobs, and a worker
 * reads the file, decodes or parses it, stores the result and drops the reference. Read, decode
 * and parse errors become failed results with a message, so whoever polls the id sees them. The
 * pool's mutex covers the queue and its counters, not the file work.
 */
#include "velko-3d/scene/asset_loader.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "velko-3d/scene/draw_list.hpp"
#include "core/log.hpp"
#include "velko-3d/scene/results.hpp"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define TINYOBJLOADER_IMPLEMENTATION
#include "tiny_obj_loader.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <fstream>
#include <sys/stat.h>
#endif

namespace velko::v3d {

#ifdef _WIN32
// Returns the whole file as bytes. A NUL is refused because the system call would end the path
// there and open a different file.
Result<std::string> read_disk_file(std::string_view utf8_path) {
    if (utf8_path.empty() || utf8_path.find('\0') != std::string_view::npos)
        return Error("Invalid path: empty or holds a NUL character");
    // The first call only measures. The length is passed explicitly, so n counts no terminator,
    // and c_str supplies it later. An accented letter of two bytes followed by .obj is 6 bytes and
    // becomes 5 wide characters.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path.data(), int(utf8_path.size()), nullptr, 0);
    if (n <= 0) return Error("Invalid path: not UTF-8");
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path.data(), int(utf8_path.size()), wide.data(), n);
    std::string shown(utf8_path);
    // Write sharing lets the open succeed while another program has the file open for writing, so
    // the size may change during the read.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Error("Unable to open file " + shown, Error::last_os());
    // Declared only after the handle is known to be valid, so every later return closes it exactly
    // once.
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    // Pipes and consoles can be opened by name too, but they have no fixed size and a read could
    // block the worker.
    if (GetFileType(h) != FILE_TYPE_DISK) return Error("Not a regular file: " + shown);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return Error("Unable to read file " + shown, Error::last_os());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Error("Not a regular file: " + shown);
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Checked before the allocation, so an oversized file costs no memory.
    if (size > kMaxLoadFileBytes) return Error("File too large: " + shown);
    std::string data(std::size_t(size), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        // Reads at most 16 MiB at a time, which fits ReadFile's 32-bit count: a 40 MiB file takes
        // pieces of 16, 16 and 8.
        const DWORD want = DWORD(std::min<std::size_t>(data.size() - done, 1u << 24));
        if (!ReadFile(h, data.data() + done, want, &got, nullptr))
            return Error("Unable to read file " + shown, Error::last_os());
        // Zero bytes means the end came early, for instance because the file shrank. The resize
        // below drops the part that was never filled.
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    return data;
}
#else
Result<std::string> read_disk_file(std::string_view utf8_path) {
    if (utf8_path.empty() || utf8_path.find('\0') != std::string_view::npos)
        return Error("Invalid path: empty or holds a NUL character");
    std::string path(utf8_path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Error("Unable to open file " + path, Error::last_os());
    // stat follows symbolic links, so a link to a regular file is accepted while a directory or
    // pipe is not.
    if (!S_ISREG(st.st_mode)) return Error("Not a regular file: " + path);
    if (std::uint64_t(st.st_size) > kMaxLoadFileBytes) return Error("File too large: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error("Unable to open file " + path);
    std::string data(std::size_t(st.st_size), '\0');
    in.read(data.data(), std::streamsize(data.size()));
    // gcount is what was really read, so a file that shrank since stat gives a shorter string and
    // no zero padding.
    data.resize(std::size_t(in.gcount()));
    return data;
}
#endif

Result<DecodedImage> decode_image(std::string_view bytes, const gui::ImageLimits& limits) {
    auto rgba =
        gui::decode_raster_rgba(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits);
    if (!rgba) return Error(rgba.error());
    DecodedImage out;
    out.width = std::uint32_t(rgba->size[0]);
    out.height = std::uint32_t(rgba->size[1]);
    out.bgra.resize(std::size_t(out.width) * std::size_t(out.height));
    const std::uint8_t* px = rgba->rgba.get();
    // The decoder delivers R, G, B, A. Bytes 11 22 33 44 in hex become the value 0x44112233.
    for (std::size_t i = 0; i < out.bgra.size(); ++i) {
        const std::uint8_t* p = px + i * 4;
        // Little-endian: the value 0xAARRGGBB has memory bytes B, G, R, A.
        out.bgra[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    return out;
}

// Maps 0 to 1 onto 0 to 255 and clamps the rest: 0.5 gives 127.5, which rounds to 128, -1 gives 0
// and 2 gives 255.
std::uint8_t color_channel(float value) {
    const float scaled = std::round(value * 255.0f);
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here. Converting NaN to an integer would be undefined.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return std::uint8_t(scaled);
}

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Two corners share an output vertex only if both position and texture coordinate match. Normals
// play no part, and t is -1 when there is no texture coordinate.
struct CornerKey {
    int v, t;
    bool operator==(const CornerKey& o) const { return v == o.v && t == o.t; }
};
struct CornerHash {
    std::size_t operator()(const CornerKey& k) const noexcept {
        // Going through 32 bits first keeps a t of -1 from spreading ones over the half that holds
        // v. v 1 and t 2 give 0x0000000100000002.
        return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(k.v)) << 32) | std::uint32_t(k.t));
    }
};

// Skin weights (`vw`, an extension no mesh here uses) are read by
// tinyobjloader with an unchecked float-to-int conversion: those lines
// become comments before it sees them (line numbers stay).
std::string without_skin_weights(std::string_view text) {
    std::string out(text);
    bool line_start = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\n' || c == '\r') {
            line_start = true;
            continue;
        }
        // Leading blanks do not end the line start, so an indented line is recognised too.
        if (!line_start || c == ' ' || c == '\t') continue;
        line_start = false;
        // Only the first letter is replaced, so the text keeps its length: "vw 1 0 0.5" becomes
        // "#w 1 0 0.5". The blank after the name is required, which leaves longer words alone.
        if (c == 'v' && i + 2 < out.size() && out[i + 1] == 'w' && (out[i + 2] == ' ' || out[i + 2] == '\t'))
            out[i] = '#';
    }
    return out;
}

}  // namespace

// Gives one mesh per shape that has at least one triangle, with position and texture indices
// merged into a single index list. One bad index fails the whole file.
Result<std::vector<ObjMesh>> parse_obj(std::string_view text, bool flip_v) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream in{without_skin_weights(text)};
    // No material reader: a `mtllib` line never opens a file.
    const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, nullptr, true, false);
    if (!ok) return Error(trimmed(err.empty() ? std::string("Failed to parse OBJ") : err));

    const std::size_t nv = attrib.vertices.size() / 3;
    const std::size_t nt = attrib.texcoords.size() / 2;
    // LoadObj's last argument turns off its white default, so colours are present only if the file
    // supplies them.
    const bool has_colors = !attrib.colors.empty() && attrib.colors.size() == attrib.vertices.size();
    std::vector<ObjMesh> out;
    for (const auto& shape : shapes) {
        const auto& idx = shape.mesh.indices;
        if (idx.size() < 3) continue;  // only points or lines
        bool any_tex = false;
        // The first pass checks every index before any array is read through it. It also settles
        // any_tex, which has to be known before the first vertex is written.
        for (const auto& c : idx) {
            // tinyobjloader counts from 0 and the file from 1, so index 4 among 4 vertices is
            // reported as "5 of 4".
            if (c.vertex_index < 0 || std::size_t(c.vertex_index) >= nv)
                return Error("Vertex index out of range in shape '" + shape.name +
                             "': " + std::to_string(c.vertex_index + 1) + " of " + std::to_string(nv));
            if (c.texcoord_index >= 0) {
                if (std::size_t(c.texcoord_index) >= nt)
                    return Error("Texture coordinate index out of range in shape '" + shape.name +
                                 "': " + std::to_string(c.texcoord_index + 1) + " of " + std::to_string(nt));
                any_tex = true;
            } else if (c.texcoord_index < -1) {
                return Error("Texture coordinate index out of range in shape '" + shape.name + "'");
            }
        }
        ObjMesh m;
        std::unordered_map<CornerKey, std::uint32_t, CornerHash> seen;
        m.indices.reserve(idx.size());
        for (const auto& c : idx) {
            const CornerKey key{c.vertex_index, any_tex ? c.texcoord_index : -1};
            // A new corner receives the current size of the map, which is the next vertex number,
            // and a repeated one gets its earlier number back. Corners a b c a c d give indices 0
            // 1 2 0 2 3 with 4 vertices.
            auto [it, fresh] = seen.try_emplace(key, std::uint32_t(seen.size()));
            if (fresh) {
                const std::size_t v = std::size_t(c.vertex_index);
                m.positions.insert(m.positions.end(),
                                   {attrib.vertices[3 * v], attrib.vertices[3 * v + 1], attrib.vertices[3 * v + 2]});
                if (any_tex) {
                    float u = 0, t = 0;
                    // A corner without a texture coordinate in a textured shape still gets a pair,
                    // so texcoords stays in step with positions.
                    if (c.texcoord_index >= 0) {
                        u = attrib.texcoords[2 * std::size_t(c.texcoord_index)];
                        t = attrib.texcoords[2 * std::size_t(c.texcoord_index) + 1];
                    }
                    m.texcoords.push_back(u);
                    // Turns the vertical axis over: 0.25 becomes 0.75.
                    m.texcoords.push_back(flip_v ? 1.0f - t : t);
                }
                if (has_colors) {
                    // Alpha is always full. A colour of 1, 0.5, 0 becomes 0xFFFF8000.
                    m.colors.push_back(0xFF000000u | (std::uint32_t(color_channel(attrib.colors[3 * v])) << 16) |
                                       (std::uint32_t(color_channel(attrib.colors[3 * v + 1])) << 8) |
                                       color_channel(attrib.colors[3 * v + 2]));
                }
            }
            m.indices.push_back(it->second);
        }
        out.push_back(std::move(m));
    }
    return out;
}

namespace {

// Copies the vector into malloc memory. Lengths are in groups of per_element: 12 floats with 3 per
// element give a length of 4.
template <class T>
VelkoHostArray host_array(const std::vector<T>& v, std::size_t per_element = 1) {
    VelkoHostArray a{};
    if (v.empty()) {
        // An empty array gets an aligned non-null address with zero length and capacity. It points
        // at no memory and must be neither read nor freed.
        a.ptr = reinterpret_cast<void*>(alignof(T));
        return a;
    }
    a.ptr = std::malloc(v.size() * sizeof(T));
    if (!a.ptr) throw std::bad_alloc();
    std::memcpy(a.ptr, v.data(), v.size() * sizeof(T));
    a.cap = a.len = std::uint32_t(v.size() / per_element);
    return a;
}

// The outcome tells a reader which payload member is filled; here it is the message.
VelkoTexturePollInner failed_texture(const std::string& message) {
    VelkoTexturePollInner r{};
    r.state = VELKO_POLL_FINISHED;
    r.outcome = VELKO_POLL_FAILED;
    r.payload.message = host_string(message);
    return r;
}

VelkoMeshPollInner failed_mesh(const std::string& message) {
    VelkoMeshPollInner r{};
    r.state = VELKO_POLL_FINISHED;
    r.outcome = VELKO_POLL_FAILED;
    r.payload.message = host_string(message);
    return r;
}

}  // namespace

VelkoMeshData mesh_data_from(const ObjMesh& mesh) {
    VelkoMeshData d{};
    d.primitive = VELKO_PRIMITIVE_TRIANGLES;
    // Lengths count elements: triples, pairs, colours, indices.
    d.positions = host_array(mesh.positions, 3);
    d.texcoords = host_array(mesh.texcoords, 2);
    d.colors = host_array(mesh.colors);
    d.indices = host_array(mesh.indices);
    return d;
}

// Never reports failure by a standard exception: those are caught and turned into a failed result,
// as are read and decode errors.
VelkoTexturePollInner load_texture_result(std::string_view path, const gui::ImageLimits& limits) {
    try {
        auto file = read_disk_file(path);
        if (!file) return failed_texture(file.error().full_text());
        auto image = decode_image(*file, limits);
        if (!image) return failed_texture(image.error().full_text());
        VelkoTexturePollInner r{};
        r.state = VELKO_POLL_FINISHED;
        r.outcome = VELKO_POLL_LOADED;
        r.payload.pixels = host_vec<std::uint32_t>();
        if (!image->bgra.empty()) {
            // Growth reports failure by its return value. Throwing here sends it down the same
            // path as any other allocation failure.
            if (!r.payload.pixels.vtable->grow_to(&r.payload.pixels, std::uint32_t(image->bgra.size())))
                throw std::bad_alloc();
            std::memcpy(r.payload.pixels.ptr, image->bgra.data(), image->bgra.size() * 4);
            r.payload.pixels.len = std::uint32_t(image->bgra.size());
        }
        r.width = image->width;
        r.height = image->height;
        return r;
    } catch (const std::exception& e) {
        return failed_texture(std::string("Texture load failed: ") + e.what());
    }
}

VelkoMeshPollInner load_mesh_result(std::string_view path, bool flip_v) {
    // Declared outside the try block so that the handler can free meshes already pushed when a
    // later one fails. The early returns come before the first push, when there is nothing to
    // free.
    VelkoVec meshes = host_vec<VelkoMeshData>();
    try {
        auto file = read_disk_file(path);
        if (!file) return failed_mesh(file.error().full_text());
        auto parsed = parse_obj(*file, flip_v);
        if (!parsed) return failed_mesh(parsed.error().full_text());
        for (const auto& m : *parsed) vec_push(meshes, mesh_data_from(m));
        VelkoMeshPollInner r{};
        r.state = VELKO_POLL_FINISHED;
        r.outcome = VELKO_POLL_LOADED;
        r.payload.meshes = new_mesh_vec_shared(meshes);
        return r;
    } catch (const std::exception& e) {
        // The arrays inside each mesh are separate allocations, so they are freed before the
        // vector that lists them.
        for (std::uint32_t i = 0; i < meshes.len; ++i) free_mesh_data(vec_data<VelkoMeshData>(meshes)[i]);
        release_vec(meshes);
        return failed_mesh(std::string("Mesh load failed: ") + e.what());
    }
}

namespace {

// A job carries everything a worker needs and refers to nothing in Velko3D. `results` is a
// reference of its own, given back by finish.
struct LoadJob {
    bool mesh = false;
    bool flip_v = false;
    std::uint64_t id = 0;
    std::string path;
    gui::ImageLimits limits;
    VelkoSharedPtr results{};
};

// With no failure text the load itself runs here, on the calling thread. Otherwise only the
// message is stored, so the request still ends with a result. The reference is released last
// because the store needs the map.
void finish(LoadJob& job, const std::string* failure) {
    if (job.mesh)
        store_mesh_result(job.results, job.id,
                          failure ? failed_mesh(*failure) : load_mesh_result(job.path, job.flip_v));
    else
        store_texture_result(job.results, job.id,
                             failure ? failed_texture(*failure) : load_texture_result(job.path, job.limits));
    release_shared(job.results);
}

// A few workers serve the loads in order, so a burst of requests neither
// exhausts the address space with thread stacks nor ends the process.
class LoadPool {
public:
    // Queues the job and starts a worker only if the queue is longer than the number of idle ones.
    // With one idle worker and two queued jobs a second is started, up to kMaxLoadWorkers.
    void submit(LoadJob job) {
        std::unique_lock lock(mutex_);
        queue_.push_back(std::move(job));
        if (idle_ < queue_.size() && workers_ < kMaxLoadWorkers) {
            try {
                std::thread([this] { run(); }).detach();
                ++workers_;
            } catch (...) {
                // If a worker already exists it will reach the job in time, so it stays queued.
                // With none it would wait forever, so it is taken back and failed. The lock has
                // been held since the push, so the last element is still this job.
                if (workers_ == 0) {
                    LoadJob failed = std::move(queue_.back());
                    queue_.pop_back();
                    lock.unlock();
                    const std::string message = "failed to spawn thread";
                    log::error(kLog3dBackend, "Asset load " + failed.path + ": " + message);
                    finish(failed, &message);
                    return;
                }
            }
        }
        // A new worker needs no signal, as it checks the queue before it sleeps. The call is there
        // for idle ones.
        cv_.notify_one();
    }

private:
    // Runs for the life of the process. The lock is held except while a job is worked on, so loads
    // run side by side.
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            cv_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            LoadJob job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            // An exception that left the thread function would end the process, so all of them
            // stop here.
            try {
                finish(job, nullptr);
            } catch (...) {
                // The result could not even be stored; drop our hold on the map.
                if (job.results.table) release_shared(job.results);
            }
            lock.lock();
        }
    }

    // Guards the queue and both counters, including the decision to start a thread.
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<LoadJob> queue_;
    unsigned workers_ = 0;
    std::size_t idle_ = 0;
};

LoadPool& pool() {
    static LoadPool* p = new LoadPool();  // never destroyed: workers outlive static destruction
    return *p;
}

// Makes the vector and every path in it belong to the host's allocator, so both can be grown and
// freed here. Elements are moved as raw bytes.
template <class Req>
void adopt_vector(VelkoVec& v) {
    if (!is_host_vec<Req>(v)) {
        VelkoVec copy = host_vec<Req>();
        if (v.len) {
            // Growth comes before the original is touched, so a failure leaves the request list as
            // it was.
            if (!copy.vtable->grow_to(&copy, v.len)) throw std::bad_alloc();
            std::memcpy(copy.ptr, v.ptr, std::size_t(v.len) * sizeof(Req));
            copy.len = v.len;
        }
        v.len = 0;  // elements now belong to the copy
        release_vec(v);
        v = copy;
    }
    // Runs for host vectors too, since a path may come from another allocator even when the vector
    // does not.
    for (std::uint32_t i = 0; i < v.len; ++i) {
        VelkoString& path = vec_data<Req>(v)[i].path;
        if (!stable::is_host(path)) {
            std::string text = take_string(path);
            path = host_string(text);
        }
    }
}

}  // namespace

// Lists that already belong to the host pass through unchanged, so calling this more than once is
// fine.
void adopt_load_requests(Velko3D& state) {
    adopt_vector<VelkoTextureLoadRequest>(state.texture_load_requests);
    adopt_vector<VelkoMeshLoadRequest>(state.mesh_load_requests);
}

// Returns once the jobs are handed over, normally without waiting for a file. Results are stored
// under each request's id.
void start_asset_loads(Velko3D& state, const gui::ImageLimits& limits) {
    adopt_load_requests(state);
    const std::uint32_t nt = state.texture_load_requests.len;
    // The length is cleared first so that an exception part way cannot leave a request whose path
    // was already taken. The storage stays in place, and the loop reads the old elements through
    // nt.
    state.texture_load_requests.len = 0;
    for (std::uint32_t i = 0; i < nt; ++i) {
        VelkoTextureLoadRequest& r = vec_data<VelkoTextureLoadRequest>(state.texture_load_requests)[i];
        LoadJob job;
        job.id = r.id;
        job.path = take_string(r.path);
        job.limits = limits;
        // Each job has its own reference, so the map outlives the state if a load is still
        // running.
        job.results = clone_shared(state.texture_results);
        pool().submit(std::move(job));
    }
    const std::uint32_t nm = state.mesh_load_requests.len;
    state.mesh_load_requests.len = 0;
    for (std::uint32_t i = 0; i < nm; ++i) {
        VelkoMeshLoadRequest& r = vec_data<VelkoMeshLoadRequest>(state.mesh_load_requests)[i];
        LoadJob job;
        job.mesh = true;
        job.flip_v = r.flip_v != 0;
        job.id = r.id;
        job.path = take_string(r.path);
        job.results = clone_shared(state.mesh_results);
        pool().submit(std::move(job));
    }
}

// Drops the first pending load with this key and any result stored for it. An unknown key changes
// nothing.
void remove_pending_request(Velko3D& state, const VelkoTextureKey& key) {
    auto* loads = vec_data<VelkoPendingTextureLoad>(state.pending_texture_loads);
    const std::uint32_t n = state.pending_texture_loads.len;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!(loads[i].key == key)) continue;
        // Read before the move, which overwrites this slot. With 5 entries and a match at 1, the 3
        // after it shift down and keep their order.
        const std::uint64_t id = loads[i].id;
        std::memmove(loads + i, loads + i + 1, std::size_t(n - i - 1) * sizeof(VelkoPendingTextureLoad));
        state.pending_texture_loads.len = n - 1;
        // Workers store into the same map, so it is reached through the guard.
        MapGuard guard(state.texture_results);
        guard.remove(id);
        return;
    }
}

}  // namespace velko::v3d
