#pragma once

// The script's MENU button ("vortan_menu_button"): an image button whose press opens a popup
// menu built from its descriptor's "actions" and hands the chosen entry's key to the product
// editor. Ticks and enabled states are asked of the editor each time the menu opens; item ids
// are never reused while the button lives.

#include "ui/runtime/JSImageButton.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zorv::vortan
{

class VortanPluginAudioProcessorEditor;

class ActionTriggerMenuButton : public JSImageButton
{
public:
    ActionTriggerMenuButton(PluginEditorBase* editor, juce::DynamicObject* descriptor);

    bool validateProperties() override;
    void applyProperties() override;

    void mouseDown(const juce::MouseEvent& event) override;
    /** A sprite frame is drawn at its own size, centred, not stretched to the button. */
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** Clears the menu and fills it from an "actions" array. */
    void buildMenu(juce::PopupMenu& menu, const juce::var& actions);
    /** Opens the rebuilt menu as a press does. */
    void openMenu();
    void menuItemChosen(int result);

    /** Shows a built menu and later delivers its result; tests put a recorder here. */
    std::function<void(juce::PopupMenu& menu, std::function<void(int)> onResult)> menuOpener;

    juce::PopupMenu& getMenu() { return menu; }
    const std::map<int, std::pair<juce::String, juce::String>>& getItemTable() const { return items; }
    int getNextItemId() const { return nextItemId; }

private:
    VortanPluginAudioProcessorEditor* productEditor() const;

    juce::PopupMenu menu;
    std::map<int, std::pair<juce::String, juce::String>> items; // id -> key, display name
    int nextItemId = 1;
};

} // namespace zorv::vortan
