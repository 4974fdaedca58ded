#pragma once

#include "effects/framework/AudioThreadMemory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zorv::vortan
{

/** Kaiser window of a given length, attenuation and Bessel series length. */
class CKaiserWindowCoeffs
{
public:
    CKaiserWindowCoeffs();
    virtual ~CKaiserWindowCoeffs() = default;

    virtual void setLength(int taps);
    virtual double getCoefficient(int i) const;

    double besselI0(double x) const;
    void setSeriesTerms(int n);
    void setAttenuation(double dB);

    int getLength() const { return taps_; }
    double getBeta() const { return beta_; }

protected:
    int taps_ = 48;
    double centre_ = 23.5;
    double beta_ = 7.85726;
    double inverseI0Beta_ = 1.0;
    double inverseSpan_ = 1.0 / 47.0;
    double attenuation_ = 80.0;
    int seriesTerms_ = 15;

private:
    void updateBeta();
};

/** Kaiser-windowed sinc low-pass. */
class CFirLpfCoeffs : public CKaiserWindowCoeffs
{
public:
    CFirLpfCoeffs();

    double getCoefficient(int i) const override;
    virtual void setSampleRate(int fs);
    virtual double getDelay() const { return taps_ / 2; }

    void setCutoff(int hz);
    void setGainDb(double dB);

protected:
    int designRate_ = 2822400;
    double inverseRate_ = 1.0 / 2822400.0;
    int cutoff_ = 158000;
    double gain_ = 1.0;
    double normalisedCutoff_ = 0.0; // 2 fc / fs
    double angularCutoff_ = 0.0;    // 2 pi fc / fs

    void updateCutoff();
};

/** The same low-pass designed at base rate x oversampling factor. */
class COversamplingFilterCoeffs : public CFirLpfCoeffs
{
public:
    double getCoefficient(int i) const override;
    void setSampleRate(int rate) override;
    void setOversampling(double factor);
    double getDelay() const override { return (taps_ / 2) / factor_; }

private:
    double factor_ = 1.0;
    int baseRate_ = 44100;
};

/** Owner of one coefficient designer. */
class CFirLpfBase
{
public:
    virtual ~CFirLpfBase() = default;
    virtual void reset() = 0;
    virtual unsigned process(const float* const* in, float* const* out, unsigned frames) = 0;
    virtual void design(int taps, int rate, int cutoffHz, int phases, int integer, double gainDb);

protected:
    std::unique_ptr<COversamplingFilterCoeffs> designer_;
};

/** Polyphase converter state: phase rows, per-channel history ring, positions. */
class CFscBase : public CFirLpfBase, public AudioThreadObject
{
public:
    static constexpr int kMaxRows = 512;
    static constexpr int kHistorySize = 1024;
    static constexpr unsigned kHistoryMask = 1023;
    static constexpr unsigned kPhaseOne = 16384;
    /** Room for every phase row of the largest design the adapter makes;
        reserved once so that a redesign never allocates. */
    static constexpr size_t kRowStorage = 32768;
    /** The channels a converter carries (more are left silent). */
    static constexpr unsigned kMaxChannels = 2;

    explicit CFscBase(unsigned channels);

    void reset() override;
    void design(int taps, int rate, int cutoffHz, int phases, int integer, double gainDb) override;

    virtual void setup(int taps, int inputRate, int cutoffHz, int phases, int integer, double gainDb,
                       int outputRate);
    void setAttenuation(double dB);
    void setSeriesTerms(int n);

    unsigned getPhases() const { return phases_; }
    unsigned getRowLength() const { return rowLength_; }
    bool isDesigned() const { return designed_; }

protected:
    unsigned channels_;
    std::array<float*, kMaxRows + 1> rows_{};
    AudioThreadArray<float> rowStorage_;
    std::vector<AudioThreadArray<float>> history_;
    AudioThreadArray<unsigned> silentInputs_;
    unsigned writePos_ = 0;
    uint64_t outputPos_ = 0;
    float fraction_ = 0.0f;
    unsigned rowLength_ = 0;
    unsigned phases_ = 0;
    uint64_t inputStep_ = 0;
    uint64_t outputStepInt_ = 0;
    float outputStepFrac_ = 0.0f;
    float interpolationScale_ = 1.0f;
    unsigned fractionMask_ = 0xFFFFFFFFu;
    bool designed_ = false;
};

/** Polyphase converter with linear interpolation between adjacent phase rows. */
class CFsCwInterpolation : public CFscBase
{
public:
    explicit CFsCwInterpolation(unsigned channels);
    void setup(int taps, int inputRate, int cutoffHz, int phases, int integer, double gainDb,
               int outputRate) override;
    unsigned process(const float* const* in, float* const* out, unsigned frames) override;
    /** True while every channel's window holds only zeros. */
    bool restsOnSilence() const;
    /** After restsOnSilence, as process for input that is silence on every channel, without
        writing the zeros out; returns their count. The walk keeps its positions and neither
        stores the input nor sums: the window behind the next input is zeros either way. */
    unsigned advanceSilence(unsigned frames);

private:
    /** One output step of the walk: position `t` and its fraction `f`. */
    void stepOutput(uint64_t& t, float& f) const
    {
        f += outputStepFrac_;
        t += outputStepInt_;
        if (f >= 1.0f)
        {
            ++t;
            f -= 1.0f;
        }
    }

    /** The silent walk's fraction in whole units of 2^-24 (see advanceSilence): one step. */
    static uint32_t stepUnits(uint32_t a, uint32_t step, uint32_t& carry)
    {
        const uint32_t s = a + step;
        carry = s >> 24;
        const uint32_t rounded = (carry & s) != 0 ? (s + 1u) & ~3u : s;
        return rounded - (carry << 24);
    }

    unsigned interpolationMask_ = 0x3FFF;
    // Where the fraction's walk from 0 comes back to 0 within kMaxCycle steps: its values,
    // their count and the carries of one round. A silent walk from one of them skips whole
    // rounds, each the same count of outputs and the same advance of the position.
    static constexpr unsigned kMaxCycle = 64;
    std::array<uint32_t, kMaxCycle> cycle_{};
    unsigned cycleSteps_ = 0;
    uint32_t cycleCarries_ = 0;
};

} // namespace zorv::vortan
