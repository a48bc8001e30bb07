// Shared textures: every file of velko_textures becomes a GUI texture that
// plug-ins find by name through the host context. The folder is listed once;
// the images load one after another over the following frames. Log target
// velko_manager::texture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "ui/gui.hpp"

namespace velko {

struct SharedTexture {
    enum class State { Pending, Loaded, Failed };
    std::string uri;   // "file://" + the canonical path (\\?\ form)
    std::string name;  // the file name with its extension
    std::optional<gui::TextureHandle> handle;
    State state = State::Pending;
};

// Regular files in listing order (folders and links are skipped); no filter
// on the extension: a file that is not an image fails when it is loaded.
Result<std::vector<SharedTexture>> load_texture_folder(const std::filesystem::path& dir);

// Asks for the first records still pending, one after another; nothing while
// one is loading, else the (name, handle) pairs of the loaded ones, in order.
std::optional<std::vector<std::pair<std::string, gui::TextureHandle>>> poll_shared_textures(
    std::vector<SharedTexture>& textures, gui::Context& ctx);

}  // namespace velko
