#pragma once

// The drawing style of the browsers, of several native editors and of the product's own
// dialogs: text and combo boxes on a near-black dotted ground with grey rules at top and
// bottom, round radio-style tick boxes, thin rounded scroll-bar thumbs and table-header cells
// in the browser palette, and every font it hands out derived from one base font passed
// through the editor's font adjustment. Owners assign the editor's font to baseFont before
// installing the style, clear their setLookAndFeel before the style is destroyed, and delete
// it themselves. The header variant adds the grey tab of header labels and a header button
// drawn from an image strip.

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
    static constexpr juce::uint32 kDots = 0xFF29292B;
    static constexpr juce::uint32 kRule = 0xFF88939D;
    static constexpr juce::uint32 kOuterRing = 0xFF141414;
    static constexpr juce::uint32 kAccent = 0xFF52BEFF;
    static constexpr juce::uint32 kHeaderGround = 0xFF474E54;
    static constexpr juce::uint32 kHeaderText = 0xFFD9EBFA;
    static constexpr juce::uint32 kSortArrow = 0x99000000;
    static constexpr int kTickBoxSize = 18;
    static constexpr const char* kComboArrowImage = "Vortan_ArrowDown_S_2.png";

    /** The editor outlives the style; it supplies fonts, their adjustment and images. */
    explicit VortanBrowserLookAndFeel(EditorResources& editor);

    // Scroll bars
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // Buttons
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool highlighted,
                              bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool highlighted, bool down) override;

    // Text boxes
    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& box) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& box) override;

    // Popup menus
    juce::Font getPopupMenuFont() override;

    // Combo boxes
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    // Table headers
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;

    EditorResources& getEditor() const { return editor; }

    /** The dotted ground of text and combo boxes: FF151516 with a dot every fifth pixel. */
    static void fillDottedGround(juce::Graphics& g, int width, int height);

    /** Every font the style hands out is derived from it: a plain 14-point font at first. */
    juce::Font baseFont{14.0f};
    /** Only the header variant draws it: a vertical strip of three frames. */
    juce::Image headerButtonImage;

protected:
    EditorResources& editor;
};

class VortanBrowserHeaderLookAndFeel : public VortanBrowserLookAndFeel
{
public:
    explicit VortanBrowserHeaderLookAndFeel(EditorResources& editorResources)
        : VortanBrowserLookAndFeel(editorResources)
    {
    }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool highlighted,
                              bool down) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;

    /** False: the tab's left top corner is square (the tab runs on from a button at its left). */
    bool roundLeftCorner = true;
};

/** The two styles of a browser panel (the program browser, the write dialog), both on one base
    font: the designer's book font at a height, adjusted as the editor adjusts its text. A panel
    declares this before the children that use it, so that it outlives them. */
struct BrowserStyles
{
    static constexpr const char* kFontFile = "Jost-400-Book.ttf";

    BrowserStyles(EditorResources& editor, float baseFontHeight) : plain(editor), header(editor)
    {
        plain.baseFont = header.baseFont = font(baseFontHeight);
    }

    /** The book font at that height, through the editor's adjustment. */
    juce::Font font(float height) const
    {
        EditorResources& editor = plain.getEditor();
        return editor.adjustFont(editor.getFont(kFontFile).withHeight(height));
    }

    VortanBrowserLookAndFeel plain;
    VortanBrowserHeaderLookAndFeel header;
};

/** Limits a search or name box to the printable ASCII characters, blank to tilde; typed or
    pasted characters outside them are dropped. maxLength 0: no limit. */
void restrictToPrintableAscii(juce::TextEditor& box, int maxLength);

} // namespace zorv::vortan
