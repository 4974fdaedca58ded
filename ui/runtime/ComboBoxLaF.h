#pragma once

// The look of every drop-down list of the editor ("combobox_style"): the closed box as the
// light selector frame with a small down arrow, the selected text in the product font and
// colour, and popup menus in the same font.

#include "ui/runtime/NineSlice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zorv::vortan
{

class PluginEditorBase;

class ComboBoxLaF : public juce::LookAndFeel_V4, public NineSlice
{
public:
    explicit ComboBoxLaF(PluginEditorBase* editor);

    static std::unique_ptr<juce::LookAndFeel> create(PluginEditorBase* editor, juce::DynamicObject* style);

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::Font getPopupMenuFont() override;

    /** Where the arrow goes in a box of the given size, at the arrow's logical size. */
    juce::Rectangle<int> arrowBounds(int width, int height) const;

    static constexpr juce::uint32 kTextColour = 0xFF8CD4FF;

private:
    juce::Font editorFont(float height) const;

    PluginEditorBase* editor;
};

} // namespace zorv::vortan
