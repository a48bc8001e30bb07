/*
 * Tests the conversions between HSVA and stored colours, and drives the colour buttons with
 * scripted pointer events. PickerScene runs a button pass by pass, opens its popup by a click and
 * finds the parts of the picker by searching the shapes that the last pass painted. A table of
 * forms wraps each kind of colour button in the same callbacks, so one test can check them all for
 * leaving the caller's bytes alone until a colour is picked. The other tests cover alpha 0, the
 * switch to additive blending, and a hue that has to outlast a grey colour.
 */
#include "gui/color_picker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "pass_script.hpp"

namespace velko::gui {
namespace {

using testing::move;
using testing::press;
using testing::release;
using testing::Script;

// Colour channels may be off by 1 after the trip through floats, but alpha has to come back
// exactly. The cases with alpha 0 tell additive colours from plain transparency: light in the
// channels makes the difference.
TEST(HsvaColour, RoundTripsAndMarksAdditiveColours) {
    struct Case {
        Color32 c;
        bool additive;
    } cases[] = {
        {Color32::RED, false},
        {Color32(12, 200, 99, 255), false},
        {Color32::from_rgba_unmultiplied(50, 60, 200, 100), false},
        {Color32(7, 3, 9, 0), true},  // premultiplied alpha 0 with light: additive
        {Color32::CLEAR, false},      // transparent, not additive
        {Color32::from_additive_luminance(128), true},
    };
    for (const auto& c : cases) {
        const Hsva h = Hsva::from_color32(c.c);
        // The cast prints the red channel as a number, to tell which case failed; an 8-bit value
        // would be printed as a character.
        EXPECT_EQ(h.is_additive(), c.additive) << int(c.c.r);
        const Color32 back = h.to_color32();
        EXPECT_NEAR(back.r, c.c.r, 1);
        EXPECT_NEAR(back.g, c.c.g, 1);
        EXPECT_NEAR(back.b, c.c.b, 1);
        EXPECT_EQ(back.a, c.c.a);
    }
    // Alpha 0 keeps hue, saturation and value but shows nothing.
    const Hsva faded{0.3f, 0.8f, 0.9f, 0.0f};
    EXPECT_EQ(faded.to_color32(), Color32::CLEAR);
    // Half alpha is used because the channels are premultiplied: hue, saturation and value can be
    // recovered by dividing by alpha, which is impossible at 0.
    const Hsva back = Hsva::from_rgba(Hsva{0.3f, 0.8f, 0.9f, 0.5f}.to_rgba());
    EXPECT_NEAR(back.h, 0.3f, 1e-5f);
    EXPECT_NEAR(back.s, 0.8f, 1e-5f);
    EXPECT_NEAR(back.v, 0.9f, 1e-5f);
    EXPECT_NEAR(back.a, 0.5f, 1e-6f);
}

// A colour button in a fresh context, its popup opened by a click.
struct PickerScene {
    Script s;
    std::function<Response(Ui&)> show;
    Response r;
    FullOutput out;

    // The first pass runs in the constructor so that the response has a rect before open() aims at
    // it. The callback usually refers to a colour of the test, which must therefore outlive the
    // scene.
    explicit PickerScene(std::function<Response(Ui&)> f) : show(std::move(f)) { pass({}); }
    // The output and the response are replaced on each pass, so the search methods below see the
    // last pass only. After a click that changes the picker, a further pass may be needed before
    // they show the result.
    void pass(std::vector<Event> ev) {
        out = s.ui_pass(std::move(ev), [&](Ui& ui) { r = show(ui); });
    }
    // The press and the release go into two passes, so the widget sees the button held in one and
    // let go in the next.
    void click(Pos2 p) {
        pass({move(p.x, p.y), press(p.x, p.y)});
        pass({release(p.x, p.y)});
    }
    // Three idle passes after the click give the popup time to be placed and painted before its
    // shapes are searched.
    void open() {
        click(r.rect.center());
        for (int i = 0; i < 3; ++i) pass({});
    }
    // Bounds of the popup's n-th gradient mesh (0: the saturation-value square, 1: hue, 2: alpha).
    std::optional<Rect> mesh(std::size_t n) const {
        for (const auto& cs : out.shapes) {
            const auto* m = std::get_if<MeshShape>(&cs.shape.v);
            if (!m) continue;
            // Counts down the meshes still to be skipped. For n = 1 the first mesh finds 1, lowers
            // it to 0 and is skipped; the second finds 0 and is measured. The wrap of the unsigned
            // counter after that does no harm, as the function returns at once.
            if (n-- > 0) continue;
            Rect b = Rect::nothing();
            // A mesh has no rect of its own here, so the bounds grow from an empty rect by one
            // point-sized rect per vertex.
            for (const Vertex& v : m->mesh->vertices) b = b.union_with(Rect(v.pos, v.pos));
            return b;
        }
        return std::nullopt;
    }
    // Counts all meshes of the pass, not just those of the popup, so the expected numbers hold
    // only while nothing else in the scene is painted as a mesh.
    std::size_t mesh_count() const {
        std::size_t k = 0;
        for (const auto& cs : out.shapes) k += std::holds_alternative<MeshShape>(cs.shape.v);
        return k;
    }
    // Needs the whole text to match and returns the middle of it, so that the result can be
    // clicked directly.
    std::optional<Pos2> text_pos(std::string_view text) const {
        for (const auto& cs : out.shapes)
            if (const auto* t = std::get_if<TextShape>(&cs.shape.v); t && t->galley->text() == text)
                return t->pos + t->galley->size() * 0.5f;
        return std::nullopt;
    }
    // Press in the saturation-value square at full saturation and value.
    void pick_saturated() {
        // Saturation grows to the right and value upwards, so the right top corner has both at
        // full. The click lands half a point inside it to be sure of hitting the square. A failed
        // assertion leaves only this method, and the calling test goes on.
        const auto sv = mesh(0);
        ASSERT_TRUE(sv.has_value());
        click({sv->max.x - 0.5f, sv->min.y + 0.5f});
    }
};

// Every form of the colour button, over one colour of the plug-in's: a hue of
// about 0.05, half alpha where the form has alpha.
struct Form {
    const char* name;
    std::function<Response(Ui&)> show;
    std::function<Hsva()> hsva;                        // what the caller holds now, as hue, saturation, value, alpha
    std::function<std::vector<std::uint8_t>()> bytes;  // the caller's memory, to see it untouched
    bool has_alpha;
};

// Copies the object representation, so T must be trivially copyable and should have no padding,
// whose bytes could differ between equal values.
template <class T>
std::vector<std::uint8_t> bytes_of(const T& v) {
    std::vector<std::uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// Each form works on a member of its own, so picking a colour in one leaves the starting value of
// the next untouched. The premultiplied floats are the unmultiplied ones times alpha: 0.6 * 0.5 =
// 0.3, 0.2 * 0.5 = 0.1 and 0.1 * 0.5 = 0.05.
struct Values {
    Hsva hsva{0.05f, 0.6f, 0.8f, 0.5f};
    Color32 srgba = Color32::from_rgba_unmultiplied(200, 100, 50, 128);
    std::array<std::uint8_t, 3> srgb{200, 100, 50};
    std::array<float, 3> rgb{0.6f, 0.2f, 0.1f};
    std::array<std::uint8_t, 4> srgba_pre = Color32::from_rgba_unmultiplied(200, 100, 50, 128).to_array();
    std::array<std::uint8_t, 4> srgba_un{200, 100, 50, 128};
    std::array<float, 4> rgba_pre{0.3f, 0.1f, 0.05f, 0.5f};
    std::array<float, 4> rgba_un{0.6f, 0.2f, 0.1f, 0.5f};
};

std::vector<Form> forms(Values& v) {
    auto premul = [](const std::array<std::uint8_t, 4>& a) {
        return Hsva::from_color32(Color32(a[0], a[1], a[2], a[3]));
    };
    return {
        {"hsva", [&](Ui& ui) { return color_edit_button_hsva(ui, v.hsva, ColorAlpha::BlendOrAdditive); },
         [&] { return v.hsva; }, [&] { return bytes_of(v.hsva); }, true},
        {"srgba", [&](Ui& ui) { return color_edit_button_srgba(ui, v.srgba, ColorAlpha::BlendOrAdditive); },
         [&] { return Hsva::from_color32(v.srgba); }, [&] { return bytes_of(v.srgba); }, true},
        {"srgb", [&](Ui& ui) { return color_edit_button_srgb(ui, v.srgb); },
         [&] { return Hsva::from_color32(Color32::from_rgb(v.srgb[0], v.srgb[1], v.srgb[2])); },
         [&] { return bytes_of(v.srgb); }, false},
        {"rgb", [&](Ui& ui) { return color_edit_button_rgb(ui, v.rgb); },
         [&] { return Hsva::from_rgba(Rgba::from_rgb(v.rgb[0], v.rgb[1], v.rgb[2])); }, [&] { return bytes_of(v.rgb); },
         false},
        {"srgba premultiplied", [&](Ui& ui) { return color_edit_button_srgba_premultiplied(ui, v.srgba_pre); },
         [&] { return premul(v.srgba_pre); }, [&] { return bytes_of(v.srgba_pre); }, true},
        {"srgba unmultiplied", [&](Ui& ui) { return color_edit_button_srgba_unmultiplied(ui, v.srgba_un); },
         [&] {
             const auto& a = v.srgba_un;
             // The channels are stored without alpha applied, so they go through the unmultiplied
             // conversion. Reading them as premultiplied would give a different colour at half
             // alpha.
             return Hsva::from_color32(Color32::from_rgba_unmultiplied(a[0], a[1], a[2], a[3]));
         },
         [&] { return bytes_of(v.srgba_un); }, true},
        {"rgba premultiplied", [&](Ui& ui) { return color_edit_button_rgba_premultiplied(ui, v.rgba_pre); },
         [&] {
             return Hsva::from_rgba({v.rgba_pre[0], v.rgba_pre[1], v.rgba_pre[2], v.rgba_pre[3]});
         },
         [&] { return bytes_of(v.rgba_pre); }, true},
        {"rgba unmultiplied", [&](Ui& ui) { return color_edit_button_rgba_unmultiplied(ui, v.rgba_un); },
         [&] {
             const auto& a = v.rgba_un;
             return Hsva::from_rgba(Rgba::from_rgba_unmultiplied(a[0], a[1], a[2], a[3]));
         },
         [&] { return bytes_of(v.rgba_un); }, true},
    };
}

TEST(ColorButton, EveryFormKeepsItsColourUntilChangedAndThenWritesThePickedOne) {
    Values v;
    for (const Form& f : forms(v)) {
        SCOPED_TRACE(f.name);
        const Hsva start = f.hsva();
        // Taken as raw bytes and not as a colour: a button that converted the value and wrote it
        // back would change the last digits of a float, and a comparison within a tolerance would
        // miss that.
        const auto before = f.bytes();
        PickerScene p(f.show);
        p.open();
        // Shown, opened and redrawn: the caller's bytes are as they were.
        EXPECT_EQ(f.bytes(), before);
        EXPECT_FALSE(p.r.changed);
        EXPECT_EQ(p.mesh_count(), f.has_alpha ? 3u : 2u);  // square, hue, and alpha where there is one

        p.pick_saturated();
        const Hsva now = f.hsva();
        // The pick is made in the square, which sets saturation and value only, so hue and alpha
        // have to be those from before. The tolerance allows for rounding to 8 bits and for the
        // half point between the click and the corner.
        EXPECT_NEAR(now.h, start.h, 0.01f);
        EXPECT_NEAR(now.s, 1.0f, 0.01f);
        EXPECT_NEAR(now.v, 1.0f, 0.01f);
        if (f.has_alpha)
            EXPECT_NEAR(now.a, start.a, 0.01f);
        else
            EXPECT_FLOAT_EQ(now.a, 1.0f);
        // The popup stays open after a click inside it.
        p.pass({});
        EXPECT_TRUE(p.mesh(0).has_value());
    }
}

TEST(ColorButton, UnmultipliedColoursAtAlphaZeroAreNotZeroedByBeingShown) {
    // Multiplying by alpha 0 loses the channels; they must survive a look at the picker.
    std::array<std::uint8_t, 4> bytes{200, 100, 50, 0};
    std::array<float, 4> floats{0.5f, 0.2f, 0.1f, 0.0f};
    PickerScene pb([&](Ui& ui) { return color_edit_button_srgba_unmultiplied(ui, bytes); });
    pb.open();
    PickerScene pf([&](Ui& ui) { return color_edit_button_rgba_unmultiplied(ui, floats); });
    pf.open();
    // The popup stays open during these passes, so the picker handles the colour again each time
    // and a write-back in any of them would be caught below.
    for (int i = 0; i < 3; ++i) {
        pb.pass({});
        pf.pass({});
    }
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{200, 100, 50, 0}));
    EXPECT_EQ(floats, (std::array<float, 4>{0.5f, 0.2f, 0.1f, 0.0f}));
    // Changed at alpha 0: the picker's channels are kept as they are, with no division.
    pf.pick_saturated();
    EXPECT_EQ(floats, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(ColorButton, AdditiveBlendingIsOfferedOnlyWhereAsked) {
    Color32 c = Color32::from_rgba_unmultiplied(200, 100, 50, 128);
    PickerScene p([&](Ui& ui) { return color_edit_button_srgba(ui, c, ColorAlpha::BlendOrAdditive); });
    p.open();
    const auto additive = p.text_pos("Additive blending");
    ASSERT_TRUE(additive.has_value());
    p.click(*additive);
    p.pass({});
    EXPECT_TRUE(c.is_additive());
    EXPECT_GT(int(c.r), 0);
    // Before the click there are three meshes with the alpha bar, and now the square and the hue
    // bar remain.
    EXPECT_EQ(p.mesh_count(), 2u);  // no alpha bar for an additive colour
    p.click(*p.text_pos("Normal blending"));
    p.pass({});
    // Going back to normal blending gives full alpha; the 128 that the colour had at the start
    // does not return.
    EXPECT_TRUE(c.is_opaque());
    EXPECT_EQ(p.mesh_count(), 3u);

    Color32 d = Color32::from_rgba_unmultiplied(200, 100, 50, 128);
    PickerScene q([&](Ui& ui) { return color_edit_button_srgba(ui, d, ColorAlpha::OnlyBlend); });
    q.open();
    EXPECT_FALSE(q.text_pos("Additive blending").has_value());
}

TEST(ColorButton, HueSurvivesGreyAndAClickOutsideCloses) {
    Color32 c = Color32::from_rgb(200, 60, 60);
    PickerScene p([&](Ui& ui) { return color_edit_button_srgba(ui, c, ColorAlpha::Opaque); });
    p.open();
    // The rects are read once and reused for the clicks that follow, which relies on the popup
    // staying where it is.
    const Rect sv = *p.mesh(0);
    const Rect hue = *p.mesh(1);
    // Pick a hue of about a half, then grey (no saturation), then saturated again: the hue is kept.
    p.click({lerp(hue.min.x, hue.max.x, 0.5f), hue.center().y});
    // The left edge of the square is saturation 0, so the stored colour becomes a grey, and a grey
    // has no hue. If the picker worked the hue out from the colour again, the next pick would not
    // come back to 0.5.
    p.click({sv.min.x, sv.center().y});
    EXPECT_EQ(c.r, c.g);
    p.pick_saturated();
    EXPECT_NEAR(Hsva::from_color32(c).h, 0.5f, 0.01f);
    // A point far from both the button and the popup. One more pass follows the release, so the
    // output searched is from after the closing.
    p.click({780, 580});
    p.pass({});
    EXPECT_FALSE(p.mesh(0).has_value());
}

}  // namespace
}  // namespace velko::gui
