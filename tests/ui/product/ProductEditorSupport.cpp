/*
 * Runs the product editor on one fixed script and records its message boxes and web addresses for
 * tests to read.
 */
#include "ui/product/ProductEditorSupport.h"

#include "ui/support/TestEditor.h"


namespace zorv::vortan::test
{

// Call only between ProductProcessor::create and release, as it dereferences the suite's
// processor.
juce::File uiSettingsFile()
{
    productProcessor();
    return VortanPluginAudioProcessorEditor::getUISettingsFile();
}

TopScreenEditor::TopScreenEditor(VortanPluginAudioProcessor& processorIn, juce::AudioProcessor::WrapperType wrapper)
    : VortanPluginAudioProcessorEditor(processorIn, processorIn.getProgramManager(), Deferred{})
{
    wrapperType = wrapper;
    messageBoxes = &boxes;
    openAddress = [this](const juce::URL& url) {
        openedAddresses.add(url.toString(true));
        return addressesOpen;
    };
    // Must come last, so that the wrapper type and both hooks are set while it runs.
    finishConstruction();
}

void TopScreenEditor::loadScripts(std::set<juce::String>& texts)
{
    // Drops whatever the caller passed in, leaving exactly one script.
    texts.clear();
    texts.insert(topScreenScript());
}

juce::Component* TopScreenEditor::findControl(const juce::String& componentId)
{
    return findAnyControl(*this, componentId);
}

} // namespace zorv::vortan::test
