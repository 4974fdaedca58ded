// The browsers' style as the import wizard uses it: the browser palette and the fonts it hands
// out, derived from its base font.

#include "ui/TestEditorResources.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

TEST(VortanBrowserLookAndFeel, ColoursComponentsInTheBrowserPalette)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    test::TestEditorResources editor;
    VortanBrowserLookAndFeel style(editor);
    struct Case
    {
        const char* what;
        int id;
        juce::uint32 argb;
    };
    const Case cases[] = {
        {"label text", juce::Label::textColourId, 0xFFD7EFFB},
        {"list text", juce::ListBox::textColourId, 0xFFD7EFFB},
        {"list outline", juce::ListBox::outlineColourId, 0xFF474E54},
        {"list ground", juce::ListBox::backgroundColourId, 0x00000000},
        {"table header text", juce::TableHeaderComponent::textColourId, 0xFFD7EFFB},
        {"table header ground", juce::TableHeaderComponent::backgroundColourId, 0xFF474E54},
        {"scroll bar thumb", juce::ScrollBar::thumbColourId, 0xFFD9EBFA},
        {"scroll bar track", juce::ScrollBar::trackColourId, 0x00000000},
        {"toggle text", juce::ToggleButton::textColourId, 0xFFD9EBFA},
        {"text editor text", juce::TextEditor::textColourId, 0xFF6DC3EA},
        {"combo box text", juce::ComboBox::textColourId, 0xFFD9EBFA},
        {"popup menu text", juce::PopupMenu::textColourId, 0xFFD9EBFA},
    };
    // A component styled by it takes the colours without setting any of its own.
    juce::Component styled;
    styled.setLookAndFeel(&style);
    for (const Case& c : cases)
        EXPECT_EQ(styled.findColour(c.id).getARGB(), c.argb) << c.what;
    styled.setLookAndFeel(nullptr);
}

TEST(VortanBrowserLookAndFeel, HandsOutFontsDerivedFromItsBaseFont)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    test::TestEditorResources editor;
    VortanBrowserLookAndFeel style(editor);
    juce::ComboBox box;
    EXPECT_FLOAT_EQ(style.baseFont.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(style.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(style.getComboBoxFont(box).getHeight(), 22.0f);

    style.baseFont = editor.getFont("Jost-400-Book.ttf").withHeight(22.0f);
    ASSERT_EQ(style.baseFont.getTypefaceName(), "Jost") << "the editor's font is embedded";
    EXPECT_EQ(style.getPopupMenuFont().getTypefaceName(), "Jost");
    EXPECT_FLOAT_EQ(style.getPopupMenuFont().getHeight(), 22.0f);
    EXPECT_EQ(style.getComboBoxFont(box).getTypefaceName(), "Jost");
    EXPECT_FLOAT_EQ(style.getComboBoxFont(box).getHeight(), 22.0f);
}

} // namespace
} // namespace zorv::vortan
