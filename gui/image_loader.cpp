/*
 * Turns an image address into a cached texture across threads. The first poll for a key queues a
 * job, which one of up to two detached workers, or the caller in synchronous mode, fetches and
 * decodes outside the lock. The pixels then wait in the entry until a poll allocates the texture.
 * Entries, queue and counters live in one block under a single mutex, shared by the loader's
 * copies and the running workers. Failures are cached too, so a bad address is not tried again
 * until forget_all.
 */
#include "gui/image_loader.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "gui/image.hpp"
#include "gui/svg.hpp"

namespace velko::gui {

namespace {

constexpr std::size_t kMaxWorkers = 2;

// The NUL keeps the address apart from the settings. A default hint with no mipmap mode gives
// 0/1/0/0/1 before the bar and -1 as the last number.
std::string cache_key(std::string_view uri, const TextureOptions& o, const SizeHint& h) {
    std::string k(uri);
    k += '\0';
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%g/%u/%u/%d|%d/%d/%d/%d", int(h.kind), double(h.scale), h.width, h.height,
                  int(h.keep_aspect), int(o.magnification), int(o.minification), int(o.wrap_mode),
                  o.mipmap_mode ? int(*o.mipmap_mode) : -1);
    return k + buf;
}

FetchResult read_file(const std::string& path) {
    FetchResult r;
    std::error_code ec;
    // UTF-8 text to a native path (wide on Windows).
    const std::filesystem::path p(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    if (!std::filesystem::is_regular_file(p, ec)) {
        r.error = ec ? "cannot open " + path + ": " + ec.message() : "no such file: " + path;
        return r;
    }
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > ImageLimits::kMaxFileBytes) {
        r.error = ec ? "cannot read " + path + ": " + ec.message() : "file too large: " + path;
        return r;
    }
    std::ifstream f(p, std::ios::binary);
    if (!f) {
        r.error = "cannot open " + path;
        return r;
    }
    r.bytes.resize(std::size_t(size));
    // An empty file skips the read and counts as loaded; decoding then fails it with its own
    // message. A file that shrank since its size was taken gives a short read and fails here.
    if (size && !f.read(reinterpret_cast<char*>(r.bytes.data()), std::streamsize(size))) {
        r.error = "cannot read " + path;
        r.bytes.clear();
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace

// A mode changes the natural size only when its numbers are usable, so a zero width or a
// non-finite scale leaves the image as it is. For a 200x100 image, a width of 50 gives 50x25.
std::array<std::size_t, 2> SizeHint::apply(Vec2 natural) const {
    const float nw = std::max(natural.x, 1.0f), nh = std::max(natural.y, 1.0f);
    float w = nw, h = nh;
    switch (kind) {
        case Kind::Scale:
            if (std::isfinite(scale) && scale > 0.0f) {
                w = nw * scale;
                h = nh * scale;
            }
            break;
        case Kind::Width:
            if (width) {
                w = float(width);
                h = nh * w / nw;
            }
            break;
        case Kind::Height:
            if (height) {
                h = float(height);
                w = nw * h / nh;
            }
            break;
        case Kind::Size:
            if (width && height) {
                if (keep_aspect) {
                    // The smaller ratio makes the image fit inside the box: 200x100 into 100x100
                    // takes min(0.5, 1) and gives 100x50.
                    const float s = std::min(float(width) / nw, float(height) / nh);
                    w = nw * s;
                    h = nh * s;
                } else {
                    w = float(width);
                    h = float(height);
                }
            }
            break;
    }
    // Rounding can reach 0 for a tiny scale, so each side is kept between 1 and 16384, the value
    // of ImageLimits::kMaxSide.
    auto px = [](float v) { return std::size_t(std::clamp(std::round(v), 1.0f, 16384.0f)); };
    return {px(w), px(h)};
}

// Workers hold this block through shared_from_this, so it outlives the ImageLoaders that started
// them. The mutex guards the maps, the queue, the counters and the settings.
struct ImageLoaders::Shared : std::enable_shared_from_this<ImageLoaders::Shared> {
    // Loading becomes Decoded or Failed on the thread that runs the job; Decoded becomes Ready in
    // try_load_texture, because a worker has no TextureManager.
    enum class State { Loading, Decoded, Ready, Failed };
    struct Entry {
        State state = State::Loading;
        std::optional<Vec2> size;
        std::shared_ptr<const ColorImage> image;
        TextureId id;
        std::string error;
    };
    // Holds copies, so it is read without the lock. The limits are those in force at the request;
    // a later set_limits does not change them.
    struct Job {
        std::string key, uri;
        SizeHint hint;
        ImageLimits limits;
    };

    mutable std::mutex m;
    mutable std::condition_variable idle;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>, std::less<>> bytes;
    WebFetcher fetcher;
    ImageLimits limits;
    bool synchronous = false;
    std::map<std::string, Entry, std::less<>> entries;
    std::deque<Job> queue;
    std::size_t workers = 0;
    std::size_t in_flight = 0;

    // Outside the lock: fetch and decode one image.
    void run(const Job& job) {
        Entry result;
        FetchResult data;
        const std::string& uri = job.uri;
        if (uri.rfind("file://", 0) == 0) {
            data = read_file(uri.substr(7));
        } else if (uri.rfind("bytes://", 0) == 0) {
            std::shared_ptr<const std::vector<std::uint8_t>> b;
            {
                std::lock_guard lock(m);
                if (auto it = bytes.find(uri); it != bytes.end()) b = it->second;
            }
            if (b) {
                data.ok = true;
                data.bytes = *b;
            } else {
                data.error = "no bytes registered for " + uri;
            }
        } else if (uri.rfind("http://", 0) == 0 || uri.rfind("https://", 0) == 0) {
            // Copied under the lock and called outside it, so a slow fetch holds up neither polls
            // nor the other worker.
            WebFetcher f;
            {
                std::lock_guard lock(m);
                f = fetcher;
            }
            if (f) {
                try {
                    data = f(uri);
                } catch (const std::exception& e) {
                    data.ok = false;
                    data.error = e.what();
                }
            } else {
                data.error = "no loader for " + uri;
            }
        } else {
            data.error = "no loader for " + uri;
        }
        if (!data.ok) {
            result.state = State::Failed;
            result.error = data.error.empty() ? "failed to load " + uri : data.error;
        } else {
            try {
                // Only an SVG takes the hint; a raster image is decoded at its own size. Without
                // an intrinsic size this stays empty and decode_image settles the outcome.
                std::optional<std::array<std::size_t, 2>> svg_size;
                if (looks_like_svg(data.bytes)) {
                    const std::string_view text(reinterpret_cast<const char*>(data.bytes.data()), data.bytes.size());
                    auto natural = svg_intrinsic_size(text);
                    if (natural) svg_size = job.hint.apply({natural.value()[0], natural.value()[1]});
                }
                auto decoded = decode_image(data.bytes, svg_size, job.limits);
                if (decoded) {
                    auto img = std::make_shared<ColorImage>(std::move(decoded.value()));
                    result.state = State::Decoded;
                    result.size = Vec2(float(img->width()), float(img->height()));
                    result.image = std::move(img);
                } else {
                    result.state = State::Failed;
                    result.error = decoded.error();
                }
            } catch (const std::exception& e) {
                result.state = State::Failed;
                result.error = e.what();
            }
        }
        std::lock_guard lock(m);
        // Looked up again because the lock was let go during the load; a result whose entry is
        // gone or already settled is dropped.
        if (auto it = entries.find(job.key); it != entries.end() && it->second.state == State::Loading)
            it->second = std::move(result);
    }

    void worker() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(m);
                // This check and the decrement share one lock, and try_load_texture pushes under
                // the same mutex. A new job is therefore either seen here or finds the lower count
                // and starts a thread.
                if (queue.empty()) {
                    --workers;
                    idle.notify_all();
                    return;
                }
                job = std::move(queue.front());
                queue.pop_front();
            }
            run(job);
            {
                std::lock_guard lock(m);
                // Comes after run has stored the result, so wait_idle cannot return before it is
                // visible.
                --in_flight;
            }
            idle.notify_all();
        }
    }

    // Under the lock. A thread that cannot start fails its loads instead of the process.
    void spawn_locked() {
        if (workers >= kMaxWorkers) return;
        try {
            std::thread([self = shared_from_this()] { self->worker(); }).detach();
            // The new thread blocks on the mutex until the caller releases it, so this increment
            // comes before its own decrement.
            ++workers;
        } catch (const std::system_error& e) {
            if (workers > 0) return;  // the running worker will take the queue
            while (!queue.empty()) {
                auto& job = queue.front();
                if (auto it = entries.find(job.key); it != entries.end()) {
                    it->second.state = State::Failed;
                    it->second.error = std::string("failed to start a loader thread: ") + e.what();
                }
                --in_flight;
                queue.pop_front();
            }
        }
    }
};

ImageLoaders::ImageLoaders() : shared_(std::make_shared<Shared>()) {}
// Does not wait: running workers finish the queue on their own reference. Call wait_idle first
// where they must be done.
ImageLoaders::~ImageLoaders() = default;

void ImageLoaders::include_bytes(std::string uri, std::span<const std::uint8_t> b) {
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(b.begin(), b.end());
    std::lock_guard lock(shared_->m);
    shared_->bytes[std::move(uri)] = std::move(copy);
}

bool ImageLoaders::has_bytes(std::string_view uri) const {
    std::lock_guard lock(shared_->m);
    return shared_->bytes.find(uri) != shared_->bytes.end();
}

// Read when a job runs, so web loads still in the queue use the new fetcher.
void ImageLoaders::set_web_fetcher(WebFetcher f) {
    std::lock_guard lock(shared_->m);
    shared_->fetcher = std::move(f);
}

void ImageLoaders::set_limits(const ImageLimits& limits) {
    std::lock_guard lock(shared_->m);
    shared_->limits = limits;
}

void ImageLoaders::set_synchronous(bool s) {
    std::lock_guard lock(shared_->m);
    shared_->synchronous = s;
}

TexturePoll ImageLoaders::try_load_texture(std::string_view uri, const TextureOptions& options, const SizeHint& hint,
                                           TextureManager& textures) {
    const std::string key = cache_key(uri, options, hint);
    bool run_now = false;
    {
        std::lock_guard lock(shared_->m);
        auto it = shared_->entries.find(key);
        if (it == shared_->entries.end()) {
            shared_->entries.emplace(key, Shared::Entry{});
            ++shared_->in_flight;
            shared_->queue.push_back({key, std::string(uri), hint, shared_->limits});
            if (!shared_->synchronous) {
                shared_->spawn_locked();
                // Always pending on the first request, however fast the worker is.
                TexturePoll pending;
                if (auto e = shared_->entries.find(key);
                    e != shared_->entries.end() && e->second.state == Shared::State::Failed) {
                    pending.state = TexturePoll::State::Failed;  // no thread could start
                    pending.error = e->second.error;
                }
                return pending;
            }
            // The load runs after this block because run locks the mutex itself, and std::mutex is
            // not recursive.
            run_now = true;
        }
    }
    if (run_now) {
        Shared::Job job;
        {
            std::lock_guard lock(shared_->m);
            job = std::move(shared_->queue.back());
            shared_->queue.pop_back();
        }
        shared_->run(job);
        std::lock_guard lock(shared_->m);
        --shared_->in_flight;
    }
    std::lock_guard lock(shared_->m);
    auto it = shared_->entries.find(key);
    TexturePoll poll;
    // forget_all may have dropped the entry between the two locks; the default poll is pending,
    // and the next request loads again.
    if (it == shared_->entries.end()) return poll;
    Shared::Entry& e = it->second;
    if (e.state == Shared::State::Decoded) {
        // Textures are made on the polling (render) thread, in the context's manager.
        e.id = textures.alloc(std::string(uri), *e.image, options);
        // Set under the same lock as the alloc, so concurrent polls make just one texture per
        // entry.
        e.state = Shared::State::Ready;
    }
    switch (e.state) {
        case Shared::State::Loading:
            poll.state = TexturePoll::State::Pending;
            poll.size = e.size;
            break;
        case Shared::State::Ready:
            poll.state = TexturePoll::State::Ready;
            poll.size = e.size;
            poll.handle = {e.id, e.size.value_or(Vec2::zero()), e.image};
            break;
        case Shared::State::Failed:
            poll.state = TexturePoll::State::Failed;
            poll.error = e.error;
            break;
        case Shared::State::Decoded: break;
    }
    return poll;
}

// Waits for the workers to leave as well as for the jobs to end. A fetcher must not call it, since
// its own job counts as in flight.
void ImageLoaders::wait_idle() const {
    std::unique_lock lock(shared_->m);
    shared_->idle.wait(lock, [&] { return shared_->in_flight == 0 && shared_->workers == 0; });
}

// Counts jobs queued or running, not decoded images that still wait for a poll.
std::size_t ImageLoaders::pending_count() const {
    std::lock_guard lock(shared_->m);
    return shared_->in_flight;
}

// Pass the manager that the polls used, since the ids came from it. A load in progress stays and
// still delivers its result to later polls.
void ImageLoaders::forget_all(TextureManager& textures) {
    std::lock_guard lock(shared_->m);
    for (auto it = shared_->entries.begin(); it != shared_->entries.end();) {
        if (it->second.state == Shared::State::Loading) {
            ++it;  // its worker still writes into it
            continue;
        }
        if (it->second.state == Shared::State::Ready) textures.free(it->second.id);
        it = shared_->entries.erase(it);
    }
}

}  // namespace velko::gui
