#pragma once

// The made content kept between builds: a build of the same generator from the same manifest
// and SoundFont (another build folder, a second CI run on the same machine) copies the files
// instead of spending half a minute making them again.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv::vortan::content
{

/** Where made content is kept: $VORTAN_CONTENT_CACHE (set but empty: nowhere), else
    $XDG_CACHE_HOME/vortan/content, else ~/.cache/vortan/content; nowhere without a home. */
std::optional<std::filesystem::path> contentCacheFolder();

/** The key of what this program makes from `manifest`: its own program file, the manifest and
    every SoundFont the manifest reads, byte for byte. */
std::string contentCacheKey(const std::string& manifest);

/** Copies the kept files of `key` over `files` (matched by file name); false, touching none of
    them, when no complete entry is kept. */
bool restoreContent(const std::filesystem::path& folder, const std::string& key,
                    const std::vector<std::filesystem::path>& files);

/** Keeps `files` under `key`: the entry appears whole or not at all, a second writer of the same
    key leaves the first one's, and the oldest entries beyond the newest eight are removed.
    Returns false, keeping nothing, when the folder cannot take them. */
bool keepContent(const std::filesystem::path& folder, const std::string& key,
                 const std::vector<std::filesystem::path>& files);

} // namespace zorv::vortan::content
