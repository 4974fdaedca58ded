// ui_settings.json as the product editor reads it when it opens (the stored size) and when
// it writes a new size back over the document's other properties.

#include "fuzz/FuzzJuce.h"
#include "plugin/JsonDocument.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <cstdlib>

namespace zorv::vortan::fuzz
{

void fuzzSetUp()
{
    startJuce();
}

void fuzzOne(Bytes input)
{
    const juce::File file = VortanPluginAudioProcessorEditor::getUISettingsFile();
    writeFile(file, input);
    const juce::var settings = json_document::readObjectFile(file);
    const int index = VortanPluginAudioProcessorEditor::readSizeIndex(settings);
    if (index < 0 || index >= VortanPluginAudioProcessorEditor::kScaleCount) std::abort();
    (void)VortanPluginAudioProcessorEditor::settingsWithSize(settings, 3);
}

} // namespace zorv::vortan::fuzz
