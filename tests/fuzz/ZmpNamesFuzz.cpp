// The ZSF names a ZMP file lists, as the import checks and copies them.

#include "fuzz/FuzzHarness.h"
#include "presets/ZmpData.h"

#include <cstdlib>

namespace zorv::vortan::fuzz
{

void fuzzSetUp() {}

void fuzzOne(Bytes input)
{
    for (const std::string& name : zmp::listZsfNames(input))
        if (name.size() > 12) std::abort(); // a name is one 12-character field
}

} // namespace zorv::vortan::fuzz
