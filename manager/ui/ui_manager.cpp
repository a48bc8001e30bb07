/*
 * Builds the manager's state once, then drives it frame by frame. Construction runs in dependency
 * order: settings and fonts feed the plug-in manager, against whose entries the disabled names are
 * then pruned. An update passes control from the toggle shortcut to autosave, the manager window,
 * the plug-ins' frames and last the cursor. Shared textures take a separate path: they are polled
 * until loaded, published through a map in the plug-in context and returned to the caller as
 * allocations.
 */
#include "ui/ui_manager.hpp"

#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "globals.hpp"
#include "plugin_ui.hpp"
#include "stable.hpp"
#include "ui/assets.hpp"

namespace velko {

namespace {

constexpr std::string_view kLog = kLogUiManager;

template <class F>
std::thread spawn_thread(F&& body) {
    try {
        return std::thread(std::forward<F>(body));
    } catch (const std::system_error&) {
        fatal("failed to spawn thread");
    }
}

const std::filesystem::path& module_dir_for_ui() {
    const std::filesystem::path* dir = MODULE_DIR_PATH.get();
    if (!dir) fatal("MODULE_DIR_PATH must be initialized before UI manager init");
    return *dir;
}

// Registers the image bytes only when the loader has none under this address, then asks for a
// texture at the pixel size of the snapped rectangle. Until the poll is ready nothing is painted,
// so the cursor can be absent at first.
void paint_cursor(gui::Context& ctx, gui::Pos2 pointer) {
    const CursorPlacement place = cursor_placement(pointer, ctx.pixels_per_point());
    if (!ctx.loaders().has_bytes(kCursorUri)) ctx.include_bytes(std::string(kCursorUri), embedded_cursor_svg());
    gui::TexturePoll poll = ctx.try_load_texture(kCursorUri, gui::TextureOptions{},
                                                 gui::SizeHint::of_size(place.width_px, place.height_px, false));
    if (!poll.is_ready()) return;
    ctx.graphics(gui::LayerId::debug())
        .add(ctx.screen_rect(),
             gui::Shape::image(poll.handle.id, place.rect, gui::Rect({0, 0}, {1, 1}), gui::Color32::WHITE));
}

}  // namespace

std::unique_ptr<UiManager> ui_manager_new(gui::Context& ctx, const Addresses& addresses, IDirect3DDevice9* device,
                                          const PluginHost3dFactory& make_3d) {
    auto ui = std::make_unique<UiManager>();
    ui->config_path = config_file_path();
    ui->config = load_or_create_config_at(ui->config_path);
    ui->fonts = load_font_files(module_dir_for_ui() / L"velko_fonts");
    const LogLevel* level = LOG_LEVEL.get();
    if (!level) fatal("LOG_LEVEL must be initialized before UI manager init");

    ui->plugins = plugin_manager_new(addresses, *level, device, make_font_table(ui->fonts), make_3d);
    log::info(kLog, "Loading plugins");
    load_enabled_plugins(*ui->plugins, ui->config.manually_disabled_plugins);
    log::info(kLog, "Loading done");
    prune_disabled_names(*ui->plugins, ui->config.manually_disabled_plugins);

    load_fonts(ctx, ui->fonts);
    log::info(kLog, "Loaded " + std::to_string(ui->fonts.size()) + " fonts");
    ui->fonts_applied = true;

    Result<std::vector<SharedTexture>> textures = load_texture_folder(module_dir_for_ui() / L"velko_textures");
    if (textures)
        ui->shared_textures = std::move(*textures);
    else
        log::error(kLog, "Shared texture load error: " + textures.error().full_text());

    ui->stats.start = UiClock::now();
    ui->last_autosave = UiClock::now();
    ui->window_size = {ui->config.window_size.x, ui->config.window_size.y};
    ui->window_position = {ui->config.window_position.x, ui->config.window_position.y};
    ui->manager_open = ui->config.open_on_startup;
    return ui;
}

// Compares whole seconds first, so a huge interval is never converted to the clock's finer unit,
// where it could overflow. With an interval of 60, exactly 60 s gives false, 60 s plus one clock
// tick gives true through the second test, and 61 s gives true through the first.
bool autosave_due(std::uint64_t interval_seconds, UiClock::duration elapsed) {
    if (interval_seconds == 0 || elapsed <= UiClock::duration::zero()) return false;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto secs = static_cast<std::uint64_t>(whole.count());
    return secs > interval_seconds || (secs == interval_seconds && elapsed > whole);
}

void autosave_worker(std::filesystem::path config_path, Config config) {
    save_config_or_log(config, config_path, kLog);
}

bool cursor_in_manager(std::optional<gui::Pos2> pointer, const std::optional<gui::Rect>& window) {
    if (!pointer || !window) return false;
    const gui::Rect& r = *window;
    return r.min.x <= pointer->x && pointer->x <= r.max.x && r.min.y <= pointer->y && pointer->y <= r.max.y;
}

CursorPlacement cursor_placement(gui::Pos2 p, float ppp) {
    // Rounds in physical pixels, then returns to points. At 1.5 pixels per point, x = 10.3 gives
    // 15.45, rounds to 15 and becomes 10.0; the right edge 30.3 gives 45.45, then 45 and 30.0, so
    // the image is 30 pixels wide.
    auto snap = [ppp](float v) { return std::round(v * ppp) / ppp; };
    CursorPlacement out;
    out.rect = gui::Rect({snap(p.x), snap(p.y)}, {snap(p.x + kCursorSize), snap(p.y + kCursorSize)});
    auto pixels = [ppp](float points) {
        const double px = std::round(double(points) * ppp);
        // The negated test also catches NaN, and the upper bound is checked before the cast,
        // because converting a double outside the uint32 range is undefined.
        if (!(px > 0.0)) return std::uint32_t(0);
        return px >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max() : std::uint32_t(px);
    };
    out.width_px = pixels(out.rect.width());
    out.height_px = pixels(out.rect.height());
    return out;
}

void ui_manager_update(UiManager& ui, gui::Context& ctx) { ui_manager_update_at(ui, ctx, UiClock::now()); }

void ui_manager_update_at(UiManager& ui, gui::Context& ctx, UiClock::time_point now) {
    if (!ui.fonts_applied) {
        load_fonts(ctx, ui.fonts);
        ui.fonts_applied = true;
        return;
    }
    ui.draw_cursor = false;

    // A key name the GUI does not know yields no key, and the shortcut is then ignored. The press
    // is consumed before the window is built, so the new open state takes effect in this same
    // frame.
    if (const auto key = gui::key_from_name(ui.config.toggle_manager_shortcut.logical_key)) {
        const ShortcutModifiers& m = ui.config.toggle_manager_shortcut.modifiers;
        const gui::KeyboardShortcut shortcut{{m.alt, m.ctrl, m.shift, m.mac_cmd, m.command}, *key};
        if (ctx.input_mut().consume_shortcut(shortcut)) ui.manager_open = !ui.manager_open;
    }

    if (autosave_due(ui.config.autosave_interval_seconds, now - ui.last_autosave)) {
        log::debug(kLog, "Autosaving");
        // The thread is detached and may outlive this call, so it owns copies of the path and
        // settings and never touches ui.
        spawn_thread([path = ui.config_path, config = ui.config]() mutable {
            autosave_worker(std::move(path), std::move(config));
        }).detach();
        spawn_plugin_saves(ui.plugins->entries);
        // The interval restarts when the saves are launched, not when they finish, so a failed
        // save is tried again only after another full interval.
        ui.last_autosave = now;
    }

    if (ui.manager_open) {
        std::optional<gui::Window::Output> shown = manager_window(ui, ctx, now);
        if (ui.config.hide_cursor_outside_manager)
            ui.draw_cursor = cursor_in_manager(ctx.input().pointer.latest_pos(),
                                               shown ? std::optional<gui::Rect>(shown->rect) : std::nullopt);
        else
            ui.draw_cursor = true;
    }

    dispatch_plugin_frames(*ui.plugins, ctx, ui.config);

    if (ui.draw_cursor)
        if (const auto pointer = ctx.input().pointer.latest_pos()) paint_cursor(ctx, *pointer);
}

void ui_manager_on_reset(UiManager& ui) { ui.fonts_applied = false; }

std::vector<overlay::UserTextureAllocation> allocate_shared_textures(UiManager& ui, gui::Context& ctx) {
    if (!ui.shared_textures) return {};
    auto loaded = poll_shared_textures(*ui.shared_textures, ctx);
    if (!loaded) return {};
    log::info(kLog, "Allocating " + std::to_string(loaded->size()) + " shared textures");
    std::vector<overlay::UserTextureAllocation> list;
    if (!loaded->empty()) {
        VelkoMap map = stable::make_map<stable::StringKeyTraits<VelkoSharedTexture>>(stable::random_seed());
        for (std::size_t i = 0; i < loaded->size(); ++i) {
            const auto& [name, handle] = (*loaded)[i];
            VelkoString key = stable::make_string(name);
            VelkoSharedTexture value{i, handle.id.value};
            map.ops->insert(&map, &key, &value, nullptr);
            list.push_back({i, handle.image ? *handle.image : gui::ColorImage{}});
        }
        VelkoMap& held = ui.plugins->context.shared_textures.map;
        // The map held so far is released before being overwritten, or its storage would leak. The
        // local map is then copied in without a release here, so the plug-in context becomes its
        // owner.
        velko_map_release(&held);
        held = map;
    }
    // Reached even for an empty list, so later calls stop at the first test and no texture is
    // handed over twice.
    ui.shared_textures.reset();
    return list;
}

}  // namespace velko
