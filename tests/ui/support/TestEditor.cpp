/*
 * Serves an editor from containers the test fills, and counts what the editor asks for. Images go
 * from imageSource into the editor's cache on request, while fonts and scripts are copied over in
 * one go. The sprite helpers code a frame number into a colour and read it back from a pixel. The
 * search helpers build pages that are still pending before they look for a control.
 */
#include "TestEditor.h"

#include "ui/runtime/NameFolding.h"
#include "ui/support/UiTestSupport.h"


namespace zorv::vortan::test
{

juce::Colour frameColour(int frame)
{
    // Red carries the frame: frame 3 gets 23. Frame 235 reaches 255; frame 236 wraps to 0, which
    // frameOfColour answers with -1.
    return juce::Colour(static_cast<juce::uint8>(20 + frame), 0x50, 0xA0);
}

int frameOfColour(juce::Colour c)
{
    if (c.getGreen() != 0x50 || c.getBlue() != 0xA0 || c.getRed() < 20) return -1;
    return c.getRed() - 20;
}

juce::Image makeSprite(int width, int frameHeight, int frames)
{
    juce::Image image(juce::Image::ARGB, width, frameHeight * frames, true);
    for (int f = 0; f < frames; ++f)
        image.clear({0, f * frameHeight, width, frameHeight}, frameColour(f));
    return image;
}

TestEditor::TestEditor(PluginProcessorBase& processorIn, ProgramManagerBase* programManagerIn)
    : PluginEditorBase(processorIn, programManagerIn)
{
}

TestEditor::TestEditor(PluginProcessorBase& processorIn, const juce::String& script)
    : PluginEditorBase(processorIn, nullptr)
{
    scriptTexts.push_back(script);
}

void TestEditor::preloadImages(SharedImageCache&)
{
    ++preloadCalls;
}

EnhancedImage* TestEditor::loadImage(SharedImageCache& cache, const juce::String& key)
{
    // Logged before the lookup, so keys without a picture appear here too, while decodes counts
    // only those found.
    loadRequests.push_back(key);
    const auto found = imageSource.find(key);
    if (found == imageSource.end()) return nullptr;
    auto image = std::make_shared<EnhancedImage>();
    image->image = found->second;
    image->isDoubleResolution = key.contains("@2x");
    ++decodes;
    // The cache's share keeps the entry alive once the local pointer is gone; the returned raw
    // pointer relies on it.
    cache.images[key] = image;
    return image.get();
}

void TestEditor::loadFonts(FontMap& fontMap)
{
    for (const auto& [name, font] : fontSource) fontMap[foldName(name)] = font;
}

void TestEditor::loadScripts(std::set<juce::String>& texts)
{
    // The target is a set: equal scripts merge into one, and the order of scriptTexts is lost.
    for (const juce::String& text : scriptTexts) texts.insert(text);
}

void TestEditor::uiStateChanged()
{
    ++uiStateChangedCalls;
    PluginEditorBase::uiStateChanged();
}

juce::Component* findDescendant(juce::Component& root, const juce::String& componentId)
{
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // match wins. The root itself is not compared.
    for (juce::Component* child : root.getChildren())
    {
        if (child->getComponentID() == componentId) return child;
        if (juce::Component* inner = findDescendant(*child, componentId)) return inner;
    }
    return nullptr;
}

// Here rather than beside the other message helpers: the benchmarks build with this file alone.
void deliverMessages()
{
    // The limit ends the loop even if handlers keep posting new messages.
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

juce::Component* findAnyControl(PluginEditorBase& editor, const juce::String& componentId)
{
    if (editor.getPendingControlCount() > 0)
    {
        editor.buildAllControls();
        deliverMessages();
    }
    return findDescendant(*editor.getContentComponent(), componentId);
}

juce::Component* TestEditor::findControl(const juce::String& componentId)
{
    return findAnyControl(*this, componentId);
}

} // namespace zorv::vortan::test
