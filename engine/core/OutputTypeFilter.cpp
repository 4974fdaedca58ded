/*
 * Convolves a stereo pair with per-channel taps by spreading each input forward over a ring of
 * partial sums, instead of keeping past inputs. Slot `ringIndex` holds the output due next, and
 * its sum is complete once the current input has added its tap 0. The rings and the index carry
 * over between calls and belong together, so clear resets both.
 */
#include "engine/core/OutputTypeFilter.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{

constexpr float kTypeGain[2] = {0.94406086f, 0.65313053f};

// Adds (x * h[k]) * g to ring[(r + k) & mask] for every tap, in two contiguous runs.
void scatter(float* ring, const float* h, int r, float x, float g) noexcept
{
    // With r = 1000 the first 24 taps land in slots 1000..1023 and the other 1,000 wrap to slots
    // 0..999.
    const int firstRun = OutputTypeFilter::kTaps - r;
    float* head = ring + r;
    for (int k = 0; k < firstRun; ++k) head[k] += (x * h[k]) * g;
    const float* rest = h + firstRun;
    for (int k = 0; k < r; ++k) ring[k] += (x * rest[k]) * g;
}

} // namespace

const float* OutputTypeFilter::coefficients(int type, int channel) noexcept
{
    if ((type != 1 && type != 2) || (channel != 0 && channel != 1)) return nullptr;
    return kCoefficients[2 * (type - 1) + channel];
}

float OutputTypeFilter::gain(int type) noexcept
{
    return type == 1 || type == 2 ? kTypeGain[type - 1] : 0.0f;
}

void OutputTypeFilter::clear() noexcept
{
    for (auto& ring : rings) ring.fill(0.0f);
    ringIndex = 0;
}

void OutputTypeFilter::process(int type, float* const* output, float* const* staging, int frames) noexcept
{
    const float* hL = coefficients(type, 0);
    const float* hR = coefficients(type, 1);
    if (hL == nullptr || frames < 1 || output == nullptr || staging == nullptr) return;
    if (output[0] == nullptr || output[1] == nullptr || staging[0] == nullptr || staging[1] == nullptr)
        return;
    const int n = std::min(frames, kMaxFrames);
    const float g = gain(type);
    float* ringL = rings[0].data();
    float* ringR = rings[1].data();
    int r = ringIndex & kTapMask;
    for (int i = 0; i < n; ++i)
    {
        scatter(ringL, hL, r, output[0][i], g);
        scatter(ringR, hR, r, output[1][i], g);
        staging[0][i] = ringL[r];
        staging[1][i] = ringR[r];
        // The emptied slot becomes the farthest one once r moves on, where the next input adds its
        // tap 1,023.
        ringL[r] = 0.0f;
        ringR[r] = 0.0f;
        r = (r + 1) & kTapMask;
    }
    ringIndex = r;
    std::copy(staging[0], staging[0] + n, output[0]);
    std::copy(staging[1], staging[1] + n, output[1]);
}

} // namespace zorv::vortan
