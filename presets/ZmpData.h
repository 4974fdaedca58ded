#pragma once

// Readers of the user-sample files on bytes in memory: a ZMP file (one multisample: name, key
// zones, the ZSF file of each zone) and a ZSF file (one sample). Files come from outside, so
// every size and count is checked against its chunk and the bytes in hand, nothing is read
// past the end, and nothing is allocated beyond what the bytes hold. The file layer
// (UserSampleImporter) finds and reads the files; these functions never touch the disk.

#include "engine/core/UserMultisampleRegistry.h"
#include "presets/SamplingDataManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv::vortan::zmp
{

/** Larger user-sample files are refused unread. */
inline constexpr int64_t kMaxFileBytes = int64_t{64} << 20;
/** The ZSF bytes one multisample may take in all; a zone past it reads no sample, so a ZMP
    that names one large ZSF in every zone cannot multiply it. */
inline constexpr int64_t kMaxMultisampleBytes = int64_t{256} << 20;

using Bytes = std::span<const uint8_t>;

/** The bytes of the ZSF file a zone names (the name as the entry stores it, NUL characters
    dropped), or nothing when there is no such file or it is refused. */
using ZsfSource = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

/** Reads a ZMP and the ZSF files its zones name into `out`. True when the chunk walk reached
    the end of the bytes; false at an unknown or a second entry chunk, a chunk cut short, or
    bytes above kMaxFileBytes. Without a header the name and flag of `out` stay as they were. */
bool readZmp(Bytes zmp, const ZsfSource& zsf, UserMultisample& out);

/** Reads a ZSF into `sample`. Never fails: an unknown chunk or one cut short ends the
    reading and keeps what was read; the frame count never exceeds the frames the sample
    carries. */
void readZsf(Bytes zsf, Sampling::UserSample& sample);

/** The ZSF names a ZMP's zones store, in entry order, without the skipped and internal
    zones; the listing stops at the first chunk the reader would not accept. */
std::vector<std::string> listZsfNames(Bytes zmp);

} // namespace zorv::vortan::zmp
