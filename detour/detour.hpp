// Function detours and code-location hooks for 32-bit x86 code.
//
// A detour sends every call of a function to a replacement; the replacement
// reaches the function's original behaviour through `original()`. A
// code-location hook runs a callback whenever execution reaches an address
// (also one inside a function) and then continues with the code that was
// there. Both overwrite five bytes with a jump and move the instructions they
// cover elsewhere; patching suspends the process's other threads so none
// sees a half-written jump.
#pragma once
#include <cstdint>
#include <memory>

#include "core/error.hpp"

namespace velko::detour {

// The registers at the hooked place, as the callback sees them. `esp` is the
// stack pointer at that place; changes to the other fields are applied when
// the callback returns.
struct HookRegisters {
    std::uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax, eflags;
};
static_assert(sizeof(HookRegisters) == 36);

// Runs in the C calling convention with a 16-byte aligned stack, the
// direction flag clear, a fresh x87 unit and default SSE control; all of it
// is restored afterwards.
using HookCallback = void (*)(HookRegisters* regs, std::uintptr_t user);

class Detour {
public:
    // Prepares the detour of `target` (not yet active).
    static Result<Detour> create(void* target, void* replacement);

    Detour(Detour&&) noexcept;
    Detour& operator=(Detour&&) noexcept;
    ~Detour();  // disables; the original bytes come back

    Result<void> enable();
    Result<void> disable();
    bool enabled() const;

    // Calls made through this address behave as the function did before
    // the detour, with the same arguments and result.
    void* original() const;
    void* target() const;

private:
    struct State;
    explicit Detour(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

class CodeHook {
public:
    // Places the hook at once.
    static Result<CodeHook> install(void* address, HookCallback callback, std::uintptr_t user);

    CodeHook(CodeHook&&) noexcept;
    CodeHook& operator=(CodeHook&&) noexcept;
    ~CodeHook();  // removes the hook; the original bytes come back

    void* address() const;

private:
    struct State;
    explicit CodeHook(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace velko::detour
