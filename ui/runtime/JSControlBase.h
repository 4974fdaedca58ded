#pragma once

// The second base of every control a script can create (the first is a framework component).
// It holds what all controls share: the editor, the script's descriptor, the bound parameter
// or parameters, change gestures with the value popup, the state trigger, the action object,
// the owned look-and-feel and the small label that shows a parameter's MIDI controller. Its
// virtual operations are the contract between the editor and the controls.

#include "plugin/DSPParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace zorv::vortan
{

class PluginEditorBase;

class JSControlBase
{
public:
    JSControlBase(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    JSControlBase(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    JSControlBase(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                  const std::vector<DSPParameter*>& parameters);
    virtual ~JSControlBase();

    JSControlBase(const JSControlBase&) = delete;
    JSControlBase& operator=(const JSControlBase&) = delete;

    // Virtual operations, in slot order ---------------------------------------------------------
    /** True for a control that shows parameter texts rather than values. */
    virtual bool wantsTextUpdates() = 0;
    virtual void setSecondaryText(const juce::String&) {}
    virtual void setTextFromParameter(const juce::String&) {}
    /** The value in engine units (getPlainValue). */
    virtual void setValueFromParameter(float) {}
    /** Multi-parameter controls re-read the named parameter. */
    virtual void parameterChanged(const juce::String&) {}
    /** Once per control, after the whole UI is built. */
    virtual void onEditorReady() {}
    /** Image controls fetch their images again (the display resolution changed). */
    virtual void reloadImages() {}
    /** After a listener wrote the control's value. */
    virtual void valueChangedByUser() {}
    virtual bool isParamInfoEnabled();
    virtual void setColourFromHex(int colourId, const juce::String& hex);
    /** What an unbound control keeps across editors; void for nothing. */
    virtual juce::var getStateValue() { return {}; }
    virtual void setStateValue(const juce::var&) {}
    virtual void addContextMenuItems(juce::PopupMenu&) {}
    /** True when the control handled the chosen item itself. */
    virtual bool handleContextMenuResult(int) { return false; }
    virtual bool validateProperties();
    /** Each control reads its own descriptor keys here. */
    virtual void applyProperties() {}

    // Shared operations -------------------------------------------------------------------------
    /** Run by every factory right after construction: applies the descriptor when it validates. */
    void initialise();

    DSPParameter* getParameter() const { return parameter; }
    std::vector<DSPParameter*> getParameters() const { return parameters; }
    PluginEditorBase* getEditor() const { return editor; }
    juce::DynamicObject* getDescriptor() const { return descriptor.get(); }

    bool hasDescriptorProperty(const juce::String& name) const;
    juce::var getDescriptorProperty(const juce::String& name) const;
    bool hasPosition() const;
    bool hasSize() const;

    void beginGesture();
    void endGesture();
    bool isGestureActive() const { return gestureActive; }
    void resetToDefault();
    /** A right-button press opens the editor's context menu for this control. */
    bool handleRightClick(const juce::MouseEvent& event);
    /** The presses the switches treat alike: the right button opens the context menu, Alt
        with the left button resets the parameter to its default. True when the press was one
        of those and goes no further. */
    bool handleMenuOrResetPress(const juce::MouseEvent& event);

    void setStateTrigger(juce::DynamicObject* trigger);
    bool isStateTriggerSet() const { return isStateTrigger; }
    const juce::String& getStateTriggerGroup() const { return stateTriggerGroup; }
    const juce::StringArray& getStateTriggerStates() const { return stateTriggerStates; }

    void setActionObject(juce::DynamicObject* action);
    juce::DynamicObject* getActionObject() const { return actionObject.get(); }

    /** Installs the look-and-feel on the control's component and keeps it for as long as the
        component lives; null clears it. */
    void setLookAndFeel(std::unique_ptr<juce::LookAndFeel> lookAndFeel);
    juce::LookAndFeel* getOwnedLookAndFeel() const;
    /** Takes the owned look-and-feel off the component while the whole object still exists
        (a control's other parts may redraw with it). Deleting a control without it is safe too. */
    void releaseLookAndFeel();

    /** Six hexadecimal digits are opaque; eight give alpha first (ARGB). */
    static juce::Colour parseColour(const juce::String& hex);
    juce::Font getAdjustedFont(const juce::Font& font) const;

    void createParamInfoLabel();
    void updateParamInfoLabel();
    void hideParamInfoLabel();
    juce::Label* getParamInfoLabel() const { return paramInfoLabel.get(); }
    juce::Point<int> getParamInfoLabelOffset() const;

    /** The framework component this control is. */
    juce::Component* asComponent();

protected:
    PluginEditorBase* editor;
    juce::DynamicObject::Ptr descriptor;
    juce::DynamicObject::Ptr actionObject;
    DSPParameter* parameter = nullptr;
    std::vector<DSPParameter*> parameters;
    /** The parameters the current drag changes; filled before beginGesture. */
    std::vector<DSPParameter*> gestureParameters;
    juce::String stateTriggerGroup;
    juce::StringArray stateTriggerStates;
    bool isStateTrigger = false;
    std::unique_ptr<juce::Label> paramInfoLabel;
    /** The owned look-and-feel, kept until the component no longer uses it. */
    struct LookAndFeelKeeper;
    std::unique_ptr<LookAndFeelKeeper> lookAndFeelKeeper;
    bool gestureActive = false;

private:
    /** The parameters a gesture or the value popup is about: the drag's, else all, else the one. */
    std::vector<DSPParameter*> gestureSelection() const;
    void setParamInfoText();

    juce::Component* component = nullptr; // found on first use, kept for the destructor
};

} // namespace zorv::vortan
