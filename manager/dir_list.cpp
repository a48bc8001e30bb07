/*
 * Lists a folder through the Win32 find functions and splits file names into stem and extension.
 * list_directory opens the search and wraps it as a source of steps, and collect_dir_entries walks
 * those steps without knowing about the handle. Errors of single steps go to the caller's sink,
 * while failing to open the folder is the function's own error.
 */
#include "dir_list.hpp"

namespace velko {

namespace {

// Failing steps in a row after which the listing is given up.
constexpr int kMaxFailedSteps = 16;

DirEntry entry_of(const std::filesystem::path& dir, const WIN32_FIND_DATAW& data) {
    DirEntry e;
    e.file_name = data.cFileName;
    e.path = dir / e.file_name;
    e.attributes = data.dwFileAttributes;
    // dwReserved0 holds the reparse tag just when the attribute is set; otherwise its content is
    // undefined.
    e.reparse_tag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
    return e;
}

}  // namespace

std::vector<DirEntry> collect_dir_entries(const std::filesystem::path& dir, const std::function<DirStep()>& next,
                                          DirStep step, const DirEntryErrorSink& on_error) {
    std::vector<DirEntry> out;
    int failed_in_a_row = 0;
    while (step.kind != DirStep::Kind::End) {
        if (step.kind == DirStep::Kind::Error) {
            if (on_error) on_error(Error::os(step.error));
            // Any entry read resets the count, "." and ".." included. The 16th failure in a row is
            // still reported, then the entries gathered so far are returned.
            if (++failed_in_a_row >= kMaxFailedSteps) break;
        } else {
            failed_in_a_row = 0;
            const std::wstring name = step.data.cFileName;
            if (name != L"." && name != L"..") out.push_back(entry_of(dir, step.data));
        }
        step = next();
    }
    return out;
}

Result<std::vector<DirEntry>> list_directory(const std::filesystem::path& dir, const DirEntryErrorSink& on_error) {
    std::wstring pattern = dir.native();
    // "C:\mods" becomes "C:\mods\*", and "C:\mods\" gets no second separator. An empty path stays
    // a bare "*", the current folder.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    DirStep first;
    first.kind = DirStep::Kind::Entry;
    HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &first.data, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        // Read at once, because GetFileAttributesW below can overwrite it.
        const DWORD code = GetLastError();
        // A folder without any entry at all (an empty drive root) is not an error.
        if (code == ERROR_FILE_NOT_FOUND && GetFileAttributesW(dir.c_str()) != INVALID_FILE_ATTRIBUTES)
            return std::vector<DirEntry>{};
        return Error::os(code);
    }
    auto next = [h] {
        DirStep s;
        if (FindNextFileW(h, &s.data)) {
            s.kind = DirStep::Kind::Entry;
            return s;
        }
        s.error = GetLastError();
        s.kind = s.error == ERROR_NO_MORE_FILES ? DirStep::Kind::End : DirStep::Kind::Error;
        return s;
    };
    // Opening the search already fetched an entry, so it is passed as the first step. The handle
    // must stay open until the walk returns.
    std::vector<DirEntry> entries = collect_dir_entries(dir, next, first, on_error);
    FindClose(h);
    return entries;
}

std::optional<std::wstring> file_extension(const std::wstring& file_name) {
    const std::size_t dot = file_name.rfind(L'.');
    // "a.tar.gz" gives "gz", and "name." gives an empty extension rather than none.
    if (dot == std::wstring::npos || dot == 0) return std::nullopt;
    return file_name.substr(dot + 1);
}

std::wstring file_stem(const std::wstring& file_name) {
    const std::size_t dot = file_name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) return file_name;
    return file_name.substr(0, dot);
}

// The array of 4 is three letters plus the terminator. Folding A to Z by hand keeps the result
// independent of the locale.
bool extension_is(const std::wstring& ext, const wchar_t (&want)[4]) {
    if (ext.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        wchar_t c = ext[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != want[i]) return false;
    }
    return true;
}

}  // namespace velko
