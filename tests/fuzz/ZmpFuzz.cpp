// A ZMP file with the ZSF files its zones name: the input's first part is the ZMP, the
// further parts are the ZSF files in the order the zones first name them.

#include "fuzz/FuzzHarness.h"
#include "presets/ZmpData.h"

#include <algorithm>
#include <cstdlib>

namespace zorv::vortan::fuzz
{

void fuzzSetUp() {}

void fuzzOne(Bytes input)
{
    const std::vector<Bytes> parts = splitInput(input);
    std::vector<std::string> named;
    const zmp::ZsfSource source = [&](const std::string& name) -> std::optional<std::vector<uint8_t>>
    {
        auto found = std::find(named.begin(), named.end(), name);
        if (found == named.end()) found = named.insert(named.end(), name);
        const size_t part = 1 + static_cast<size_t>(found - named.begin());
        if (part >= parts.size()) return std::nullopt;
        return std::vector<uint8_t>(parts[part].begin(), parts[part].end());
    };
    UserMultisample record;
    if (!zmp::readZmp(parts[0], source, record)) return;
    // One sample per entry of the entry chunk (none without one), never more than the count.
    if (record.count < 0 || record.samples.size() > static_cast<size_t>(record.count)) std::abort();
    for (const Sampling::UserSample& s : record.samples)
        if (s.sampleCount < 0 || static_cast<size_t>(s.sampleCount) > s.pcm.size()) std::abort();
}

} // namespace zorv::vortan::fuzz
