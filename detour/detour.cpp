#include "detour.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/log.hpp"
#include "relocate.hpp"

namespace velko::detour {
namespace {

// Trampolines and stubs live in slots that are never handed out again: a
// thread may still be inside one, or return into one, after its hook is gone.
constexpr std::size_t kSlotSize = 256;
constexpr std::size_t kBlockSize = 64 * 1024;
// How far past the moved bytes to look for branches back into them.
constexpr std::size_t kScanWindow = 64;

std::mutex g_alloc_mutex;
std::uint8_t* g_block = nullptr;
std::size_t g_block_used = kBlockSize;

Result<std::uint8_t*> allocate_slot() {
    std::lock_guard lock(g_alloc_mutex);
    if (g_block_used + kSlotSize > kBlockSize) {
        void* p = VirtualAlloc(nullptr, kBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
        if (!p) return Error("Failed to allocate memory for hook code", Error::last_os());
        g_block = static_cast<std::uint8_t*>(p);
        g_block_used = 0;
    }
    std::uint8_t* slot = g_block + g_block_used;
    g_block_used += kSlotSize;
    std::memset(slot, 0xCC, kSlotSize);
    return slot;
}

// Hooked ranges, so two hooks never patch the same bytes.
std::mutex g_sites_mutex;
std::vector<std::pair<std::uintptr_t, std::size_t>> g_sites;

bool claim_site(std::uintptr_t start, std::size_t length) {
    std::lock_guard lock(g_sites_mutex);
    for (const auto& [s, n] : g_sites) {
        if (start < s + n && s < start + length) return false;
    }
    g_sites.emplace_back(start, length);
    return true;
}

void release_site(std::uintptr_t start) {
    std::lock_guard lock(g_sites_mutex);
    std::erase_if(g_sites, [&](const auto& site) { return site.first == start; });
}

bool executable(DWORD protect) {
    return (protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0 &&
           (protect & PAGE_GUARD) == 0;
}

// Bytes readable from `address` (up to `wanted`) in executable memory.
Result<std::size_t> readable_code(std::uintptr_t address, std::size_t wanted) {
    std::size_t have = 0;
    while (have < wanted) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(reinterpret_cast<void*>(address + have), &info, sizeof info) == 0 ||
            info.State != MEM_COMMIT || !executable(info.Protect)) {
            break;
        }
        have = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize - address;
    }
    if (have < kPatchLength) {
        return Error("Cannot hook " + hex_address(address) + ": not executable code");
    }
    return std::min(have, wanted);
}

// One patcher at a time: two of them suspending each other would deadlock.
std::mutex g_patch_mutex;

struct ThreadFix {
    std::uintptr_t from;  // instruction start in the original code
    std::uintptr_t to;    // the same instruction, moved
};

// Writes `bytes` over code that other threads may be running. Nothing here
// allocates while they are suspended: one of them may hold the heap lock.
Result<void> write_code(std::uintptr_t address, const std::uint8_t* bytes, std::size_t length,
                        const std::vector<ThreadFix>& fixes, std::size_t moved_length) {
    std::lock_guard lock(g_patch_mutex);
    void* at = reinterpret_cast<void*>(address);
    DWORD old_protect = 0;
    if (!VirtualProtect(at, length, PAGE_EXECUTE_READWRITE, &old_protect)) {
        return Error("Failed to make the code at " + hex_address(address) + " writable", Error::last_os());
    }

    std::vector<HANDLE> threads;
    const DWORD self = GetCurrentThreadId();
    const DWORD pid = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry;
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != pid || entry.th32ThreadID == self) continue;
            HANDLE h =
                OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, entry.th32ThreadID);
            if (h) threads.push_back(h);
        }
        CloseHandle(snapshot);
    }
    std::vector<bool> suspended(threads.size(), false);

    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (SuspendThread(threads[i]) == static_cast<DWORD>(-1)) continue;
        suspended[i] = true;
        CONTEXT ctx;
        std::memset(&ctx, 0, sizeof ctx);
        ctx.ContextFlags = CONTEXT_CONTROL;
        // Also waits until the thread has really stopped.
        if (!GetThreadContext(threads[i], &ctx)) continue;
        const std::uintptr_t eip = ctx.Eip;
        if (eip > address && eip < address + moved_length) {
            for (const auto& fix : fixes) {
                if (fix.from == eip) {
                    ctx.Eip = static_cast<DWORD>(fix.to);
                    SetThreadContext(threads[i], &ctx);
                    break;
                }
            }
        }
    }
    std::memcpy(at, bytes, length);
    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (suspended[i]) ResumeThread(threads[i]);
        CloseHandle(threads[i]);
    }

    DWORD ignored = 0;
    VirtualProtect(at, length, old_protect, &ignored);
    FlushInstructionCache(GetCurrentProcess(), at, length);
    return {};
}

void put_jump(std::uint8_t* at, std::uintptr_t to) {
    at[0] = 0xE9;
    const std::uint32_t rel = static_cast<std::uint32_t>(to - (reinterpret_cast<std::uintptr_t>(at) + 5));
    std::memcpy(at + 1, &rel, 4);
}

// A patched place: the moved instructions at `code` (followed by the jump
// back) and the original bytes.
struct Site {
    std::uintptr_t address = 0;
    std::uint8_t* slot = nullptr;
    std::uintptr_t moved_code = 0;
    Relocated moved;
    std::uint8_t original[kPatchLength] = {};
    bool patched = false;

    ~Site() {
        if (patched) (void)unpatch();
        if (address) release_site(address);
    }

    // `prologue` bytes go first in the slot (they may refer to the slot's own
    // addresses, so they are built by `make_prologue(slot)`).
    template <class MakePrologue>
    Result<void> prepare(void* target, MakePrologue make_prologue) {
        const auto start = reinterpret_cast<std::uintptr_t>(target);
        if (!target) return Error("Cannot hook a null address");
        auto readable = readable_code(start, kPatchLength + kScanWindow);
        if (!readable) return readable.take_error();
        auto mem = allocate_slot();
        if (!mem) return mem.take_error();
        std::vector<std::uint8_t> prologue = make_prologue(*mem);
        const std::uintptr_t code_at = reinterpret_cast<std::uintptr_t>(*mem) + prologue.size();
        auto reloc = relocate(std::span(reinterpret_cast<const std::uint8_t*>(start), *readable), start, code_at);
        if (!reloc) return reloc.take_error();
        if (prologue.size() + reloc->code.size() + 5 > kSlotSize) {
            return Error("Cannot hook " + hex_address(start) + ": moved code too large");
        }
        if (!claim_site(start, reloc->source_length)) {
            return Error("Cannot hook " + hex_address(start) + ": already hooked");
        }
        address = start;
        slot = *mem;
        moved = std::move(*reloc);
        moved_code = code_at;
        std::memcpy(this->slot, prologue.data(), prologue.size());
        std::memcpy(this->slot + prologue.size(), moved.code.data(), moved.code.size());
        put_jump(this->slot + prologue.size() + moved.code.size(), start + moved.source_length);
        std::memcpy(original, target, kPatchLength);
        FlushInstructionCache(GetCurrentProcess(), this->slot, kSlotSize);
        return {};
    }

    Result<void> patch(std::uintptr_t jump_to) {
        std::uint8_t bytes[kPatchLength];
        put_jump(bytes, 0);
        const std::uint32_t rel = static_cast<std::uint32_t>(jump_to - (address + 5));
        std::memcpy(bytes + 1, &rel, 4);
        std::vector<ThreadFix> fixes;
        for (const auto& b : moved.boundaries) {
            if (b.source != 0) fixes.push_back({address + b.source, moved_code + b.code});
        }
        auto r = write_code(address, bytes, kPatchLength, fixes, moved.source_length);
        if (r) patched = true;
        return r;
    }

    Result<void> unpatch() {
        auto r = write_code(address, original, kPatchLength, {}, 0);
        if (r) patched = false;
        return r;
    }
};

std::vector<std::uint8_t> no_prologue(std::uint8_t*) { return {}; }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Saves everything, calls the callback on an aligned stack with a clean
// floating-point state, restores everything. Two control words (x87, SSE)
// sit at the end of the slot.
std::vector<std::uint8_t> hook_prologue(std::uint8_t* slot, HookCallback callback, std::uintptr_t user) {
    const auto control_words = reinterpret_cast<std::uint32_t>(slot + kSlotSize - 8);
    std::vector<std::uint8_t> c = {
        0x9C,                                      // pushfd
        0x60,                                      // pushad
        0x83, 0x44, 0x24, 0x0C, 0x04,              // add dword [esp+12], 4  (esp before pushfd)
        0x89, 0xE0,                                // mov eax, esp  (the saved registers)
        0x81, 0xEC, 0x20, 0x02, 0x00, 0x00,        // sub esp, 0x220
        0x83, 0xE4, 0xF0,                          // and esp, -16
        0x0F, 0xAE, 0x04, 0x24,                    // fxsave [esp]
        0x89, 0x84, 0x24, 0x00, 0x02, 0x00, 0x00,  // mov [esp+0x200], eax
        0xDB, 0xE3,                                // fninit
        0xD9, 0x2D,                                // fldcw [x87 word]
    };
    put32(c, control_words);
    c.insert(c.end(), {0x0F, 0xAE, 0x15});  // ldmxcsr [sse word]
    put32(c, control_words + 4);
    c.insert(c.end(), {
                          0xFC,              // cld
                          0x83, 0xEC, 0x08,  // sub esp, 8  (aligned again after two pushes)
                          0x68,              // push user
                      });
    put32(c, static_cast<std::uint32_t>(user));
    c.insert(c.end(), {0x50, 0xB8});  // push eax; mov eax, callback
    put32(c, reinterpret_cast<std::uint32_t>(callback));
    c.insert(c.end(), {
                          0xFF, 0xD0,                                // call eax
                          0x83, 0xC4, 0x10,                          // add esp, 16
                          0x0F, 0xAE, 0x0C, 0x24,                    // fxrstor [esp]
                          0x8B, 0xA4, 0x24, 0x00, 0x02, 0x00, 0x00,  // mov esp, [esp+0x200]
                          0x61,                                      // popad
                          0x9D,                                      // popfd
                      });
    const std::uint32_t x87_default = 0x027F, sse_default = 0x1F80;
    std::memcpy(slot + kSlotSize - 8, &x87_default, 4);
    std::memcpy(slot + kSlotSize - 4, &sse_default, 4);
    return c;
}

}  // namespace

struct Detour::State {
    Site site;
    std::uintptr_t replacement = 0;
};

Detour::Detour(std::unique_ptr<State> state) : state_(std::move(state)) {}
Detour::Detour(Detour&&) noexcept = default;
Detour& Detour::operator=(Detour&&) noexcept = default;
Detour::~Detour() = default;

Result<Detour> Detour::create(void* target, void* replacement) {
    if (!replacement)
        return Error("Cannot hook " + hex_address(reinterpret_cast<std::uintptr_t>(target)) +
                     ": no replacement function");
    auto state = std::make_unique<State>();
    state->replacement = reinterpret_cast<std::uintptr_t>(replacement);
    auto r = state->site.prepare(target, no_prologue);
    if (!r) return r.take_error();
    return Detour(std::move(state));
}

Result<void> Detour::enable() {
    if (!state_) return Error("Detour not initialized");
    if (state_->site.patched) return Error("Detour is already enabled");
    return state_->site.patch(state_->replacement);
}

Result<void> Detour::disable() {
    if (!state_) return Error("Detour not initialized");
    if (!state_->site.patched) return Error("Detour is not enabled");
    return state_->site.unpatch();
}

bool Detour::enabled() const { return state_ && state_->site.patched; }
void* Detour::original() const { return state_ ? state_->site.slot : nullptr; }
void* Detour::target() const { return state_ ? reinterpret_cast<void*>(state_->site.address) : nullptr; }

struct CodeHook::State {
    Site site;
};

CodeHook::CodeHook(std::unique_ptr<State> state) : state_(std::move(state)) {}
CodeHook::CodeHook(CodeHook&&) noexcept = default;
CodeHook& CodeHook::operator=(CodeHook&&) noexcept = default;
CodeHook::~CodeHook() = default;

Result<CodeHook> CodeHook::install(void* address, HookCallback callback, std::uintptr_t user) {
    if (!callback)
        return Error("Cannot hook " + hex_address(reinterpret_cast<std::uintptr_t>(address)) + ": no callback");
    auto state = std::make_unique<State>();
    auto r = state->site.prepare(address, [&](std::uint8_t* slot) { return hook_prologue(slot, callback, user); });
    if (!r) return r.take_error();
    auto p = state->site.patch(reinterpret_cast<std::uintptr_t>(state->site.slot));
    if (!p) return p.take_error();
    return CodeHook(std::move(state));
}

void* CodeHook::address() const { return state_ ? reinterpret_cast<void*>(state_->site.address) : nullptr; }

}  // namespace velko::detour
