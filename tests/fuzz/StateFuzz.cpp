// The host's state chunk (and the standalone program's stored state, which it hands over
// the same way) through setStateInformation.

#include "fuzz/FuzzJuce.h"

#include <climits>

namespace zorv::vortan::fuzz
{

void fuzzSetUp()
{
    startJuce();
    processor();
}

void fuzzOne(Bytes input)
{
    if (input.size() > static_cast<size_t>(INT_MAX)) return;
    processor().setStateInformation(input.data(), static_cast<int>(input.size()));
    renderBlock();
    deliverMessages();
}

} // namespace zorv::vortan::fuzz
