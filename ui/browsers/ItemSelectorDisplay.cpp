/*
 * Keeps a label's text in step with the item its bound parameters point at. Applying the
 * descriptor fixes which kind of item is shown and, for samples, which zone; after that
 * parameterChanged does the refreshing, whether called for a parameter, by the editor's timer or
 * once at set-up. It asks the engine for a sample or kit name, or takes the first parameter's own
 * text, and passes the result to showText. The engine pointer is borrowed from the editor's
 * processor and may be null.
 */
#include "ui/browsers/ItemSelectorDisplay.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"

#include <cmath>
#include <limits>

namespace zorv::vortan
{

std::unique_ptr<juce::Component> ItemSelectorDisplay::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                            const std::vector<DSPParameter*>& parameters)
{
    // Initialising waits until the object is complete, because virtual calls made during
    // construction would not reach this class's overrides.
    auto display = std::make_unique<ItemSelectorDisplay>(editor, descriptor, parameters);
    display->initialise();
    return display;
}

ItemSelectorDisplay::ItemSelectorDisplay(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                         const std::vector<DSPParameter*>& parametersIn)
    : JSLabel(editorIn, descriptorIn, nullptr)
{
    parameters = parametersIn;
    // The engine stays null without an editor or with another kind of processor; the name lookups
    // are then skipped.
    if (getEditor() != nullptr)
        if (auto* processor = dynamic_cast<VortanPluginAudioProcessor*>(&getEditor()->getProcessor()))
            engine = &processor->getEngine();
}

ItemSelectorDisplay::~ItemSelectorDisplay()
{
    // Only a display that registered itself is removed, and the editor must not keep a pointer to
    // a destroyed one.
    if (ticked && getEditor() != nullptr) getEditor()->removeTimerCallback(this);
}

bool ItemSelectorDisplay::validateProperties()
{
    return hasPosition() && hasSize() && hasDescriptorProperty("browse_item_type");
}

void ItemSelectorDisplay::applyProperties()
{
    JSLabel::applyProperties();
    const juce::String type = getDescriptorProperty("browse_item_type").toString();
    // Any other type leaves both flags false, and the display falls back to the parameter's text.
    isSamples = type == "samples";
    isDrumKits = type == "drum_kits";
    if (isSamples && !parameters.empty() && parameters.front() != nullptr)
    {
        const juce::String id = parameters.front()->getParameterID();
        parseSampleParameterId(id.toStdString(), target);
        // Only the high zone's name can change without a change of its own parameters.
        if (id.endsWith("hi_sample_no.") && getEditor() != nullptr)
        {
            getEditor()->addTimerCallback(this);
            ticked = true;
        }
    }
    // The first text is fetched here, after the kind and target are known, since no parameter has
    // to change before the display is seen.
    parameterChanged({});
}

void ItemSelectorDisplay::parameterChanged(const juce::String&)
{
    DSPParameter* first = parameters.empty() ? nullptr : parameters.front();
    if (isSamples && parameters.size() >= 2 && engine != nullptr)
    {
        // The zone comes from the target parsed out of the first parameter's identifier, not from
        // the parameter values. The lookup takes a low-zone flag, hence the negation of
        // isHighZone.
        showText(engine->getOscillatorSampleName(target.isCombination ? 0 : 1, static_cast<int>(target.timbre),
                                                 static_cast<int>(target.oscillator), !target.isHighZone));
        return;
    }
    if (isDrumKits && first != nullptr && engine != nullptr)
    {
        // A value below 0 names no kit, as a number past the last kit does.
        const float plain = first->getPlainValue();
        // Converting a NaN, negative or too large float to size_t is undefined, so the range is
        // tested first. A value of 12.7 gives kit 12, while -1 gives the largest size_t.
        const size_t kit = std::isfinite(plain) && plain >= 0.0f && plain < 1.0e9f ? static_cast<size_t>(plain)
                                                                 : std::numeric_limits<size_t>::max();
        showText(engine->getDrumKitName(kit));
        return;
    }
    // Pattern displays end here, as do sample and kit displays whose engine is null.
    if (first != nullptr) showText(first->getCurrentValueText());
}

void ItemSelectorDisplay::timerTick()
{
    // The tick polls for a changed name; the identifier only satisfies the signature, as
    // parameterChanged ignores it.
    parameterChanged(parameters.empty() || parameters.front() == nullptr ? juce::String()
                                                                         : parameters.front()->getParameterID());
}

void ItemSelectorDisplay::showText(const juce::String& text)
{
    // The label's own text from the descriptor waits for its first paint; this one replaces it.
    pendingText = text;
    textPending = false;
    // No notification is sent, so refreshing the text is not reported to label listeners as an
    // edit.
    setText(text, juce::dontSendNotification);
}

} // namespace zorv::vortan
