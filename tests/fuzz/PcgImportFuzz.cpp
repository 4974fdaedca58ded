// A PCG bank file through the import backend: read into the private engine, then listed.

#include "fuzz/FuzzJuce.h"
#include "presets/PcgImportSource.h"

#include <memory>

namespace zorv::vortan::fuzz
{

namespace
{
std::unique_ptr<PcgImportSource> source;
} // namespace

void fuzzSetUp()
{
    // As the wizard makes it: no wave data, no library; one private engine for the run.
    source = std::make_unique<PcgImportSource>(nullptr, 0, nullptr);
}

void fuzzOne(Bytes input)
{
    const std::filesystem::path path = scratchFolder() / "bank.pcg";
    fuzz::writeFile(path, input);
    source->loadFile(juce::File(juce::String(path.string())));
    PcgImportRows programs, combinations;
    source->listPrograms(programs, combinations);
}

} // namespace zorv::vortan::fuzz
