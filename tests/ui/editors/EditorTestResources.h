#pragma once

// The editor's fonts for component tests: the embedded Jost faces by file name, no images.

#include "plugin/ResourceNames.h"
#include "plugin/ResourceRegistry.h"
#include "ui/runtime/EditorResources.h"

#include <juce_graphics/juce_graphics.h>

namespace zorv::vortan::test
{

class EmbeddedFontResources : public EditorResources
{
public:
    juce::Font getFont(const juce::String& fileName) override
    {
        const std::string key = foldResourceName(fileName.toStdString(), false);
        const auto found = ResourceRegistry::fonts().find(key);
        if (found == ResourceRegistry::fonts().end()) return {};
        return juce::Font(juce::Typeface::createSystemTypefaceFor(found->second.data,
                                                                  static_cast<size_t>(found->second.size)));
    }

    juce::Image getImage(const juce::String&) override { return {}; }
};

} // namespace zorv::vortan::test
