/*
 * Shows a picture and a version text over a dimmed background and hides itself on a click. The
 * constructor adds the children in stacking order, and its final setSize triggers resized, which
 * places them around the centre. A transparent button on top receives the clicks.
 */
#include "ui/runtime/AboutDialog.h"

#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

AboutDialog::AboutDialog(PluginEditorBase* editorIn) : editor(editorIn)
{
    const juce::Image image = editor != nullptr ? editor->getImage("Vortan_About.png") : juce::Image();
    picture.setImages(false, true, true, image, 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                      juce::Colours::transparentBlack, juce::Image(), 1.0f, juce::Colours::transparentBlack, 0.0f);
    addAndMakeVisible(picture);

    versionLabel.setText("Version 1.4.1", juce::dontSendNotification);
    if (editor != nullptr) versionLabel.setFont(editor->adjustFont(editor->getFont("Jost-400-Book.ttf").withHeight(24.0f)));
    versionLabel.setJustificationType(juce::Justification::centredRight);
    versionLabel.setEditable(false, false, false);
    versionLabel.setColour(juce::Label::textColourId, juce::Colour(0xFF5C5C5Cu));
    addAndMakeVisible(versionLabel);

    closeArea.setImages(false, true, true, juce::Image(), 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                        juce::Colours::transparentBlack, juce::Image(), 1.0f, juce::Colours::transparentBlack, 0.0f);
    // Added last, so it lies above the picture and the label and takes clicks meant for either.
    addAndMakeVisible(closeArea);

    picture.addListener(this);
    closeArea.addListener(this);
    setSize(1800, 1200);
}

AboutDialog::~AboutDialog()
{
    picture.removeListener(this);
    closeArea.removeListener(this);
}

void AboutDialog::paint(juce::Graphics& g)
{
    // The alpha of 0xC0 is 192 of 255, so about a quarter of the editor's brightness still shows
    // through.
    g.fillAll(juce::Colour(0xC0000000u));
}

void AboutDialog::resized()
{
    // At 1800 by 1200 the centre is (901, 600). The picture then spans 401 to 1401 across and 288
    // to 913 down, and the label ends at the same right and bottom edges.
    const int cx = proportionOfWidth(0.5005f), cy = proportionOfHeight(0.5f);
    picture.setBounds(cx - 500, cy - 312, 1000, 625);
    versionLabel.setBounds(cx + 174, cy + 289, 326, 24);
    closeArea.setBounds(getLocalBounds());
}

void AboutDialog::buttonClicked(juce::Button* button)
{
    // The dialog is only hidden, not deleted, so its owner can show it again.
    if (button == &closeArea) setVisible(false);
}

} // namespace zorv::vortan
