#pragma once

namespace zorv::vortan
{

/** The LFO waveforms drawn by the editor: 21 waveforms of 1,024 points. */
class LfoWaveTable
{
public:
    static constexpr int kWaveCount = 21;
    static constexpr int kPoints = 1024;
};

} // namespace zorv::vortan
