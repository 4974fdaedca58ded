#pragma once

// The scripted field "item_display": one line that shows what is chosen for the target of an
// item browser (the multisample of an oscillator zone, the drum kit of a drum oscillator, the
// pattern parameter's text) and opens that browser on a click through its state trigger. It is
// bound to the same parameters as its browser and never writes them. Message thread only.

#include "ui/browsers/ItemBrowserLogic.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;

class ItemSelectorDisplay : public JSLabel, public ITimerCallback
{
public:
    /** The factory of "item_display": the display, then initialise (check, apply). */
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    ItemSelectorDisplay(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                        const std::vector<DSPParameter*>& parameters);
    /** Leaves the editor's timer list. */
    ~ItemSelectorDisplay() override;

    /** Bounds and "browse_item_type". */
    bool validateProperties() override;
    /** The label's look and trigger, the kind, the zone of a samples display (a high zone's
        display then follows every editor tick), and a first refresh. */
    void applyProperties() override;
    /** Any change of a bound parameter refreshes the text; the id is not looked at. */
    void parameterChanged(const juce::String& parameterId) override;
    void timerTick() override;

    bool showsSamples() const { return isSamples; }
    bool showsDrumKits() const { return isDrumKits; }
    const SampleParameterTarget& getTarget() const { return target; }
    bool isTicked() const { return ticked; }

private:
    void showText(const juce::String& text);

    bool isSamples = false;
    bool isDrumKits = false;
    SampleParameterTarget target{true, 0, 0, true};
    VortanLibrary* engine = nullptr;
    bool ticked = false;
};

} // namespace zorv::vortan
