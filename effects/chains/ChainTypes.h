/*
 * Declares the chained effects as final classes that own their stages by value and share one base
 * for parameters, rate changes and resets. The base is built before the members, so their
 * initialisers can already call chainMemory to give a stage its region. Offsets count floats from
 * the start of that memory, and where two stages of a class use it, the offsets keep their regions
 * apart. The base keeps plain pointers to the stages registered with it, so an object has to stay
 * where it was built. Configuration values of one stage type differ between classes and are not
 * interchangeable.
 */
#pragma once

// The chained types 058 to 089, one class each: which stages a type chains, in which
// order, and its frame (headroom, output scaling, dry term). The stages live in
// effects/chains/stages; each class's parameter table and wiring in its own file.

#include "effects/chains/ChainFrame.h"
#include "effects/chains/stages/AmpSimStage.h"
#include "effects/chains/stages/ChorusFlangerStage.h"
#include "effects/chains/stages/CompactReverbStage.h"
#include "effects/chains/stages/CompressorStage.h"
#include "effects/chains/stages/DecimatorStage.h"
#include "effects/chains/stages/ExciterStage.h"
#include "effects/chains/stages/GateStage.h"
#include "effects/chains/stages/LimiterStage.h"
#include "effects/chains/stages/MultitapDelayStage.h"
#include "effects/chains/stages/OverdriveStage.h"
#include "effects/chains/stages/ParametricEqStage.h"
#include "effects/chains/stages/PhaserStage.h"
#include "effects/chains/stages/PreEqBlock.h"
#include "effects/chains/stages/TremoloStage.h"
#include "effects/chains/stages/WahStage.h"

#include <cstddef>

namespace zorv::vortan::effect
{

/** "058: P4EQ - Exciter" */
class CFx058Dsp final : public CFxChainDsp
{
public:
    // A null slotDelayMemory is allowed: the base then allocates kSlotDelayMemorySize floats and
    // the exciter works in those. Memory that is passed in is used in place and has to outlive the
    // object.
    CFx058Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    // The EQ is built with true in 058 to 062, where it comes first, and with false in 066 and
    // 070, where it follows another stage.
    ParametricEqStage eq{true};
    // The second argument is 64 here and in 074, but 16 in 075 to 078.
    ExciterStage exciter{chainMemory(0), 64};
};

/** "059: P4EQ - Wah" */
class CFx059Dsp final : public CFxChainDsp
{
public:
    CFx059Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ParametricEqStage eq{true};
    // Shares its first two values with 063, but this is the only class that passes true as the
    // last one.
    WahStage wah{WahConfig{0.99951171875f, 0.998443603515625f, true}};
};

/** "060: P4EQ - Cho/Flng" */
class CFx060Dsp final : public CFxChainDsp
{
public:
    CFx060Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ParametricEqStage eq{true};
    // The EQ is given no slot memory, so the ring can begin at offset 0.
    ChorusFlangerStage chorus{chainMemory(0), ChorusFlangerConfig{RingInputClip::BelowOne, false}};
};

/** "061: P4EQ - Phaser" */
class CFx061Dsp final : public CFxChainDsp
{
public:
    CFx061Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ParametricEqStage eq{true};
    // Neither stage of this type is handed a region, so the slot memory stays unassigned here.
    PhaserStage phaser{};
};

/** "062: P4EQ - Mt. Delay" */
class CFx062Dsp final : public CFxChainDsp
{
public:
    CFx062Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ParametricEqStage eq{true};
    // The tap time curve is Short here and in 082, and Long in 069, 073, 078 and 087. The last
    // value is 2.0 here and 1.0 in the others.
    MultitapDelayStage delay{chainMemory(0), MultitapConfig{TapTimeCurve::Short, true, 2.0f}};
};

/** "063: Comp - AutoWah" */
class CFx063Dsp final : public CFxChainDsp
{
public:
    CFx063Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    CompressorStage compressor{chainMemory(0), CompressorConfig{1.0f, false, 0}};
    PreEqBlock preEq{};
    // The last value is false, unlike in 059; the first two have to be changed in both classes if
    // they are to stay equal.
    WahStage wah{WahConfig{0.99951171875f, 0.998443603515625f, false}};
};

/** "064: Comp - Amp Sim" */
class CFx064Dsp final : public CFxChainDsp
{
public:
    CFx064Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    CompressorStage compressor{chainMemory(0), CompressorConfig{1.0f, false, 0}};
    PreEqBlock preEq{};
    // Starts on amplifier type 0; a write of its one parameter replaces the pre-gain and all
    // sections as one set.
    AmpSimStage amp{};
};

/** "065: Comp - OD/HiGain" */
class CFx065Dsp final : public CFxChainDsp
{
public:
    CFx065Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    CompressorStage compressor{chainMemory(0), CompressorConfig{1.0f, false, 0}};
    // Configured with 1 and true behind the compressor; 079 to 082, where the overdrive comes
    // first, use 0 and false.
    OverdriveStage overdrive{OverdriveConfig{1, true}};
};

/** "066: Comp - Param4EQ" */
class CFx066Dsp final : public CFxChainDsp
{
public:
    CFx066Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    // The last value is -1 here and in 067, 068 and 085, and 0 in the other classes with a
    // compressor.
    CompressorStage compressor{chainMemory(0), CompressorConfig{1.0f, false, -1}};
    ParametricEqStage eq{false};
};

/** "067: Comp - Cho/Flng" */
class CFx067Dsp final : public CFxChainDsp
{
public:
    CFx067Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    // The first value is 3.0 here and in 068, 069 and 074, and 1.0 in 063 to 066 and 085.
    CompressorStage compressor{chainMemory(0), CompressorConfig{3.0f, false, -1}};
    PreEqBlock preEq{};
    // Starting at 128 leaves offsets 0 to 127 to the compressor; a lower start would cut into that
    // region.
    ChorusFlangerStage chorus{chainMemory(128), ChorusFlangerConfig{RingInputClip::BelowOne, false}};
};

/** "068: Comp - Phaser" */
class CFx068Dsp final : public CFxChainDsp
{
public:
    CFx068Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    CompressorStage compressor{chainMemory(0), CompressorConfig{3.0f, false, -1}};
    PreEqBlock preEq{};
    PhaserStage phaser{};
};

/** "069: Comp - Mt.Delay" */
class CFx069Dsp final : public CFxChainDsp
{
public:
    CFx069Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    CompressorStage compressor{chainMemory(0), CompressorConfig{3.0f, false, 0}};
    PreEqBlock preEq{};
    // As in 067, the first 128 floats are left to the compressor, about 2.7 ms of a mono signal at
    // 48000 Hz.
    MultitapDelayStage delay{chainMemory(128), MultitapConfig{TapTimeCurve::Long, true, 1.0f}};
};

/** "070: Limiter - P4EQ" */
class CFx070Dsp final : public CFxChainDsp
{
public:
    CFx070Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    // Neither this stage nor the EQ is given slot memory, yet the base still allocates its
    // fallback when the constructor gets a null pointer.
    LimiterStage limiter{};
    ParametricEqStage eq{false};
};

/** "071: Limiter - Cho/Flng" */
class CFx071Dsp final : public CFxChainDsp
{
public:
    CFx071Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    LimiterStage limiter{};
    PreEqBlock preEq{};
    // The ring input clip is Unit here and in 088, against BelowOne in 060, 067 and 076.
    ChorusFlangerStage chorus{chainMemory(0), ChorusFlangerConfig{RingInputClip::Unit, false}};
};

/** "072: Limiter - Phaser" */
class CFx072Dsp final : public CFxChainDsp
{
public:
    CFx072Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    LimiterStage limiter{};
    PhaserStage phaser{};
};

/** "073: Limiter - Mt. Delay" */
class CFx073Dsp final : public CFxChainDsp
{
public:
    CFx073Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    LimiterStage limiter{};
    // Can start at 0 because the limiter is given no memory, unlike 069 and 078, where another
    // stage's region comes first.
    MultitapDelayStage delay{chainMemory(0), MultitapConfig{TapTimeCurve::Long, true, 1.0f}};
};

/** "074: Exciter - Comp" */
class CFx074Dsp final : public CFxChainDsp
{
public:
    CFx074Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ExciterStage exciter{chainMemory(0), 64};
    PreEqBlock preEq{};
    // Begins at 256, leaving offsets 0 to 255 to the exciter. The value true is passed in this
    // class alone.
    CompressorStage compressor{chainMemory(256), CompressorConfig{3.0f, true, 0}};
};

/** "075: Exciter - Limiter" */
class CFx075Dsp final : public CFxChainDsp
{
public:
    CFx075Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ExciterStage exciter{chainMemory(0), 16};
    PreEqBlock preEq{};
    LimiterStage limiter{};
};

/** "076: Exciter - Cho/Flng" */
class CFx076Dsp final : public CFxChainDsp
{
public:
    CFx076Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ExciterStage exciter{chainMemory(0), 16};
    PreEqBlock preEq{};
    // Leaves offsets 0 to 255 to the exciter; before moving the start down, check how far the
    // exciter reaches.
    ChorusFlangerStage chorus{chainMemory(256), ChorusFlangerConfig{RingInputClip::BelowOne, false}};
};

/** "077: Exciter - Phaser" */
class CFx077Dsp final : public CFxChainDsp
{
public:
    CFx077Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ExciterStage exciter{chainMemory(0), 16};
    PreEqBlock preEq{};
    PhaserStage phaser{};
};

/** "078: Exciter - Mt.Delay" */
class CFx078Dsp final : public CFxChainDsp
{
public:
    CFx078Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    ExciterStage exciter{chainMemory(0), 16};
    PreEqBlock preEq{};
    // Begins at 64, so the exciter has only offsets 0 to 63 here, against 256 floats in 074 and
    // 076. This is also the only delay configured with false.
    MultitapDelayStage delay{chainMemory(64), MultitapConfig{TapTimeCurve::Long, false, 1.0f}};
};

/** "079: OD/HG - Amp Sim" */
class CFx079Dsp final : public CFxChainDsp
{
public:
    CFx079Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    OverdriveStage overdrive{OverdriveConfig{0, false}};
    // A reset clears the filter history of this stage but keeps the chosen amplifier type.
    AmpSimStage amp{};
};

/** "080: OD/HG - Cho/Flng" */
class CFx080Dsp final : public CFxChainDsp
{
public:
    CFx080Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    OverdriveStage overdrive{OverdriveConfig{0, false}};
    // The ring input clip is None here and in 087, the two classes that differ from the rest in
    // this.
    ChorusFlangerStage chorus{chainMemory(0), ChorusFlangerConfig{RingInputClip::None, false}};
};

/** "081: OD/HG - Phaser" */
class CFx081Dsp final : public CFxChainDsp
{
public:
    CFx081Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    OverdriveStage overdrive{OverdriveConfig{0, false}};
    PhaserStage phaser{};
};

/** "082: OD/HG - Mt. Delay" */
class CFx082Dsp final : public CFxChainDsp
{
public:
    CFx082Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    OverdriveStage overdrive{OverdriveConfig{0, false}};
    MultitapDelayStage delay{chainMemory(0), MultitapConfig{TapTimeCurve::Short, true, 1.0f}};
};

/** "083: Wah - Amp Sim" */
class CFx083Dsp final : public CFxChainDsp
{
public:
    CFx083Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    // Uses its own pair of values, slightly above those of 059 and 063: 0.999542 against 0.999512
    // for the first.
    WahStage wah{WahConfig{0.999542058f, 0.998474061f, false}};
    AmpSimStage amp{};
};

/** "084: Decimator - Amp" */
class CFx084Dsp final : public CFxChainDsp
{
public:
    CFx084Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    DecimatorStage decimator{};
    AmpSimStage amp{};
};

/** "085: Decimator - Comp" */
class CFx085Dsp final : public CFxChainDsp
{
public:
    CFx085Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    DecimatorStage decimator{};
    // The decimator is given no slot memory, so the compressor's region starts at 0 with nothing
    // to keep clear of.
    CompressorStage compressor{chainMemory(0), CompressorConfig{1.0f, false, -1}};
};

/** "086: Amp Sim - Tremolo" */
class CFx086Dsp final : public CFxChainDsp
{
public:
    CFx086Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    AmpSimStage amp{};
    TremoloStage tremolo{};
};

/** "087: Cho/Flng - Mt.Dly" */
class CFx087Dsp final : public CFxChainDsp
{
public:
    CFx087Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    // The ring lies above the delay's region although the chorus is declared first. This is the
    // only chorus configured with true.
    ChorusFlangerStage chorus{chainMemory(32768), ChorusFlangerConfig{RingInputClip::None, true}};
    PreEqBlock preEq{};
    // Has offsets 0 to 32767 below the ring, which is about 683 ms of a mono signal at 48000 Hz. A
    // longer line would run into the chorus.
    MultitapDelayStage delay{chainMemory(0), MultitapConfig{TapTimeCurve::Long, true, 1.0f}};
};

/** "088: Phaser - Cho/Flng" */
class CFx088Dsp final : public CFxChainDsp
{
public:
    CFx088Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;

private:
    PhaserStage phaser{};
    PreEqBlock preEq{};
    ChorusFlangerStage chorus{chainMemory(0), ChorusFlangerConfig{RingInputClip::Unit, false}};
};

/** "089: Reverb - Gate" */
class CFx089Dsp final : public CFxChainDsp
{
public:
    CFx089Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    void process(const float* const* in, float* const* out, std::size_t n) override;
    // Overridden in this class alone, because indices 16 and 18 also act on the gate's key; other
    // indices go on to the base.
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    // Counterpart of setCommonParam for index 16: without it a reader would get the 32-step value
    // instead of the five-step one.
    float getParam(std::size_t index) override;

private:
    CompactReverbStage reverb{chainMemory(0)};
    // Given no slot memory; process passes it the reverb's output together with two earlier
    // signals of the reverb stage.
    GateStage gate;
};

} // namespace zorv::vortan::effect
