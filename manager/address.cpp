/*
 * Finds the loaded game module, adds one edition's fixed offsets to its base to get absolute
 * addresses, and reads the camera out of the game's memory through them. wait_for_game_module
 * picks the edition from the module's name and passes the base to make_addresses; read_game_camera
 * and game_device_slot then work from that record. Those two dereference the addresses, so the
 * module has to be loaded when they run. Building or printing a record touches no game memory.
 */
#include "address.hpp"

#include <windows.h>

#include <cstring>

#include "core/error.hpp"
#include "core/log.hpp"

namespace velko {

const char* game_mode_display(GameMode mode) {
    return mode == GameMode::LowGrade ? "Low Grade Edition" : "High Grade Edition";
}

const char* game_mode_debug(GameMode mode) { return mode == GameMode::LowGrade ? "LowGrade" : "HighGrade"; }

// The values match the fields of EditionOffsets by position alone, so swapping two of them still
// compiles and yields wrong addresses. Any mode other than LowGrade gets the high grade table.
const EditionOffsets& edition_offsets(GameMode mode) {
    static constexpr EditionOffsets kLow{0x5BD9E08, 0x5B460D0, 0x882160, 0x880360,  0x880CD0, 0x8810B0,
                                         0x5C47360, 0x5C47320, 0xB5C63A, 0x5BD9E0C, 0x1BF21C0};
    static constexpr EditionOffsets kHigh{0xE811A38, 0xE77DCF8, 0x89DC20, 0x89BE10,  0x89C780, 0x89CB50,
                                          0xE87EF90, 0xE87EF50, 0xB7AF44, 0xE811A3C, 0x1C49D50};
    return mode == GameMode::LowGrade ? kLow : kHigh;
}

Addresses make_addresses(GameMode mode, std::uint32_t base) {
    const EditionOffsets& o = edition_offsets(mode);
    Addresses a{};
    a.mhfo_info = {mode, base};
    // With LowGrade and base 0x10000000, hwnd becomes 0x10000000 + 0x5BD9E08 = 0x15BD9E08.
    a.hwnd = base + o.hwnd;
    a.game_state = base + o.game_state;
    a.lobby_update = base + o.lobby_update;
    a.quest_update = base + o.quest_update;
    a.quest_ending_update = base + o.quest_ending_update;
    a.quest_complete_update = base + o.quest_complete_update;
    a.view_matrix = base + o.view_matrix;
    a.projection_matrix = base + o.projection_matrix;
    a.rendering_stuff = base + o.rendering_stuff;
    a.d3d_device = base + o.d3d_device;
    a.camera_position = base + o.camera_position;
    return a;
}

std::string addresses_debug(const Addresses& a) {
    std::string s = "Addresses { mhfo_info: MhfoInfo { game_mode: ";
    s += game_mode_debug(a.mhfo_info.game_mode);
    s += ", address: " + std::to_string(a.mhfo_info.address) + " }";
    const std::pair<const char*, std::uint32_t> fields[] = {
        {"hwnd", a.hwnd},
        {"game_state", a.game_state},
        {"lobby_update", a.lobby_update},
        {"quest_update", a.quest_update},
        {"quest_ending_update", a.quest_ending_update},
        {"quest_complete_update", a.quest_complete_update},
        {"view_matrix", a.view_matrix},
        {"projection_matrix", a.projection_matrix},
        {"rendering_stuff", a.rendering_stuff},
        {"d3d_device", a.d3d_device},
        {"camera_position", a.camera_position},
    };
    for (const auto& [name, value] : fields) {
        s += ", ";
        s += name;
        s += ": " + std::to_string(value);
    }
    return s + " }";
}

void multiply_matrices(const float a[16], const float b[16], float out[16]) {
    // The product is built in a local array, so out may be the same array as a or b.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    std::memcpy(out, r, sizeof r);
}

Addresses wait_for_game_module() {
    for (;;) {
        // The handle is the module's base. GetModuleHandleA takes no reference, so the record does
        // not keep the module loaded.
        if (HMODULE m = GetModuleHandleA("mhfo.dll"))
            return make_addresses(GameMode::LowGrade, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m)));
        if (HMODULE m = GetModuleHandleA("mhfo-hd.dll"))
            return make_addresses(GameMode::HighGrade, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m)));
        Sleep(100);
    }
}

std::optional<GameCamera> read_game_camera(const Addresses& addresses) {
    // The address names a variable that holds the window handle; volatile makes each call read its
    // current value.
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(
        *reinterpret_cast<const volatile std::uint32_t*>(static_cast<std::uintptr_t>(addresses.hwnd))));
    RECT rect{};
    if (!GetClientRect(hwnd, &rect)) {
        log::error(kLogAddress, Error::last_os().full_text());
        return std::nullopt;
    }
    // Zeroed first because nothing below writes the padding bytes.
    GameCamera camera{};
    std::memcpy(camera.view, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(addresses.view_matrix)),
                sizeof camera.view);
    std::memcpy(camera.projection,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(addresses.projection_matrix)),
                sizeof camera.projection);
    // View comes first, so a row vector times the product passes through view and then projection.
    multiply_matrices(camera.view, camera.projection, camera.view_projection);
    std::memcpy(camera.position, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(addresses.camera_position)),
                sizeof camera.position);
    camera.viewport[0] = static_cast<float>(rect.right - rect.left);
    camera.viewport[1] = static_cast<float>(rect.bottom - rect.top);
    return camera;
}

std::uint32_t game_device_slot(const Addresses& addresses) {
    if (addresses.mhfo_info.game_mode != GameMode::LowGrade) return addresses.d3d_device;
    // The low grade variable holds a pointer to a record, and the slot lies 12 bytes into it: a
    // pointer of 0x20000000 gives 0x2000000C. The high grade offset leads to the slot itself.
    std::uint32_t record =
        *reinterpret_cast<const volatile std::uint32_t*>(static_cast<std::uintptr_t>(addresses.d3d_device));
    return record + 12;
}

}  // namespace velko
