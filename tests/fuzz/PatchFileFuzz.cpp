// A .patch file read whole and loaded as the program manager loads a user preset.

#include "fuzz/FuzzJuce.h"
#include "presets/ProgramManager.h"

#include <stdexcept>

namespace zorv::vortan::fuzz
{

void fuzzSetUp()
{
    startJuce();
    processor();
}

void fuzzOne(Bytes input)
{
    const juce::File file = documentsFile("Presets/Program/USER-A/000.patch");
    writeFile(file, input);
    try
    {
        const juce::var document = processor().getProgramManager()->readPatchFile(file);
        processor().readState(document, true, false);
    }
    catch (const std::runtime_error&)
    {
        // The reader's refusal, naming the file.
    }
    deliverMessages();
}

} // namespace zorv::vortan::fuzz
