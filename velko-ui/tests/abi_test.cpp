// Every slot of the region and response tables called the way a plug-in
// calls it, through the assembly probe: result where the calling form puts
// it, exactly the result's bytes written, stack balanced, callee-saved
// registers kept, x87 stack empty. Then cases that check the values in
// those places.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "gui/containers.hpp"
#include "pass_script.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/testing/abi_probe.hpp"
#include "velko-ui/testing/samples.hpp"
#include "velko-ui/view_slots.hpp"
#include "velko-ui/velko_ui.hpp"

using namespace velko;
using namespace velko::ui;
using namespace velko::ui::testing;
using gui::testing::Script;

// ---- the probe itself catches what it is for

extern "C" {
// Under the plain 32-bit C convention a float result is left on top of the x87 stack and XMM0 is
// not touched, so this is the form a slot must not use.
float naive_float_result() { return 1.5f; }
// A stdcall function removes its own arguments on return. One int is 4 bytes, so the stack pointer
// ends up 4 higher than a caller that cleans up itself expects.
__attribute__((stdcall)) void callee_pops(int) {}
// The record is 12 bytes long, so clearing 16 runs 4 bytes past its end, into the guard that the
// probe keeps around the result.
VelkoLayerRecord* writes_sixteen_bytes(VelkoLayerRecord* out) {
    std::memset(static_cast<void*>(out), 0, 16);
    return out;
}
// Declared here for the compiler and defined in the assembly below, because a function written in
// C++ would have EBX saved and restored by the compiler.
void clobbers_ebx();
}
// The symbol carries the leading underscore that 32-bit Windows puts before C names, which is why
// the declaration needs extern "C" to link with it. EBX belongs to the caller, and the routine
// returns without restoring it.
asm(".text\n.globl _clobbers_ebx\n_clobbers_ebx:\n movl $0, %ebx\n ret\n");

// The sweep further down trusts the flags of the probe, so this test breaks one rule at a time and
// expects the matching flag to show it. Without it, a probe that noticed nothing would let the
// sweep pass.
TEST(AbiProbe, SeesWhatAWrongCallingFormDoes) {
    AbiResult f = abi_call(&naive_float_result);
    EXPECT_FALSE(f.x87_empty());
    // The sentinel still being in XMM0 shows that the callee never wrote there. Reading xmm0_f32
    // at this point would give the sentinel, not 1.5.
    EXPECT_TRUE(f.xmm0_is_sentinel());
    SlotInfo pops;
    // The function goes in as a bare address with its argument words listed by hand, so the probe
    // is told nothing about the stdcall form and simply measures what happens to the stack.
    pops.fn = reinterpret_cast<const void*>(&callee_pops);
    EXPECT_EQ(abi_call_raw(pops, {7}).regs.esp_delta, 4);
    EXPECT_FALSE(abi_call(&writes_sixteen_bytes).guards_intact);
    EXPECT_FALSE(abi_call(&clobbers_ebx).callee_saved_kept());
    // And what a right one does.
    AbiResult ok = abi_call(
        +[](float v) noexcept { return _mm_set_ss(v * 2.0f); }, 1.25f);
    EXPECT_TRUE(ok.x87_empty());
    // 1.25 doubled is 2.5, exact in binary, so plain equality works. The lambda returns a __m128,
    // which travels in XMM0, and that is how a float result avoids the x87 stack.
    EXPECT_EQ(ok.xmm0_f32(), 2.5f);
    EXPECT_TRUE(ok.stack_balanced());
    EXPECT_TRUE(ok.callee_saved_kept());
}

// ---- every slot, with sample arguments

namespace {

// Collects the outcome of one call per slot. Problems are stored as text instead of being asserted
// on the spot, so one bad slot does not stop the slots after it from being called.
struct Sweep {
    std::vector<std::string> failures;
    // Compared at the end with the slot counts from the headers, so a table that was skipped or
    // swept twice is noticed even when no call failed.
    int calls = 0;

    // R and A are deduced from the function pointer in the table, so the checks follow the
    // declared signature of the slot. The if constexpr branches choose by result type; a type that
    // matches none of them gets just the stack, register and x87 checks.
    template <class R, class... A>
    void call(const char* table, unsigned index, const char* name, R (*fn)(A...), Samples& s) {
        ++calls;
        AbiResult r;
        if constexpr (HiddenResult<R, A...>::value) {
            // With a hidden result the first parameter is the result pointer, which the probe
            // supplies itself. The lambda splits the parameter list into that first type and the
            // rest, so samples are fetched for the rest alone. type_identity carries the types
            // without needing values of them.
            r = [&]<class Out, class... Rest>(std::type_identity<Out>, std::type_identity<Rest>...) {
                return abi_call(fn, s.get<Rest>()...);
            }(std::type_identity<A>{}...);
        } else {
            r = abi_call(fn, s.get<A>()...);
        }
        // Gives for example "RegionSlots.opacity" followed by the slot index in brackets, so a
        // failure names the table as well as the slot.
        const std::string who = std::string(table) + "." + name + " (" + std::to_string(index) + ")";
        if (!r.stack_balanced()) failures.push_back(who + ": stack moved by " + std::to_string(r.regs.esp_delta));
        if (!r.callee_saved_kept()) failures.push_back(who + ": a callee-saved register changed");
        if (!r.x87_empty()) failures.push_back(who + ": the x87 stack is not empty");
        if constexpr (HiddenResult<R, A...>::value) {
            // Two separate rules: the callee writes no byte beyond the size of its result, and it
            // hands the result address back as its return value.
            if (!r.guards_intact) failures.push_back(who + ": wrote outside its result");
            if (!r.returned_out_address()) failures.push_back(who + ": did not return the result pointer");
            using Out = std::remove_pointer_t<R>;
            // A type that is only declared, or void, cannot be read back by value, so the release
            // is compiled just for complete types. Skipping it for a result that owns a box would
            // upset the live counts checked at the end of the sweep.
            if constexpr (IsComplete<Out>::value) release_result(r.out_as<Out>());
        } else if constexpr (std::is_same_v<R, VelkoResponsePair>) {
            // The pair comes back as table address in EAX and box address in EDX. unbox has to
            // find a live response behind the box; a nonzero word in EDX is not enough.
            if (!unbox(reinterpret_cast<VelkoResponseBox*>(std::uintptr_t(r.regs.edx))) ||
                r.regs.eax != std::uint32_t(std::uintptr_t(response_slots())))
                failures.push_back(who + ": no live boxed response in EAX:EDX");
            // The box now belongs to the caller, here the sweep, and has to be given back for the
            // live count to return to where it started.
            release_result(VelkoResponsePair(r.edx_eax()));
        } else if constexpr (std::is_same_v<R, VelkoPainterPair>) {
            // The table must be the one for owned painters. A pair carrying the region painter
            // table would name a region as its object, and releasing that as a box would be wrong.
            if (r.regs.eax != std::uint32_t(std::uintptr_t(painter_slots())) || r.regs.edx == 0)
                failures.push_back(who + ": no owned painter in EAX:EDX");
            release_result(VelkoPainterPair(r.edx_eax()));
        } else if constexpr (kIsFloatRet<R> || kIsDoubleRet<R>) {
            // Only proves that XMM0 was written. Whether the number is right is left to the value
            // tests below.
            if (r.xmm0_is_sentinel()) failures.push_back(who + ": XMM0 not written");
        } else if constexpr (std::is_same_v<R, VelkoViewPair>) {
            // Views are checked for two nonzero words and nothing is released afterwards, unlike
            // the response and painter pairs above.
            if (!r.regs.eax || !r.regs.edx) failures.push_back(who + ": no view in EAX:EDX");
        }
    }
};

// Each slot runs in a child region of its own, so what it sets, such as an opacity, is set on that
// child and not on root. The leading argument, Ret and Params are there because the slot lists
// pass them; the signature is taken from the table member itself.
#define SWEEP_REGION(arg, index, name, Ret, Params)                           \
    {                                                                         \
        gui::Ui& ui = root;                                                   \
        ui.scope([&](gui::Ui& scope) {                                        \
            Samples s(region_of(scope));                                      \
            sweep.call("RegionSlots", index, #name, region_slots()->name, s); \
        });                                                                   \
    }
// Each slot gets a newly boxed response. Slot 70 gives up the box it is called on, so releasing it
// again here would release it twice. The number is the position in the slot list and has to move
// along if that slot does.
#define SWEEP_RESPONSE(arg, index, name, Ret, Params)                                                         \
    {                                                                                                         \
        const VelkoResponse box = boxed_response(root.allocate_response({20, 20}, gui::Sense::click_only())); \
        Samples s(region_of(root), box.box);                                                                  \
        sweep.call("ResponseSlots", index, #name, response_slots()->name, s);                                 \
        if (index != 70) release_result(box);                                                                 \
    }

// Both painter tables: an owned box, and a region's own painter (the object is the region).
#define SWEEP_PAINTER(arg, index, name, Ret, Params)                                                    \
    {                                                                                                   \
        gui::Ui& ui = root;                                                                             \
        ui.scope([&](gui::Ui& scope) {                                                                  \
            VelkoPainter owned = boxed_painter(scope.painter(), scope.ctx().weak_from_this().lock());   \
            {                                                                                           \
                Samples s(region_of(scope), nullptr, owned.box);                                        \
                sweep.call("PainterSlots", index, #name, painter_slots()->name, s);                     \
            }                                                                                           \
            if (index != 37) velko_painter_drop(&owned);                                                \
            Samples s(region_of(scope), nullptr, reinterpret_cast<VelkoPainterBox*>(region_of(scope))); \
            sweep.call("RegionPainterSlots", index, #name, region_painter_slots()->name, s);            \
        });                                                                                             \
    }
// The view tables, writable and read-only, over the samples' objects.
#define SWEEP_VIEW(instance, index, name, Ret, Params)            \
    {                                                             \
        Samples s(region_of(root));                               \
        sweep.call(#instance, index, #name, (instance)->name, s); \
    }
// Input and pointer have one table each, while the other five kinds are swept with the flag set
// and then cleared. The expression itself is turned into the table name, so a failure reads
// style_slots(true) or style_slots(false) and shows which of the two was at fault.
#define SWEEP_VIEW_TABLES                                           \
    VELKO_INPUT_SLOTS(SWEEP_VIEW, input_slots())                    \
    VELKO_POINTER_SLOTS(SWEEP_VIEW, pointer_slots())                \
    VELKO_STYLE_SLOTS(SWEEP_VIEW, style_slots(true))                \
    VELKO_STYLE_SLOTS(SWEEP_VIEW, style_slots(false))               \
    VELKO_INTERACTION_SLOTS(SWEEP_VIEW, interaction_slots(true))    \
    VELKO_INTERACTION_SLOTS(SWEEP_VIEW, interaction_slots(false))   \
    VELKO_SPACING_SLOTS(SWEEP_VIEW, spacing_slots(true))            \
    VELKO_SPACING_SLOTS(SWEEP_VIEW, spacing_slots(false))           \
    VELKO_SCROLL_STYLE_SLOTS(SWEEP_VIEW, scroll_style_slots(true))  \
    VELKO_SCROLL_STYLE_SLOTS(SWEEP_VIEW, scroll_style_slots(false)) \
    VELKO_VISUALS_SLOTS(SWEEP_VIEW, visuals_slots(true))            \
    VELKO_VISUALS_SLOTS(SWEEP_VIEW, visuals_slots(false))
// Must agree with the sweep list above: two kinds counted once and five counted twice. A table
// added to one and not to the other makes the call count in the sweep test differ.
constexpr int kViewSlots = VELKO_INPUT_SLOT_COUNT + VELKO_POINTER_SLOT_COUNT +
                           2 * (VELKO_STYLE_SLOT_COUNT + VELKO_INTERACTION_SLOT_COUNT + VELKO_SPACING_SLOT_COUNT +
                                VELKO_SCROLL_STYLE_SLOT_COUNT + VELKO_VISUALS_SLOT_COUNT);

}  // namespace

// Calls the slots of all the tables through the probe, with sample arguments, inside real
// interface passes. It checks the calling form and the ownership of results, not their meaning.
TEST(AbiSweep, EverySlotKeepsTheCallingForm) {
    Script script;
    // The counts are taken before the sweep and compared as differences, so boxes or layouts that
    // were already alive in the process do not matter.
    const std::size_t boxes_before = live_response_boxes();
    const std::size_t painters_before = live_painter_boxes();
    const std::size_t texts_before = live_text_layouts();
    Sweep sweep;
    // Both passes go through the same script and the same Sweep, so the second one calls the slots
    // again after the first has run and adds to the same call count.
    for (int frame = 0; frame < 2; ++frame) {
        script.ui_pass({}, [&](gui::Ui& root) {
            VELKO_REGION_SLOTS(SWEEP_REGION, ~)
            VELKO_RESPONSE_SLOTS(SWEEP_RESPONSE, ~)
            VELKO_PAINTER_SLOTS(SWEEP_PAINTER, ~)
            SWEEP_VIEW_TABLES
        });
    }
    // The outer 2 is for the two passes. The inner 2 is for the painter slots, which are called
    // once on an owned box and once on the region's own painter in each pass.
    EXPECT_EQ(sweep.calls,
              2 * (VELKO_REGION_SLOT_COUNT + VELKO_RESPONSE_SLOT_COUNT + 2 * VELKO_PAINTER_SLOT_COUNT + kViewSlots));
    // Reported after the passes are over, one test failure per stored line, so a single run lists
    // the full set of broken slots.
    for (const std::string& f : sweep.failures) ADD_FAILURE() << f;
    // Every box and handle the slots handed out was released exactly once.
    EXPECT_EQ(live_response_boxes(), boxes_before);
    // A painter that was handed out and never dropped leaves this count too high, and one dropped
    // twice would leave it too low.
    EXPECT_EQ(live_painter_boxes(), painters_before);
    EXPECT_EQ(live_text_layouts(), texts_before);
}

// Checks the descriptors made from the slot list against the table in memory. A plug-in finds a
// slot by its position, so a slot that moves is a break even if the code still compiles.
TEST(AbiSweep, TheCallTableMatchesTheTableInSlotOrder) {
    const auto region = VELKO_ABI_CALL_TABLE(VELKO_REGION_SLOTS, VelkoRegionSlots, region_slots());
    // An assertion and not an expectation, because the lines below index far into the vector and
    // would read past its end if it were short.
    ASSERT_EQ(region.size(), std::size_t(VELKO_REGION_SLOT_COUNT));
    // Reads the table as a plain array of code addresses. This works because its members are
    // function pointers of one word each, with nothing between them.
    const void* const* raw = reinterpret_cast<const void* const*>(region_slots());
    for (const SlotInfo& s : region) EXPECT_EQ(s.fn, raw[s.index]) << s.name;
    EXPECT_EQ(region[28].out_size, 12u);  // the layer identifier: 12 bytes, never 16
    EXPECT_EQ(region[155].out_size, 40u);
    // A 64-bit float result has a form of its own, since the caller has to read eight bytes of
    // XMM0 and not four.
    EXPECT_EQ(region[151].form, ResultForm::F64);
    EXPECT_EQ(region[125].arg_words, 2u + 2u + 1u);  // view, 64-bit salt, callback
}

// ---- values in their places

namespace {

// Stands where a slot expects its table pointer, which is the first argument, or the second when a
// result pointer comes before it. It is not the address of a table, so a slot that read through it
// would not give the values expected below.
const void* const kTableWord = reinterpret_cast<const void*>(0xdeadbeef);

}  // namespace

// Goes through the result forms one after another on a real region: XMM0, the result pointer, AL,
// EAX, and EAX with EDX. Most values are compared with what the gui objects report directly.
TEST(AbiValues, RegionResultsComeBackWhereTheFormSays) {
    Script script;
    script.ui_pass({}, [&](gui::Ui& root) {
        const VelkoRegionSlots* t = region_slots();
        VelkoRegion* r = region_of(root);

        AbiResult ppp = abi_call(t->pixels_per_point, kTableWord, r);
        EXPECT_EQ(ppp.xmm0_f32(), 1.0f);
        EXPECT_TRUE(ppp.x87_empty());

        // 2.0 is above the range of an opacity and is brought down to 1.0. The second round uses
        // 0.25, which has an exact binary form and so compares equal.
        abi_call(t->set_opacity, kTableWord, r, 2.0f);
        EXPECT_EQ(abi_call(t->opacity, kTableWord, r).xmm0_f32(), 1.0f);
        abi_call(t->set_opacity, kTableWord, r, 0.25f);
        EXPECT_EQ(abi_call(t->opacity, kTableWord, r).xmm0_f32(), 0.25f);

        AbiResult time = abi_call(t->input_time, kTableWord, r);
        EXPECT_EQ(time.xmm0_f64(), root.ctx().input().time);

        // The identifier is a 64-bit value, yet it comes back through the result pointer and not
        // in EAX and EDX, because it is a record.
        AbiResult id = abi_call(t->id, kTableWord, r);
        EXPECT_TRUE(id.returned_out_address());
        EXPECT_EQ(id.out_as<VelkoId>().value, root.id().value());

        AbiResult layer = abi_call(t->layer_id, kTableWord, r);
        EXPECT_TRUE(layer.guards_intact);
        // The root region sits on the background layer, so both halves of the record are known
        // beforehand: the identifier and the order byte.
        EXPECT_EQ(layer.out_as<VelkoLayerRecord>().id, gui::LayerId::background().id.value());
        EXPECT_EQ(layer.out_as<VelkoLayerRecord>().order, VELKO_ORDER_BACKGROUND);

        AbiResult clip = abi_call(t->clip_rect, kTableWord, r);
        const VelkoRect c = clip.out_as<VelkoRect>();
        // The root region may draw on the whole screen, which the script sets up as 800 by 600
        // points.
        EXPECT_EQ(c.max.x, 800.0f);
        EXPECT_EQ(c.max.y, 600.0f);

        // A byte argument with garbage above it is read as the byte.
        AbiResult resp = abi_call(t->allocate_response, kTableWord, r, 30.0f, 10.0f, std::uint8_t(VELKO_SENSE_DRAG));
        EXPECT_EQ(resp.regs.eax, std::uint32_t(std::uintptr_t(response_slots())));
        // Puts the two registers back together into table and box. From here the test calls
        // through the table that came with the response, as a plug-in would.
        const VelkoResponse box = velko_response(VelkoResponsePair(resp.edx_eax()));
        // The answer is one byte, so only AL is compared; the upper part of EAX is not part of the
        // result.
        EXPECT_EQ(abi_call(box.table->sense, kTableWord, box.box).al(), VELKO_SENSE_DRAG);
        AbiResult rect = abi_call(box.table->rect, kTableWord, box.box);
        EXPECT_EQ(rect.out_as<VelkoRect>().max.x - rect.out_as<VelkoRect>().min.x, 30.0f);
        // Drops through the slot itself instead of release_result, so box must not be used after
        // this line.
        abi_call(box.table->drop, kTableWord, box.box);

        AbiResult frame = abi_call(t->viewport_frame_number, kTableWord, r);
        // A plain 64-bit integer, unlike the identifier record above, comes back in registers,
        // with the low half in EAX and the high half in EDX.
        EXPECT_EQ(frame.edx_eax(), root.ctx().frame_nr());

        AbiResult exact = abi_call(t->allocate_exact_size, kTableWord, r, 40.0f, 12.0f, std::uint8_t(0));
        EXPECT_TRUE(exact.guards_intact);
        // A rectangle and a boxed response in one record. The record is copied out of the probe's
        // buffer, but the box inside it is still owned and is released below.
        const VelkoRectResponse rr = exact.out_as<VelkoRectResponse>();
        EXPECT_EQ(rr.rect.max.x - rr.rect.min.x, 40.0f);
        EXPECT_EQ(rr.response.table, response_slots());
        release_result(rr);

        // No widget has this identifier, so the answer is the absent tag. Nothing was boxed for it
        // and there is nothing to release.
        VelkoId missing{0x5151};
        AbiResult read = abi_call(t->read_response, kTableWord, r, &missing);
        EXPECT_TRUE(read.guards_intact);
        EXPECT_EQ(read.out_as<VelkoOptResponse>().tag, VELKO_ABSENT);

        AbiResult wrap = abi_call(t->wrap_mode, kTableWord, r);
        EXPECT_EQ(wrap.regs.eax, std::uint32_t(VELKO_WRAP_WRAP));  // a top-down region wraps

        // Null options and a null size hint are passed on purpose, as both are optional. The
        // address is given by pointer and length, here one byte.
        AbiResult tex =
            abi_call(t->try_load_texture, kTableWord, r, reinterpret_cast<const std::uint8_t*>("x"), std::uint32_t(1),
                     static_cast<const VelkoTextureOptions*>(nullptr), static_cast<const VelkoSizeHint*>(nullptr));
        EXPECT_TRUE(tex.guards_intact);
        // The first request is always pending, with no size yet.
        EXPECT_EQ(tex.out_as<VelkoTextureLoadResult>().failed, 0);
        EXPECT_EQ(tex.out_as<VelkoTextureLoadResult>().state, 0u);
        EXPECT_EQ(tex.out_as<VelkoTextureLoadResult>().as.loading.size_tag, VELKO_ABSENT);
        // Loading goes on in the background. Waiting until the loaders are idle makes the second
        // request see the final outcome and not a result that depends on timing.
        root.ctx().loaders().wait_idle();
        AbiResult again =
            abi_call(t->try_load_texture, kTableWord, r, reinterpret_cast<const std::uint8_t*>("x"), std::uint32_t(1),
                     static_cast<const VelkoTextureOptions*>(nullptr), static_cast<const VelkoSizeHint*>(nullptr));
        EXPECT_EQ(again.out_as<VelkoTextureLoadResult>().failed, 1);  // no loader knows "x"
    });
}

// Identifiers come back as records, so they are compared with those of the original gui response
// after a trip through its box.
TEST(AbiValues, ResponseIdentifiersComeThroughTheResultPointer) {
    Script script;
    script.ui_pass({}, [&](gui::Ui& root) {
        gui::Response resp;
        // Allocated inside a nested scope, so the parent identifier is that of the inner region.
        // The response is copied out and stays usable after the scope closes.
        root.scope([&](gui::Ui& inner) { resp = inner.allocate_response({10, 10}, gui::Sense::click_only()); });
        const VelkoResponse box = boxed_response(resp);
        AbiResult wid = abi_call(box.table->widget_id, kTableWord, box.box);
        EXPECT_TRUE(wid.returned_out_address());
        EXPECT_EQ(wid.out_as<VelkoId>().value, resp.id.value());
        AbiResult parent = abi_call(box.table->parent_widget_id, kTableWord, box.box);
        EXPECT_EQ(parent.out_as<VelkoId>().value, resp.parent_id.value());
        AbiResult layer = abi_call(box.table->layer, kTableWord, box.box);
        EXPECT_TRUE(layer.guards_intact);
        AbiResult total = abi_call(box.table->drag_total, kTableWord, box.box);
        // The widget has not been dragged, so the total is reported as absent and not as a zero
        // vector.
        EXPECT_EQ(total.out_as<VelkoOptVec2>().tag, VELKO_ABSENT);
        AbiResult by = abi_call(box.table->clicked_by, kTableWord, box.box, std::uint32_t(9));
        // A yes-or-no answer fills the low byte alone, so the rest of EAX is masked off before
        // comparing.
        EXPECT_EQ(by.regs.eax & 0xff, 0u);  // no button 9
        release_result(box);
        // A response without a parent widget answers all ones.
        const VelkoResponse orphan = boxed_response(gui::Response{});
        EXPECT_EQ(abi_call(orphan.table->parent_widget_id, kTableWord, orphan.box).out_as<VelkoId>().value,
                  ~std::uint64_t(0));
        release_result(orphan);
    });
}

// ---- painters: every kind of result and argument of the table, for both kinds of painter

TEST(AbiValues, PainterSlotsFromATableOfCases) {
    Script script;
    const std::size_t texts_before = live_text_layouts();
    script.ui_pass({}, [&](gui::Ui& root) {
        // One painter as a slot sees it. The table decides how object is understood: a real box
        // for the owned painter table, or a region pointer in disguise for the region one.
        struct Target {
            const char* kind;
            const VelkoPainterSlots* table;
            VelkoPainterBox* object;
            gui::Ui* ui;
        };
        // run gets the target to call through and the gui painter behind it, so that a case can
        // compare what the slots answer with what really changed.
        struct Case {
            const char* name;
            std::function<void(const Target&, gui::Painter&)> run;
        };
        const Case cases[] = {
            {"opacity in XMM0",
             [](const Target& t, gui::Painter&) {
                 abi_call(t.table->set_opacity, kTableWord, t.object, 0.25f);
                 abi_call(t.table->set_opacity, kTableWord, t.object, NAN);  // ignored
                 // The not-a-number value set just before leaves 0.25 in place, and multiplying by
                 // 0.5 gives the 0.125 read back below.
                 abi_call(t.table->multiply_opacity, kTableWord, t.object, 0.5f);
                 AbiResult o = abi_call(t.table->opacity, kTableWord, t.object);
                 EXPECT_EQ(o.xmm0_f32(), 0.125f);
                 EXPECT_TRUE(o.x87_empty());
             }},
            {"scale and pixel centres in XMM0",
             [](const Target& t, gui::Painter&) {
                 EXPECT_EQ(abi_call(t.table->pixels_per_point, kTableWord, t.object).xmm0_f32(), 1.0f);
                 AbiResult c = abi_call(t.table->round_to_pixel_center, kTableWord, t.object, 3.2f);
                 // At one pixel per point, 3.2 lies in the pixel from 3 to 4, whose centre is 3.5.
                 EXPECT_EQ(c.xmm0_f32(), 3.5f);
                 EXPECT_TRUE(c.x87_empty());
             }},
            {"a 12-byte layer record, in and out",
             [](const Target& t, gui::Painter& p) {
                 // The padding is filled with nonzero bytes on the way in, so that copying the
                 // record straight through would show up in the last check of this case.
                 VelkoLayerRecord in{0x1122334455667788ull, VELKO_ORDER_TOOLTIP, {0xAA, 0xBB, 0xCC}};
                 abi_call(t.table->set_layer, kTableWord, t.object, &in);
                 EXPECT_EQ(p.layer_id(), (gui::LayerId{gui::Order::Tooltip, gui::Id::from_raw(0x1122334455667788ull)}));
                 AbiResult l = abi_call(t.table->layer, kTableWord, t.object);
                 EXPECT_TRUE(l.guards_intact);
                 EXPECT_TRUE(l.returned_out_address());
                 // Eight bytes of identifier, one of order and three of padding. Aligning the
                 // record to eight bytes would make it 16 and break callers that reserve 12.
                 ASSERT_EQ(l.out.size(), 12u);
                 const VelkoLayerRecord r = l.out_as<VelkoLayerRecord>();
                 EXPECT_EQ(r.id, 0x1122334455667788ull);
                 EXPECT_EQ(r.order, VELKO_ORDER_TOOLTIP);
                 // The three bytes are combined so that one comparison covers them. They must read
                 // zero although 0xAA, 0xBB and 0xCC went in.
                 EXPECT_EQ(r._pad[0] | r._pad[1] | r._pad[2], 0);
             }},
            {"clip rectangles by address, out through the result pointer",
             [](const Target& t, gui::Painter&) {
                 const VelkoRect set{{10, 10}, {200, 100}};
                 abi_call(t.table->set_clip_rect, kTableWord, t.object, &set);
                 // An edge that is not a number leaves the old edge alone. From (10,10)-(200,100)
                 // the left stays 10, the top rises to 20, the right falls to 150 and the bottom
                 // stays 100.
                 const VelkoRect shrink{{NAN, 20}, {150, NAN}};
                 abi_call(t.table->shrink_clip_rect, kTableWord, t.object, &shrink);
                 AbiResult c = abi_call(t.table->clip_rect, kTableWord, t.object);
                 EXPECT_TRUE(c.guards_intact);
                 EXPECT_EQ(rect_from(c.out_as<VelkoRect>()), gui::Rect({10, 20}, {150, 100}));
             }},
            {"entry indices in EAX, bytes and 64-bit texture ids in their words",
             [](const Target& t, gui::Painter& p) {
                 // Indices are compared relative to this count, because the paint list may already
                 // hold shapes from earlier cases and from the other target.
                 const std::uint32_t n = std::uint32_t(p.shape_count());
                 EXPECT_EQ(abi_call(t.table->circle_filled, kTableWord, t.object, 5.0f, 5.0f, 3.0f,
                                    VelkoColor32{1, 2, 3, 255})
                               .regs.eax,
                           n);
                 const VelkoRect r{{0, 0}, {20, 20}};
                 const VelkoStrokeRecord s{2.0f, {9, 9, 9, 255}};
                 // The corner radii and the colour are four bytes each and travel by value in one
                 // word, while the rectangle and the stroke go by address. The stroke kind is a
                 // byte in a word of its own.
                 AbiResult rect = abi_call(t.table->rect, kTableWord, t.object, &r, VelkoCornerRadiusRecord{1, 2, 3, 4},
                                           VelkoColor32{4, 5, 6, 255}, &s, std::uint8_t(VELKO_STROKE_INSIDE));
                 EXPECT_EQ(rect.regs.eax, n + 1);
                 const auto& rs = std::get<gui::RectShape>(p.paint_list().shapes()[n + 1].shape.v);
                 EXPECT_EQ(rs.stroke_kind, gui::StrokeKind::Inside);
                 EXPECT_EQ(rs.corner_radius, (gui::CornerRadius{1, 2, 3, 4}));
                 const VelkoRect uv{{0, 0}, {1, 1}};
                 AbiResult img =
                     abi_call(t.table->image, kTableWord, t.object, std::uint32_t(1),
                              std::uint64_t(0x0123456789abcdefull), &r, &uv, VelkoColor32{255, 255, 255, 255});
                 EXPECT_EQ(img.regs.eax, n + 2);
                 const auto& mesh = *std::get<gui::MeshShape>(p.paint_list().shapes()[n + 2].shape.v).mesh;
                 // The texture identifier takes two argument words. A value whose halves differ
                 // shows that they arrive in the right order and that the arguments after it are
                 // not shifted.
                 EXPECT_EQ(mesh.texture_id, gui::TextureId::user(0x0123456789abcdefull));
                 // Four corners drawn as two triangles, 0-1-2 and 2-1-3, which share the edge
                 // between corners 1 and 2.
                 EXPECT_EQ(mesh.indices, (gui::IndexBuffer{0, 1, 2, 2, 1, 3}));
                 // Zeroed first, so the fields that are not set, such as the centre and the
                 // colours, hold defined values when the slot reads the record.
                 VelkoShapeRecord c{};
                 c.tag = VELKO_SHAPE_CIRCLE;
                 c.as.circle.radius = 4.0f;
                 EXPECT_EQ(abi_call(t.table->add_shape, kTableWord, t.object, &c).regs.eax, n + 3);
                 abi_call(t.table->arrow, kTableWord, t.object, 0.0f, 0.0f, 10.0f, 0.0f, &s);
                 // Circle, rectangle, image and added circle take n to n + 3, making n + 4
                 // entries, and the arrow adds three more.
                 EXPECT_EQ(p.shape_count(), n + 7u);  // the arrow's three parts
             }},
            {"visibility in AL",
             [](const Target& t, gui::Painter& p) {
                 EXPECT_EQ(abi_call(t.table->is_visible, kTableWord, t.object).al(), 1);
                 abi_call(t.table->set_invisible, kTableWord, t.object);
                 EXPECT_EQ(abi_call(t.table->is_visible, kTableWord, t.object).al(), 0);
                 // Adding to an invisible painter still has to answer with a valid entry number:
                 // the count taken just before the call.
                 const std::uint32_t n = std::uint32_t(p.shape_count());
                 EXPECT_EQ(abi_call(t.table->circle_filled, kTableWord, t.object, 1.0f, 1.0f, 1.0f,
                                    VelkoColor32{1, 1, 1, 255})
                               .regs.eax,
                           n);
             }},
            {"an owned painter pair in EAX:EDX",
             [](const Target& t, gui::Painter&) {
                 const VelkoRect r{{0, 0}, {5, 5}};
                 AbiResult w = abi_call(t.table->with_clip_rect, kTableWord, t.object, &r);
                 EXPECT_EQ(w.regs.eax, std::uint32_t(std::uintptr_t(painter_slots())));
                 // with_clip_rect makes a new painter that belongs to the caller, so it is dropped
                 // at the end of the case and the target itself is left as it was.
                 VelkoPainter copy = velko_painter(VelkoPainterPair(w.edx_eax()));
                 VelkoRect c{};
                 // Called directly, without the probe, so the argument order is visible: result
                 // pointer, table word, object.
                 copy.table->clip_rect(&c, kTableWord, copy.box);
                 EXPECT_EQ(rect_from(c).max, gui::Pos2(5, 5));
                 abi_call(copy.table->drop, kTableWord, copy.box);
             }},
            {"text: rectangles and 40-byte handles through the result pointer",
             [](const Target& t, gui::Painter& p) {
                 const VelkoFontIdRecord f{VELKO_FONT_PROPORTIONAL, nullptr, 0, 16.0f};
                 const VelkoAnchorRecord centre{VELKO_ALIGN_CENTER, VELKO_ALIGN_CENTER};
                 const auto* txt = reinterpret_cast<const std::uint8_t*>("Centred");
                 AbiResult r = abi_call(t.table->text, kTableWord, t.object, 100.0f, 50.0f, &centre, txt,
                                        std::uint32_t(7), &f, VelkoColor32{255, 255, 255, 255});
                 EXPECT_TRUE(r.guards_intact);
                 EXPECT_TRUE(r.returned_out_address());
                 const gui::Rect tr = rect_from(r.out_as<VelkoRect>());
                 EXPECT_GT(tr.width(), 20.0f);
                 // A small tolerance, because the middle is worked out from a measured text width
                 // and need not land exactly on 100.
                 EXPECT_NEAR(tr.center().x, 100.0f, 0.01f);
                 AbiResult h = abi_call(t.table->layout_text_no_wrap, kTableWord, t.object, txt, std::uint32_t(7), &f,
                                        VelkoColor32{255, 255, 255, 255});
                 EXPECT_TRUE(h.guards_intact);
                 ASSERT_EQ(h.out.size(), 40u);
                 VelkoTextLayoutHandle handle = h.out_as<VelkoTextLayoutHandle>();
                 // Laying out alone has to give the same size as the text slot, which lays out and
                 // draws in one call.
                 EXPECT_EQ(rect_from(handle.rect).size(), tr.size());
                 EXPECT_EQ(handle.pixels_per_point, 1.0f);
                 const std::size_t n = p.shape_count();
                 // Drawing uses up the handle. The test never releases it, yet the count of live
                 // layouts has to be back at its starting value at the end.
                 abi_call(t.table->draw_text_layout, kTableWord, t.object, 3.0f, 4.0f, &handle,
                          VelkoColor32{1, 2, 3, 255});
                 EXPECT_EQ(p.shape_count(), n + 1);
                 EXPECT_EQ(std::get<gui::TextShape>(p.paint_list().shapes()[n].shape.v).pos, gui::Pos2(3, 4));
                 AbiResult e = abi_call(t.table->error_text, kTableWord, t.object, 20.0f, 30.0f, txt, std::uint32_t(7));
                 // The rectangle returned for an error text starts 2 points before the given
                 // position on both axes: 20 becomes 18 and 30 becomes 28.
                 EXPECT_EQ(rect_from(e.out_as<VelkoRect>()).min, gui::Pos2(18, 28));
             }},
        };
        for (const Case& c : cases) {
            // A new child region for each case, so a clip, layer, opacity or hidden state left by
            // one case does not reach the next.
            root.scope([&](gui::Ui& ui) {
                // A null rectangle is allowed here and asks for no particular clip. The painter is
                // owned by the test and is dropped once both targets have run.
                VelkoPainter owned = velko_painter(region_slots()->painter_at(kTableWord, region_of(ui), nullptr));
                const Target targets[] = {
                    {"owned", owned.table, owned.box, &ui},
                    {"region", region_painter_slots(), reinterpret_cast<VelkoPainterBox*>(region_of(ui)), &ui}};
                for (const Target& t : targets) {
                    SCOPED_TRACE(std::string(c.name) + ", " + t.kind);
                    // Only the owned target may be unboxed. The object of the other is the region,
                    // so its painter is fetched from the gui side instead.
                    gui::Painter* p = t.table == painter_slots() ? unbox_painter(t.object) : &ui.painter();
                    c.run(t, *p);
                }
                velko_painter_drop(&owned);
            });
        }
        // The region's own painter comes as {its table, the region}.
        AbiResult own = abi_call(region_slots()->painter, kTableWord, region_of(root));
        EXPECT_EQ(own.regs.eax, std::uint32_t(std::uintptr_t(region_painter_slots())));
        // This pair owns nothing: the second word is the region itself, so it must not be dropped.
        EXPECT_EQ(own.regs.edx, std::uint32_t(std::uintptr_t(region_of(root))));
        AbiResult alloc = abi_call(region_slots()->allocate_painter, kTableWord, region_of(root), 40.0f, 20.0f,
                                   std::uint8_t(VELKO_SENSE_CLICK));
        EXPECT_TRUE(alloc.guards_intact);
        const VelkoResponsePainter rp = alloc.out_as<VelkoResponsePainter>();
        VelkoRect clip{};
        rp.painter.table->clip_rect(&clip, kTableWord, rp.painter.box);
        VelkoRect rect{};
        rp.response.table->rect(&rect, kTableWord, rp.response.box);
        EXPECT_EQ(rect_from(clip), rect_from(rect));  // the painter is clipped to the space allocated
        // The record holds a boxed response and an owned painter, and this gives back both.
        release_result(rp);
    });
    EXPECT_EQ(live_text_layouts(), texts_before);
}

// Sends the sample widgets through the slots that take any widget, and checks the layout as well
// as the calling form.
TEST(AbiValues, EveryWidgetKindThroughEveryGenericAdd) {
    Script script;
    const std::size_t boxes_before = live_response_boxes();
    script.ui_pass({}, [&](gui::Ui& root) {
        const VelkoRegionSlots* t = region_slots();
        VelkoRegion* r = region_of(root);
        Samples s(r);
        // Shared checks for a slot that returns a boxed response. The gui response is copied
        // before the box is released, because the pointer from unbox is good only while the box
        // lives. A null one yields an empty response, so the caller can go on.
        auto check = [&](const AbiResult& res, const std::string& who) -> gui::Response {
            EXPECT_TRUE(res.stack_balanced()) << who;
            EXPECT_TRUE(res.callee_saved_kept()) << who;
            EXPECT_TRUE(res.x87_empty()) << who;
            EXPECT_EQ(res.regs.eax, std::uint32_t(std::uintptr_t(response_slots()))) << who;
            const VelkoResponse box = velko_response(VelkoResponsePair(res.edx_eax()));
            const gui::Response* g = unbox(box.box);
            EXPECT_NE(g, nullptr) << who;
            const gui::Response out = g ? *g : gui::Response{};
            release_result(box);
            return out;
        };
        // The bound relies on the text edit being the highest widget kind. A kind added after it
        // is not covered until the bound moves.
        for (std::uint32_t k = 0; k <= VELKO_WIDGET_TEXT_EDIT; ++k) {
            const gui::Response a = check(abi_call(t->add, kTableWord, r, s.widget(k)), "add " + std::to_string(k));
            EXPECT_GT(a.rect.width(), 0.0f) << k;
            // A byte flag with garbage above it: only the low byte counts.
            const gui::Response off =
                check(abi_call_raw(slot_info(89, "add_enabled", t->add_enabled),
                                   {std::uint32_t(std::uintptr_t(kTableWord)), std::uint32_t(std::uintptr_t(r)),
                                    0xabcdef00u, std::uint32_t(std::uintptr_t(s.widget(k)))}),
                      "add_enabled " + std::to_string(k));
            EXPECT_FALSE(off.enabled) << k;
            check(abi_call(t->add_visible, kTableWord, r, std::uint8_t(0), s.widget(k)), "add_visible");
        }
        const gui::Response sized =
            check(abi_call(t->add_sized, kTableWord, r, 150.0f, 40.0f, s.widget(VELKO_WIDGET_BUTTON)), "add_sized");
        EXPECT_EQ(sized.rect.size(), gui::Vec2(150, 40));
        const VelkoRect place{{300, 300}, {400, 340}};
        const gui::Pos2 before = root.next_widget_position();
        check(abi_call(t->put, kTableWord, r, &place, s.widget(VELKO_WIDGET_BUTTON)), "put");
        // put places the widget at the given rectangle without moving the cursor of the region,
        // whereas put_scoped below does move it.
        EXPECT_EQ(root.next_widget_position(), before);
        const gui::Response scoped =
            check(abi_call(t->put_scoped, kTableWord, r, &place, s.widget(VELKO_WIDGET_BUTTON)), "put_scoped");
        EXPECT_EQ(scoped.rect.min.x, 300.0f);
        EXPECT_NE(root.next_widget_position(), before);
        // The first field is handed to the function as its state, and sample_content counts its
        // runs there.
        const VelkoCallbackRecord content{&s.calls, &sample_content, nullptr};
        check(abi_call(t->add_enabled_ui, kTableWord, r, std::uint8_t(0), &content), "add_enabled_ui");
        // The content runs exactly once even though the flag passed is 0; being disabled does not
        // mean being skipped.
        EXPECT_EQ(s.calls.content, 1);
    });
    EXPECT_EQ(live_response_boxes(), boxes_before);
}

// ---- text layout and painters reached through the region and response tables

TEST(AbiValues, TextLayoutAndPainterSlotsOfRegionsAndResponsesFromATableOfCases) {
    // Covers the slots that make layouts and painters without being painter slots themselves. Both
    // tables of cases share one region and one boxed response.
    Script script;
    const std::size_t texts_before = live_text_layouts();
    const std::size_t painters_before = live_painter_boxes();
    script.ui_pass({}, [&](gui::Ui& root) {
        const VelkoRegionSlots* rt = region_slots();
        VelkoRegion* region = region_of(root);
        const VelkoResponse resp = boxed_response(root.allocate_response({10, 10}, gui::Sense::click_only()));
        const VelkoFontIdRecord f{VELKO_FONT_MONOSPACE, nullptr, 0, 12.0f};
        const auto* txt = reinterpret_cast<const std::uint8_t*>("wrapped words");
        const VelkoColor32 red{255, 0, 0, 255};
        // Kept outside the lambda so that the address fresh_job returns stays valid until the slot
        // has read it.
        VelkoLayoutJobRecord job{};
        // The record is rebuilt for each call, with a new sections vector, so no call depends on
        // what an earlier one left in it.
        auto fresh_job = [&] {
            job = VelkoLayoutJobRecord{};
            job.text = velko_cow_borrowed("job", 3);
            job.sections = stable::make_vec<VelkoTextSectionRecord>();
            VelkoTextSectionRecord s{};
            s.font = f;
            s.line_height.tag = VELKO_ABSENT;
            s.color = red;
            // The text "job" is three bytes long, so this one section covers it to the end.
            s.byte_end = 3;
            stable::push(job.sections, s);
            job.max_rows = UINT32_MAX;
            job.overflow_character.tag = VELKO_ABSENT;
            // No limit on width or on the number of rows, so the text stays on a single row and
            // the case expects no wrapping.
            job.max_width = INFINITY;
            return &job;
        };
        // call is run later, inside the loop, so a layout is made just before it is checked and
        // drawn.
        struct Case {
            const char* name;
            std::function<AbiResult()> call;
            const char* text;
            std::optional<gui::Color32> color;  // of the first section; PLACEHOLDER: chosen when drawn
            bool wrapped;                       // laid out to 30 points: more than one row
        };
        // The length 13 is that of "wrapped words": 7 letters, a space and 5 letters. A width of
        // 30 points is passed where wrapping is expected.
        const Case layouts[] = {
            {"RegionSlots.layout_text_job",
             [&] { return abi_call(rt->layout_text_job, kTableWord, region, fresh_job()); }, "job", gui::Color32::RED,
             false},
            {"RegionSlots.layout_text",
             [&] { return abi_call(rt->layout_text, kTableWord, region, txt, std::uint32_t(13), &f, red, 30.0f); },
             "wrapped words", gui::Color32::RED, true},
            {"RegionSlots.layout_text_no_wrap",
             [&] { return abi_call(rt->layout_text_no_wrap, kTableWord, region, txt, std::uint32_t(13), &f, red); },
             "wrapped words", gui::Color32::RED, false},
            {"RegionSlots.layout_text_uncoloured",
             [&] {
                 return abi_call(rt->layout_text_uncoloured, kTableWord, region, txt, std::uint32_t(13), &f, 30.0f);
             },
             "wrapped words", gui::Color32::PLACEHOLDER, true},
            {"ResponseSlots.layout_job",
             [&] { return abi_call(resp.table->layout_job, kTableWord, resp.box, fresh_job()); }, "job",
             gui::Color32::RED, false},
            {"ResponseSlots.layout",
             [&] { return abi_call(resp.table->layout, kTableWord, resp.box, txt, std::uint32_t(13), &f, red, 30.0f); },
             "wrapped words", gui::Color32::RED, true},
            {"ResponseSlots.layout_no_wrap",
             [&] {
                 return abi_call(resp.table->layout_no_wrap, kTableWord, resp.box, txt, std::uint32_t(13), &f, red);
             },
             "wrapped words", gui::Color32::RED, false},
            {"ResponseSlots.layout_delayed_color",
             [&] {
                 return abi_call(resp.table->layout_delayed_color, kTableWord, resp.box, txt, std::uint32_t(13), &f,
                                 30.0f);
             },
             "wrapped words", gui::Color32::PLACEHOLDER, true},
        };
        for (const Case& c : layouts) {
            SCOPED_TRACE(c.name);
            const AbiResult r = c.call();
            EXPECT_TRUE(r.guards_intact);
            EXPECT_TRUE(r.returned_out_address());
            ASSERT_EQ(r.out.size(), 40u);
            VelkoTextLayoutHandle h = r.out_as<VelkoTextLayoutHandle>();
            // Drawn through a painter, the handle shows what it holds.
            gui::Painter& p = root.painter();
            const std::size_t n = p.shape_count();
            // Drawn on the region's own painter, the same one that p refers to, so the new shape
            // can be found there at index n. This also uses up the handle.
            region_painter_slots()->draw_text_layout(kTableWord, reinterpret_cast<VelkoPainterBox*>(region), 0, 0, &h,
                                                     VelkoColor32{1, 2, 3, 255});
            ASSERT_EQ(p.shape_count(), n + 1);
            const auto& t = std::get<gui::TextShape>(p.paint_list().shapes()[n].shape.v);
            EXPECT_EQ(t.galley->text(), c.text);
            // The colour passed for drawing must not change the layout: the section keeps red, or
            // the placeholder where no colour was given.
            EXPECT_EQ(t.galley->job->sections.at(0).format.color, *c.color);
            EXPECT_EQ(t.galley->job->sections.at(0).format.font_id, gui::FontId::monospace(12.0f));
            EXPECT_EQ(t.galley->rows.size() > 1, c.wrapped);
            EXPECT_EQ(rect_from(h.rect), t.galley->rect);
        }

        // Holds the layer and clip that the new painter has to start with.
        struct PainterCase {
            const char* name;
            std::function<AbiResult()> call;
            gui::LayerId layer;
            gui::Rect clip;
        };
        const VelkoLayerRecord top{0xfeed, VELKO_ORDER_TOOLTIP, {}};
        const gui::LayerId top_id{gui::Order::Tooltip, gui::Id::from_raw(0xfeed)};
        const VelkoRect part{{10, 20}, {30, 40}};
        // Painters made for another layer start with the whole screen as their clip, while
        // painter_at stays on the layer of the region and takes the rectangle it was given.
        const gui::Rect screen = root.ctx().screen_rect();
        const PainterCase painters[] = {
            {"RegionSlots.painter_at", [&] { return abi_call(rt->painter_at, kTableWord, region, &part); },
             root.layer_id(), gui::Rect({10, 20}, {30, 40})},
            {"RegionSlots.layer_painter", [&] { return abi_call(rt->layer_painter, kTableWord, region, &top); }, top_id,
             screen},
            {"RegionSlots.debug_painter", [&] { return abi_call(rt->debug_painter, kTableWord, region); },
             gui::LayerId::debug(), screen},
            {"ResponseSlots.layer_painter",
             [&] { return abi_call(resp.table->layer_painter, kTableWord, resp.box, &top); }, top_id, screen},
            {"ResponseSlots.debug_painter", [&] { return abi_call(resp.table->debug_painter, kTableWord, resp.box); },
             gui::LayerId::debug(), screen},
        };
        for (const PainterCase& c : painters) {
            SCOPED_TRACE(c.name);
            const AbiResult r = c.call();
            EXPECT_EQ(r.regs.eax, std::uint32_t(std::uintptr_t(painter_slots())));
            VelkoPainter owned = velko_painter(VelkoPainterPair(r.edx_eax()));
            // Only looks into the box; the drop at the end of the loop is what frees it, and p is
            // not valid after that.
            const gui::Painter* p = unbox_painter(owned.box);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->layer_id(), c.layer);
            EXPECT_EQ(p->clip_rect(), c.clip);
            abi_call(owned.table->drop, kTableWord, owned.box);
        }
        release_result(resp);
    });
    // Checked after the pass has ended. The layouts were given up by drawing and the painters by
    // drop, so both counts must be back where they began.
    EXPECT_EQ(live_text_layouts(), texts_before);
    EXPECT_EQ(live_painter_boxes(), painters_before);
}
