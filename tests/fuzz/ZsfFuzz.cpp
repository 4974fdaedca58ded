// A ZSF file alone, read into one sample.

#include "fuzz/FuzzHarness.h"
#include "presets/ZmpData.h"

#include <cstdlib>

namespace zorv::vortan::fuzz
{

void fuzzSetUp() {}

void fuzzOne(Bytes input)
{
    Sampling::UserSample sample;
    zmp::readZsf(input, sample);
    // The engine plays sampleCount frames from pcm: it must never claim more.
    if (sample.sampleCount < 0 || static_cast<size_t>(sample.sampleCount) > sample.pcm.size()) std::abort();
}

} // namespace zorv::vortan::fuzz
