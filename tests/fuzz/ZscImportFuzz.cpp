// The ZSC script import and the script's name list, through the files on disc. The input's
// first part is the script; every further part is a file beside it, its first line the
// file's path relative to the folder named like the script (a ZMP, or a ZSF in the folder
// named like its ZMP), the rest its bytes. Each input starts from empty folders.

#include "engine/core/VortanLibrary.h"
#include "fuzz/FuzzJuce.h"
#include "presets/UserSampleImporter.h"

#include <memory>
#include <stdexcept>

namespace zorv::vortan::fuzz
{

namespace
{
std::unique_ptr<VortanLibrary> engine;
std::unique_ptr<UserSampleImporter> importer;

std::filesystem::path sources()
{
    return scratchFolder() / "sources";
}
} // namespace

void fuzzSetUp()
{
    // One engine for the run: its 1,000 user multisample slots take what the inputs register.
    engine = std::make_unique<VortanLibrary>();
    importer = std::make_unique<UserSampleImporter>(*engine);
    std::filesystem::create_directories(sources());
}

void fuzzOne(Bytes input)
{
    const std::vector<Bytes> parts = splitInput(input);
    clearFolder(sources());
    clearFolder(importer->getFolder().getFullPathName().toStdString());
    writeFile(sources() / "SCRIPT.ZSC", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
    {
        const std::string_view text = asText(parts[i]);
        const size_t lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos) continue;
        const std::string name = safeRelativeName(text.substr(0, lineEnd));
        if (!name.empty()) writeFile(sources() / "SCRIPT" / name, parts[i].subspan(lineEnd + 1));
    }

    const juce::File script(juce::String((sources() / "SCRIPT.ZSC").string()));
    (void)importer->listZscSampleNames(script);
    try
    {
        int imported = -1;
        importer->importZsc(script, imported);
    }
    catch (const std::runtime_error&)
    {
        // Every refusal is one of these; anything else ends the run.
    }
    // What the next start does with the folder.
    importer->loadAll();
}

} // namespace zorv::vortan::fuzz
