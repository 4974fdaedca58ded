// The per-sample voice renderer: ramps, interpolated sample reads with loops and reverse
// playback, the voice filter, amplitude and the bus writes with the final clip stage.

#include "engine/core/VoiceEngine.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{
inline float held(float z)
{
    return z > 32767.0f ? 32767.0f : (z < -32767.0f ? -32767.0f : z);
}

inline float stage(float k, float u, float& s)
{
    const float y = held(u - k * (u - s));
    s = y;
    return y;
}

inline int32_t readIndex(int32_t i, int32_t lo, int32_t hi)
{
    return i < lo ? lo : (i > hi ? hi : i);
}
} // namespace

void VoiceEngine::renderVoicesSample(float* const* buses, unsigned index)
{
    bool any = false;
    auto markBus = [this](int b)
    {
        if (busMarks_[static_cast<size_t>(b)] != 0) return;
        busMarks_[static_cast<size_t>(b)] = 1;
        markedBuses_[static_cast<size_t>(markedBusCount_++)] = static_cast<uint8_t>(b);
    };
    const int groupCount = (maxVoices_ + 3) / 4;
    for (int gi = 0; gi < groupCount; ++gi)
    {
        VoiceGroup& g = groups_[static_cast<size_t>(gi)];
        if (g.state[0] != 1 && g.state[1] != 1 && g.state[2] != 1 && g.state[3] != 1) continue;

        for (int r = 0; r < kRampCount; ++r)
        {
            int32_t* cur = g.rampCurrent[r];
            const int32_t* step = g.rampStep[r];
            const int32_t* target = g.rampTarget[r];
            for (int l = 0; l < 4; ++l)
            {
                const int32_t next = cur[l] + step[l];
                const bool reached = step[l] > 0 ? next >= target[l] : next < target[l];
                cur[l] = reached ? target[l] : next;
            }
        }

        for (int l = 0; l < 4; ++l)
        {
            const int v = gi * 4 + l;
            if (v >= maxVoices_) break;
            if (g.state[l] != 1) continue;
            any = true;

            float value = 0.0f;
            const int16_t* wave = g.wave[l];
            if (wave != nullptr)
            {
                const int32_t pos = g.position[l];
                const int32_t lo = g.readLow[l], hi = g.readHigh[l];
                const int dir = g.reverse[l] != 0 ? -1 : 1;
                const float s0 = wave[readIndex(pos, lo, hi)];
                const float s1 = wave[readIndex(pos + dir, lo, hi)];
                const float f = static_cast<float>(g.fraction[l]) * (1.0f / 8192.0f);
                float d = s1 - s0;
                if (g.threePoint[l] != 0)
                {
                    const float s2 = wave[readIndex(pos + 2 * dir, lo, hi)];
                    d = ((s2 + s0) * 0.5f - s1) * (f - 1.0f) + (s1 - s0);
                }
                value = s0 + d * f;

                bool ended = false;
                if (dir > 0)
                {
                    const int32_t inc = g.inLoop[l] != 0 ? g.loopIncrement[l] : g.increment[l];
                    const int32_t sum = g.fraction[l] + inc;
                    g.fraction[l] = sum & 8191;
                    int32_t p = pos + (sum >> 13);
                    const int32_t end = g.end[l], loopStart = g.loopStart[l];
                    if (p >= end)
                    {
                        if (g.loopOn[l] != 0 && loopStart < end)
                        {
                            g.inLoop[l] = 1;
                            p += loopStart - end;
                            if (p >= end) p = loopStart + (p - loopStart) % (end - loopStart);
                        }
                        else
                        {
                            ended = true;
                        }
                    }
                    g.position[l] = p;
                }
                else
                {
                    const int32_t sum = g.fraction[l] + g.increment[l];
                    g.fraction[l] = sum & 8191;
                    int32_t p = pos - (sum >> 13);
                    const int32_t end = g.end[l], loopStart = g.loopStart[l];
                    if (p <= end)
                    {
                        if (g.loopOn[l] != 0 && loopStart > end)
                        {
                            g.inLoop[l] = 1;
                            p += loopStart - end;
                            if (p <= end) p = loopStart - (loopStart - p) % (loopStart - end);
                        }
                        else
                        {
                            ended = true;
                        }
                    }
                    g.position[l] = p;
                }
                if (ended)
                {
                    g.state[l] = -1;
                    retireVoice(v);
                }
            }

            // Voice filter.
            float* s = g.filterState[l];
            float x = static_cast<float>(g.rampCurrent[kRampGain][l]) * (1.0f / 65536.0f) * value;
            const float a = static_cast<float>(g.rampCurrent[kRampCutoffA][l]) * (1.0f / 32768.0f);
            float y = 0.0f;
            if (g.filterType[l] == 0)
            {
                x = held(x - static_cast<float>(g.rampCurrent[kRampResonance][l]) * s[3] * (1.0f / 16384.0f));
                const float y1 = stage(a, x, s[0]);
                const float y2 = stage(a, held(2.0f * y1), s[1]);
                const float y3 = stage(a, held(2.0f * y2), s[2]);
                y = stage(a, y3, s[3]);
            }
            else
            {
                const float b = static_cast<float>(g.rampCurrent[kRampResonance][l]) * (1.0f / 32768.0f);
                const float y1 = stage(a, x, s[0]);
                const float y2 = stage(a, held(2.0f * y1), s[1]);
                const float u = held(2.0f * y2);
                const float h1 = held(u - s[2]);
                s[2] = held(u - b * h1);
                const float h2 = held(h1 - s[3]);
                s[3] = held(h1 - b * h2);
                y = h2;
            }

            const float m = static_cast<float>(g.rampCurrent[kRampAmplitude][l]) * y * (1.0f / 65536.0f);
            const int base = 20 * (g.timbre[l] & 7);
            const float send1 = static_cast<float>(g.rampCurrent[kRampSend1][l]) * (1.0f / 32768.0f) * m;
            const float send2 = static_cast<float>(g.rampCurrent[kRampSend2][l]) * (1.0f / 32768.0f) * m;
            buses[base + 16][index] += send1;
            buses[base + 17][index] += send1;
            buses[base + 18][index] += send2;
            buses[base + 19][index] += send2;
            for (int b = base + 16; b < base + 20; ++b) markBus(b);
            const int bus = g.outputBus[l];
            int pair = -1;
            if (bus == -1)
                pair = g.oscillator[l] & 1;
            else if (bus >= 0 && bus <= 5)
                pair = 2 + bus;
            if (pair >= 0)
            {
                const int left = base + 2 * pair;
                buses[left][index] += static_cast<float>(g.rampCurrent[kRampLeft][l]) * m * (1.0f / 32768.0f);
                buses[left + 1][index] +=
                    static_cast<float>(g.rampCurrent[kRampRight][l]) * m * (1.0f / 32768.0f);
                markBus(left);
                markBus(left + 1);
            }
        }
    }
    if (!any) return;
    for (int m = 0; m < markedBusCount_; ++m)
    {
        const int b = markedBuses_[static_cast<size_t>(m)];
        busMarks_[static_cast<size_t>(b)] = 0;
        float& out = buses[b][index];
        const float scaled = out * (1.0f / 32768.0f) * 0.25f;
        if (scaled > 1.0f)
            out = 1.0f;
        else if (scaled < -1.0f)
            out = -1.0f;
        else
        {
            const float quantised = scaled + 1.0f; // single precision drops the tiniest values
            out = quantised - 1.0f;
        }
    }
    markedBusCount_ = 0;
}

} // namespace zorv::vortan
