// standalone.settings as the standalone program reads it at start: the device set-up's XML,
// the input mute, the window position and the stored state, handed to setStateInformation.
// The device manager itself is left out (it opens devices); the XML it gets is parsed.

#include "fuzz/FuzzJuce.h"
#include "plugin/StandaloneShell.h"

#include <climits>

namespace zorv::vortan::fuzz
{

void fuzzSetUp()
{
    startJuce();
    processor();
}

void fuzzOne(Bytes input)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters(standaloneSettingsOptions());
    writeFile(properties.getStorageParameters().getDefaultFile(), input);
    juce::PropertiesFile& settings = *openStandaloneSettings(properties);
    if (const std::unique_ptr<juce::XmlElement> setup = settings.getXmlValue("audioSetup"))
        (void)setup->hasTagName("DEVICESETUP");
    (void)settings.getBoolValue("shouldMuteInput", true);
    (void)settings.getIntValue("windowX", -100);
    (void)settings.getIntValue("windowY", -100);
    juce::MemoryBlock state;
    if (state.fromBase64Encoding(settings.getValue("filterState")) && state.getSize() > 0 &&
        state.getSize() <= static_cast<size_t>(INT_MAX))
        processor().setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    renderBlock();
    deliverMessages();
}

} // namespace zorv::vortan::fuzz
