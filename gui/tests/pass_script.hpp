// Scripted frames for tests: runs passes of a context with given events at a
// fixed frame rate, with a root region over the screen.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/context.hpp"
#include "gui/ui.hpp"

namespace velko::gui::testing {

// Fonts are costly to build; tests share one set (each context gets its own atlas state through begin_pass).
inline std::shared_ptr<Fonts> shared_fonts() {
    static std::shared_ptr<Fonts> f = std::make_shared<Fonts>();
    return f;
}

struct Script {
    std::shared_ptr<Context> ctx = std::make_shared<Context>(shared_fonts());
    double t = 0.0;
    Rect screen = Rect({0, 0}, {800, 600});

    FullOutput pass(std::vector<Event> events, const std::function<void(Context&)>& f) {
        RawInput raw;
        raw.time = t;
        raw.screen_rect = screen;
        raw.events = std::move(events);
        t += 1.0 / 60.0;
        return ctx->run(std::move(raw), f);
    }
    FullOutput ui_pass(std::vector<Event> events, const std::function<void(Ui&)>& f) {
        return pass(std::move(events), [&](Context& c) {
            Ui root(c, LayerId::background(), Id::from_str("root"), c.screen_rect(), c.screen_rect());
            f(root);
        });
    }
};

inline Event move(float x, float y) { return Event::pointer_moved({x, y}); }
inline Event press(float x, float y, PointerButton b = PointerButton::Primary) {
    return Event::pointer_button({x, y}, b, true);
}
inline Event release(float x, float y, PointerButton b = PointerButton::Primary) {
    return Event::pointer_button({x, y}, b, false);
}

// Drags from `from` by `by` in `steps` frames of pointer movement, then lets go.
inline void drag(Script& s, const std::function<void(Context&)>& scene, Pos2 from, Vec2 by, int steps) {
    s.pass({move(from.x, from.y)}, scene);
    s.pass({press(from.x, from.y)}, scene);
    for (int i = 1; i <= steps; ++i) {
        const Pos2 p = from + by * (float(i) / float(steps));
        s.pass({move(p.x, p.y)}, scene);
    }
    const Pos2 end = from + by;
    s.pass({release(end.x, end.y)}, scene);
    s.pass({}, scene);
}

}  // namespace velko::gui::testing
