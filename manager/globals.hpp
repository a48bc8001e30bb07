// Process-wide values written once by the start-up thread, read afterwards.
#pragma once
#include <filesystem>

#include "address.hpp"
#include "core/log.hpp"
#include "core/once_cell.hpp"

namespace velko {

extern OnceCell<LogLevel> LOG_LEVEL;
extern OnceCell<Addresses> ADDRESSES;
extern OnceCell<std::filesystem::path> MODULE_DIR_PATH;

void set_log_level_once(LogLevel level);
void set_addresses_once(const Addresses& addresses);
void set_module_dir_once(const std::filesystem::path& dir);

// UTF-8 text of a path, for log lines and messages.
std::string path_text(const std::filesystem::path& path);

}  // namespace velko
