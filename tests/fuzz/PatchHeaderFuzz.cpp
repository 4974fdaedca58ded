// The header read of a .patch file (the text before "dsp_settings"), as the library scan
// makes its entries from it: readProgramInfo and the program manager's readUserProgram.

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
    const juce::File file = documentsFile("Presets/Combi/USER-B/007.patch");
    writeFile(file, input);
    const ProgramManager& manager = *processor().getProgramManager();
    try
    {
        (void)manager.readProgramInfo(file);
    }
    catch (const std::runtime_error&)
    {
    }
    try
    {
        (void)manager.readUserProgram(file);
    }
    catch (const std::runtime_error&)
    {
    }
}

} // namespace zorv::vortan::fuzz
