// global.settings as the processor reads it at construction and on the editor's request.

#include "fuzz/FuzzJuce.h"

namespace zorv::vortan::fuzz
{

void fuzzSetUp()
{
    startJuce();
    processor();
}

void fuzzOne(Bytes input)
{
    writeFile(VortanPluginAudioProcessor::getGlobalSettingsFile(), input);
    processor().loadGlobalSettings();
    deliverMessages();
}

} // namespace zorv::vortan::fuzz
