#pragma once

// Facts about the generated content that only the content tests need: where the words
// of each internal header's sample lie. Made by vortan_content_gen with the tables.

#include "engine/core/SampleTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan::content
{

inline constexpr size_t kInternalHeaderCount = 3848;

/** First word and word count of the sample that an internal header plays. */
struct HeaderExtent
{
    uint32_t first;
    uint32_t count;
};

extern const size_t kGeneratedWaveWords;
extern const size_t kGeneratedDistinctSamples;
extern const std::array<HeaderExtent, kInternalHeaderCount> kInternalHeaderExtents;

} // namespace zorv::vortan::content
