/*
 * Checks the address table built for each game edition, the texts made from it, and the camera and
 * device-slot reads that go through it. The table tests compare plain numbers. The camera tests
 * instead point the table at variables in this process, so the readers follow real pointers with
 * no game running. Pointers and window handles are kept in 32-bit values, so the tests count on a
 * 32-bit process.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "address.hpp"
#include "core/log.hpp"
#include "tests/support/log_capture.hpp"

using namespace velko;

// The expected values are absolute, base included: the low-grade lobby entry 0x10882160 less the
// base 0x10000000 leaves 0x882160, while the high-grade 0x00C9DC20 less 0x00400000 leaves
// 0x89DC20. Changing a base here means changing its whole row.
TEST(Addresses, BaseCarriesEachEditionsOffsets) {
    struct Case {
        GameMode mode;
        std::uint32_t base;
        std::uint32_t hwnd, game_state, lobby, quest, ending, complete, view, projection, rendering, device, camera;
    };
    const Case cases[] = {
        {GameMode::LowGrade, 0x10000000, 0x15BD9E08, 0x15B460D0, 0x10882160, 0x10880360, 0x10880CD0, 0x108810B0,
         0x15C47360, 0x15C47320, 0x10B5C63A, 0x15BD9E0C, 0x11BF21C0},
        {GameMode::HighGrade, 0x00400000, 0x0EC11A38, 0x0EB7DCF8, 0x00C9DC20, 0x00C9BE10, 0x00C9C780, 0x00C9CB50,
         0x0EC7EF90, 0x0EC7EF50, 0x00F7AF44, 0x0EC11A3C, 0x02049D50},
    };
    for (const auto& c : cases) {
        Addresses a = make_addresses(c.mode, c.base);
        EXPECT_EQ(a.mhfo_info.game_mode, c.mode);
        EXPECT_EQ(a.mhfo_info.address, c.base);
        // Paired with `want` by position, so a new field goes into both lists at the same place
        // and raises the bound of 11 below.
        const std::uint32_t got[] = {a.hwnd,         a.game_state,          a.lobby_update,
                                     a.quest_update, a.quest_ending_update, a.quest_complete_update,
                                     a.view_matrix,  a.projection_matrix,   a.rendering_stuff,
                                     a.d3d_device,   a.camera_position};
        const std::uint32_t want[] = {c.hwnd, c.game_state, c.lobby,     c.quest,  c.ending, c.complete,
                                      c.view, c.projection, c.rendering, c.device, c.camera};
        for (int i = 0; i < 11; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i << " of " << game_mode_debug(c.mode);
    }
}

TEST(Addresses, DisplayAndDebugTexts) {
    EXPECT_STREQ(game_mode_display(GameMode::LowGrade), "Low Grade Edition");
    EXPECT_STREQ(game_mode_display(GameMode::HighGrade), "High Grade Edition");
    // A value that names neither edition still has to give a text, the high-grade one.
    EXPECT_STREQ(game_mode_display(static_cast<GameMode>(7)), "High Grade Edition");
    std::string d = addresses_debug(make_addresses(GameMode::LowGrade, 0x10000000));
    EXPECT_EQ(d.rfind("Addresses { mhfo_info: MhfoInfo { game_mode: LowGrade, address: 268435456 }, hwnd: ", 0), 0u)
        << d;
    EXPECT_LT(d.find("hwnd"), d.find("camera_position"));
}

TEST(GameCamera, ViewTimesProjection) {
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float p[16];
    // Runs from -3.5 to 19 in steps of 1.5, so the entries differ and a transposed result shows;
    // halves are exact in float, which allows the plain equality check.
    for (int i = 0; i < 16; ++i) p[i] = static_cast<float>(i * 3 - 7) * 0.5f;
    float out[16];
    multiply_matrices(identity, p, out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], p[i]);
    // A translation row then a scale: row-vector convention, element [3][0] = tx * sx.
    float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    float s[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    multiply_matrices(t, s, out);
    // 5 * 2, 6 * 3 and 7 * 4: the translation is scaled. With the operands swapped it would stay
    // 5, 6, 7.
    EXPECT_EQ(out[12], 10.0f);
    EXPECT_EQ(out[13], 18.0f);
    EXPECT_EQ(out[14], 28.0f);
    EXPECT_EQ(out[0], 2.0f);
}

namespace {

// Fake game memory: the variables at the addresses the camera is read from.
struct FakeGame {
    std::uint32_t hwnd = 0;
    // Not initialised, so a test fills both matrices before it reads a camera.
    float view[16];
    float projection[16];
    float position[3] = {1.5f, -2.0f, 30.0f};
    std::uint32_t device_record[4] = {0, 0, 0, 0xDEADBEEF};
    std::uint32_t device_var = 0;

    // Redirects five entries to this object's members; the others keep their table values and must
    // not be followed. The object has to outlive the returned addresses.
    Addresses addresses(GameMode mode) {
        Addresses a = make_addresses(mode, 0x10000000);
        a.hwnd = reinterpret_cast<std::uintptr_t>(&hwnd);
        a.view_matrix = reinterpret_cast<std::uintptr_t>(view);
        a.projection_matrix = reinterpret_cast<std::uintptr_t>(projection);
        a.camera_position = reinterpret_cast<std::uintptr_t>(position);
        a.d3d_device = reinterpret_cast<std::uintptr_t>(&device_var);
        return a;
    }
};

}  // namespace

TEST(GameCamera, ReadFromTheGamesMemoryAndWindow) {
    // A popup has no frame or caption, so its client area is the full 1920 by 1080 expected of the
    // viewport.
    HWND window = CreateWindowExW(0, L"STATIC", L"camera", WS_POPUP, 0, 0, 1920, 1080, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    FakeGame game;
    game.hwnd = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
    for (int i = 0; i < 16; ++i) {
        // Ones at 0, 5, 10 and 15 make the view an identity, so the combined matrix must equal the
        // projection.
        game.view[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        game.projection[i] = static_cast<float>(i + 1);
    }
    auto camera = read_game_camera(game.addresses(GameMode::HighGrade));
    ASSERT_TRUE(camera.has_value());
    EXPECT_EQ(camera->viewport[0], 1920.0f);
    EXPECT_EQ(camera->viewport[1], 1080.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(camera->view[i], game.view[i]);
        EXPECT_EQ(camera->projection[i], game.projection[i]);
        EXPECT_EQ(camera->view_projection[i], game.projection[i]);
    }
    EXPECT_EQ(camera->position[0], 1.5f);
    EXPECT_EQ(camera->position[2], 30.0f);

    // A destroyed window: nothing, and one error line.
    DestroyWindow(window);
    std::vector<std::string> lines;
    {
        test::LogCapture log(LogLevel::Info);
        EXPECT_FALSE(read_game_camera(game.addresses(GameMode::HighGrade)).has_value());
        lines = log.lines();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERROR velko_manager::address: ", 0), 0u) << lines[0];
    // 1400 is the Windows code for an invalid window handle.
    EXPECT_NE(lines[0].find("(os error 1400)"), std::string::npos) << lines[0];
}

TEST(GameCamera, DeviceSlotPerEdition) {
    FakeGame game;
    game.device_var = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(game.device_record));
    Addresses high = game.addresses(GameMode::HighGrade);
    EXPECT_EQ(game_device_slot(high), high.d3d_device);
    Addresses low = game.addresses(GameMode::LowGrade);
    // This edition needs one more step: the variable leads to the record, and the slot is the
    // record's fourth entry, 12 bytes in.
    EXPECT_EQ(game_device_slot(low), reinterpret_cast<std::uintptr_t>(&game.device_record[3]));
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(game_device_slot(low)), 0xDEADBEEFu);
}
