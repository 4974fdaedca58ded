#pragma once

// What the page-script suites share: the script the product editor runs (the embedded one once
// the build assembles the hand-written files with the generated blocks; until then the
// hand-written files joined with small stand-ins for those blocks), the product editor running
// it through its own path, walks over the shown controls, the layout faults of what is shown
// and snapshots of it.

#include "ui/product/ProductEditorSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace zorv::vortan::test
{

/** True when the embedded script holds the hand-written files (the build assembled it). */
bool embeddedScriptIsAssembled();
/** The text the editor runs: the embedded script when assembled, else the joined files. */
const juce::String& pageScript();

/** The product editor with the page script. With an explicit script it runs that instead. */
class PageScriptEditor : public VortanPluginAudioProcessorEditor
{
public:
    explicit PageScriptEditor(VortanPluginAudioProcessor& processor, juce::String script = {});
    void loadScripts(std::set<juce::String>& texts) override;

    juce::Component* findControl(const juce::String& componentId);
    template <typename T>
    T* find(const juce::String& componentId)
    {
        return dynamic_cast<T*>(findControl(componentId));
    }
    void setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist) override;
    /** The state last set in a group (upper case), or empty. */
    juce::String stateOf(const juce::String& group) const;

    RecordingBoxes boxes;

private:
    juce::String script;
    std::map<juce::String, juce::String> currentStates;
};

/** Every component under root (root excluded), depth first. */
void forEachDescendant(juce::Component& root, const std::function<void(juce::Component&)>& visit);
/** Shown: itself and every parent up to root visible. */
bool isShownWithin(juce::Component& component, juce::Component& root);
/** The bounds of a component in root's coordinates. */
juce::Rectangle<int> boundsWithin(juce::Component& component, juce::Component& root);

/** The layout faults of what the editor shows now: a shown scripted control outside the
    editor's base area or its container, of no size, two shown interactive controls that
    overlap (one inside the other's children excepted), a bound parameter of the other mode.
    otherMode is "prog" or "combi": ids starting with it count as foreign; empty: none. */
juce::StringArray layoutFaults(PluginEditorBase& editor, const juce::String& otherMode);

/** A picture of the editor's content at the given scale, written to
    build/snapshots/ui_script/<name>.png; returns it. */
juce::Image writeSnapshot(PluginEditorBase& editor, const juce::String& name, float scale);

} // namespace zorv::vortan::test
