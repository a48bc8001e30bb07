// Calls table slots the way a plug-in does, through a small assembly caller
// (abi_call.S), and records what the calling form promises: the result in
// EAX, EDX:EAX, XMM0 or the hidden result buffer (with guard bytes on both
// sides, so a write past the result shows), a balanced stack, the
// callee-saved registers kept and the x87 stack left empty. Byte-sized
// arguments travel with garbage in the upper bytes of their stack word.
// Only for the 32-bit Windows target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "velko-ui/slots.hpp"
#include "velko/velko_ui.h"

extern "C" {
struct VelkoAbiCall {
    const void* fn;
    const std::uint32_t* words;
    std::uint32_t word_count;
    std::uint32_t misalign;  // ESP at the call instruction, modulo 16 (0, 4, 8 or 12)
    std::uint32_t eax;
    std::uint32_t edx;
    std::uint8_t xmm0[16];
    std::int32_t esp_delta;  // ESP after the call minus ESP at the call: 0 when the caller pops
    std::uint16_t fpu_status;
    std::uint16_t fpu_tag;
    std::uint32_t ebx, esi, edi, ebp;
};
void velko_abi_call(VelkoAbiCall* call);
}
static_assert(offsetof(VelkoAbiCall, eax) == 16 && offsetof(VelkoAbiCall, xmm0) == 24 &&
              offsetof(VelkoAbiCall, esp_delta) == 40 && offsetof(VelkoAbiCall, fpu_status) == 44 &&
              offsetof(VelkoAbiCall, fpu_tag) == 46 && offsetof(VelkoAbiCall, ebx) == 48 &&
              offsetof(VelkoAbiCall, ebp) == 60 && sizeof(VelkoAbiCall) == 64);

namespace velko::ui::testing {

inline constexpr std::size_t kGuardBytes = 64;
inline constexpr std::uint8_t kGuardByte = 0xCC;
inline constexpr std::uint8_t kArgGarbage = 0xA5;

enum class ResultForm { None, Byte, Word, EdxEax, F32, F64, Out };

template <class R, class... A>
constexpr ResultForm result_form() {
    if constexpr (HiddenResult<R, A...>::value)
        return ResultForm::Out;
    else if constexpr (std::is_void_v<R>)
        return ResultForm::None;
    else if constexpr (kIsFloatRet<R>)
        return ResultForm::F32;
    else if constexpr (kIsDoubleRet<R>)
        return ResultForm::F64;
    else if constexpr (sizeof(R) == 8)
        return ResultForm::EdxEax;
    else if constexpr (sizeof(R) == 1)
        return ResultForm::Byte;
    else
        return ResultForm::Word;
}

struct AbiResult {
    VelkoAbiCall regs{};
    std::vector<std::uint8_t> out;  // the hidden result's bytes after the call
    const void* out_address = nullptr;
    bool guards_intact = true;

    bool callee_saved_kept() const {
        return regs.ebx == 0xb0b0b0b0u && regs.esi == 0x51515151u && regs.edi == 0xd1d1d1d1u && regs.ebp == 0xbebebebeu;
    }
    bool stack_balanced() const { return regs.esp_delta == 0; }
    bool x87_empty() const { return ((regs.fpu_status >> 11) & 7) == 0 && regs.fpu_tag == 0xffff; }
    // XMM0 untouched since the caller put its NaN sentinel there.
    bool xmm0_is_sentinel() const {
        std::uint32_t lane;
        std::memcpy(&lane, regs.xmm0, 4);
        return lane == 0x7fc0deadu;
    }
    std::uint8_t al() const { return std::uint8_t(regs.eax); }
    std::uint64_t edx_eax() const { return std::uint64_t(regs.eax) | (std::uint64_t(regs.edx) << 32); }
    float xmm0_f32() const {
        float f;
        std::memcpy(&f, regs.xmm0, 4);
        return f;
    }
    double xmm0_f64() const {
        double d;
        std::memcpy(&d, regs.xmm0, 8);
        return d;
    }
    bool returned_out_address() const { return regs.eax == std::uint32_t(std::uintptr_t(out_address)); }
    template <class T>
    T out_as() const {
        T v;
        std::memcpy(static_cast<void*>(&v), out.data(), sizeof(T));
        return v;
    }
};

// The stack words of one argument; bytes an argument leaves unused are garbage.
template <class T>
void push_words(std::vector<std::uint32_t>& words, const T& value) {
    constexpr std::size_t n = (sizeof(T) + 3) / 4;
    std::uint8_t bytes[n * 4];
    std::memset(bytes, kArgGarbage, sizeof bytes);
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        words.push_back(w);
    }
}

// Calls `fn` with ESP at the call equal to `misalign` modulo 16. For a slot
// with a hidden result the buffer is made here and passed first; `given` are
// the remaining arguments, converted to the slot's parameter types.
template <class R, class... A, class... G>
AbiResult abi_call_aligned(unsigned misalign, R (*fn)(A...), G&&... given) {
    using Params = std::tuple<A...>;
    constexpr bool hidden = HiddenResult<R, A...>::value;
    constexpr std::size_t skip = hidden ? 1 : 0;
    static_assert(sizeof...(G) + skip == sizeof...(A), "wrong number of arguments for the slot");
    AbiResult res;
    std::vector<std::uint32_t> words;
    std::vector<std::uint8_t> buffer;
    std::size_t out_size = 0;
    if constexpr (hidden) {
        // A record whose header is not there yet: any write shows in the guards.
        if constexpr (IsComplete<std::remove_pointer_t<R>>::value) out_size = sizeof(std::remove_pointer_t<R>);
        buffer.assign(kGuardBytes + out_size + kGuardBytes, kGuardByte);
        res.out_address = buffer.data() + kGuardBytes;
        push_words(words, res.out_address);
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (push_words(words, static_cast<std::tuple_element_t<skip + I, Params>>(given)), ...);
    }
    (std::index_sequence_for<G...>{});
    VelkoAbiCall c{};
    c.fn = reinterpret_cast<const void*>(fn);
    c.words = words.data();
    c.word_count = std::uint32_t(words.size());
    c.misalign = misalign;
    velko_abi_call(&c);
    res.regs = c;
    if constexpr (hidden) {
        res.out.assign(buffer.begin() + kGuardBytes, buffer.begin() + kGuardBytes + out_size);
        for (std::size_t i = 0; i < kGuardBytes; ++i)
            if (buffer[i] != kGuardByte || buffer[kGuardBytes + out_size + i] != kGuardByte) res.guards_intact = false;
    }
    return res;
}

// With only the 4-byte alignment the game and plug-ins guarantee.
template <class R, class... A, class... G>
AbiResult abi_call(R (*fn)(A...), G&&... given) {
    return abi_call_aligned(4, fn, std::forward<G>(given)...);
}

// One slot as the probe's call table knows it, derived from the header's list.
struct SlotInfo {
    unsigned index = 0;
    const char* name = "";
    const void* fn = nullptr;
    ResultForm form = ResultForm::None;
    std::size_t out_size = 0;   // hidden result bytes
    std::size_t arg_words = 0;  // stack words after the hidden result pointer
};

template <class R, class... A>
SlotInfo slot_info(unsigned index, const char* name, R (*fn)(A...)) {
    SlotInfo s;
    s.index = index;
    s.name = name;
    s.fn = reinterpret_cast<const void*>(fn);
    s.form = result_form<R, A...>();
    if constexpr (HiddenResult<R, A...>::value) {
        if constexpr (IsComplete<std::remove_pointer_t<R>>::value) s.out_size = sizeof(std::remove_pointer_t<R>);
        s.arg_words = ((((sizeof(A) + 3) / 4)) + ... + 0) - 1;
    } else {
        s.arg_words = (((sizeof(A) + 3) / 4) + ... + 0);
    }
    return s;
}

// The call table of one table instance: VELKO_ABI_CALL_TABLE(VELKO_REGION_SLOTS,
// VelkoRegionSlots, region_slots()) gives a std::vector<SlotInfo> in slot order.
#define VELKO_ABI_SLOT_INFO(Table, index, name, Ret, Params) \
    ::velko::ui::testing::slot_info(index, #name, slot_table->name),
#define VELKO_ABI_CALL_TABLE(LIST, Table, instance)                                           \
    [](const Table* slot_table) {                                                             \
        return std::vector<::velko::ui::testing::SlotInfo>{LIST(VELKO_ABI_SLOT_INFO, Table)}; \
    }(instance)

// Calls a slot by its call-table entry with raw words (after the hidden
// result pointer, which is made here when the slot has one).
AbiResult abi_call_raw(const SlotInfo& slot, const std::vector<std::uint32_t>& words, unsigned misalign = 4);

}  // namespace velko::ui::testing
