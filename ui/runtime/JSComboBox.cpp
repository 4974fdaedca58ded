/*
 * Fills a drop-down list from a parameter's value texts or a trigger's states and keeps the
 * selection in step with its source. The code rests on one numbering: item ids start at 1 and
 * stand for the offset above the parameter's minimum, or for the position in the state list. A
 * value from the parameter selects its item quietly and then switches the UI state by an explicit
 * call, while a choice in the menu goes out through the listener. With always_update the editor's
 * tick takes the same path as a parameter change.
 */
#include "ui/runtime/JSComboBox.h"

#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{
/** The item id that shows a plain value: the value's offset above the minimum, 1-based. */
int itemIdFor(float plainValue, float minimum)
{
    // The 1.5 is 1 for the first id and a half for rounding: value 3 with minimum 1 gives 3.5, so
    // id 3, and 2.999 gives the same id.
    return static_cast<int>(plainValue - minimum + 1.5f);
}
} // namespace

JSComboBox::JSComboBox(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    juce::DynamicObject* trigger = getDescriptorProperty("ui_state_trigger").getDynamicObject();
    if (parameterIn != nullptr)
    {
        const std::vector<ParameterValueText>& texts = parameterIn->getValueTexts();
        // Invalid texts are left out but still use up their number. If the second of three is
        // invalid the ids are 1 and 3, so the third still matches offset 2.
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].valid) addItemOnce(juce::String::fromUTF8(texts[i].text.c_str()), static_cast<int>(i) + 1);
        setSelectedId(itemIdFor(parameterIn->getPlainValue(), parameterIn->getMinValue()), juce::dontSendNotification);
        listener = std::make_unique<JSComboBoxListener>(
            editorIn != nullptr ? editorIn->makeSetParameterCallback() : JSListenerBase::SetParameter(),
            parameterIn->getMinValue());
        addListener(listener.get());
        if (trigger != nullptr) setStateTrigger(trigger);
    }
    else if (trigger != nullptr)
    {
        setStateTrigger(trigger);
        const juce::Array<juce::var>* written = trigger->getProperty("states").getArray();
        // State i gets id i + 1, which valueChangedByUser turns back into the index. The list
        // shows the text as written in the descriptor.
        for (int i = 0; i < stateTriggerStates.size(); ++i)
            if (written != nullptr && i < written->size()) addItemOnce((*written)[i].toString(), i + 1);
        listener = std::make_unique<JSComboBoxListener>(JSListenerBase::SetParameter(), 0.0f);
        addListener(listener.get());
    }
}

JSComboBox::~JSComboBox()
{
    if (listener != nullptr) removeListener(listener.get());
    if (editor != nullptr) editor->removeTimerCallback(this);
}

void JSComboBox::addItemOnce(const juce::String& text, int id)
{
    // The framework keeps no item without text or with a taken id.
    if (text.isEmpty() || id == 0 || indexOfItemId(id) >= 0) return;
    addItem(text, id);
}

bool JSComboBox::validateProperties()
{
    return hasPosition() && hasSize();
}

void JSComboBox::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    // Items the constructor made from the parameter or the trigger keep their ids; an entry here
    // only fills an id that is still free.
    if (const juce::Array<juce::var>* items = d->getProperty("items").getArray())
        for (int i = 0; i < items->size(); ++i) addItemOnce((*items)[i].toString(), i + 1);
    if (d->hasProperty("multi_column")) multiColumn = true;
    // This number is an item id, not a plain value. The notification lets the listener act on it
    // as on a choice from the menu.
    if (d->hasProperty("initial_value"))
        setSelectedId(static_cast<int>(d->getProperty("initial_value")), juce::sendNotificationAsync);
    // timerTick uses the parameter without a check, so the box is registered only when it has one.
    if (static_cast<bool>(d->getProperty("always_update")) && parameter != nullptr && editor != nullptr)
    {
        editor->removeTimerCallback(this); // once, however often the properties are applied
        editor->addTimerCallback(this);
    }
}

void JSComboBox::timerTick()
{
    parameter->refreshValue();
    setValueFromParameter(parameter->getPlainValue());
}

void JSComboBox::setValueFromParameter(float plainValue)
{
    setSelectedId(itemIdFor(plainValue, parameter != nullptr ? parameter->getMinValue() : 0.0f),
                  juce::dontSendNotification);
    // The quiet selection above does not call the listener, so the UI state has to be switched
    // from here.
    valueChangedByUser();
}

void JSComboBox::valueChangedByUser()
{
    const int id = getSelectedId();
    // The id is 0 when nothing is selected, and items from the descriptor can have ids beyond the
    // states; neither has a state to set.
    if (!isStateTriggerSet() || id < 1 || id > stateTriggerStates.size() || editor == nullptr) return;
    editor->makeSetUIStateCallback()(stateTriggerGroup, stateTriggerStates[id - 1], true);
}

juce::PopupMenu JSComboBox::buildPopupMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    const int selected = getSelectedId();
    for (int i = 0; i < getNumItems(); ++i)
    {
        const int id = getItemId(i);
        menu.addItem(id, getItemText(i), true, id == selected);
    }
    return menu;
}

juce::PopupMenu::Options JSComboBox::popupOptions()
{
    juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                           .withTargetComponent(this)
                                           .withMinimumWidth(getWidth())
                                           .withStandardItemHeight(getHeight());
    if (multiColumn) return options.withMaximumNumColumns(-1);
    return options.withMaximumNumColumns(1).withItemThatMustBeVisible(getSelectedId());
}

void JSComboBox::lookAndFeelChanged()
{
    textBoxLook = &getLookAndFeel();
    juce::ComboBox::lookAndFeelChanged();
}

void JSComboBox::parentHierarchyChanged()
{
    // The framework's version goes on to lookAndFeelChanged, which records the new look, so the
    // next move under the same look is skipped.
    if (&getLookAndFeel() != textBoxLook) juce::ComboBox::parentHierarchyChanged();
}

void JSComboBox::showPopup()
{
    buildPopupMenu().showMenuAsync(popupOptions(), [safe = juce::Component::SafePointer<JSComboBox>(this)](int result) {
        // The menu answers later, and the box may have been deleted while it was open.
        if (safe == nullptr) return;
        // Runs for a dismissed menu too, where the result is 0; otherwise the box would still
        // count its popup as open.
        safe->hidePopup();
        if (result != 0) safe->setSelectedId(result, juce::sendNotificationAsync);
    });
}

} // namespace zorv::vortan
