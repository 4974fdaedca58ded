#pragma once

// The editor's embedded assets by name: the UI script, the PNG images and the TrueType fonts.
// The bytes live in the program's read-only data, each followed by one NUL byte; the maps are
// complete before anything reads them and never change.

#include <map>
#include <string>

namespace zorv::vortan
{

struct ResourceData
{
    const char* data = nullptr;
    int size = 0;
};

/** One generated entry: folded key, first byte, byte count. */
struct ResourceEntry
{
    const char* key;
    const char* data;
    int size;
};

namespace resource_data
{
/** The generated tables, in registration order; count receives their length. */
const ResourceEntry* images(int& count);
/** The control-style images of the generated parameter UI, outside the skin's registry. */
const ResourceEntry* styleImages(int& count);
const ResourceEntry* fonts(int& count);
const ResourceEntry* scripts(int& count);
} // namespace resource_data

class ResourceRegistry
{
public:
    using Map = std::map<std::string, ResourceData>;

    static const Map& scripts();
    static const Map& images();
    static const Map& fonts();

    /** The image of a key, nullptr when the key is not registered. */
    static const ResourceData* findImage(const std::string& key);
};

} // namespace zorv::vortan
