#pragma once

// The scripted image controls. An image jukebox ("image_jukebox") shows one image of a list,
// chosen by its parameter's value; the list is named file by file, cut from a sprite strip or
// numbered. An image ("image") is one fixed picture, for backgrounds and decorations. An
// animation ("animation") is a jukebox that steps through its list on a timer. The level
// meter derives from the jukebox.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>
#include <vector>

namespace zorv::vortan
{

class JSImageJukebox : public juce::ImageComponent, public JSControlBase
{
public:
    JSImageJukebox(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSImageJukebox() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;

    /** -1 hides the control; another index shows that image of the list, fitted and centred,
        held inside the list. A list without that image (empty, or a file the cache lacks)
        shows nothing. */
    void showImage(int index);

    int getImageCount() const { return static_cast<int>(frameImages.size()); }
    int getCurrentImageIndex() const { return currentImageIndex; }

protected:
    juce::String spriteFileName;
    /** "file_name_initial", "file_extension", "number_of_index_digits". */
    NumberedImageNames numberedFiles;
    int frameCount = 1;
    std::vector<juce::String> fileNames;
    /** The images in order; null where the cache has no such file. */
    std::vector<EnhancedImage*> frameImages;
    int currentImageIndex = -1;

private:
    /** The picture of a list index held inside the list; a null image for none. */
    juce::Image imageAt(int index) const;

    /** The frames cut from a sprite, which the jukebox owns. */
    std::vector<std::unique_ptr<EnhancedImage>> cutFrames;
    /** The index last shown, -1 before any. */
    int shownIndex = -1;
};

class JSImage : public juce::ImageComponent, public JSControlBase
{
public:
    JSImage(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    ~JSImage() override;

    bool wantsTextUpdates() override { return false; }
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;
};

class JSAnimation : public JSImageJukebox, private juce::Timer
{
public:
    JSAnimation(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSAnimation() override;

    void applyProperties() override;

    /** One step: the next image of the list, after the last the first. */
    void timerCallback() override;

    int getAnimationFrame() const { return animationFrame; }
    int getIntervalMs() const { return intervalMs; }
    bool isRunning() const { return isTimerRunning(); }

private:
    int animationFrame = 0;
    int intervalMs = 50;
};

} // namespace zorv::vortan
