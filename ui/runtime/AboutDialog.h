#pragma once

// The overlay of the "about" menu key: the whole editor dimmed, the about picture with the
// version in its lower right corner, gone at the next click anywhere.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorv::vortan
{

class PluginEditorBase;

class AboutDialog : public juce::Component, private juce::Button::Listener
{
public:
    explicit AboutDialog(PluginEditorBase* editor);
    ~AboutDialog() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ImageButton& getPicture() { return picture; }
    juce::Label& getVersionLabel() { return versionLabel; }
    juce::ImageButton& getCloseArea() { return closeArea; }

private:
    void buttonClicked(juce::Button* button) override;

    juce::ImageButton picture{"new button"};
    juce::Label versionLabel{"new version"};
    juce::ImageButton closeArea{"new button"};
    PluginEditorBase* editor;
};

} // namespace zorv::vortan
