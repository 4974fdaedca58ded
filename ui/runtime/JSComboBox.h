#pragma once

// The scripted drop-down list ("combobox"). Bound to a parameter, its items are the parameter's
// value texts and a choice writes the parameter; bound to none but given a "ui_state_trigger",
// its items are the trigger's states and a choice switches that UI state group. A bound combo
// box with a trigger makes the UI state follow the parameter; with "always_update" it also
// re-reads the parameter on every editor tick, so the state is right from the editor's first
// tick on, whatever changed the parameter while no editor was open.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>

namespace zorv::vortan
{

class JSComboBox : public juce::ComboBox, public JSControlBase, public ITimerCallback
{
public:
    JSComboBox(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSComboBox() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void valueChangedByUser() override;
    bool validateProperties() override;
    void applyProperties() override;

    /** Opens the menu of buildPopupMenu with popupOptions; a choice selects its item. */
    void showPopup() override;

    /** Every item in list order with its id and text, enabled, the selected one ticked, drawn
        with the combo box's look-and-feel. */
    juce::PopupMenu buildPopupMenu();
    /** Under the combo box, at least as wide and each item as high; one column that keeps the
        selected item in view, or as many columns as the framework arranges for multi_column. */
    juce::PopupMenu::Options popupOptions();

    bool isMultiColumn() const { return multiColumn; }

    /** With "always_update": the parameter as the engine holds it, through setValueFromParameter. */
    void timerTick() override;

    void lookAndFeelChanged() override;
    /** Only a new look remakes the text box: the framework's box remakes it on every move in the
        component tree, and thousands of boxes join their pages when the editor opens. */
    void parentHierarchyChanged() override;

protected:
    bool multiColumn = false;

private:
    /** Adds an item unless its id is taken already (the framework holds one item per id). */
    void addItemOnce(const juce::String& text, int id);

    std::unique_ptr<JSComboBoxListener> listener;
    const juce::LookAndFeel* textBoxLook = nullptr; // the look the text box was made with
};

} // namespace zorv::vortan
