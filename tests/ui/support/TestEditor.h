#pragma once

// An editor whose scripts, images and fonts come from the test. Images are offered by key and
// decoded (counted) when the editor asks; sprites are drawn one flat colour per frame, so a
// snapshot pixel tells which frame a control drew.

#include "ui/runtime/PluginEditorBase.h"

#include <map>
#include <set>
#include <vector>

namespace zorv::vortan::test
{

/** The flat colour of sprite frame i (distinct for i < 200). */
juce::Colour frameColour(int frame);
/** The frame whose colour c is, -1 for none. */
int frameOfColour(juce::Colour c);
/** A sprite of frames stacked top to bottom, each frameHeight high and one flat colour. */
juce::Image makeSprite(int width, int frameHeight, int frames);

/** The component of a component id anywhere under root, or null. */
juce::Component* findDescendant(juce::Component& root, const juce::String& componentId);
/** The control of a component id on any page of an editor, or null: the controls of pages not
    shown yet are made first and the messages they post delivered, as if they had been made
    when the editor opened. */
juce::Component* findAnyControl(PluginEditorBase& editor, const juce::String& componentId);

class TestEditor : public PluginEditorBase
{
public:
    explicit TestEditor(PluginProcessorBase& processor, ProgramManagerBase* programManager = nullptr);
    TestEditor(PluginProcessorBase& processor, const juce::String& script);

    // What the test offers -------------------------------------------------------------------
    std::vector<juce::String> scriptTexts;
    /** Image key -> picture; loadImage decodes from here. */
    std::map<juce::String, juce::Image> imageSource;
    /** Font file name -> font; loadFonts enters them under their folded keys. */
    std::map<juce::String, juce::Font> fontSource;
    bool paramInfoEnabled = false;
    /** The generated parameter UI is left out unless a test asks for it: most scripts of the
        tests bind nothing and are about something else. */
    bool suppressFallback = true;

    // What the editor did ----------------------------------------------------------------------
    std::vector<juce::String> loadRequests;
    int decodes = 0;
    int preloadCalls = 0;
    int uiStateChangedCalls = 0;
    int initialScaleCalls = 0;
    std::vector<float> scaleChanges;

    void preloadImages(SharedImageCache& cache) override;
    EnhancedImage* loadImage(SharedImageCache& cache, const juce::String& key) override;
    void loadFonts(FontMap& fontMap) override;
    void loadScripts(std::set<juce::String>& texts) override;
    bool isParamInfoEnabled() override { return paramInfoEnabled; }
    bool suppressFallbackUI() override { return suppressFallback; }
    void uiStateChanged() override;
    void applyInitialScale() override { ++initialScaleCalls; }
    void scaleChanged(float newScale) override { scaleChanges.push_back(newScale); }

    /** The control of a component id anywhere under the content, or null. */
    juce::Component* findControl(const juce::String& componentId);
    template <typename T>
    T* find(const juce::String& componentId)
    {
        return dynamic_cast<T*>(findControl(componentId));
    }
};

} // namespace zorv::vortan::test
