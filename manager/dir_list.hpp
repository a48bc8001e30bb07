// Folder listing shared by the plug-in, font and texture scans: entries in
// the order the system returns them, an entry that cannot be read reported
// and skipped rather than ending the walk.
#pragma once
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace velko {

struct DirEntry {
    std::filesystem::path path;  // the folder joined with the file name
    std::wstring file_name;
    DWORD attributes = 0;
    DWORD reparse_tag = 0;  // meaningful with FILE_ATTRIBUTE_REPARSE_POINT

    bool is_directory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // Symbolic links and junctions (name surrogates), not other reparse points.
    bool is_link() const {
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag);
    }
};

// One step of a listing: an entry, an error for one entry, or the end.
struct DirStep {
    enum class Kind { Entry, Error, End } kind = Kind::End;
    WIN32_FIND_DATAW data{};
    DWORD error = 0;
};

// The error for an unreadable folder is the system's, as a cause of nothing:
// callers wrap it in their own message.
using DirEntryErrorSink = std::function<void(const Error& error)>;

// "." and ".." are left out. Reading stops after a run of failing steps, so a
// broken handle cannot loop for ever.
Result<std::vector<DirEntry>> list_directory(const std::filesystem::path& dir, const DirEntryErrorSink& on_error);

// The walk over a source of steps; `first` is the first step or the folder's
// error (Kind::Error there means the folder could not be listed).
std::vector<DirEntry> collect_dir_entries(const std::filesystem::path& dir, const std::function<DirStep()>& next,
                                          DirStep first, const DirEntryErrorSink& on_error);

// The part after the last dot of a file name; none for names without a dot
// or whose only dot leads ("x", ".dll").
std::optional<std::wstring> file_extension(const std::wstring& file_name);
// The name without its last extension.
std::wstring file_stem(const std::wstring& file_name);
// Exactly three characters equal to `want` (lower case) without regard to ASCII case.
bool extension_is(const std::wstring& ext, const wchar_t (&want)[4]);

}  // namespace velko
