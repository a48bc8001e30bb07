// Every slot of the region and response tables called the way a plug-in
// calls it, through the assembly probe: result where the calling form puts
// it, exactly the result's bytes written, stack balanced, callee-saved
// registers kept, x87 stack empty. Then cases that check the values in
// those places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/containers.hpp"
#include "pass_script.hpp"
#include "velko-ui/abi.hpp"
#include "velko-ui/testing/abi_probe.hpp"
#include "velko-ui/testing/samples.hpp"
#include "velko-ui/velko_ui.hpp"

using namespace velko;
using namespace velko::ui;
using namespace velko::ui::testing;
using gui::testing::Script;

// ---- the probe itself catches what it is for

extern "C" {
float naive_float_result() { return 1.5f; }
__attribute__((stdcall)) void callee_pops(int) {}
VelkoLayerRecord* writes_sixteen_bytes(VelkoLayerRecord* out) {
    std::memset(static_cast<void*>(out), 0, 16);
    return out;
}
void clobbers_ebx();
}
asm(".text\n.globl _clobbers_ebx\n_clobbers_ebx:\n movl $0, %ebx\n ret\n");

TEST(AbiProbe, SeesWhatAWrongCallingFormDoes) {
    AbiResult f = abi_call(&naive_float_result);
    EXPECT_FALSE(f.x87_empty());
    EXPECT_TRUE(f.xmm0_is_sentinel());
    SlotInfo pops;
    pops.fn = reinterpret_cast<const void*>(&callee_pops);
    EXPECT_EQ(abi_call_raw(pops, {7}).regs.esp_delta, 4);
    EXPECT_FALSE(abi_call(&writes_sixteen_bytes).guards_intact);
    EXPECT_FALSE(abi_call(&clobbers_ebx).callee_saved_kept());
    // And what a right one does.
    AbiResult ok = abi_call(
        +[](float v) noexcept { return _mm_set_ss(v * 2.0f); }, 1.25f);
    EXPECT_TRUE(ok.x87_empty());
    EXPECT_EQ(ok.xmm0_f32(), 2.5f);
    EXPECT_TRUE(ok.stack_balanced());
    EXPECT_TRUE(ok.callee_saved_kept());
}

// ---- every slot, with sample arguments

namespace {

struct Sweep {
    std::vector<std::string> failures;
    int calls = 0;

    template <class R, class... A>
    void call(const char* table, unsigned index, const char* name, R (*fn)(A...), Samples& s) {
        ++calls;
        AbiResult r;
        if constexpr (HiddenResult<R, A...>::value) {
            r = [&]<class Out, class... Rest>(std::type_identity<Out>, std::type_identity<Rest>...) {
                return abi_call(fn, s.get<Rest>()...);
            }(std::type_identity<A>{}...);
        } else {
            r = abi_call(fn, s.get<A>()...);
        }
        const std::string who = std::string(table) + "." + name + " (" + std::to_string(index) + ")";
        if (!r.stack_balanced()) failures.push_back(who + ": stack moved by " + std::to_string(r.regs.esp_delta));
        if (!r.callee_saved_kept()) failures.push_back(who + ": a callee-saved register changed");
        if (!r.x87_empty()) failures.push_back(who + ": the x87 stack is not empty");
        if constexpr (HiddenResult<R, A...>::value) {
            if (!r.guards_intact) failures.push_back(who + ": wrote outside its result");
            if (!r.returned_out_address()) failures.push_back(who + ": did not return the result pointer");
            using Out = std::remove_pointer_t<R>;
            if constexpr (IsComplete<Out>::value) release_result(r.out_as<Out>());
        } else if constexpr (std::is_same_v<R, VelkoResponsePair>) {
            if (!unbox(reinterpret_cast<VelkoResponseBox*>(std::uintptr_t(r.regs.edx))) ||
                r.regs.eax != std::uint32_t(std::uintptr_t(response_slots())))
                failures.push_back(who + ": no live boxed response in EAX:EDX");
            release_result(VelkoResponsePair(r.edx_eax()));
        } else if constexpr (std::is_same_v<R, VelkoPainterPair>) {
            if (r.regs.eax != std::uint32_t(std::uintptr_t(painter_slots())) || r.regs.edx == 0)
                failures.push_back(who + ": no owned painter in EAX:EDX");
            release_result(VelkoPainterPair(r.edx_eax()));
        } else if constexpr (kIsFloatRet<R> || kIsDoubleRet<R>) {
            if (r.xmm0_is_sentinel()) failures.push_back(who + ": XMM0 not written");
        }
    }
};

#define SWEEP_REGION(arg, index, name, Ret, Params)                           \
    {                                                                         \
        gui::Ui& ui = root;                                                   \
        ui.scope([&](gui::Ui& scope) {                                        \
            Samples s(region_of(scope));                                      \
            sweep.call("RegionSlots", index, #name, region_slots()->name, s); \
        });                                                                   \
    }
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

}  // namespace

TEST(AbiSweep, EverySlotKeepsTheCallingForm) {
    Script script;
    const std::size_t boxes_before = live_response_boxes();
    const std::size_t painters_before = live_painter_boxes();
    const std::size_t texts_before = live_text_layouts();
    Sweep sweep;
    for (int frame = 0; frame < 2; ++frame) {
        script.ui_pass({}, [&](gui::Ui& root) {
            VELKO_REGION_SLOTS(SWEEP_REGION, ~)
            VELKO_RESPONSE_SLOTS(SWEEP_RESPONSE, ~)
            VELKO_PAINTER_SLOTS(SWEEP_PAINTER, ~)
        });
    }
    EXPECT_EQ(sweep.calls, 2 * (VELKO_REGION_SLOT_COUNT + VELKO_RESPONSE_SLOT_COUNT + 2 * VELKO_PAINTER_SLOT_COUNT));
    for (const std::string& f : sweep.failures) ADD_FAILURE() << f;
    // Every box and handle the slots handed out was released exactly once.
    EXPECT_EQ(live_response_boxes(), boxes_before);
    EXPECT_EQ(live_painter_boxes(), painters_before);
    EXPECT_EQ(live_text_layouts(), texts_before);
}

TEST(AbiSweep, TheCallTableMatchesTheTableInSlotOrder) {
    const auto region = VELKO_ABI_CALL_TABLE(VELKO_REGION_SLOTS, VelkoRegionSlots, region_slots());
    ASSERT_EQ(region.size(), std::size_t(VELKO_REGION_SLOT_COUNT));
    const void* const* raw = reinterpret_cast<const void* const*>(region_slots());
    for (const SlotInfo& s : region) EXPECT_EQ(s.fn, raw[s.index]) << s.name;
    EXPECT_EQ(region[28].out_size, 12u);  // the layer identifier: 12 bytes, never 16
    EXPECT_EQ(region[155].out_size, 40u);
    EXPECT_EQ(region[151].form, ResultForm::F64);
    EXPECT_EQ(region[125].arg_words, 2u + 2u + 1u);  // view, 64-bit salt, callback
}

// ---- values in their places

namespace {

const void* const kTableWord = reinterpret_cast<const void*>(0xdeadbeef);

}  // namespace

TEST(AbiValues, RegionResultsComeBackWhereTheFormSays) {
    Script script;
    script.ui_pass({}, [&](gui::Ui& root) {
        const VelkoRegionSlots* t = region_slots();
        VelkoRegion* r = region_of(root);

        AbiResult ppp = abi_call(t->pixels_per_point, kTableWord, r);
        EXPECT_EQ(ppp.xmm0_f32(), 1.0f);
        EXPECT_TRUE(ppp.x87_empty());

        abi_call(t->set_opacity, kTableWord, r, 2.0f);
        EXPECT_EQ(abi_call(t->opacity, kTableWord, r).xmm0_f32(), 1.0f);
        abi_call(t->set_opacity, kTableWord, r, 0.25f);
        EXPECT_EQ(abi_call(t->opacity, kTableWord, r).xmm0_f32(), 0.25f);

        AbiResult time = abi_call(t->input_time, kTableWord, r);
        EXPECT_EQ(time.xmm0_f64(), root.ctx().input().time);

        AbiResult id = abi_call(t->id, kTableWord, r);
        EXPECT_TRUE(id.returned_out_address());
        EXPECT_EQ(id.out_as<VelkoId>().value, root.id().value());

        AbiResult layer = abi_call(t->layer_id, kTableWord, r);
        EXPECT_TRUE(layer.guards_intact);
        EXPECT_EQ(layer.out_as<VelkoLayerRecord>().id, gui::LayerId::background().id.value());
        EXPECT_EQ(layer.out_as<VelkoLayerRecord>().order, VELKO_ORDER_BACKGROUND);

        AbiResult clip = abi_call(t->clip_rect, kTableWord, r);
        const VelkoRect c = clip.out_as<VelkoRect>();
        EXPECT_EQ(c.max.x, 800.0f);
        EXPECT_EQ(c.max.y, 600.0f);

        // A byte argument with garbage above it is read as the byte.
        AbiResult resp = abi_call(t->allocate_response, kTableWord, r, 30.0f, 10.0f, std::uint8_t(VELKO_SENSE_DRAG));
        EXPECT_EQ(resp.regs.eax, std::uint32_t(std::uintptr_t(response_slots())));
        const VelkoResponse box = velko_response(VelkoResponsePair(resp.edx_eax()));
        EXPECT_EQ(abi_call(box.table->sense, kTableWord, box.box).al(), VELKO_SENSE_DRAG);
        AbiResult rect = abi_call(box.table->rect, kTableWord, box.box);
        EXPECT_EQ(rect.out_as<VelkoRect>().max.x - rect.out_as<VelkoRect>().min.x, 30.0f);
        abi_call(box.table->drop, kTableWord, box.box);

        AbiResult frame = abi_call(t->viewport_frame_number, kTableWord, r);
        EXPECT_EQ(frame.edx_eax(), root.ctx().frame_nr());

        AbiResult exact = abi_call(t->allocate_exact_size, kTableWord, r, 40.0f, 12.0f, std::uint8_t(0));
        EXPECT_TRUE(exact.guards_intact);
        const VelkoRectResponse rr = exact.out_as<VelkoRectResponse>();
        EXPECT_EQ(rr.rect.max.x - rr.rect.min.x, 40.0f);
        EXPECT_EQ(rr.response.table, response_slots());
        release_result(rr);

        VelkoId missing{0x5151};
        AbiResult read = abi_call(t->read_response, kTableWord, r, &missing);
        EXPECT_TRUE(read.guards_intact);
        EXPECT_EQ(read.out_as<VelkoOptResponse>().tag, VELKO_ABSENT);

        AbiResult wrap = abi_call(t->wrap_mode, kTableWord, r);
        EXPECT_EQ(wrap.regs.eax, std::uint32_t(VELKO_WRAP_WRAP));  // a top-down region wraps

        AbiResult tex =
            abi_call(t->try_load_texture, kTableWord, r, reinterpret_cast<const std::uint8_t*>("x"), std::uint32_t(1),
                     static_cast<const VelkoTextureOptions*>(nullptr), static_cast<const VelkoSizeHint*>(nullptr));
        EXPECT_TRUE(tex.guards_intact);
        // The first request is always pending, with no size yet.
        EXPECT_EQ(tex.out_as<VelkoTextureLoadResult>().failed, 0);
        EXPECT_EQ(tex.out_as<VelkoTextureLoadResult>().state, 0u);
        EXPECT_EQ(tex.out_as<VelkoTextureLoadResult>().as.loading.size_tag, VELKO_ABSENT);
        root.ctx().loaders().wait_idle();
        AbiResult again =
            abi_call(t->try_load_texture, kTableWord, r, reinterpret_cast<const std::uint8_t*>("x"), std::uint32_t(1),
                     static_cast<const VelkoTextureOptions*>(nullptr), static_cast<const VelkoSizeHint*>(nullptr));
        EXPECT_EQ(again.out_as<VelkoTextureLoadResult>().failed, 1);  // no loader knows "x"
    });
}

TEST(AbiValues, ResponseIdentifiersComeThroughTheResultPointer) {
    Script script;
    script.ui_pass({}, [&](gui::Ui& root) {
        gui::Response resp;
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
        EXPECT_EQ(total.out_as<VelkoOptVec2>().tag, VELKO_ABSENT);
        AbiResult by = abi_call(box.table->clicked_by, kTableWord, box.box, std::uint32_t(9));
        EXPECT_EQ(by.regs.eax & 0xff, 0u);  // no button 9
        release_result(box);
        // A response without a parent widget answers all ones.
        const VelkoResponse orphan = boxed_response(gui::Response{});
        EXPECT_EQ(abi_call(orphan.table->parent_widget_id, kTableWord, orphan.box).out_as<VelkoId>().value,
                  ~std::uint64_t(0));
        release_result(orphan);
    });
}
