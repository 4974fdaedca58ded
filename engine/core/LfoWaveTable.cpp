/*
 * Computes every row once, in the constructor, from fixed tables, shape formulas and a seeded
 * generator. Periodic rows depend on the phase alone, which evaluate hands to periodicValue.
 * Random rows are stepped: for each point advance moves the shared state and raises kNewCycle when
 * a cycle or leg ends, then evaluate clears the flag, draws new values if it was set and returns
 * the point. The two must run in that order, with the state set afresh before each random row.
 */
#include "engine/core/LfoWaveTable.h"

#include "engine/core/ControlTables.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace zorv::vortan
{

namespace
{

constexpr uint8_t kNewCycle = 2;
// Phase step of the random rows' own motion: a quarter of the row step.
constexpr int kQuarterStep = LfoWaveTable::kRandomRowStep / 4;

// The shift rounds downwards, also for falling segments: halfway from 0 to 3 gives 1, halfway from
// 0 to -3 gives -2.
constexpr int lerp(int a, int b, int fraction, int shift) noexcept
{
    return a + (((b - a) * fraction) >> shift);
}

constexpr int16_t asInt16(int v) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

} // namespace

LfoWaveTable::LfoWaveTable() noexcept
{
    std::copy(std::begin(tables::kExponentialLfo), std::end(tables::kExponentialLfo), exponential_);

    for (int w = 0; w < kFirstRandomWave; ++w)
    {
        clearState();
        // 1,024 points 64 apart cover the 65,536 phases, exactly one cycle.
        for (int i = 0; i < kPoints; ++i) points_[w][i] = evaluate(w, i * 64);
    }
    for (int w = kFirstRandomWave; w < kWaveCount; ++w)
    {
        // Each random row starts like a restarted LFO: fresh state at the start of a cycle.
        clearState();
        // clearState leaves the seed alone. Restarting it here keeps a row independent of how many
        // draws the rows before it took.
        seed_ = kRandomSeed;
        flags_ = kNewCycle;
        for (int i = 0; i < kPoints; ++i)
        {
            advance(w);
            points_[w][i] = evaluate(w, 0);
        }
    }
}

int32_t LfoWaveTable::point(int waveform, int index) const noexcept
{
    if (waveform < 0 || waveform >= kWaveCount || index < 0 || index >= kPoints) return 0;
    return points_[waveform][index];
}

const int32_t* LfoWaveTable::row(int waveform) const noexcept
{
    return waveform >= 0 && waveform < kWaveCount ? points_[waveform] : nullptr;
}

int LfoWaveTable::sineLookup(int step) noexcept
{
    // The mask lets a caller step past the end: interpolating the last sine segment asks for step
    // 256 and gets step 0.
    const int s = step & 255;
    if (s < 64) return tables::kSineQuarter[s];
    // The second quarter reads the table backwards, so steps 63 and 64 share entry 63.
    if (s < 128) return tables::kSineQuarter[127 - s];
    if (s < 192) return -tables::kSineQuarter[s - 128];
    return -tables::kSineQuarter[255 - s];
}

int LfoWaveTable::exponentialSawUp(int phase) const noexcept
{
    const int x = phase & 0xFFFF;
    const int i = x >> 9;
    // The last entry has no successor to interpolate toward.
    if (i >= exponentialSize_ - 1) return exponential_[exponentialSize_ - 1];
    return lerp(exponential_[i], exponential_[i + 1], x & 511, 9);
}

void LfoWaveTable::clearState() noexcept
{
    phase_ = 0;
    randomValue_ = 0;
    randomStep_ = 0;
    countdown_ = 0;
    flags_ = 0;
}

int LfoWaveTable::draw() noexcept
{
    // Unsigned arithmetic lets the products wrap, which would be undefined for signed values. The
    // result is bits 8 to 23 of the product with the old seed: seed 625 gives 121875 >> 8 = 476.
    const uint32_t s = static_cast<uint32_t>(seed_);
    seed_ = static_cast<int32_t>(s * 625u);
    return static_cast<int16_t>(static_cast<int32_t>(s * 195u) >> 8);
}

int LfoWaveTable::drawStep() noexcept
{
    return std::max(1, (draw() >> 2) & 0x3FFF);
}

// Expects x in 0..0xFFFF, which evaluate ensures by masking; the table shapes index with its upper
// bits unchecked.
int LfoWaveTable::periodicValue(int waveform, int x) const noexcept
{
    switch (waveform)
    {
    case 0:
    case 2: // "TRIANGLE RANDOM" differs from "TRIANGLE 0" only by its random start phase
    {
        // Inverting the negative half folds a wrapped ramp into a triangle: phase 0 gives 0,
        // 0x4000 gives the peak 32766 and 0xC000 gives -32768.
        const int d = asInt16(x + 0x4000);
        return 2 * ((d ^ (d < 0 ? -1 : 0)) - 0x4000);
    }
    case 1:
    {
        // The same fold a quarter cycle on: it starts at 32766, reaches -32768 at mid-cycle and
        // climbs back.
        const int d = asInt16(x - 0x8000);
        return 2 * ((d ^ (x < 0x8000 ? -1 : 0)) - 0x4000);
    }
    case 3:
        return 0x8000 - x;
    case 4:
        // A falling saw that starts at 0; the wrap to 16 bits makes it jump from -32768 to 32767
        // just after mid-cycle.
        return asInt16(-x);
    case 5:
        return x >= 0x8000 ? bottom_ : top_;
    case 6:
        return lerp(sineLookup(x >> 8), sineLookup((x >> 8) + 1), x & 255, 8);
    case 7:
    {
        const int i = x >> 8;
        return lerp(tables::kGuitarLfo[i], tables::kGuitarLfo[std::min(i + 1, 255)], x & 255, 8);
    }
    case 8:
    {
        // Entries 0..127 rise and 128..255 read the same table backwards, so both turning points
        // join without a jump.
        auto mirrored = [this](int i) { return exponential_[i < 128 ? i : 255 - i]; };
        const int i = x >> 8;
        return lerp(mirrored(i), mirrored((i + 1) & 255), x & 255, 8);
    }
    case 9:
    {
        // Flipping the seven index bits gives 127 - i, so the saw runs from the last entry down to
        // the first.
        const int i = (x >> 9) ^ 127;
        return lerp(exponential_[i], exponential_[std::max(i - 1, 0)], x & 511, 9);
    }
    case 10:
        return exponentialSawUp(x);
    case 11:
        return x < 0x4000 ? bottom_ : x < 0x8000 ? 0 : x < 0xC000 ? top_ : 0;
    case 12:
        return x <= 10922  ? bottom_
               : x < 21845 ? -10923
               : x < 32768 ? 10923
               : x < 43691 ? top_
               : x < 54613 ? 10923
                           : -10923;
    case 13:
        return x < 0x4000 ? top_ : x < 0x8000 ? 10923 : x < 0xC000 ? -10923 : bottom_;
    case 14:
        return x <= 10922   ? top_
               : x < 21845  ? 19660
               : x < 32768  ? 6553
               : x <= 43690 ? -6553
               : x < 54613  ? -19660
                            : bottom_;
    default:
        return 0;
    }
}

void LfoWaveTable::advance(int waveform) noexcept
{
    switch (waveform)
    {
    case 15:
    case 18:
        // Tests for the wrap before the addition makes it. The remainder is kept, so a row holds
        // exactly 1024 * 384 / 65536 = 6 cycles.
        if (phase_ > 0xFFFF - kRandomRowStep) flags_ |= kNewCycle;
        phase_ = static_cast<uint16_t>(phase_ + kRandomRowStep);
        break;
    case 16:
    case 17:
    {
        // Here the cycle length is random too: with a drawn step of 1..16383 plus 96, a cycle
        // lasts from 676 points down to 4. The remainder past the end is dropped.
        const int next = phase_ + randomStep_ + kQuarterStep;
        if (next > 0xFFFF)
        {
            flags_ |= kNewCycle;
            phase_ = 0;
        }
        else
        {
            phase_ = static_cast<uint16_t>(next);
        }
        break;
    }
    case 19:
    {
        // The value heads for the random target (held in the random value) by its step.
        const int v = static_cast<int16_t>(phase_);
        int next = v + randomStep_ + (randomStep_ >= 0 ? kQuarterStep : -kQuarterStep);
        if ((randomStep_ >= 0 && next >= randomValue_) || (randomStep_ < 0 && next <= randomValue_))
        {
            next = randomValue_;
            flags_ |= kNewCycle;
        }
        if (next > 32671 || next < -32671)
        {
            next = next > 0 ? top_ : bottom_;
            flags_ |= kNewCycle;
        }
        phase_ = static_cast<uint16_t>(next);
        // Falls by 35 + 96 = 131 a point from 65535, so it passes zero at the 501st point and asks
        // for a new target even if the old one was not reached.
        countdown_ -= vectorCountdownStep_ + kQuarterStep;
        if (countdown_ < 0) flags_ |= kNewCycle;
        break;
    }
    case 20:
    {
        int next =
            static_cast<int16_t>(phase_) + randomStep_ + (randomStep_ >= 0 ? kQuarterStep : -kQuarterStep);
        if (next > top_ || next < bottom_)
        {
            // Stops at the limit; the flag makes evaluate turn the direction round with a new step
            // size.
            next = std::clamp(next, bottom_, top_);
            flags_ |= kNewCycle;
        }
        phase_ = static_cast<uint16_t>(next);
        break;
    }
    default:
        break;
    }
}

int LfoWaveTable::evaluate(int waveform, int phase) noexcept
{
    if (waveform < kFirstRandomWave) return waveform < 0 ? 0 : periodicValue(waveform, phase & 0xFFFF);
    if (waveform >= kWaveCount) return 0;

    const bool newCycle = (flags_ & kNewCycle) != 0;
    flags_ = static_cast<uint8_t>(flags_ & ~kNewCycle);
    switch (waveform)
    {
    case 15:
        if (newCycle) randomValue_ = static_cast<int16_t>(draw());
        return randomValue_;
    case 16:
    case 17:
        if (newCycle)
        {
            // The step is drawn before the value. Shapes 16 and 17 take the same draws, so their
            // rows change at the same points and 17 shows only the sign.
            randomStep_ = static_cast<int16_t>(drawStep());
            randomValue_ = static_cast<int16_t>(draw());
        }
        if (waveform == 16) return randomValue_;
        return randomValue_ < 0 ? bottom_ : top_;
    case 18:
    {
        // The value runs as an unsigned 16-bit level from one random target to the next.
        int value = static_cast<uint16_t>(randomValue_);
        if (newCycle)
        {
            // Two half-steps reach the end of the finished segment, where the next one starts.
            value = static_cast<uint16_t>(value + 2 * randomStep_);
            // Half the distance is stored because the full one, up to 65535 either way, would not
            // fit in 16 bits.
            randomStep_ = static_cast<int16_t>((static_cast<uint16_t>(draw()) - value) / 2);
            randomValue_ = static_cast<int16_t>(value);
            return asInt16(value - 0x8000);
        }
        // The phase spans two units of 32768, which restores the full distance. From 0x2000 to
        // 0x6000 the step is 8192, so mid-cycle gives 0x4000, returned as -16384. The product
        // stays within 32 bits: 32767 * 65535 is below 2^31.
        return asInt16(value + randomStep_ * phase_ / 32768 - 0x8000);
    }
    case 19:
        if (newCycle)
        {
            const int size = (draw() >> 2) & 0x3FFF;
            draw();
            // 121875 is 625 * 195, so this is the product the second draw from here would use,
            // read without moving the seed on. The magnitude comes out as 1..8192.
            const uint32_t s = static_cast<uint32_t>(seed_) * 121875u;
            const int sext = static_cast<int32_t>(s << 8) >> 8; // low 24 bits, signed
            const int magnitude = std::max(1, std::abs(sext >> 10));
            // The next target lies on the other side from the one just left behind.
            const int target = randomStep_ >= 0 ? -size : size;
            randomValue_ = static_cast<int16_t>(target);
            // The sign comes from where the value is now, so the step always leads toward the
            // target.
            randomStep_ =
                static_cast<int16_t>(target >= static_cast<int16_t>(phase_) ? magnitude : -magnitude);
            countdown_ = 0xFFFF;
        }
        return static_cast<int16_t>(phase_);
    case 20:
        if (newCycle)
        {
            const int magnitude = drawStep();
            // A cleared step counts as rising, so the first leg of the row runs down.
            randomStep_ = static_cast<int16_t>(randomStep_ >= 0 ? -magnitude : magnitude);
        }
        return static_cast<int16_t>(phase_);
    default:
        return 0;
    }
}

} // namespace zorv::vortan
