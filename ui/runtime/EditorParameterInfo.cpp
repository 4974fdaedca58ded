// The editor's pieces that deal with one control's parameters at a time: the context menu with
// MIDI learn, the value popup shown during a drag, and the controller-number labels.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

// Fills contextMenu and returns n, the number of items the control added itself, or -1 when there
// is no menu to build. The MIDI items take the ids after n, so the control's own ids need to stay
// within 1 to n. With n = 3 the title is 4 and "Learn MIDI CC..." is 5; with a controller
// assigned, 5 shows its number, 6 assigns a new one and 7 removes it. parameterIndex stays -1
// unless the parameter is automatable.
int PluginEditorBase::buildControlContextMenu(JSControlBase* control, int& parameterIndex)
{
    parameterIndex = -1;
    if (!contextMenuEnabled || control == nullptr) return -1;
    juce::PopupMenu::dismissAllActiveMenus();
    contextMenu = juce::PopupMenu();
    control->addContextMenuItems(contextMenu);
    const int n = contextMenu.getNumItems();

    DSPParameter* parameter = control->getParameter();
    if (parameter != nullptr && parameter->isAutomatable())
    {
        parameterIndex = parameter->getProcessorIndex();
        const DSPParameter* own = processor.getDSPParameter(parameterIndex);
        const juce::String id = own != nullptr ? own->getParameterID() : juce::String();
        const int cc = processor.getMidiCCAssignments().getAssignedCC(parameterIndex);
        // The assignable knobs offer their own assignment menu.
        if (!id.matchesWildcard("combi_knob?", false) && !id.matchesWildcard("prog_knob?", false))
        {
            contextMenu.addItem(n + 1, own != nullptr ? own->getName(512) : juce::String(), false);
            if (cc < 0)
            {
                contextMenu.addItem(n + 2, "Learn MIDI CC...");
            }
            else
            {
                contextMenu.addItem(n + 2, "MIDI CC " + juce::String(cc), false);
                contextMenu.addItem(n + 3, "Assign new CC... ");
                contextMenu.addItem(n + 4, "Remove Assignment");
            }
        }
    }
    return n;
}

bool PluginEditorBase::showControlContextMenu(JSControlBase* control)
{
    int parameterIndex = -1;
    const int n = buildControlContextMenu(control, parameterIndex);
    if (n < 0 || contextMenu.getNumItems() == 0) return false;
    // The result arrives later: by then the editor or the control may be gone.
    std::function<void(int)> onResult = [editor = juce::Component::SafePointer<PluginEditorBase>(this),
                                         target = juce::Component::SafePointer<juce::Component>(control->asComponent()),
                                         parameterIndex, n](int result) {
        // SafePointer only watches a Component, so the control is held as one and cast back to
        // JSControlBase once it is known to be alive.
        if (editor == nullptr || target == nullptr) return;
        editor->handleContextMenuResult(result, dynamic_cast<JSControlBase*>(target.getComponent()), parameterIndex, n);
    };
    // An installed opener takes the place of the real menu and gets the same callback, so its
    // result follows the same path.
    if (contextMenuOpener)
        contextMenuOpener(contextMenu, std::move(onResult));
    else
        contextMenu.showMenuAsync(juce::PopupMenu::Options(), std::move(onResult));
    return false;
}

void PluginEditorBase::handleContextMenuResult(int result, JSControlBase* control, int parameterIndex, int ownItems)
{
    // 0 is what JUCE reports when the menu is dismissed without a choice.
    if (result == 0 || control == nullptr) return;
    // The control sees the result first; only what it does not handle is read as a MIDI item.
    if (control->handleContextMenuResult(result)) return;
    if (parameterIndex < 0) return;
    // Only ownItems + 4, "Remove Assignment", clears. With three own items, 5 and 6 both arm
    // learning and 7 removes.
    setMidiLearn(parameterIndex, result != ownItems + 4);
}

void PluginEditorBase::setMidiLearn(int parameterIndex, bool learn)
{
    processor.getMidiCCAssignments().assign(parameterIndex, learn ? MidiCCAssignments::kArm : MidiCCAssignments::kNone);
}

void PluginEditorBase::createValuePopup()
{
    valuePopup = std::make_unique<juce::Label>();
    valuePopup->setSize(300, 150);
    valuePopup->setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFFu));
    valuePopup->setColour(juce::Label::backgroundColourId, juce::Colour(0xFF808080u));
    valuePopup->setColour(juce::Label::outlineColourId, juce::Colour(0xFFADFF2Fu));
    // Added hidden, and as a child of content, so its position is in content's unscaled
    // coordinates. The size set above is provisional; refreshValuePopup fits it to the text.
    content->addChildComponent(*valuePopup);
}

void PluginEditorBase::showValuePopup(juce::Component* control, const std::vector<DSPParameter*>& parameters,
                                      juce::Point<int> offset)
{
    popupParameters = parameters;
    if (valuePopup == nullptr || control == nullptr) return;
    const float contentScale = content->getTransform().mat00; // a uniform scale
    // Screen distances include the editor's scale, so they are divided by it: at scale 2, a
    // control 200 pixels right of content's origin is at x = 100.
    const juce::Point<float> delta =
        (control->getScreenPosition() - content->getScreenPosition()).toFloat() / (contentScale > 0.0f ? contentScale : 1.0f);
    const int x = static_cast<int>(delta.x), y = static_cast<int>(delta.y);
    // Centres the popup under the control with a gap of 5. This comes before the refresh, which
    // changes the width around the centre set here.
    valuePopup->setTopLeftPosition(x + (control->getWidth() - valuePopup->getWidth()) / 2 + offset.x,
                                   y + control->getHeight() + 5 + offset.y);
    refreshValuePopup();
    valuePopup->setVisible(true);
}

void PluginEditorBase::showValuePopup(juce::Component* control, DSPParameter* parameter, juce::Point<int> offset)
{
    showValuePopup(control, std::vector<DSPParameter*>{parameter}, offset);
}

void PluginEditorBase::refreshValuePopup()
{
    if (!isParamInfoEnabled() || popupParameters.empty() || valuePopup == nullptr) return;
    const juce::Font font = valuePopup->getFont();
    juce::String text;
    int w = 0;
    for (const DSPParameter* p : popupParameters)
    {
        if (p == nullptr) continue;
        juce::String name = p->getFullName();
        // Drops the first nine characters, which fits a one-digit timbre number: "Timbre 3 Cutoff"
        // becomes "Cutoff".
        if (name.matchesWildcard("Timbre *", true)) name = name.substring(9);
        const juce::String value = p->getCurrentValueText() + " " + p->getUnitLabel();
        text << name << "\n" << value << "\n";
        w = std::max({w, font.getStringWidth(name), font.getStringWidth(value)});
    }
    const juce::Rectangle<int> old = valuePopup->getBounds();
    // Keeps the horizontal centre while the width changes, with 20 pixels beyond the widest line
    // and 60 of height per list entry. From x = -30 and width 300 the centre is 120; a widest line
    // of 80 gives width 100 and x = 70.
    valuePopup->setBounds(static_cast<int>(old.getX() + old.getWidth() * 0.5) - (w + 20) / 2, old.getY(), w + 20,
                          60 * static_cast<int>(popupParameters.size()));
    valuePopup->setText(text, juce::dontSendNotification);
}

void PluginEditorBase::hideValuePopup()
{
    // With the list empty, a later refreshValuePopup returns early until a popup is shown again.
    popupParameters.clear();
    if (valuePopup != nullptr) valuePopup->setVisible(false);
}

void PluginEditorBase::showParamInfoLabels()
{
    paramInfoShown = true;
    for (const auto& [index, binding] : parameterBindings)
        if (binding.base != nullptr) binding.base->createParamInfoLabel();
}

void PluginEditorBase::hideParamInfoLabels()
{
    paramInfoShown = false;
    for (const auto& [index, binding] : parameterBindings)
        if (binding.base != nullptr) binding.base->hideParamInfoLabel();
}

} // namespace zorv::vortan
