/*
 * Turns the generated array of style images into a map by key, built once on the first call and
 * then shared by reference with later callers.
 */
#include "ui/runtime/ControlStyleImages.h"

namespace zorv::vortan
{

const std::map<juce::String, ResourceData>& controlStyleImages()
{
    static const std::map<juce::String, ResourceData> table = [] {
        std::map<juce::String, ResourceData> entries;
        int count = 0;
        const ResourceEntry* generated = resource_data::styleImages(count);
        for (int i = 0; i < count; ++i) entries[generated[i].key] = {generated[i].data, generated[i].size};
        return entries;
    }();
    return table;
}

} // namespace zorv::vortan
