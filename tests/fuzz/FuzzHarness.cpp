/*
 * Gives a fuzz process its own scratch folder and turns raw input bytes into parts, relative names
 * and files. The folder is made on the first call to scratchFolder and removed at exit; homeFolder
 * is derived from it. File system errors while writing, clearing or removing are mostly swallowed
 * through error codes, so odd input does not end the run.
 */
#include "fuzz/FuzzHarness.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace zorv::vortan::fuzz
{

namespace
{
std::filesystem::path makeScratchFolder()
{
    const char* base = std::getenv("VORTAN_FUZZ_TMP");
    std::string pattern =
        (base != nullptr && *base != '\0' ? std::string(base)
                                          : std::filesystem::temp_directory_path().string());
    std::filesystem::create_directories(pattern);
    pattern += "/vortan-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so the string must be writable and end with
    // them.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path folder(pattern);
    std::filesystem::create_directories(folder / "home");
    return folder;
}

void removeScratchFolder()
{
    std::error_code error;
    std::filesystem::remove_all(scratchFolder(), error);
}
} // namespace

std::vector<Bytes> splitInput(Bytes input, std::string_view separator)
{
    std::vector<Bytes> parts;
    const std::string_view text = asText(input);
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start))
    {
        parts.push_back(input.subspan(start, found - start));
        start = found + separator.size();
    }
    // The rest is added even when empty, so n separators give n + 1 parts. The parts are views
    // into the input, not copies.
    parts.push_back(input.subspan(start));
    return parts;
}

const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = makeScratchFolder();
    // Registered after the folder's static is constructed. Exit handlers and static destructors
    // run in reverse order, so the removal still finds the path alive.
    static const bool removedAtExit = std::atexit(removeScratchFolder) == 0;
    (void)removedAtExit;
    return folder;
}

std::filesystem::path homeFolder()
{
    return scratchFolder() / "home";
}

void writeFile(const std::filesystem::path& file, Bytes bytes)
{
    // Parts of one input may name a file and a folder alike; the second gets no file.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void clearFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

std::string safeRelativeName(std::string_view text)
{
    std::string name;
    std::string component;
    auto endComponent = [&]
    {
        // An empty component comes from "/a" or "a//b", and the dots test stops "..", which would
        // climb out of the folder.
        if (component.empty() || component.find_first_not_of('.') == std::string::npos) return false;
        if (!name.empty()) name += '/';
        name += component;
        component.clear();
        return true;
    };
    for (const char c : text)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (c == '/')
        {
            if (!endComponent()) return {};
        }
        else if (plain)
            component += c;
        else
            return {};
    }
    // The last component has no slash after it to close it, so "a/" and empty text are refused
    // here.
    if (!endComponent()) return {};
    return name;
}

} // namespace zorv::vortan::fuzz
