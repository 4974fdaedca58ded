/*
 * Turns clicks on a row of four buttons into a "Mode" state string, and such a string back into
 * lit buttons. A click updates the sub-mode and program flag, then sends the string to the editor;
 * the lit flags change only when a state comes in through setModeState. Button, sprite, width and
 * lit arrays all share the order of Which.
 */
#include "ui/runtime/VortanModeButtons.h"

#include "presets/ProgramManager.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

namespace zorv::vortan
{

namespace
{
// These add up to 352, the width the product editor gives the row.
constexpr int kWidths[4] = {91, 85, 85, 91};
constexpr int kFrames = 3;
} // namespace

void VortanModeButtons::VortanModeButton::paintButton(juce::Graphics& g, bool, bool down)
{
    if (sprite == nullptr || !sprite->isValid()) return;
    const int frameHeight = sprite->getHeight() / kFrames;
    g.drawImage(*sprite, 0, 0, getWidth(), getHeight(), 0, frameFor(down) * frameHeight, sprite->getWidth(),
                frameHeight);
}

VortanModeButtons::VortanModeButtons()
{
    for (auto& button : buttons)
    {
        button = std::make_unique<VortanModeButton>();
        addAndMakeVisible(*button);
    }
}

// Must run before anything is drawn, since a button without a sprite paints nothing; a null editor
// clears the sprites again. The buttons point into the sprites member, so those images must stay
// in place while the buttons use them.
void VortanModeButtons::attachEditor(PluginEditorBase* editorIn)
{
    editor = editorIn;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // The image is kept here: the cache may replace its entry when the display changes.
        sprites[i] = editor != nullptr ? editor->getImage(juce::String::formatted("Vortan_Buttons3D_%d.png", static_cast<int>(i) + 1))
                                       : juce::Image();
        buttons[i]->sprite = sprites[i].isValid() ? &sprites[i] : nullptr;
        buttons[i]->onClick = [this, which = static_cast<Which>(i)] { pressed(which); };
        buttons[i]->repaint();
    }
}

void VortanModeButtons::resized()
{
    int x = 0;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setBounds(x, 0, kWidths[i], getHeight());
        x += kWidths[i];
    }
}

void VortanModeButtons::setModeState(const juce::String& state)
{
    // View and mode are read separately, so "BROWSERCOMBI" gives sub-mode 1 and flag 0 and lights
    // both BROWSER and COMBI. Text naming neither view nor COMBI, even an empty one, means the
    // program pages.
    subMode = state.contains("BROWSER") ? 1 : state.contains("GLOBAL") ? 2 : 0;
    programFlag = state.contains("COMBI") ? 0 : 1;
    const bool lit[4] = {subMode == 1, programFlag == 0, programFlag == 1, subMode == 2};
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->lit != lit[i])
        {
            buttons[i]->lit = lit[i];
            buttons[i]->repaint();
        }
}

// Writes the form setModeState reads: sub-mode 2 with flag 0 gives "GLOBALCOMBI".
void VortanModeButtons::sendModeState()
{
    juce::String state;
    if (subMode == 1) state << "BROWSER";
    if (subMode == 2) state << "GLOBAL";
    state << (programFlag == 0 ? "COMBI" : "PROG");
    if (editor != nullptr) editor->setUIState("Mode", state);
}

void VortanModeButtons::runAction(const juce::String& name)
{
    if (auto* product = dynamic_cast<VortanPluginAudioProcessorEditor*>(editor)) product->runNamedAction(name);
}

void VortanModeButtons::pressed(Which which)
{
    if (which == browser || which == global)
    {
        // A second press, or BROWSER while GLOBAL is open, returns to the mode's pages.
        if (subMode != 0)
            subMode = 0;
        else
        {
            runAction("turn_off_page_selectors");
            subMode = which == browser ? 1 : 2;
        }
        sendModeState();
        return;
    }
    const int wanted = which == prog ? 1 : 0;
    runAction("turn_on_page_selectors");
    // Compared before the flag is updated below. Pressing PROG in program mode therefore leaves
    // parameter and library alone, yet still closes an open browser or global view.
    if (programFlag != wanted)
    {
        if (modeParameter != nullptr) modeParameter->setValue(static_cast<float>(wanted));
        if (auto* manager = dynamic_cast<ProgramManager*>(editor != nullptr ? editor->getProgramManager() : nullptr))
            manager->switchMode(wanted == 1);
    }
    subMode = 0;
    programFlag = wanted;
    sendModeState();
}

} // namespace zorv::vortan
