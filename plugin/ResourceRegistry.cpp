#include "plugin/ResourceRegistry.h"

namespace zorv::vortan
{

namespace
{
/** A map of generated entries in their order; a key already present keeps its first entry. */
ResourceRegistry::Map build(const ResourceEntry* (*table)(int&))
{
    int count = 0;
    const ResourceEntry* entries = table(count);
    ResourceRegistry::Map map;
    for (int i = 0; i < count; ++i)
        map.emplace(entries[i].key, ResourceData{entries[i].data, entries[i].size});
    return map;
}

// Filled during static initialisation, before any processor exists.
const ResourceRegistry::Map& scriptMap = ResourceRegistry::scripts();
const ResourceRegistry::Map& imageMap = ResourceRegistry::images();
const ResourceRegistry::Map& fontMap = ResourceRegistry::fonts();
} // namespace

const ResourceRegistry::Map& ResourceRegistry::scripts()
{
    static const Map map = build(&resource_data::scripts);
    return map;
}

const ResourceRegistry::Map& ResourceRegistry::images()
{
    static const Map map = build(&resource_data::images);
    return map;
}

const ResourceRegistry::Map& ResourceRegistry::fonts()
{
    static const Map map = build(&resource_data::fonts);
    return map;
}

const ResourceData* ResourceRegistry::findImage(const std::string& key)
{
    const auto found = images().find(key);
    return found == images().end() ? nullptr : &found->second;
}

} // namespace zorv::vortan
