// Favourites.json as the program manager reads it at start and when it asks for one slot.

#include "fuzz/FuzzJuce.h"
#include "presets/ProgramManager.h"

#include <stdexcept>

namespace zorv::vortan::fuzz
{

void fuzzSetUp()
{
    startJuce();
    processor();
}

void fuzzOne(Bytes input)
{
    ProgramManager& manager = *processor().getProgramManager();
    writeFile(manager.getFavouritesFile(), input);
    try
    {
        manager.loadFavourites();
        (void)manager.isInFavouritesFile("Program", "USER-A", 0);
        (void)manager.isNameInFavouritesFile("Combi", "USER-B", "Init");
    }
    catch (const std::runtime_error&)
    {
    }
}

} // namespace zorv::vortan::fuzz
