#pragma once

// The drawing style of the browsers and of the product's own dialogs: the browser palette on
// top of the V4 scheme, and every font it hands out derived from one base font. Owners assign
// the editor's font to baseFont before installing the style, clear their setLookAndFeel before
// the style is destroyed, and delete it themselves.

#include "ui/runtime/EditorResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorv::vortan
{

class VortanBrowserLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The browser palette (ARGB). */
    static constexpr juce::uint32 kListText = 0xFFD7EFFB;
    static constexpr juce::uint32 kOutline = 0xFF474E54;
    static constexpr juce::uint32 kToggleText = 0xFFD9EBFA;
    static constexpr juce::uint32 kTextEditorText = 0xFF6DC3EA;
    static constexpr juce::uint32 kGround = 0xFF151516;
    static constexpr juce::uint32 kRule = 0xFF88939D;
    static constexpr juce::uint32 kAccent = 0xFF52BEFF;

    /** The editor outlives the style; it supplies fonts and images. */
    explicit VortanBrowserLookAndFeel(EditorResources& editor);

    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;

    EditorResources& getEditor() const { return editor; }

    /** Every font the style hands out is derived from it: a plain 14-point font at first. */
    juce::Font baseFont{14.0f};

private:
    EditorResources& editor;
};

/** Limits a search or name box to the printable ASCII characters, blank to tilde; typed or
    pasted characters outside them are dropped. maxLength 0: no limit. */
void restrictToPrintableAscii(juce::TextEditor& box, int maxLength);

} // namespace zorv::vortan
