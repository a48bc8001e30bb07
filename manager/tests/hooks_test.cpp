/*
 * Installs the game hooks on small 32-bit x86 functions written here in assembly and checks what
 * still runs and what gets reported. Calling a function bumps its slot in g_fx_counts, which shows
 * that the original code survived the move of its first bytes, while RecordingOwner collects the
 * events that come through and whether the overlay lock was held. The installed hooks, the overlay
 * owner and the counters live on from test to test, so a test run alone or out of order finds the
 * wrong state.
 */
#include "hooks.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "globals.hpp"
#include "overlay.hpp"
#include "plugin_host.hpp"
#include "tests/support/log_capture.hpp"

using namespace velko;

extern "C" {
// One slot per hooked function: lobby, quest, quest ending, quest complete, render. The assembly
// writes them behind the compiler's back, so they are volatile and every read goes to memory.
volatile int g_fx_counts[5];
volatile int g_fx_scratch;
void fx_lobby();
// Opens with a relative call. Its target is counted from the instruction's own address, so the
// bytes can't be copied elsewhere unchanged.
void fx_quest();
// Has a short forward jump near its start, taken for 0 and not for other arguments; run_game_once
// passes 1 and 0 to go both ways.
void fx_quest_ending(int);
// Opens with a single ten-byte store, so a hook has to move the whole instruction even if it needs
// fewer bytes.
void fx_quest_complete(int);
// Returns (n + 3) * 4: for 2, eax becomes 5, ecx 15, and the sum is 20.
int fx_render(int);
// A place inside fx_render, not its entry. At this point eax already holds n + 3 and the frame is
// set up, so a hook that lost eax would change the result.
extern char fx_render_place[];
}

// Stand-ins for the game's functions, each with a prologue the hook must move.
asm(R"(
.intel_syntax noprefix
.text
.p2align 4, 0xCC
.globl _fx_lobby
_fx_lobby:
    push ebp
    .byte 0x8B, 0xEC
    sub esp, 4
    inc dword ptr [_g_fx_counts]
    leave
    ret
.p2align 4, 0xCC
_fx_quest_helper:
    inc dword ptr [_g_fx_counts+4]
    ret
.p2align 4, 0xCC
.globl _fx_quest
_fx_quest:
    call _fx_quest_helper
    ret
.p2align 4, 0xCC
.globl _fx_quest_ending
_fx_quest_ending:
    mov ecx, [esp+4]
    test ecx, ecx
    .byte 0x74, 0x04
    mov eax, [esp+4]
    inc dword ptr [_g_fx_counts+8]
    ret
.p2align 4, 0xCC
.globl _fx_quest_complete
_fx_quest_complete:
    mov dword ptr [_g_fx_scratch], 0x1234
    mov eax, [esp+4]
    inc dword ptr [_g_fx_counts+12]
    ret
.p2align 4, 0xCC
.globl _fx_render
_fx_render:
    push ebp
    mov ebp, esp
    mov eax, [ebp+8]
    add eax, 3
.globl _fx_render_place
_fx_render_place:
    lea ecx, [eax+eax*2]
    add eax, ecx
    inc dword ptr [_g_fx_counts+16]
    pop ebp
    ret
.att_syntax prefix
)");

namespace {

// For the whole suite.
test::LogCapture* g_log = nullptr;
bool logged_any(const std::string& text) { return g_log->contains(text); }

// Plays the game's variable that holds its window handle. The addresses carry the location of this
// variable, not the handle, so a test can swap the window just by writing here.
std::uint32_t g_hwnd_var;
float g_view[16], g_projection[16], g_position[3];
HWND g_hwnd;

std::vector<GameEvent> g_events;
// Running totals that no test sets back to zero; clearing g_events leaves them alone. Later tests
// therefore compare the scene passes with a value saved beforehand.
int g_events_locked, g_scene_passes, g_scene_locked;

// Records what the hooks report; the scene pass is the rendering hook's.
struct RecordingOwner final : OverlayOwner {
    HRESULT present(const PresentCall& call) override { return call(); }
    void reset(IDirect3DDevice9*) override {}
    void window_message(HWND, UINT, WPARAM, LPARAM) override {}
    // Scene passes are only counted, so g_events holds nothing but the update events in the order
    // they came.
    void game_event(GameEvent e) override {
        const bool locked = overlay_lock().held_by_current_thread();
        if (e == GameEvent::SceneRendering) {
            ++g_scene_passes;
            g_scene_locked += locked;
            return;
        }
        g_events.push_back(e);
        g_events_locked += locked;
    }
    void save_settings() override {}
};

HRESULT WINAPI no_present(IDirect3DDevice9*, const RECT*, const RECT*, HWND, const RGNDATA*) { return S_OK; }

// Keeps the whole pointer only in a 32-bit build, which the assembly above needs as well.
std::uint32_t addr(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// Points the places to hook and the variables the camera is read from at this file's own functions
// and globals; what isn't overwritten stays as make_addresses gave it.
Addresses fixture_addresses() {
    Addresses a = make_addresses(GameMode::HighGrade, 0);
    a.hwnd = addr(&g_hwnd_var);
    a.lobby_update = addr(reinterpret_cast<void*>(fx_lobby));
    a.quest_update = addr(reinterpret_cast<void*>(fx_quest));
    a.quest_ending_update = addr(reinterpret_cast<void*>(fx_quest_ending));
    a.quest_complete_update = addr(reinterpret_cast<void*>(fx_quest_complete));
    a.rendering_stuff = addr(fx_render_place);
    a.view_matrix = addr(g_view);
    a.projection_matrix = addr(g_projection);
    a.camera_position = addr(g_position);
    return a;
}

// One round gives five update events and one scene pass, as the quest ending runs twice. The 20
// from fx_render also proves that the hook in its middle gave the registers back.
void run_game_once() {
    fx_lobby();
    fx_quest();
    fx_quest_ending(1);
    fx_quest_ending(0);
    fx_quest_complete(5);
    EXPECT_EQ(fx_render(2), 20);
}

// Copies the first eight bytes at a place, enough to see whether its start has been patched or put
// back.
std::vector<std::uint8_t> code_bytes(std::uint32_t at) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(at));
    return {p, p + 8};
}

// Keeps the hooks installed between tests; resetting it takes them out again.
std::optional<GameHooks> g_hooks;

class GameHooksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_log = new test::LogCapture(LogLevel::Debug);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"hooks_test";
        RegisterClassW(&wc);
        // A popup without borders has a client area as large as the window, so the camera test can
        // expect a viewport of exactly 200 by 150.
        g_hwnd =
            CreateWindowW(L"hooks_test", L"game", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr, wc.hInstance, nullptr);
        g_hwnd_var = addr(g_hwnd);
        set_addresses_once(fixture_addresses());
        set_overlay_factory(
            [](IDirect3DDevice9*) -> std::unique_ptr<OverlayOwner> { return std::make_unique<RecordingOwner>(); });
    }
};

// In order: a failed installation, a good one before the overlay exists,
// then with the overlay, then removal.
TEST_F(GameHooksTest, AFailedHookRemovesTheOnesMadeBefore) {
    Addresses a = fixture_addresses();
    // Begins like a normal function but lies in constant data, which can't be executed. As the
    // rendering hook comes last, four hooks are already in place when it is refused.
    static const std::uint8_t not_code[16] = {0x55, 0x8B, 0xEC};
    a.rendering_stuff = addr(not_code);
    const std::uint32_t places[] = {a.lobby_update, a.quest_update, a.quest_ending_update, a.quest_complete_update};
    std::vector<std::vector<std::uint8_t>> pristine;
    for (auto p : places) pristine.push_back(code_bytes(p));

    auto r = install_game_hooks(a);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().full_text().find("not executable"), std::string::npos) << r.error().full_text();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(code_bytes(places[i]), pristine[i]) << i;
    // Shows that the fourth hook really had been made, so the equal bytes above come from undoing
    // it and not from stopping early.
    EXPECT_TRUE(logged_any("Hooked quest complete update update at "));
    EXPECT_FALSE(logged_any("Hooked rendering stuff"));
    // The callbacks are gone with the bytes.
    run_game_once();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(GameHooksTest, InstallsInOrderAndDoesNothingBeforeTheOverlay) {
    g_log->clear();
    auto r = install_game_hooks(fixture_addresses());
    ASSERT_TRUE(r.ok()) << r.error().full_text();
    g_hooks.emplace(std::move(*r));
    EXPECT_EQ(g_hooks->hooks.size(), 5u);

    const Addresses a = fixture_addresses();
    const std::string expected[] = {
        "Hooked lobby update at " + hex_address(a.lobby_update),
        "Hooked quest update at " + hex_address(a.quest_update),
        "Hooked quest ending update at " + hex_address(a.quest_ending_update),
        "Hooked quest complete update update at " + hex_address(a.quest_complete_update),
        "Hooked rendering stuff at " + hex_address(a.rendering_stuff),
    };
    // Each line is cut down to the part from "Hooked " up to the line end. Comparing whole lists
    // then catches a wrong order, a missing hook and an extra one.
    std::vector<std::string> hooked;
    for (const auto& l : g_log->lines()) {
        if (l.find("Hooked ") != std::string::npos) {
            EXPECT_NE(l.find("velko_manager::hooks"), std::string::npos) << l;
            const std::string_view from = std::string_view(l).substr(l.find("Hooked "));
            hooked.emplace_back(from.substr(0, from.find('\n')));
        }
    }
    EXPECT_EQ(hooked, std::vector<std::string>(std::begin(expected), std::end(expected)));

    ASSERT_EQ(overlay_owner(), nullptr);
    // The functions already ran in the test before, so only the difference counts.
    int counts[5];
    for (int i = 0; i < 5; ++i) counts[i] = g_fx_counts[i];
    run_game_once();
    const int expected_counts[] = {1, 1, 2, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_fx_counts[i] - counts[i], expected_counts[i]) << i;
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(g_scene_passes, 0);
}

TEST_F(GameHooksTest, WithTheOverlayEventsAndTheScenePassRunUnderTheLock) {
    // Needs the hooks left by the test before.
    ASSERT_TRUE(g_hooks.has_value());
    // The first Present builds the owner.
    overlay_present(PresentCall{no_present, nullptr, nullptr, nullptr, nullptr, nullptr});
    ASSERT_NE(overlay_owner(), nullptr);

    g_events.clear();
    run_game_once();
    EXPECT_EQ(g_events,
              (std::vector<GameEvent>{GameEvent::LobbyUpdate, GameEvent::QuestUpdate, GameEvent::QuestEndingUpdate,
                                      GameEvent::QuestEndingUpdate, GameEvent::QuestCompleteUpdate}));
    // Every one of the five update events arrived with the lock held: 1 + 1 + 2 + 1.
    EXPECT_EQ(g_events_locked, 5);
    EXPECT_EQ(g_scene_passes, 1);
    EXPECT_EQ(g_scene_locked, 1);
}

// The camera plug-ins read is the plug-in manager's: a frame whose window
// can't be read keeps the camera it had (at first the one it started with,
// one error line), and a good frame refreshes it.
TEST_F(GameHooksTest, ThePluginManagersCameraIsTheOneRefreshedAndKept) {
    // Never destroyed: a bare record holds no map or font table to release.
    PluginManager& plugins = *new PluginManager;
    plugins.addresses = fixture_addresses();
    plugins.context.camera.view[0] = 7.0f;
    plugins.context.camera.viewport[0] = 640.0f;
    // Indexes 0, 5, 10 and 15 are the diagonal, so both matrices start as the identity.
    for (int i = 0; i < 16; ++i) g_view[i] = g_projection[i] = (i % 5 == 0) ? 1.0f : 0.0f;

    const std::uint32_t saved = g_hwnd_var;
    g_hwnd_var = 0x1234;  // no such window
    // Changed before the refresh that must fail: a camera copied in part would show 9 instead of
    // the old 7.
    g_view[0] = 9.0f;
    g_log->clear();
    v3d::refresh_plugin_camera(plugins);
    g_hwnd_var = saved;
    int errors = 0;
    for (const auto& l : g_log->lines())
        if (l.find("ERROR") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(plugins.context.camera.view[0], 7.0f);
    EXPECT_EQ(plugins.context.camera.viewport[0], 640.0f);

    // With the identity as projection, the product's first element is the view's own 3.
    g_view[0] = 3.0f;
    v3d::refresh_plugin_camera(plugins);
    EXPECT_EQ(plugins.context.camera.view[0], 3.0f);
    EXPECT_EQ(plugins.context.camera.view_projection[0], 3.0f);
    EXPECT_EQ(plugins.context.camera.viewport[0], 200.0f);
    EXPECT_EQ(plugins.context.camera.viewport[1], 150.0f);

    // The second failure must keep the last good value, 3, not take the new 5 or fall back to the
    // starting 7.
    g_hwnd_var = 0x1234;
    g_view[0] = 5.0f;
    v3d::refresh_plugin_camera(plugins);
    g_hwnd_var = saved;
    EXPECT_EQ(plugins.context.camera.view[0], 3.0f);
}

TEST_F(GameHooksTest, TheLockHolderPassesStraightThrough) {
    ASSERT_NE(overlay_owner(), nullptr);
    g_events.clear();
    const int passes = g_scene_passes;
    // Stands for game code called from inside the overlay's own work. The originals must still
    // run, (0 + 3) * 4 = 12, but neither an event nor a scene pass is reported and nothing waits
    // for the lock.
    overlay_lock().lock();
    fx_lobby();
    EXPECT_EQ(fx_render(0), 12);
    overlay_lock().unlock();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(g_scene_passes, passes);
}

TEST_F(GameHooksTest, DroppingTheRecordRestoresTheGameCode) {
    ASSERT_TRUE(g_hooks.has_value());
    // The overlay owner still exists here, so the silence below comes from the hooks being gone
    // and not from a missing receiver.
    g_hooks.reset();
    g_events.clear();
    const int passes = g_scene_passes;
    run_game_once();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(g_scene_passes, passes);
    const Addresses a = fixture_addresses();
    // Each place starts with its own first instruction again.
    EXPECT_EQ(code_bytes(a.lobby_update)[0], 0x55);
    // The opcodes of the relative call in fx_quest and, below, of the lea at fx_render_place.
    EXPECT_EQ(code_bytes(a.quest_update)[0], 0xE8);
    EXPECT_EQ(code_bytes(a.rendering_stuff)[0], 0x8D);
}

}  // namespace
