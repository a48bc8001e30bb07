// The reference workload every GUI benchmark measures, so figures compare
// across changes: a 500 x 4100 window at (20, 20), body font 16 px, 200
// widgets in the repeating order label, label, label (every tenth position a
// forced-open collapsing header with one label), button, button, checkbox,
// checkbox, integer slider, integer slider (labels once 30 sliders exist),
// separator.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/containers.hpp"
#include "gui/widgets.hpp"

namespace velko::gui {

struct Workload {
    std::vector<bool> checks = std::vector<bool>(40, false);
    std::vector<std::uint8_t> values = std::vector<std::uint8_t>(30, 42);

    void ui(Context& ctx) {
        Window w;
        w.title = "Reference";
        w.current_pos = Pos2(20, 20);
        w.default_size = Vec2(500, 4100);
        w.resizable = {false, false};
        w.collapsible = false;
        w.show(ctx, [&](Ui& ui) {
            int sliders = 0, header = 0, check = 0;
            for (int i = 0; i < 200; ++i) {
                switch (i % 10) {
                    case 0: {
                        CollapsingHeader h;
                        h.text = "Section " + std::to_string(header++);
                        h.open = true;
                        h.show(ui, [&](Ui& body) { label(body, "Inside the section"); });
                        break;
                    }
                    case 1:
                    case 2: label(ui, "A label of ordinary length, number " + std::to_string(i)); break;
                    case 3:
                    case 4: button(ui, "Button " + std::to_string(i)); break;
                    case 5:
                    case 6: {
                        bool b = checks[std::size_t(check)];
                        checkbox(ui, b, "Check box " + std::to_string(check));
                        checks[std::size_t(check++)] = b;
                        break;
                    }
                    case 7:
                    case 8:
                        if (sliders < 30) {
                            slider_value<std::uint8_t>(ui, values[std::size_t(sliders++)], 0, 100);
                        } else {
                            label(ui, "Slider label " + std::to_string(i));
                        }
                        break;
                    case 9: separator(ui); break;
                }
            }
        });
    }
};

inline Style workload_style() {
    Style s;
    for (auto& [ts, font] : s.text_styles)
        if (ts.kind == TextStyle::Kind::Body || ts.kind == TextStyle::Kind::Button) font.size = 16.0f;
    return s;
}

}  // namespace velko::gui
