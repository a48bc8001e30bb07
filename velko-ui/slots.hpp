// How the host's tables are made from the public header's slot lists.
//
// VELKO_UI_DECLARE_SLOTS(LIST, Table) declares, in the current namespace, one
// function per slot with exactly the list's signature (plus noexcept); the
// table instance takes them in slot order with VELKO_UI_TABLE_ENTRY, so a slot
// written with another signature does not compile or link. A slot whose
// feature is not built yet is marked in unbuilt.hpp instead: it becomes a stub
// that logs one error naming itself and returns a result that is safe to use
// (zeros, an empty boxed response, "absent", "failed").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "velko/velko_ui.h"
#include "velko-ui/unbuilt.hpp"

// ---- preprocessor selection of the unbuilt slots

#define VELKO_UI_PP_CAT(a, b) VELKO_UI_PP_CAT_(a, b)
#define VELKO_UI_PP_CAT_(a, b) a##b
#define VELKO_UI_PP_EXPAND(...) __VA_ARGS__
#define VELKO_UI_PP_SECOND(a, b, ...) b
#define VELKO_UI_PP_SECOND_OF(...) VELKO_UI_PP_SECOND(__VA_ARGS__)
// 1 when VELKO_UNBUILT_<key> is defined as VELKO_UI_UNBUILT, else 0.
#define VELKO_UI_PP_IS_UNBUILT(key) VELKO_UI_PP_SECOND_OF(VELKO_UI_PP_CAT(VELKO_UNBUILT_, key), 0, ~)
#define VELKO_UI_PP_IF(c) VELKO_UI_PP_CAT(VELKO_UI_PP_IF_, c)
#define VELKO_UI_PP_IF_1(yes, no) VELKO_UI_PP_EXPAND yes
#define VELKO_UI_PP_IF_0(yes, no) VELKO_UI_PP_EXPAND no

#define VELKO_UI_DECLARE_SLOT(Table, index, name, Ret, Params)                                                 \
    VELKO_UI_PP_IF(VELKO_UI_PP_IS_UNBUILT(Table##_##index))                                                    \
    ((inline constexpr auto name = &::velko::ui::Unbuilt<decltype(Table::name), #Table, #name, index>::call;), \
     (Ret name Params noexcept;))
#define VELKO_UI_DECLARE_SLOTS(LIST, Table) LIST(VELKO_UI_DECLARE_SLOT, Table)
#define VELKO_UI_TABLE_ENTRY(ns, index, name, Ret, Params) ns::name,
// The read-only twin of a view table: every slot without a result ignores
// the write (one log line naming it), every other slot is ns::name. Declare
// ns as a namespace that brings in the writable table's functions with
// `using namespace` and declares its own only for the slots that hand out
// views (so that they hand out read-only views again), plus
// `inline constexpr SlotName kTable{"XSlots"};` for the log line.
#define VELKO_UI_READONLY_ENTRY(ns, index, name, Ret, Params) \
    ::velko::ui::read_only_entry<ns::kTable, #name>(&ns::name),

namespace velko::ui {

template <std::size_t N>
struct SlotName {
    char text[N];
    constexpr SlotName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

void log_unbuilt(const char* table, const char* slot, unsigned index);

// ---- safe results of unbuilt slots

VelkoResponsePair empty_response_pair();
void fill_unbuilt(VelkoOptResponse* out);
void fill_unbuilt(VelkoRectResponse* out);
void fill_unbuilt(VelkoResponsePainter* out);
void fill_unbuilt(VelkoCollapsingResult* out);
void fill_unbuilt(VelkoPopupButtonResult* out);
void fill_unbuilt(VelkoWindowResult* out);
void fill_unbuilt(VelkoModalResult* out);
void fill_unbuilt(VelkoTextureLoadResult* out);

template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

// Records of interfaces whose header is not there yet are left as they are.
template <class T>
void fill_unbuilt(T* out) {
    if constexpr (IsComplete<T>::value) std::memset(static_cast<void*>(out), 0, sizeof(T));
}

void log_read_only(const char* table, const char* slot);

template <class Fn, SlotName Table, SlotName Name>
struct ReadOnlyWrite;

template <class... A, SlotName Table, SlotName Name>
struct ReadOnlyWrite<void (*)(A...) noexcept, Table, Name> {
    static void call(A...) noexcept {
        static bool logged = false;
        if (!logged) {
            logged = true;
            log_read_only(Table.text, Name.text);
        }
    }
};

template <SlotName Table, SlotName Name, class R, class... A>
constexpr auto read_only_entry(R (*fn)(A...) noexcept) {
    if constexpr (std::is_void_v<R>)
        return &ReadOnlyWrite<R (*)(A...) noexcept, Table, Name>::call;
    else
        return fn;
}

template <class R, class... A>
struct HiddenResult : std::false_type {};
template <class R, class First, class... Rest>
struct HiddenResult<R, First, Rest...>
    : std::bool_constant<std::is_pointer_v<R> && !std::is_void_v<std::remove_pointer_t<R>> &&
                         std::is_same_v<R, First>> {};

template <class R, class First, class... Rest>
R first_of(First first, Rest...) {
    return first;
}

// The vector types carry attributes that a type comparison drops, harmlessly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
template <class T>
inline constexpr bool kIsFloatRet = std::is_same_v<T, VelkoFloatRet>;
template <class T>
inline constexpr bool kIsDoubleRet = std::is_same_v<T, VelkoDoubleRet>;
#pragma GCC diagnostic pop

template <class Fn, SlotName Table, SlotName Name, unsigned Index>
struct Unbuilt;

template <class R, class... A, SlotName Table, SlotName Name, unsigned Index>
struct Unbuilt<R (*)(A...), Table, Name, Index> {
    static R call(A... args) noexcept {
        static bool logged = false;
        if (!logged) {
            logged = true;
            log_unbuilt(Table.text, Name.text, Index);
        }
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (HiddenResult<R, A...>::value) {
            R out = first_of<R>(args...);
            if (out) fill_unbuilt(out);
            return out;
        } else if constexpr (std::is_same_v<R, VelkoResponsePair>) {
            return empty_response_pair();
        } else if constexpr (kIsFloatRet<R>) {
            return _mm_setzero_ps();
        } else if constexpr (kIsDoubleRet<R>) {
            return _mm_setzero_pd();
        } else {
            return R{};
        }
    }
};

}  // namespace velko::ui
