// The made content kept between builds (see ContentCache.h).

#include "tools/content/ContentCache.h"

#include "tools/content/ContentBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace zorv::vortan::content
{

namespace
{

// Names a build by a hash of what goes into it and copies finished files to or from a folder of
// that name. The key from contentCacheKey and the place from contentCacheFolder are what
// restoreContent and keepContent take. Files are matched by bare file name, so the names in one
// list must differ. Both directions write under a .part name and rename afterwards, so a
// half-written copy never bears a final name.
constexpr size_t kKeptEntries = 8;

/** Two independent 64-bit hashes of everything fed, length by length. */
class KeyHash
{
public:
    // The first hash runs on across calls without marking where one ends, so "ab" then "c" leaves
    // it the same as "a" then "bc". The second mixes in each call's length and tells them apart.
    void add(std::string_view bytes)
    {
        for (const char c : bytes)
        {
            fnv_ ^= static_cast<unsigned char>(c);
            fnv_ *= 0x100000001b3ull;
        }
        other_ = (other_ ^ std::hash<std::string_view>{}(bytes)) * 0x9e3779b97f4a7c15ull + bytes.size();
    }

    /** A file's bytes, or a mark of its absence. */
    void addFile(const std::filesystem::path& path)
    {
        add(path.string());
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            add("missing");
            return;
        }
        std::string chunk(1 << 20, '\0');
        while (in)
        {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The last read usually comes back short, so only gcount bytes are fed, not the stale
            // rest of the chunk.
            add(std::string_view(chunk.data(), static_cast<size_t>(in.gcount())));
        }
    }

    std::string text() const
    {
        char out[33];
        std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(fnv_),
                      static_cast<unsigned long long>(other_));
        return out;
    }

private:
    uint64_t fnv_ = 0xcbf29ce484222325ull, other_ = 0;
};

} // namespace

std::optional<std::filesystem::path> contentCacheFolder()
{
    if (const char* own = std::getenv("VORTAN_CONTENT_CACHE"))
    {
        // An empty value stops here instead of falling through to the home folders, which switches
        // the cache off.
        if (*own == '\0') return std::nullopt;
        return std::filesystem::path(own);
    }
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "vortan" / "content";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".cache" / "vortan" / "content";
    return std::nullopt;
}

std::string contentCacheKey(const std::string& manifest)
{
    KeyHash key;
    // Hashing the running program itself gives a generator with changed code a new key, with no
    // version number to raise by hand.
    key.addFile("/proc/self/exe");
    key.add(manifest);
    for (const std::string& soundFont : manifestSoundFonts(manifest)) key.addFile(soundFont);
    return key.text();
}

bool restoreContent(const std::filesystem::path& folder, const std::string& key,
                    const std::vector<std::filesystem::path>& files)
{
    std::error_code ec;
    const auto entry = folder / key;
    for (const auto& file : files)
        if (!std::filesystem::is_regular_file(entry / file.filename(), ec)) return false;
    // Every file is copied beside its place first and renamed into it only when all are there.
    const auto part = [](const std::filesystem::path& file) { return file.string() + ".part"; };
    bool ok = true;
    for (const auto& file : files)
        ok = ok && std::filesystem::copy_file(entry / file.filename(), part(file),
                                              std::filesystem::copy_options::overwrite_existing, ec);
    // Runs even after a failed copy, because it also clears the .part files.
    for (const auto& file : files)
    {
        if (ok) std::filesystem::rename(part(file), file, ec);
        ok = ok && !ec;
        std::filesystem::remove(part(file), ec);
    }
    if (!ok) return false;
    // The entry was used: it is among the newest now.
    std::filesystem::last_write_time(entry, std::filesystem::file_time_type::clock::now(), ec);
    return true;
}

bool keepContent(const std::filesystem::path& folder, const std::string& key,
                 const std::vector<std::filesystem::path>& files)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto entry = folder / key;
    // The process id keeps two writers of one key in separate folders. A leftover of the same name
    // is cleared first, since create_directory returns false for a folder that exists.
    const auto part = folder / (key + ".part" + std::to_string(::getpid()));
    std::filesystem::remove_all(part, ec);
    bool ok = std::filesystem::create_directory(part, ec);
    for (const auto& file : files)
        ok = ok && std::filesystem::copy_file(file, part / file.filename(), ec);
    if (ok && !std::filesystem::exists(entry, ec))
    {
        std::filesystem::rename(part, entry, ec);
        // Another writer may have placed the entry between the check and the rename; that counts
        // as success, since the key is the same.
        ok = !ec || std::filesystem::exists(entry);
    }
    std::filesystem::remove_all(part, ec);

    // The oldest entries beyond the newest few go; so do parts left by a writer that died.
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    {
        if (e.path().filename().string().find(".part") != std::string::npos)
        {
            const auto age = std::filesystem::file_time_type::clock::now() - e.last_write_time(ec);
            // The hour spares writers still at work. After a failed time read the age means
            // nothing, so the error is checked first.
            if (!ec && age > std::chrono::hours(1)) std::filesystem::remove_all(e.path(), ec);
            continue;
        }
        entries.emplace_back(e.last_write_time(ec), e.path());
    }
    // Newest first, so removal starts at index 8, the ninth newest entry.
    std::sort(entries.begin(), entries.end(), std::greater<>());
    for (size_t i = kKeptEntries; i < entries.size(); ++i) std::filesystem::remove_all(entries[i].second, ec);
    return ok;
}

} // namespace zorv::vortan::content
