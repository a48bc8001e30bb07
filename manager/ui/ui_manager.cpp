#include "ui/ui_manager.hpp"

#include "core/fatal.hpp"
#include "core/log.hpp"
#include "globals.hpp"
#include "stable.hpp"

namespace velko {

std::unique_ptr<UiManager> ui_manager_new(const Addresses& addresses, IDirect3DDevice9* device,
                                          const PluginHost3dFactory& make_3d) {
    auto ui = std::make_unique<UiManager>();
    ui->config_path = config_file_path();
    ui->config = load_or_create_config_at(ui->config_path);
    if (!MODULE_DIR_PATH.get()) fatal("MODULE_DIR_PATH must be initialized before UI manager init");
    const LogLevel* level = LOG_LEVEL.get();
    if (!level) fatal("LOG_LEVEL must be initialized before UI manager init");

    // No fonts are read from the fonts folder yet: the table is empty.
    ui->plugins = plugin_manager_new(addresses, *level, device, stable::make_font_table({}), make_3d);
    log::info(kLogUiManager, "Loading plugins");
    load_enabled_plugins(*ui->plugins, ui->config.manually_disabled_plugins);
    log::info(kLogUiManager, "Loading done");
    prune_disabled_names(*ui->plugins, ui->config.manually_disabled_plugins);

    ui->window_size = {ui->config.window_size.x, ui->config.window_size.y};
    ui->window_position = {ui->config.window_position.x, ui->config.window_position.y};
    ui->manager_open = ui->config.open_on_startup;
    ui->last_autosave = std::chrono::steady_clock::now();
    return ui;
}

}  // namespace velko
