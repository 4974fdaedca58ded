#pragma once

// The editor's fonts and images for panels tested without an editor: the embedded Jost faces
// and the embedded images, looked up by file name as the editor does.

#include "ui/editors/EditorTestResources.h"

#include <map>

namespace zorv::vortan::test
{

class TestEditorResources : public EmbeddedFontResources
{
public:
    juce::Image getImage(const juce::String& fileName) override
    {
        const std::string key = foldResourceName(fileName.toStdString(), true);
        if (const auto cached = images.find(key); cached != images.end()) return cached->second;
        const ResourceData* data = ResourceRegistry::findImage(key);
        const juce::Image image =
            data != nullptr ? juce::ImageFileFormat::loadFrom(data->data, static_cast<size_t>(data->size)) : juce::Image();
        images[key] = image;
        return image;
    }

private:
    std::map<std::string, juce::Image> images;
};

} // namespace zorv::vortan::test
