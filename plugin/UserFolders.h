#pragma once

// The one place that spells the product's folders. Linux file systems are case-sensitive,
// so every path under the user's documents is built from documentsRoot().

#include <juce_core/juce_core.h>

namespace zorv::vortan::user_folders
{

/** Documents/ZORV/VORTAN: presets, settings, favourites, user samples, global.settings. */
inline juce::File documentsRoot()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("ZORV")
        .getChildFile("VORTAN");
}

/** The folder name of the standalone program's properties file under the user's
    application-data folder (~/.config). */
inline juce::String applicationDataFolderName()
{
    return "ZORV/VORTAN";
}

/** Writes a file through a temporary file in the same folder that is then renamed over it,
    so a crash or a full disk never leaves a half-written file in its place. `write` fills the
    temporary file it is given and says whether it succeeded. */
template <typename Write>
bool writeFileAtomically(const juce::File& file, Write&& write)
{
    if (!file.getParentDirectory().createDirectory()) return false;
    const juce::File temporary = file.getSiblingFile(file.getFileName() + ".tmp");
    if (!write(temporary) || !temporary.moveFileTo(file))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}

inline bool replaceFileAtomically(const juce::File& file, const juce::String& text)
{
    return writeFileAtomically(file, [&](const juce::File& temporary) {
        return temporary.replaceWithText(text, false, false, "\n");
    });
}

/** Copies source to target through a temporary file beside the target. */
inline bool copyFileAtomically(const juce::File& source, const juce::File& target)
{
    return writeFileAtomically(target, [&](const juce::File& temporary) { return source.copyFileTo(temporary); });
}

} // namespace zorv::vortan::user_folders
