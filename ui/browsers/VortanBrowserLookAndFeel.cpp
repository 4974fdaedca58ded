#include "ui/browsers/VortanBrowserLookAndFeel.h"

namespace zorv::vortan
{

namespace
{
constexpr float kComboBoxFontHeight = 22.0f;
} // namespace

VortanBrowserLookAndFeel::VortanBrowserLookAndFeel(EditorResources& editorResources)
    : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme()), editor(editorResources)
{
    const juce::Colour transparent(0x00000000);
    struct Entry
    {
        int id;
        juce::Colour colour;
    };
    const Entry palette[] = {
        {juce::Label::textColourId, juce::Colour(kListText)},
        {juce::ListBox::textColourId, juce::Colour(kListText)},
        {juce::ListBox::outlineColourId, juce::Colour(kOutline)},
        {juce::ListBox::backgroundColourId, transparent},
        {juce::TableHeaderComponent::textColourId, juce::Colour(kListText)},
        {juce::TableHeaderComponent::backgroundColourId, juce::Colour(kOutline)},
        {juce::ScrollBar::thumbColourId, juce::Colour(kToggleText)},
        {juce::ScrollBar::trackColourId, transparent},
        {juce::ScrollBar::backgroundColourId, transparent},
        {juce::ToggleButton::textColourId, juce::Colour::fromString("FFD9EBFA")},
        {juce::ToggleButton::tickColourId, juce::Colour(kAccent)},
        {juce::ToggleButton::tickDisabledColourId, juce::Colour(kRule)},
        {juce::TextEditor::textColourId, juce::Colour(kTextEditorText)},
        {juce::ComboBox::backgroundColourId, juce::Colour(kGround)},
        {juce::ComboBox::textColourId, juce::Colour(kToggleText)},
        {juce::ComboBox::outlineColourId, juce::Colour(kRule)},
        {juce::ComboBox::arrowColourId, juce::Colour(kRule)},
        {juce::PopupMenu::backgroundColourId, juce::Colour(kGround)},
        {juce::PopupMenu::textColourId, juce::Colour(kToggleText)},
        {juce::PopupMenu::headerTextColourId, juce::Colour(kToggleText)},
        {juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(kOutline)},
        {juce::PopupMenu::highlightedTextColourId, juce::Colour(kAccent)},
    };
    for (const Entry& entry : palette) setColour(entry.id, entry.colour);
}

juce::Font VortanBrowserLookAndFeel::getPopupMenuFont()
{
    return baseFont;
}

juce::Font VortanBrowserLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return baseFont.withHeight(kComboBoxFontHeight);
}

void restrictToPrintableAscii(juce::TextEditor& box, int maxLength)
{
    static const juce::String printable = []
    {
        juce::String characters;
        for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c) characters += juce::String::charToString(c);
        return characters;
    }();
    box.setInputRestrictions(maxLength, printable);
}

} // namespace zorv::vortan
