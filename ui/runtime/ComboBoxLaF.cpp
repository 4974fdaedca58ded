/*
 * Draws closed combo boxes from two editor images and supplies the fonts for their text and popup
 * menus. Images and fonts are fetched from the editor at each use, so the editor must outlive this
 * look. The rightmost 20 units of a box are kept for the arrow, and both the arrow and the text
 * placement rely on that width.
 */
#include "ui/runtime/ComboBoxLaF.h"

#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{
const char* const kFrameImage = "Vortan_Selector_Light.png";
const char* const kArrowImage = "Vortan_ArrowDown_S_2.png";
const char* const kFontFile = "Jost-400-Book.ttf";
} // namespace

ComboBoxLaF::ComboBoxLaF(PluginEditorBase* editorIn) : editor(editorIn)
{
    sliceEnabled = true;
    sliceTop = 1;
    sliceBottom = 1;
}

std::unique_ptr<juce::LookAndFeel> ComboBoxLaF::create(PluginEditorBase* editor, juce::DynamicObject*)
{
    return std::make_unique<ComboBoxLaF>(editor);
}

juce::Font ComboBoxLaF::editorFont(float height) const
{
    // Without an editor the default font is used at the same height, so text can still be laid
    // out.
    if (editor == nullptr) return juce::Font(height);
    juce::Font font = editor->getFont(kFontFile);
    font.setHeight(height);
    return editor->adjustFont(font);
}

juce::Rectangle<int> ComboBoxLaF::arrowBounds(int width, int height) const
{
    const EnhancedImage* arrow = editor != nullptr ? editor->getImageEntry(kArrowImage) : nullptr;
    if (arrow == nullptr) return {};
    const int w = logicalWidth(*arrow), h = logicalHeight(*arrow);
    // The arrow starts 20 from the right edge and is centred vertically. A 10 by 6 arrow in a 100
    // by 24 box lands at (80, 9).
    return {width - 20, height / 2 - h / 2, w, h};
}

void ComboBoxLaF::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    if (editor == nullptr) return;
    if (const EnhancedImage* frame = editor->getImageEntry(kFrameImage))
        NineSlice::draw(g, *frame, 0, 0, width, height, 0, 0, -1, -1);
    if (const EnhancedImage* arrow = editor->getImageEntry(kArrowImage); arrow != nullptr && arrow->image.isValid())
    {
        const juce::Rectangle<int> at = arrowBounds(width, height);
        g.drawImage(arrow->image, at.getX(), at.getY(), at.getWidth(), at.getHeight(), 0, 0,
                    arrow->image.getWidth(), arrow->image.getHeight());
    }
}

juce::Label* ComboBoxLaF::createComboBoxTextBox(juce::ComboBox&)
{
    // The combo box takes ownership of the returned label and deletes it.
    return new juce::Label();
}

void ComboBoxLaF::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(0, 0, box.getWidth() - 20, box.getHeight());
    label.setFont(editorFont(22.0f));
    label.setJustificationType(juce::Justification::left);
    label.setColour(juce::Label::textColourId, juce::Colour(kTextColour));
}

juce::Font ComboBoxLaF::getPopupMenuFont()
{
    return editorFont(20.0f);
}

} // namespace zorv::vortan
