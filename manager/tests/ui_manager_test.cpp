/*
 * Runs the UI manager without a game: it is built on a temporary module folder, fed made-up input
 * frame by frame, and judged by its log, configuration file, window geometry, plug-in states and
 * painted shapes. The module folder and log level can be set once per process, so the tests share
 * one folder and empty its subfolders before filling them. A test therefore calls
 * fresh_module_dir, adds its files, and then builds a Manager, which reads them during
 * construction. Manager holds the GUI context and a simulated clock, and unloads the plug-ins at
 * its end so that the next test can delete their files. Calculations such as autosave timing,
 * cursor placement and statistics texts are checked directly on tables of cases.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "core/log.hpp"
#include "globals.hpp"
#include "gui/font_embedded.hpp"
#include "stable.hpp"
#include "tests/support/default_config.hpp"
#include "tests/support/log_capture.hpp"
#include "plugin_ui.hpp"
#include "ui/ui_manager.hpp"

using namespace velko;
namespace fs = std::filesystem;
using gui::Event;
using gui::Key;
using gui::Modifiers;
using gui::Pos2;
using gui::Vec2;

namespace {

// ---- log capture, with the order of lines ----

struct Log : test::LogCapture {
    // Gives the position of the first line that contains the text, or -1 when there is none. Order
    // checks rely on that: a missing line compares as earlier than every real one.
    int index(const std::string& part) const {
        const std::vector<std::string> v = lines();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].find(part) != std::string::npos) return int(i);
        return -1;
    }
    bool has(const std::string& part) const { return contains(part); }
    // For lines written by worker threads, which may come after the call that started them. Gives
    // up after 5000 tries with a sleep of at least about a millisecond between them, so a missing
    // line fails the test instead of hanging it.
    bool wait_for(const std::string& part) const {
        for (int i = 0; i < 5000; ++i, Sleep(1))
            if (has(part)) return true;
        return false;
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l;
    return s;
}

// ---- the module folder, one per process, emptied per test ----

fs::path module_dir() {
    // The initializer of a static runs once, at the first call. The two write-once settings have
    // to be made there, since a second write ends the process.
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("velko_ui_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(d);
        fs::create_directories(d);
        set_module_dir_once(d);
        set_log_level_once(LogLevel::Debug);
        return d;
    }();
    return dir;
}

// The path itself can't change between tests, so the subfolders are emptied instead. Call this
// before building a Manager; whatever the previous test left would otherwise be loaded.
fs::path fresh_module_dir() {
    fs::path d = module_dir();
    for (const char* sub : {"velko_plugins", "velko_config", "velko_fonts", "velko_textures"}) {
        std::error_code ec;
        // With the error code, a file that can't be deleted doesn't throw here. Creating the
        // folder afterwards is harmless if it still exists.
        fs::remove_all(d / sub, ec);
        fs::create_directories(d / sub);
    }
    return d;
}

// A path that starts with a slash gets the drive Z:, which Wine by default maps to the Unix root:
// "/build/ok.dll" becomes "Z:/build/ok.dll". Other paths pass through unchanged.
fs::path windows_path(const char* built) {
    std::string p = built;
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    return fs::path(p);
}

// The copy gets the name the test chooses. The plug-in's entry name is that file name without its
// extension, so "ok.dll" is later found as "ok".
void add_plugin(const fs::path& dir, const char* file, const char* built) {
    fs::copy_file(windows_path(built), dir / "velko_plugins" / file, fs::copy_options::overwrite_existing);
}

void write_bytes(const fs::path& p, std::span<const std::uint8_t> bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Joins the two 32-bit halves into one number that can be compared directly. A file whose
// attributes can't be read gives 0.
std::uint64_t write_time(const fs::path& p) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &a)) return 0;
    return (std::uint64_t(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
}

std::string read_text(const fs::path& p) {
    // Shares reading, writing and deleting, so the open succeeds even while another handle has the
    // file open for writing.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // A file that can't be opened reads as empty text, which then fails the caller's comparison
    // instead of throwing.
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

const std::string_view kDefaultConfig = test::kDefaultConfig;

// The base address is made up. The window handle's address is redirected to a static slot holding
// zero, so a read through it hits valid memory and finds no window. The slot is static because the
// addresses outlive this call, and the cast to 32 bits keeps the whole pointer just in a 32-bit
// build.
Addresses no_game() {
    static std::uint32_t hwnd_slot = 0;
    Addresses a = make_addresses(GameMode::LowGrade, 0x10000000);
    a.hwnd = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&hwnd_slot));
    return a;
}

// A GUI context with its own fonts, run frame by frame at 60 per second.
struct Frames {
    gui::Context ctx{std::make_shared<gui::Fonts>()};
    double t = 0.0;
    // Runs one pass on an 800 x 600 screen; the pointer coordinates in the tests refer to it. The
    // first pass has time 0 and each later one is a sixtieth of a second further on, whatever the
    // real time is.
    gui::FullOutput pass(std::vector<Event> events, const std::function<void(gui::Context&)>& f) {
        gui::RawInput raw;
        raw.time = t;
        raw.screen_rect = gui::Rect({0, 0}, {800, 600});
        raw.events = std::move(events);
        t += 1.0 / 60.0;
        return ctx.run(std::move(raw), f);
    }
};

struct Manager {
    // Declared before ui, so it is destroyed after it: the manager is built on this context and
    // must not outlive it.
    Frames frames;
    std::unique_ptr<UiManager> ui;
    // The manager's own clock, separate from the GUI time in Frames. Tests move it by hand to make
    // an autosave due without waiting.
    UiClock::time_point now = UiClock::now();

    // With build set to false, ui stays null and the destructor has nothing to unload; entry and
    // frame then must not be called.
    explicit Manager(bool build = true) {
        if (build) ui = ui_manager_new(frames.ctx, no_game(), nullptr);
    }
    // Loaded DLLs can't be deleted: every test releases its plug-ins.
    ~Manager() {
        if (!ui) return;
        // Unloading can hand its work to a thread. Joining that thread guarantees that the unload
        // has finished before the manager and its plug-in list go away.
        for (PluginEntry& e : ui->plugins->entries)
            if (auto w = unload_plugin(e, nullptr)) w->join();
    }
    // An unknown name throws, which ends the test with that name in the message, so callers can
    // use the reference without a check.
    PluginEntry& entry(const std::string& name) {
        for (PluginEntry& e : ui->plugins->entries)
            if (e.name == name) return e;
        throw std::runtime_error("no entry " + name);
    }
    // Advances the clock before the update, so a test that sets now to a chosen moment is judged
    // 16 ms after it.
    gui::FullOutput frame(std::vector<Event> events = {}) {
        now += std::chrono::milliseconds(16);
        return frames.pass(std::move(events), [&](gui::Context& c) { ui_manager_update_at(*ui, c, now); });
    }
};

Event ctrl_num0() { return Event::key_event(Key::Num0, true, Modifiers::ctrl_only()); }
Event move(float x, float y) { return Event::pointer_moved({x, y}); }
Event press(float x, float y) { return Event::pointer_button({x, y}, gui::PointerButton::Primary, true); }
Event release(float x, float y) { return Event::pointer_button({x, y}, gui::PointerButton::Primary, false); }

// Judges by the centre, so a widget that merely touches the area isn't picked up.
std::vector<gui::WidgetRect> click_widgets_in(const gui::Context& ctx, const gui::Rect& area) {
    std::vector<gui::WidgetRect> out;
    for (const gui::WidgetRect& w : ctx.widgets_this_pass())
        if (w.sense.click && area.contains(w.rect.center())) out.push_back(w);
    return out;
}

// The collapsing headers of the window's scroll area, top to bottom: the
// full-width click widgets of its content.
std::vector<gui::Rect> section_headers(const gui::Context& ctx) {
    std::vector<gui::Rect> out;
    // The limits fit a window at its default place: y above 44 skips the title bar, and widgets
    // that also sense drags are left out. After the window has been moved or made narrow, this
    // filter no longer holds.
    for (const gui::WidgetRect& w : ctx.widgets_this_pass())
        if (w.sense.click && !w.sense.drag && w.rect.width() > 300.0f && w.rect.min.y > 44.0f) out.push_back(w.rect);
    std::sort(out.begin(), out.end(), [](const gui::Rect& a, const gui::Rect& b) { return a.min.y < b.min.y; });
    return out;
}

}  // namespace

// ---- construction ----

TEST(UiManagerNew, FirstStartWritesTheDefaultsAndOpensTheWindow) {
    // The configuration folder is empty at this point, which is what makes the start a first
    // start.
    fs::path dir = fresh_module_dir();
    add_plugin(dir, "ok.dll", VELKO_TEST_PLUGIN_OK);
    add_plugin(dir, "stay.dll", VELKO_TEST_PLUGIN_STAY);
    Log log;
    Manager m;
    const fs::path config = dir / "velko_config" / "velko_manager.toml";
    EXPECT_EQ(read_text(config), kDefaultConfig);
    const char* in_order[] = {
        "WARN velko_manager::ui::ui_manager: Failed to load Velko Manager config at ",
        "INFO velko_manager::ui::ui_manager: Using default config",
        "INFO velko_manager::ui::ui_manager: Succesfully created new config",
        "INFO velko_manager::ui::ui_manager: Loading plugins",
        "INFO velko_manager::plugin_manager: ok loaded",
        "INFO velko_manager::ui::ui_manager: Loading done",
        "INFO velko_manager::ui::ui_manager: Loaded 0 fonts",
    };
    // Starting at -1 with a strict comparison checks two things at once: a missing line gives -1
    // and fails, and a line that comes before its predecessor fails too.
    int last = -1;
    for (const char* line : in_order) {
        const int at = log.index(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    EXPECT_TRUE(m.ui->manager_open);
    EXPECT_EQ(m.ui->window_position, Pos2(20, 20));
    EXPECT_EQ(m.ui->window_size, Vec2(400, 500));
    EXPECT_TRUE(m.ui->fonts_applied);
    ASSERT_TRUE(m.ui->shared_textures);
    EXPECT_TRUE(m.ui->shared_textures->empty());

    // Shown at once: the outer rectangle at the position, the content of the configured size.
    gui::FullOutput out = m.frame();
    EXPECT_FALSE(out.shapes.empty());
    const gui::AreaState* area = m.frames.ctx.memory().areas.get(gui::Id::from_str("Velko Manager"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->size);
    // The outer size is the content plus 7 points on each side: 414 x 514. With the corner at (20,
    // 20), the window ends at (434, 534), the edge that later tests use.
    EXPECT_EQ(*area->size, Vec2(400 + 2 * 7, 500 + 2 * 7));
    EXPECT_EQ(m.ui->config.window_position, (ConfigVec2{20, 20}));
    EXPECT_EQ(m.ui->config.window_size, (ConfigVec2{400, 500}));
}

TEST(UiManagerNew, DisabledNamesAreHonouredAndStaleOnesPruned) {
    fs::path dir = fresh_module_dir();
    add_plugin(dir, "ok.dll", VELKO_TEST_PLUGIN_OK);
    // "ok" has a file in the plug-in folder and "gone" has none, so one name must survive the
    // pruning and the other must not.
    const std::string text =
        test::default_config_with("manually_disabled_plugins = []", "manually_disabled_plugins = [\"ok\", \"gone\"]");
    std::ofstream(dir / "velko_config" / "velko_manager.toml", std::ios::binary) << text;
    Log log;
    Manager m;
    EXPECT_TRUE(log.has("INFO velko_manager::plugin_manager: ok was manually disabled, skipping"));
    EXPECT_EQ(m.entry("ok").status.code, PluginStatusCode::NotLoaded);
    EXPECT_EQ(m.ui->config.manually_disabled_plugins, (std::set<std::string>{"ok"}));
    // The file was present and readable, so falling back to the defaults would be an error and
    // would also lose the disabled names.
    EXPECT_FALSE(log.has("Using default config"));
}

TEST(UiManagerNew, FontsFolderGivesFamiliesAndRefusesWhatItCannotUse) {
    fs::path dir = fresh_module_dir();
    const fs::path fonts = dir / "velko_fonts";
    // The upper-case extension must be accepted as well. Of the other entries, the .ttc and .txt
    // files are passed over without being loaded, broken.ttf can be read but not parsed, and
    // folder.ttf has the right ending but can't be read as a file.
    write_bytes(fonts / "A.TTF", gui::embedded_symbol_font());
    write_bytes(fonts / "b.otf", gui::embedded_noto_sans_mono_jp());
    write_bytes(fonts / "c.ttc", gui::embedded_symbol_font());
    std::ofstream(fonts / "d.txt") << "not a font";
    std::ofstream(fonts / "broken.ttf") << "not a font either";
    fs::create_directories(fonts / "folder.ttf");
    Log log;
    Manager m;
    std::set<std::string> names;
    for (const FontFile& f : m.ui->fonts) names.insert(f.name);
    EXPECT_EQ(names, (std::set<std::string>{"A", "b", "broken"}));
    EXPECT_TRUE(
        log.has("ERROR velko_manager::font: Failed to read font file at " + path_text(fonts / "folder.ttf") + ": "));
    // Counts the files that were read, so broken.ttf is included although it is refused as a font
    // a moment later.
    EXPECT_TRUE(log.has("INFO velko_manager::ui::ui_manager: Loaded 3 fonts"));
    EXPECT_TRUE(log.has("DEBUG velko_manager::font: Loaded font A"));
    EXPECT_EQ(log.count("ERROR velko_manager::font: Invalid font broken: "), 1u);

    const gui::FontDefinitions& defs = m.frames.ctx.fonts().definitions();
    // Each font that parses gets a family of its own name with itself as the sole member. There is
    // no fallback to the embedded font inside it.
    for (const char* family : {"A", "b"}) {
        const auto* list = defs.family(gui::FontFamily::named(family));
        ASSERT_NE(list, nullptr) << family;
        EXPECT_EQ(*list, std::vector<std::string>{family});
    }
    // The embedded font backs both standard families, last; user fonts stay out of them.
    for (const auto& family : {gui::FontFamily::proportional(), gui::FontFamily::monospace()}) {
        const auto* list = defs.family(family);
        ASSERT_NE(list, nullptr);
        EXPECT_NE(std::find(list->begin(), list->end(), std::string(gui::kFontNotoSansJp)), list->end());
        EXPECT_EQ(std::find(list->begin(), list->end(), std::string("A")), list->end());
    }
    // Plug-ins see every file, in folder order, in the host context's table.
    const VelkoFontTable& table = m.ui->plugins->context.fonts;
    // Three again: the table handed to plug-ins is made from the files read, broken.ttf among
    // them, and not from the families that were accepted.
    EXPECT_EQ(table.in_order.len, 3u);
    EXPECT_EQ(table.by_name.ops->len(&table.by_name), 3u);

    // A device reset: the next frame only applies the fonts again, the one after draws.
    ui_manager_on_reset(*m.ui);
    // Construction already logged this line, so the check compares with the count so far and not
    // with a fixed number.
    const std::size_t before = log.count("Loaded font A");
    EXPECT_TRUE(m.frame().shapes.empty());
    EXPECT_EQ(log.count("Loaded font A"), before + 1);
    EXPECT_FALSE(m.frame().shapes.empty());
}

TEST(UiManagerNew, MissingFontsFolderIsOneErrorAndNoUserFonts) {
    fs::path dir = fresh_module_dir();
    // Has to come after fresh_module_dir, which creates the folder.
    fs::remove_all(dir / "velko_fonts");
    Log log;
    Manager m;
    EXPECT_EQ(log.count("ERROR velko_manager::font: Failed to read fonts dir at " + path_text(dir / "velko_fonts")),
              1u);
    EXPECT_TRUE(m.ui->fonts.empty());
    EXPECT_TRUE(log.has("Loaded 0 fonts"));
}

TEST(SharedTextures, LoadedOnesAreNumberedAndPublishedOnce) {
    fs::path dir = fresh_module_dir();
    const fs::path tex = dir / "velko_textures";
    // Six RGBA pixels, 24 bytes: a.png uses them as 3 x 2 with 12 bytes per row, and c.png takes
    // just the first pixel.
    const std::uint8_t px[4 * 6] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                    9,   9, 9, 255, 1, 2,   3, 255, 4, 5, 6,   255};
    ASSERT_TRUE(stbi_write_png((path_text(tex) + "\\a.png").c_str(), 3, 2, 4, px, 12));
    ASSERT_TRUE(stbi_write_png((path_text(tex) + "\\c.png").c_str(), 1, 1, 4, px, 4));
    std::ofstream(tex / "b.txt") << "not an image";
    fs::create_directories(tex / "sub");
    Log log;
    Manager m;
    // Loads then finish inside the call that asks for them, so the test doesn't depend on the
    // timing of a loader thread.
    m.frames.ctx.loaders().set_synchronous(true);
    ASSERT_TRUE(m.ui->shared_textures);
    // The three files are counted whatever their content; the subfolder is not. That b.txt is no
    // image shows when it is loaded.
    EXPECT_EQ(m.ui->shared_textures->size(), 3u);
    for (const SharedTexture& t : *m.ui->shared_textures) EXPECT_EQ(t.uri.rfind("file://\\\\?\\", 0), 0u) << t.uri;

    std::vector<overlay::UserTextureAllocation> list;
    int frames_with_a_list = 0;
    // Far more rounds than needed, to show that the list is handed out in a single frame. Once it
    // has been, shared_textures is empty and further calls return nothing.
    for (int i = 0; i < 20; ++i) {
        auto got = allocate_shared_textures(*m.ui, m.frames.ctx);
        if (!got.empty()) {
            ++frames_with_a_list;
            list = std::move(got);
        }
        m.frame();
    }
    EXPECT_EQ(frames_with_a_list, 1);
    EXPECT_FALSE(m.ui->shared_textures);
    // Two of the three files are announced, because b.txt failed and is dropped before the
    // numbering.
    EXPECT_EQ(log.count("INFO velko_manager::ui::ui_manager: Allocating 2 shared textures"), 1u);
    EXPECT_EQ(log.count("ERROR velko_manager::texture: Image load error for uri file://"), 1u);
    EXPECT_TRUE(log.has("b.txt: "));
    ASSERT_EQ(list.size(), 2u);

    VelkoMap& map = m.ui->plugins->context.shared_textures.map;
    EXPECT_EQ(map.ops->len(&map), 2u);
    std::set<std::uint64_t> indices;
    for (const char* name : {"a.png", "c.png"}) {
        // The key is needed for the lookup alone and is released right after it; the value points
        // into the map and isn't released here.
        VelkoString key = stable::make_string(name);
        const auto* value = static_cast<const VelkoSharedTexture*>(map.ops->get(&map, &key));
        stable::release(key);
        ASSERT_NE(value, nullptr) << name;
        indices.insert(value->index);
        // The index in the map is also the position in the returned list and the user id of the
        // texture. The three have to agree, or a plug-in would draw another file's image. A number
        // past the end throws in at().
        const overlay::UserTextureAllocation& a = list.at(value->index);
        EXPECT_EQ(a.user_id, value->index);
        EXPECT_EQ(a.image.width(), name[0] == 'a' ? 3u : 1u);
    }
    // The numbers run from 0 without a gap for the failed file. Which of the two images gets which
    // number is left open.
    EXPECT_EQ(indices, (std::set<std::uint64_t>{0, 1}));
}

TEST(SharedTextures, EmptyFolderLeavesTheMapAndLogsZero) {
    fresh_module_dir();
    Log log;
    Manager m;
    // Copies the map's handle, not its content. The comparison further down then shows that the
    // same map is still in place and no empty replacement was put there.
    const VelkoMap before = m.ui->plugins->context.shared_textures.map;
    EXPECT_TRUE(allocate_shared_textures(*m.ui, m.frames.ctx).empty());
    EXPECT_EQ(log.count("Allocating 0 shared textures"), 1u);
    EXPECT_EQ(m.ui->plugins->context.shared_textures.map.map, before.map);
    // An empty result also counts as done: the second call returns nothing and logs nothing more.
    EXPECT_TRUE(allocate_shared_textures(*m.ui, m.frames.ctx).empty());
    EXPECT_EQ(log.count("Allocating 0 shared textures"), 1u);
}

TEST(SharedTextures, UnlistableFolderMeansNoSharedTextures) {
    fs::path dir = fresh_module_dir();
    fs::remove_all(dir / "velko_textures");
    Log log;
    Manager m;
    // No value at all, unlike the empty list that an empty folder gives, so there is nothing left
    // to allocate.
    EXPECT_FALSE(m.ui->shared_textures);
    EXPECT_TRUE(
        log.has("ERROR velko_manager::ui::ui_manager: Shared texture load error: Failed to read textures dir at " +
                path_text(dir / "velko_textures") + ": "));
}

// ---- the per-frame update ----

TEST(UiManagerUpdate, ToggleShortcutIsConsumedAndFlipsTheWindow) {
    fresh_module_dir();
    Log log;
    Manager m;
    m.frame();
    // Collected with "or" over both toggles, so a key seen in either pass is kept until the check
    // at the end.
    bool widget_saw_key = false;
    auto toggle = [&] {
        // Runs the pass itself instead of calling frame, because the input has to be examined
        // after the manager has run but inside the same pass.
        m.now += std::chrono::milliseconds(16);
        return m.frames.pass({ctrl_num0()}, [&](gui::Context& c) {
            ui_manager_update_at(*m.ui, c, m.now);
            // Whatever runs after the manager in the pass (plug-ins, widgets) sees no key.
            widget_saw_key = widget_saw_key || c.input().key_pressed(Key::Num0) ||
                             std::any_of(c.input().events.begin(), c.input().events.end(),
                                         [](const Event& e) { return e.kind == Event::Kind::Key; });
        });
    };
    toggle();
    EXPECT_FALSE(m.ui->manager_open);
    EXPECT_TRUE(m.frame().shapes.empty());
    toggle();
    EXPECT_TRUE(m.ui->manager_open);
    EXPECT_FALSE(widget_saw_key);
    // Other combinations leave it alone.
    m.frame({Event::key_event(Key::Num0, true, Modifiers::none())});
    // One modifier too many must fail just like none at all, so the shortcut needs the exact
    // combination.
    m.frame({Event::key_event(Key::Num0, true, Modifiers{false, true, true, false, true})});
    EXPECT_TRUE(m.ui->manager_open);
}

TEST(UiManagerUpdate, AutosaveWritesTheFileAndCallsOnSaveOnAWorker) {
    fs::path dir = fresh_module_dir();
    add_plugin(dir, "ok.dll", VELKO_TEST_PLUGIN_OK);
    Log log;
    Manager m;
    PluginEntry& ok = m.entry("ok");
    // Loading a DLL that is already loaded raises its reference count and returns the same module.
    // The exported counter thus stays readable whatever the manager does with its own handle.
    HMODULE pinned = LoadLibraryW(ok.path.c_str());
    volatile long* saves = reinterpret_cast<volatile long*>(GetProcAddress(pinned, "save_calls"));
    const fs::path config = dir / "velko_config" / "velko_manager.toml";
    const std::uint64_t written_at_start = write_time(config);
    m.ui->config.autosave_interval_seconds = 1;
    m.ui->config.opacity = 55;
    // Measured from last_autosave and not from the present value of now, so the time that
    // construction took has no influence.
    m.now = m.ui->last_autosave + std::chrono::milliseconds(990);
    m.frame();  // 1.006 s: due
    EXPECT_EQ(log.count("DEBUG velko_manager::ui::ui_manager: Autosaving"), 1u);
    // The save call is made on another thread, so the counter is polled; reading it straight after
    // the frame could still give 0.
    for (int i = 0; i < 5000 && *saves == 0; ++i) Sleep(1);
    EXPECT_EQ(*saves, 1);
    // Watched without opening it: an open file could not be replaced.
    for (int i = 0; i < 5000 && write_time(config) == written_at_start; ++i) Sleep(1);
    EXPECT_EQ(read_text(config).rfind("opacity = 55\n", 0), 0u) << joined(log.lines());
    m.frame();  // not due again yet
    EXPECT_EQ(log.count("Autosaving"), 1u);

    // Zero switches autosaving off: even a full hour later nothing is saved.
    m.ui->config.autosave_interval_seconds = 0;
    m.now += std::chrono::hours(1);
    m.frame();
    EXPECT_EQ(log.count("Autosaving"), 1u);
    // Turned back on after the interval has passed: saves at once.
    m.ui->config.autosave_interval_seconds = 600;
    m.frame();
    EXPECT_EQ(log.count("Autosaving"), 2u);
    // Gives up the extra reference before the manager's destructor runs, so the unload there
    // really releases the file.
    FreeLibrary(pinned);
}

TEST(UiManagerUpdate, AutosaveIsDueOnlyOnceTheWholeIntervalHasPassed) {
    using namespace std::chrono;
    struct Case {
        std::uint64_t interval;
        UiClock::duration elapsed;
        bool due;
    };
    // The interval must be exceeded, not merely reached: 60 s of 60 is not due, one nanosecond
    // more is. The largest 64-bit interval must not wrap round to a small or negative one, and a
    // clock that went backwards is never due.
    const Case cases[] = {
        {60, seconds(60), false},   {60, seconds(60) + nanoseconds(1), true},
        {60, seconds(59), false},   {1, milliseconds(1001), true},
        {0, hours(10), false},      {std::uint64_t(-1), hours(1000), false},
        {60, -seconds(100), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autosave_due(c.interval, c.elapsed), c.due) << c.interval << " " << c.elapsed.count();
}

TEST(UiManagerUpdate, UnloadDuringASlowSaveWaitsForIt) {
    fs::path dir = fresh_module_dir();
    add_plugin(dir, "slowsave.dll", VELKO_TEST_PLUGIN_SLOWSAVE);
    Log log;
    Manager m;
    PluginEntry& e = m.entry("slowsave");
    HMODULE pinned = LoadLibraryW(e.path.c_str());
    // The plug-in stays inside its save, with in_save at 1, until release_save is set. That gives
    // the test a save that lasts as long as it wants.
    auto* in_save = reinterpret_cast<volatile long*>(GetProcAddress(pinned, "in_save"));
    auto* release_save = reinterpret_cast<volatile long*>(GetProcAddress(pinned, "release_save"));
    // Whatever fails below, the save ends before the manager unloads the plug-in and waits for it.
    struct Release {
        volatile long* flag;
        HMODULE module;
        ~Release() {
            *flag = 1;
            // The flag is a variable inside the DLL, so it is written before this reference is
            // given up.
            FreeLibrary(module);
        }
    } release{release_save, pinned};
    m.ui->config.autosave_interval_seconds = 1;
    m.now = m.ui->last_autosave + std::chrono::seconds(2);
    m.frame();
    for (int i = 0; i < 5000 && !*in_save; ++i) Sleep(1);
    ASSERT_EQ(*in_save, 1);
    // Returns while the save is still running; the wait for the save lock happens on the returned
    // thread. Joining it before release_save is set would never end.
    auto worker = unload_plugin(e, nullptr);
    ASSERT_TRUE(worker);
    EXPECT_TRUE(log.wait_for("Waiting for save lock to become available before unloading."));
    // The save can't have ended yet, so this line would mean that the unload went ahead without
    // the lock.
    EXPECT_FALSE(log.has("Save lock available"));
    *release_save = 1;
    worker->join();
    // Together with the next check, this fixes the order: wait, get the lock, unload. Unloading
    // earlier would remove code that the save is still running.
    EXPECT_LT(log.index("Waiting for save lock"), log.index("Save lock available"));
    EXPECT_LT(log.index("Save lock available"), log.index("\tUnloaded slowsave"));
    EXPECT_EQ(*in_save, 0);
}

TEST(UiManagerUpdate, CursorRule) {
    const gui::Rect window({20, 20}, {434, 534});
    struct Case {
        std::optional<Pos2> pointer;
        bool shown;
        bool inside;
    };
    // Points on the edges count as inside, on the far side too. Without a pointer, or without a
    // shown window, the answer is false.
    const Case cases[] = {
        {Pos2(100, 100), true, true},   {Pos2(20, 20), true, true},     {Pos2(434, 534), true, true},
        {Pos2(435, 100), true, false},  {Pos2(19.9f, 30), true, false}, {std::nullopt, true, false},
        {Pos2(100, 100), false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_in_manager(c.pointer, c.shown ? std::optional(window) : std::nullopt), c.inside);

    struct Place {
        Pos2 p;
        float ppp;
        gui::Rect rect;
        std::uint32_t px;
    };
    // The corner snaps to whole physical pixels. At a scale of 1.25, 10 points are 12.5 pixels,
    // rounded to 13, and 13 / 1.25 gives 10.4 points. The size stays 20 points, which is 25 pixels
    // there and 30 at a scale of 1.5.
    const Place places[] = {
        {{10, 10}, 1.0f, gui::Rect({10, 10}, {30, 30}), 20},
        {{10.3f, 10.6f}, 1.0f, gui::Rect({10, 11}, {30, 31}), 20},
        {{10, 10}, 1.25f, gui::Rect({10.4f, 10.4f}, {30.4f, 30.4f}), 25},
        {{10, 10}, 1.5f, gui::Rect({10, 10}, {30, 30}), 30},
    };
    for (const Place& c : places) {
        CursorPlacement got = cursor_placement(c.p, c.ppp);
        // Dividing back by the scale isn't exact in floating point, hence the small tolerance.
        EXPECT_NEAR(got.rect.min.x, c.rect.min.x, 1e-4);
        EXPECT_NEAR(got.rect.min.y, c.rect.min.y, 1e-4);
        EXPECT_NEAR(got.rect.max.x, c.rect.max.x, 1e-4);
        EXPECT_EQ(got.width_px, c.px);
        EXPECT_EQ(got.height_px, c.px);
    }
}

TEST(UiManagerUpdate, CursorIsPaintedOnTopOnlyWhileTheWindowIsOpen) {
    fresh_module_dir();
    Log log;
    Manager m;
    m.frames.ctx.loaders().set_synchronous(true);
    // The cursor: a textured 20 x 20 quad with its top-left corner at the pointer.
    auto is_cursor = [](const gui::ClippedShape& s) {
        const auto* mesh = std::get_if<gui::MeshShape>(&s.shape.v);
        if (!mesh || !mesh->mesh->texture_id.is_managed() || mesh->mesh->texture_id == gui::kFontTexture) return false;
        const gui::Rect b = mesh->mesh->bounding_rect();
        return b == gui::Rect({600, 500}, {620, 520});
    };
    auto cursors = [&](const gui::FullOutput& out) {
        return std::count_if(out.shapes.begin(), out.shapes.end(), is_cursor);
    };
    m.frame({move(600, 500)});
    gui::FullOutput out = m.frame({move(600, 500)});
    EXPECT_EQ(cursors(out), 1);
    // Painted last of all: on the top-most layer, over the window and any plug-in window.
    ASSERT_FALSE(out.shapes.empty());
    EXPECT_TRUE(is_cursor(out.shapes.back()));

    m.ui->config.hide_cursor_outside_manager = true;
    // x = 600 lies to the right of the window, which ends at 434, so the setting applies here.
    EXPECT_EQ(cursors(m.frame({move(600, 500)})), 0);
    m.frame({ctrl_num0()});
    // Switched off again so that the closed window is the one remaining reason for the missing
    // cursor.
    m.ui->config.hide_cursor_outside_manager = false;
    EXPECT_EQ(cursors(m.frame({move(600, 500)})), 0);  // closed: never drawn
}

// ---- the window ----

TEST(ManagerWindow, TitleBarDragMovesByExactlyThePointersTravel) {
    fresh_module_dir();
    Log log;
    Manager m;
    m.frame();
    m.frame({move(200, 30)});
    m.frame({press(200, 30)});
    // Five steps of (20, 10) bring the pointer to (300, 80), a travel of (100, 50).
    for (int i = 1; i <= 5; ++i) m.frame({move(200 + 20.0f * i, 30 + 10.0f * i)});
    m.frame({release(300, 80)});
    // The start (20, 20) plus that travel. An error that adds up with each frame of the drag would
    // show here.
    EXPECT_EQ(m.ui->window_position, Pos2(120, 70));
    EXPECT_FALSE(m.ui->drag_anchor);
    m.frame();
    EXPECT_EQ(m.ui->config.window_position, (ConfigVec2{120, 70}));

    // A second drag starts from where the first ended; a drag in the body moves nothing.
    m.frame({move(200, 80), press(200, 80)});
    m.frame({move(150, 90)});
    m.frame({release(150, 90)});
    // The bar now begins at y = 70, so the press at 80 hits it. The travel of (-50, 10) takes the
    // corner from (120, 70) to (70, 80).
    EXPECT_EQ(m.ui->window_position, Pos2(70, 80));
    // y = 400 is well below the bar of a window that begins at 80, so this drag starts on the
    // content.
    m.frame({move(200, 400), press(200, 400)});
    for (int i = 1; i <= 4; ++i) m.frame({move(200 + 25.0f * i, 400 + 12.5f * i)});
    m.frame({release(300, 450)});
    EXPECT_EQ(m.ui->window_position, Pos2(70, 80));
    // Idle frames leave it where it is.
    for (int i = 0; i < 100; ++i) m.frame();
    EXPECT_EQ(m.ui->window_position, Pos2(70, 80));
}

TEST(ManagerWindow, WithoutMemoryTheConfigurationKeepsItsGeometry) {
    fresh_module_dir();
    Manager m;
    m.ui->config.remember_window_size_position = false;
    m.frame();
    m.frame({move(200, 30), press(200, 30)});
    m.frame({move(260, 60)});
    m.frame({release(260, 60)});
    // The window itself still follows the drag by (60, 30); what stays at (20, 20) is the stored
    // position alone.
    EXPECT_EQ(m.ui->window_position, Pos2(80, 50));
    EXPECT_EQ(m.ui->config.window_position, (ConfigVec2{20, 20}));
}

TEST(ManagerWindow, CloseGlyphHidesTheWindow) {
    fresh_module_dir();
    Manager m;
    m.frame();
    // The glyph sits at the bar's right end, 4 points in from the bar, which
    // ends inside the window's 1-point stroke (the outer edge is at 434).
    const std::vector<gui::WidgetRect> close = click_widgets_in(m.frames.ctx, gui::Rect({400, 20}, {434, 45}));
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].id, close_button_id());
    EXPECT_NEAR(close[0].rect.max.x, 434 - 1 - 4, 0.01);
    const Pos2 c = close[0].rect.center();
    // Press and release go into separate frames, as real input would arrive; the click counts at
    // the release.
    m.frame({move(c.x, c.y), press(c.x, c.y)});
    m.frame({release(c.x, c.y)});
    EXPECT_FALSE(m.ui->manager_open);
    EXPECT_TRUE(m.frame().shapes.empty());
}

TEST(ManagerWindow, FiveSectionsWithStatsElseThree) {
    fresh_module_dir();
    Manager m;
    m.frame();
    EXPECT_EQ(section_headers(m.frames.ctx).size(), 3u);
    EXPECT_EQ(section_titles(m.ui->config), (std::vector<std::string_view>{"Settings", "Plugins", "License"}));
    // Takes effect with the next frame. The two added sections go in before License, so the first
    // two keep their positions and code may go on using headers[1] for Plugins.
    m.ui->config.collect_stats = true;
    m.frame();
    EXPECT_EQ(section_headers(m.frames.ctx).size(), 5u);
    EXPECT_EQ(section_titles(m.ui->config),
              (std::vector<std::string_view>{"Settings", "Plugins", "Stats", "Plugin stats", "License"}));
}

TEST(ManagerWindow, OpacityScalesTheFill) {
    struct Case {
        std::uint8_t c, opacity, want;
    };
    // Scales by percent and rounds to the nearest value: 12 at 80 gives 9.6 and so 10, and 150 at
    // 21 gives 31.5 and so 32. Opacity 0 and 100 give exactly zero and the unchanged channel.
    const Case cases[] = {{12, 80, 10},  {255, 80, 204},  {12, 0, 0},   {255, 0, 0},
                          {12, 100, 12}, {255, 100, 255}, {150, 21, 32}};
    // The casts make the numbers print as numbers; a uint8_t would be written as a character.
    for (const Case& c : cases) EXPECT_EQ(opacity_channel(c.c, c.opacity), c.want) << int(c.c) << " " << int(c.opacity);
}

TEST(ManagerWindow, PluginRowsToggleByStatus) {
    fs::path dir = fresh_module_dir();
    for (auto [file, built] : {std::pair{"ok.dll", VELKO_TEST_PLUGIN_OK},
                               {"stay.dll", VELKO_TEST_PLUGIN_STAY},
                               {"initerr.dll", VELKO_TEST_PLUGIN_INITERR},
                               {"nover.dll", VELKO_TEST_PLUGIN_NOVER}})
        add_plugin(dir, file, built);
    Log log;
    Manager m;
    PluginManager& plugins = *m.ui->plugins;
    m.frame();
    const std::vector<gui::Rect> headers = section_headers(m.frames.ctx);
    ASSERT_EQ(headers.size(), 3u);
    // The sections start out collapsed, so the Plugins one, second from the top, is clicked open
    // before its rows can be examined.
    const Pos2 plugins_header = headers[1].center();
    m.frame({move(plugins_header.x, plugins_header.y), press(plugins_header.x, plugins_header.y)});
    m.frame({release(plugins_header.x, plugins_header.y)});
    m.frame();

    // Check boxes: the small click widgets left of the names, one per entry, in list order.
    auto boxes = [&] {
        std::vector<gui::WidgetRect> out;
        for (const gui::WidgetRect& w : m.frames.ctx.widgets_this_pass())
            // A disabled box senses nothing but is still laid out.
            if ((w.sense.click || !w.enabled) && w.rect.width() < 30.0f && w.rect.min.x < 60.0f &&
                w.rect.min.y > headers[1].max.y)
                out.push_back(w);
        // Sorted from top to bottom because the code below pairs box i with entry i of the plug-in
        // list.
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.rect.min.y < b.rect.min.y; });
        return out;
    };
    std::vector<gui::WidgetRect> before = boxes();
    // Fatal on a mismatch, since the pairing by position would then read past an end or give a
    // plug-in the wrong box.
    ASSERT_EQ(before.size(), plugins.entries.size());
    std::map<std::string, bool> enabled;
    for (std::size_t i = 0; i < before.size(); ++i) enabled[plugins.entries[i].name] = before[i].enabled;
    EXPECT_TRUE(enabled["ok"]);
    EXPECT_FALSE(enabled["stay"]);    // stays loaded: the list cannot unload it
    EXPECT_TRUE(enabled["initerr"]);  // init failed, module held: unloading is allowed
    EXPECT_TRUE(enabled["nover"]);

    auto click_box_of = [&](const std::string& name) {
        // Looked up anew for each click, because a change of status can alter the rows and move
        // the boxes.
        std::vector<gui::WidgetRect> now = boxes();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (plugins.entries[i].name != name) continue;
            const Pos2 c = now[i].rect.center();
            m.frame({move(c.x, c.y), press(c.x, c.y)});
            m.frame({release(c.x, c.y)});
            // One more frame, so the layout that the caller examines next already shows the new
            // status.
            m.frame();
            return;
        }
        ADD_FAILURE() << "no box for " << name;
    };
    PluginEntry* ok = nullptr;
    for (PluginEntry& e : plugins.entries)
        if (e.name == "ok") ok = &e;
    ASSERT_NE(ok, nullptr);
    click_box_of("ok");
    // The status changes at once, while the DLL is released later on a worker; hence the wait for
    // the log line before the box is clicked again.
    EXPECT_EQ(ok->status.code, PluginStatusCode::NotLoaded);
    EXPECT_TRUE(m.ui->config.manually_disabled_plugins.count("ok"));
    EXPECT_TRUE(log.wait_for("\tUnloaded ok"));
    click_box_of("ok");
    EXPECT_EQ(ok->status.code, PluginStatusCode::Loaded);
    // Loading by hand also takes the name off the disabled list, or the plug-in would be skipped
    // at the next start.
    EXPECT_FALSE(m.ui->config.manually_disabled_plugins.count("ok"));

    // A row whose unload failed: ticked, greyed, and clicking it does nothing.
    ok->failed_unload->store(true);
    // With the flag already set, unloading and loading again ends in UnloadFailed. This reaches
    // the state without needing a DLL that really refuses to go.
    if (auto w = unload_plugin(*ok, nullptr)) w->join();
    load_plugin(*ok, plugins.api_bundle);
    ASSERT_EQ(ok->status.code, PluginStatusCode::UnloadFailed);
    m.frame();
    const std::vector<gui::WidgetRect> greyed = boxes();
    for (std::size_t i = 0; i < greyed.size(); ++i) {
        if (plugins.entries[i].name == "ok") {
            EXPECT_FALSE(greyed[i].enabled);
        }
    }
    click_box_of("ok");
    EXPECT_EQ(ok->status.code, PluginStatusCode::UnloadFailed);
}

// ---- settings ----

TEST(Settings, CountdownEmptiesTowardsTheNextSave) {
    using namespace std::chrono;
    // The bar shows the part of the interval still left: 15 s of 60 leaves 0.75. An interval of 0
    // gives 0 and must not divide by it.
    EXPECT_FLOAT_EQ(autosave_countdown(60, seconds(0)), 1.0f);
    EXPECT_FLOAT_EQ(autosave_countdown(60, seconds(15)), 0.75f);
    EXPECT_FLOAT_EQ(autosave_countdown(60, seconds(60)), 0.0f);
    EXPECT_FLOAT_EQ(autosave_countdown(0, seconds(5)), 0.0f);
}

TEST(Settings, ShortcutEditorRecordsTheNextKeyPress) {
    gui::Context ctx{std::make_shared<gui::Fonts>()};
    // No user fonts: the editor just needs the embedded ones to lay out its text.
    load_fonts(ctx, {});
    KeyboardShortcut shortcut{{false, true, false, false, false}, "Num0"};
    EXPECT_EQ(shortcut_text(shortcut), "Ctrl+0");
    double t = 0;
    gui::Rect button;
    bool changed = false;
    auto pass = [&](std::vector<Event> events) {
        gui::RawInput raw;
        raw.time = t += 1.0 / 60.0;
        raw.screen_rect = gui::Rect({0, 0}, {800, 600});
        raw.events = std::move(events);
        // Tells whether a key press is still in the input after the editor ran. True means that
        // the editor left it alone, false that it took it.
        bool key_left = false;
        ctx.run(std::move(raw), [&](gui::Context& c) {
            gui::Ui root(c, gui::LayerId::background(), gui::Id::from_str("root"), c.screen_rect(), c.screen_rect());
            gui::Response r = shortcut_editor(gui::Id::from_str("editor"), shortcut, root);
            button = r.rect;
            changed = r.changed;
            key_left = std::any_of(c.input().events.begin(), c.input().events.end(),
                                   [](const Event& e) { return e.kind == Event::Kind::Key && e.pressed; });
        });
        return key_left;
    };
    auto click = [&] {
        const Pos2 c = button.center();
        pass({move(c.x, c.y), press(c.x, c.y)});
        pass({release(c.x, c.y)});
    };
    // A first pass without input, so that button holds a real rectangle before click aims at its
    // centre.
    pass({});
    EXPECT_TRUE(pass({Event::key_event(Key::F5, true, Modifiers::from_triple(false, false, true))}));  // not recording
    click();                                                                                           // starts
    EXPECT_TRUE(pass({Event::key_event(Key::Num1, true, {}, true)}));  // a repeat is not a press: left alone
    EXPECT_EQ(shortcut.logical_key, "Num0");
    EXPECT_FALSE(pass({Event::key_event(Key::F5, true, Modifiers::from_triple(false, false, true))}));
    EXPECT_TRUE(changed);
    EXPECT_EQ(shortcut.logical_key, "F5");
    EXPECT_EQ(shortcut.modifiers, (ShortcutModifiers{false, false, true, false, false}));
    EXPECT_EQ(shortcut_text(shortcut), "Shift+F5");
    EXPECT_TRUE(pass({Event::key_event(Key::A, true)}));  // recording stopped with it

    // Two clicks: starts and stops, nothing recorded.
    click();
    click();
    EXPECT_TRUE(pass({Event::key_event(Key::A, true)}));
    EXPECT_EQ(shortcut.logical_key, "F5");
    // A click elsewhere stops it too.
    click();
    pass({move(700, 500), press(700, 500)});
    pass({release(700, 500)});
    EXPECT_TRUE(pass({Event::key_event(Key::B, true)}));
    EXPECT_EQ(shortcut.logical_key, "F5");
}

TEST(Settings, RebindingTheToggleWorksInTheWindow) {
    fresh_module_dir();
    Manager m;
    m.ui->config.toggle_manager_shortcut = {{true, false, false, false, false}, "F7"};
    m.frame({Event::key_event(Key::F7, true, Modifiers::from_triple(true, false, false))});
    EXPECT_FALSE(m.ui->manager_open);
    // The window is closed by now, so if the old shortcut still worked it would open again here.
    m.frame({ctrl_num0()});
    EXPECT_FALSE(m.ui->manager_open);
}

// ---- statistics ----

TEST(Stats, Texts) {
    using namespace std::chrono;
    // 33,333,333 ns are cut to 33,333 whole microseconds and then shown as 33.33 ms; 999 ns is
    // less than one microsecond and shows as zero.
    EXPECT_EQ(millis_text(nanoseconds(33'333'333)), "33.33");
    EXPECT_EQ(millis_text(nanoseconds(999)), "0.00");
    // 1.005 has no exact binary form and is stored slightly below the tie, so two decimals give
    // 1.00 and not 1.01.
    EXPECT_EQ(millis_text(nanoseconds(1'005'000)), "1.00");  // microseconds first, then rounding to two
    EXPECT_EQ(millis_text(seconds(2) + microseconds(1234)), "2001.23");
    EXPECT_EQ(fps_text(30.0), "30.00");
    EXPECT_EQ(fps_text(1.0 / 0.0), "inf");
    EXPECT_EQ(fps_text(std::nan("")), "NaN");
    struct Up {
        std::int64_t s;
        const char* text;
    };
    // Parts that are zero are left out: 3602 s is one hour and two seconds, with no minutes. Zero
    // itself still shows "0s", and hours go on past a day, so 93600 s is 26h.
    for (const Up& u : {Up{0, "0s"}, Up{45, "45s"}, Up{59, "59s"}, Up{3602, "1h 2s"}, Up{3723, "1h 2m 3s"},
                        Up{60, "1m"}, Up{93600, "26h"}})
        EXPECT_EQ(uptime_text(u.s), u.text) << u.s;

    FrameStats stats;
    stats.start = StatClock::now();
    // The 59.9 s are cut to whole seconds, not rounded up to a minute. The other rows show the
    // starting values, which are 33.33 ms and 30 frames per second before anything is measured.
    std::vector<std::string> rows = stats_rows(stats, stats.start + milliseconds(59900));
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Frame: 0", "FPS: 30.00 (avg 30.00)", "Uptime: 59s",
                                        "Frametime: 33.33ms (avg 33.33ms)", "Velko Manager: 0.00ms (avg 0.00ms)"}));
}

TEST(Stats, SmoothingClosesOnePercentOfTheGapPerShownFrame) {
    using namespace std::chrono;
    StatDuration smoothed = nanoseconds(33'333'333);
    const StatDuration target = nanoseconds(16'666'667);
    // Each step keeps 99 percent of the gap, so after 100 steps 0.99^100, about 0.366, is left and
    // 0.634 has been closed.
    for (int i = 0; i < 100; ++i) smooth_duration(smoothed, target);
    const double closed = double((nanoseconds(33'333'333) - smoothed).count()) / double((33'333'333 - 16'666'667));
    EXPECT_NEAR(closed, 0.634, 0.01);

    FrameStats stats;
    stats.frame_time = target;
    gui::Context ctx{std::make_shared<gui::Fonts>()};
    gui::RawInput raw;
    raw.screen_rect = gui::Rect({0, 0}, {800, 600});
    // Each pass shows the page once and so makes one smoothing step, which lets the result be
    // compared with the loop above.
    for (int i = 0; i < 100; ++i) {
        ctx.run(raw, [&](gui::Context& c) {
            gui::Ui root(c, gui::LayerId::background(), gui::Id::from_str("root"), c.screen_rect(), c.screen_rect());
            stats_page(stats, root, StatClock::now());
        });
    }
    EXPECT_NEAR(stats.fps, 60.0, 1e-4);
    // The rate goes from 30 towards 60, so the gap it is divided by is 30.
    EXPECT_NEAR((stats.smoothed_fps - 30.0) / 30.0, 0.634, 0.01);
    // Both values made the same 100 steps from the same start; the 100 ns allow for rounding.
    EXPECT_NEAR(double(stats.smoothed_frame_time.count()), double(smoothed.count()), 100.0);
}

TEST(SharedTextures, ALoadInFlightAtAResetFinishesIntoTheNewContext) {
    fs::path dir = fresh_module_dir();
    const std::uint8_t px[4] = {1, 2, 3, 255};
    ASSERT_TRUE(stbi_write_png((path_text(dir / "velko_textures") + "\\a.png").c_str(), 1, 1, 4, px, 4));
    Log log;
    // Synchronous loading isn't switched on here, unlike in the tests above, so the load can still
    // be running when the context is replaced.
    Manager m;
    // Asked once on the old context, then the device is reset: a new context takes over.
    std::vector<overlay::UserTextureAllocation> list = allocate_shared_textures(*m.ui, m.frames.ctx);
    std::shared_ptr<gui::Context> next = gui::Context::take_over(m.frames.ctx);
    // Polls with a pause because a loader thread does the work. If the first call already returned
    // the list, the loop doesn't run and the checks below still hold.
    for (int i = 0; i < 5000 && list.empty(); ++i, Sleep(1)) list = allocate_shared_textures(*m.ui, *next);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].image.width(), 1u);
    EXPECT_EQ(log.count("Image load error"), 0u);
    // One announcement over both contexts: the change must neither lose the pending step nor start
    // it a second time.
    EXPECT_EQ(log.count("Allocating 1 shared textures"), 1u);
}

TEST(UiManagerUpdate, PlugInsDrawEveryFrameOpenOrClosedButNotInTheFontsFrame) {
    fs::path dir = fresh_module_dir();
    add_plugin(dir, "uiplug.dll", VELKO_TEST_PLUGIN_UIPLUG);
    Manager m;
    PluginEntry& e = m.entry("uiplug");
    HMODULE pinned = LoadLibraryW(e.path.c_str());
    auto* frames = reinterpret_cast<volatile long*>(GetProcAddress(pinned, "frame_calls"));
    auto* region = reinterpret_cast<std::uint64_t*>(GetProcAddress(pinned, "frame_region_id"));
    m.frame();
    // One call after one frame, so building the manager doesn't call the plug-in's frame function.
    EXPECT_EQ(*frames, 1);
    // The id that the plug-in saw from inside its frame must be the one the host works out for the
    // same entry.
    EXPECT_EQ(*region, plugin_region_id(e).value());
    m.frame({ctrl_num0()});
    EXPECT_FALSE(m.ui->manager_open);
    EXPECT_EQ(*frames, 2);
    ui_manager_on_reset(*m.ui);
    m.frame();
    EXPECT_EQ(*frames, 2);  // the first frame after a reset only applies the fonts
    m.frame();
    EXPECT_EQ(*frames, 3);

    // Timed while statistics are collected; the rows take the last duration and smooth it.
    m.ui->config.collect_stats = true;
    m.frame();
    // Taken before the rows are shown. The pass below doesn't go through the manager, so the
    // plug-in isn't called again and the start and end times stay as they are.
    const PluginClock::duration took = e.frame_timing.end - e.frame_timing.start;
    EXPECT_GT(took.count(), 0);
    m.frames.pass({}, [&](gui::Context& c) {
        gui::Ui root(c, gui::LayerId::background(), gui::Id::from_str("rows"), c.screen_rect(), c.screen_rect());
        plugin_timing_rows(*m.ui->plugins, root);
    });
    EXPECT_EQ(e.frame_timing.last, took);
    // The smoothed value starts at zero and moves one percent of the way: a frame of 50,000 ns
    // would give 500. The tolerance of 1 ns covers the rounding.
    EXPECT_NEAR(double(e.frame_timing.smoothed.count()), double(took.count()) / 100.0, 1.0);
    FreeLibrary(pinned);
}
