// How the host's tables are made from the public header's slot lists.
//
// VELKO_UI_DECLARE_SLOTS(LIST, Table) declares, in the current namespace, one
// function per slot with exactly the list's signature (plus noexcept); the
// table instance takes them in slot order with VELKO_UI_TABLE_ENTRY, so a slot
// written with another signature does not compile or link.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "velko/velko_ui.h"

#define VELKO_UI_DECLARE_SLOT(Table, index, name, Ret, Params) Ret name Params noexcept;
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

// For tests that size a result record only when its type is complete.
template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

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

// The vector types carry attributes that a type comparison drops, harmlessly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
template <class T>
inline constexpr bool kIsFloatRet = std::is_same_v<T, VelkoFloatRet>;
template <class T>
inline constexpr bool kIsDoubleRet = std::is_same_v<T, VelkoDoubleRet>;
#pragma GCC diagnostic pop

}  // namespace velko::ui
