#include <gtest/gtest.h>

#include "input_script.hpp"

using standin::InputKind;
using standin::MouseButton;
using standin::parse_input_script;

TEST(InputScript, ParsesEveryEventKind) {
    auto s = parse_input_script(
        "# toggle, then type\n"
        "5 key down 0x11\n"
        "5 key up 17   # same key, decimal\n"
        "\n"
        "6 send down 0x60\n"
        "7 char 0x3042\n"
        "8 move 30 -4\n"
        "9 down right 100 200\n"
        "9 up middle 1 2\n"
        "10 wheel -240 50 60\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[0].kind, InputKind::KeyDown);
    EXPECT_EQ(s.events[0].code, 0x11u);
    EXPECT_EQ(s.events[1].kind, InputKind::KeyUp);
    EXPECT_EQ(s.events[1].code, 17u);
    EXPECT_EQ(s.events[2].kind, InputKind::SendDown);
    EXPECT_EQ(s.events[3].kind, InputKind::Char);
    EXPECT_EQ(s.events[3].code, 0x3042u);
    EXPECT_EQ(s.events[4].kind, InputKind::Move);
    EXPECT_EQ(s.events[4].y, -4);
    EXPECT_EQ(s.events[5].kind, InputKind::ButtonDown);
    EXPECT_EQ(s.events[5].button, MouseButton::Right);
    EXPECT_EQ(s.events[5].x, 100);
    EXPECT_EQ(s.events[6].kind, InputKind::ButtonUp);
    EXPECT_EQ(s.events[6].button, MouseButton::Middle);
    EXPECT_EQ(s.events[7].kind, InputKind::Wheel);
    EXPECT_EQ(static_cast<std::int32_t>(s.events[7].code), -240);
    EXPECT_EQ(s.events[7].frame, 10u);
}

TEST(InputScript, OrdersByFrameKeepingFileOrderWithinAFrame) {
    auto s = parse_input_script("9 char 66\n3 char 65\n9 char 67\n3 char 68\n");
    ASSERT_EQ(s.error, "");
    std::string order;
    for (const auto& e : s.events) order += static_cast<char>(e.code);
    EXPECT_EQ(order, "ADBC");
}

TEST(InputScript, RejectsMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error_start;
    };
    const Case cases[] = {
        {"1 key down\n", "line 1: "},
        {"1 key sideways 65\n", "line 1: "},
        {"1 key down 0\n", "line 1: "},
        {"1 key down 255\n", "line 1: "},
        {"\n# fine\n2 char 0xD800\n", "line 3: "},
        {"2 char 0x110000\n", "line 1: "},
        {"x char 65\n", "line 1: "},
        {"-1 char 65\n", "line 1: "},
        {"1 char 65 66\n", "line 1: "},
        {"1 down left 5\n", "line 1: "},
        {"1 down thumb 5 5\n", "line 1: "},
        {"1 wheel 40000 0 0\n", "line 1: "},
        {"1 jump\n", "line 1: unknown event 'jump'"},
        {"1 char 65\n2 move 1 y\n", "line 2: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = parse_input_script(c.text);
        EXPECT_EQ(s.error.rfind(c.error_start, 0), 0u) << s.error;
        EXPECT_TRUE(s.events.empty());
    }
}
