#pragma once

// The row of four image buttons at the top right of the editor, BROWSER, COMBI, PROG and
// GLOBAL, that switches the main views. It follows the UI state group "Mode" and sets it;
// COMBI and PROG also switch the processor's "mode" parameter and the preset library's mode.
// Not a script control: the product editor makes and places it.

#include "plugin/DSPParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace zorv::vortan
{

class PluginEditorBase;

class VortanModeButtons : public juce::Component
{
public:
    enum Which
    {
        browser,
        combi,
        prog,
        global
    };

    class VortanModeButton : public juce::Button
    {
    public:
        VortanModeButton() : juce::Button({}) {}
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        /** The sprite frame a state draws: 1 pressed, else 2 lit, else 0. */
        int frameFor(bool down) const { return down ? 1 : (lit ? 2 : 0); }

        const juce::Image* sprite = nullptr;
        bool lit = false;
    };

    VortanModeButtons();

    void setModeParameter(DSPParameter* parameter) { modeParameter = parameter; }
    /** Loads the sprites and connects the clicks to the editor's actions and states. */
    void attachEditor(PluginEditorBase* editor);
    /** Follows the "Mode" group (an upper-case state). */
    void setModeState(const juce::String& state);
    /** Sets "Mode" from the sub-mode and the program flag. */
    void sendModeState();
    void resized() override;

    VortanModeButton& getButton(Which which) { return *buttons[static_cast<size_t>(which)]; }
    int getSubMode() const { return subMode; }
    bool isProgramMode() const { return programFlag == 1; }

private:
    void pressed(Which which);
    void runAction(const juce::String& name);

    std::array<std::unique_ptr<VortanModeButton>, 4> buttons;
    std::array<juce::Image, 4> sprites;
    int subMode = 0;     // 0 the mode's pages, 1 the browser, 2 the global view
    int programFlag = 1; // 1 program mode, 0 combination mode
    PluginEditorBase* editor = nullptr;
    DSPParameter* modeParameter = nullptr;
};

} // namespace zorv::vortan
