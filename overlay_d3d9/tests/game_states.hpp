// A table of distinctive device states a game might leave set, each with a
// reader, so tests can check that the overlay leaves them all unchanged.
#pragma once

#include <d3d9.h>

#include <functional>
#include <string>
#include <vector>

#include "overlay_d3d9/com.hpp"

namespace velko::test {

struct GameStateEntry {
    std::string name;
    std::function<void(IDirect3DDevice9*)> set;
    std::function<std::string(IDirect3DDevice9*)> read;
};

// Owns the game's own resources the table binds (streams, indices, textures).
struct GameResources {
    overlay::Com<IDirect3DVertexBuffer9> vb;
    overlay::Com<IDirect3DIndexBuffer9> ib;
    overlay::Com<IDirect3DTexture9> tex0, tex1;
    explicit GameResources(IDirect3DDevice9* device);
};

std::vector<GameStateEntry> distinctive_game_states(const GameResources& res);

// Every entry's current value, as the baseline.
std::vector<std::string> read_game_states(IDirect3DDevice9* device, const std::vector<GameStateEntry>& table);
// Sets every entry, then reads them back as the baseline.
std::vector<std::string> apply_game_states(IDirect3DDevice9* device, const std::vector<GameStateEntry>& table);
// Names (with values) of the entries that differ from the baseline.
std::vector<std::string> changed_game_states(IDirect3DDevice9* device, const std::vector<GameStateEntry>& table,
                                             const std::vector<std::string>& baseline);

}  // namespace velko::test
