#pragma once

// The user-sample import: copies a ZMP file and the ZSF files it needs into UserSamples
// (the ZMP directly, its ZSF files in a subfolder named like the ZMP without extension),
// reads them and registers the multisample with the engine; at start it registers again
// every multisample already imported. Runs on the message thread. Errors are
// std::runtime_error with one English sentence (UTF-8) that names the file.

#include "engine/core/UserMultisampleRegistry.h"

#include <juce_core/juce_core.h>

#include <string>

namespace zorv::vortan
{

class VortanLibrary;

class UserSampleImporter
{
public:
    /** Creates the user-sample folder when it is missing; a failure shows in isFolderAvailable. */
    explicit UserSampleImporter(VortanLibrary* engine);
    explicit UserSampleImporter(VortanLibrary& engine) : UserSampleImporter(&engine) {}

    /** Registers every ZMP file directly in the folder (extension in any case); failures are
        passed over. */
    void loadAll();
    /** Copies the ZMP into the folder and registers the copy. */
    void importZmp(const juce::File& zmp);
    /** Imports every ZMP the script lists; `imported` is set to the number imported unless
        the script is not valid. Every failing line is reported at the end, one per line. With
        `importedIsError` false, a ZMP imported before is passed over without a report. */
    void importZsc(const juce::File& zsc, int& imported, bool importedIsError = true);
    /** The names of the listed multisamples that read, in script order. */
    juce::StringArray listZscSampleNames(const juce::File& zsc) const;

    /** True when a ZMP of that file name was imported before (its sample folder exists). */
    bool isImported(const juce::File& zmp) const;
    /** Checks one ZMP and its ZSF files and copies them into the folder. */
    void copyZmpIntoFolder(const juce::File& zmp);
    /** The ZSF names a ZMP file stores (empty when it cannot be read). */
    static juce::StringArray listZsfNames(const juce::File& zmp);
    /** Reads the ZMP (and its ZSF files beside it) and registers it; true when it read, also
        when the engine already holds the name. */
    bool registerZmp(const juce::File& zmp);
    /** Reads a ZMP file and the ZSF files in the folder named like it. */
    static bool readZmp(const juce::File& zmp, UserMultisample& out);

    const juce::File& getFolder() const { return folder_; }
    bool isFolderAvailable() const { return folderAvailable_; }

private:
    /** False when the ZMP was passed over as imported before. */
    bool importListedZmp(const juce::File& scriptFolder, const std::string& line, bool importedIsError);
    /** Takes a failed import's sample folder out of the folder again. */
    void removeSampleFolder(const juce::File& zmp);
    /** Takes a failed import's copy and its sample folder out of the folder again. */
    void removeCopy(const juce::File& zmp);

    VortanLibrary* engine_;
    juce::File folder_;
    bool folderAvailable_ = false;
};

} // namespace zorv::vortan
