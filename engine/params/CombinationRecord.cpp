#include "engine/params/CombinationRecord.h"

#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/ParameterRegistry.h"
#include "engine/params/ProgramIndexes.h"

#include <cstring>

namespace zorv::vortan
{

namespace ci = combination_index;
namespace pi = program_index;

// Field positions ---------------------------------------------------------------------------

namespace
{
constexpr TypedField bits(uint16_t byte, uint8_t shift, uint8_t width, uint8_t type)
{
    return {{byte, byte, shift, width, FieldCodec::Bits}, type};
}
constexpr TypedField signedByte(uint16_t byte, uint8_t type)
{
    return {{byte, byte, 0, 8, FieldCodec::SignedBits}, type};
}
constexpr TypedField none(uint16_t byte, uint8_t type)
{
    return {{byte, byte, 0, 8, FieldCodec::None}, type};
}
constexpr TypedField patternNumber(uint16_t low)
{
    return {{static_cast<uint16_t>(low + 1), low, 5, 1, FieldCodec::Split}, 18};
}
constexpr TypedField lowBitsWholeByte(uint16_t byte, uint8_t width, uint8_t type)
{
    return {{byte, byte, 0, width, FieldCodec::LowBitsWholeByte}, type};
}
constexpr TypedField patch(uint8_t n)
{
    return {{14, 14, static_cast<uint8_t>(3 * n), 3, FieldCodec::WordBits}, 62};
}
} // namespace

const TypedField kCombinationCommonFields[kCombinationCommonFieldCount] = {
    bits(176, 0, 8, 3),           // 62 MFX1 Return Level
    bits(177, 0, 8, 3),           // 63 MFX2 Return Level
    bits(178, 0, 2, 75),          // 64 MFX Chain Signal
    bits(178, 2, 1, 74),          // 65 MFX Chain Direction
    bits(178, 3, 1, 68),          // 66 MFX Chain On/Off
    bits(179, 0, 8, 3),           // 67 MFX Chain Level
    signedByte(180, 11),          // 68 Master EQ Low Gain
    signedByte(181, 11),          // 69 Master EQ Mid Gain
    signedByte(182, 11),          // 70 Master EQ High Gain
    bits(183, 0, 8, 12),          // 71 Master EQ Low Fc
    bits(184, 0, 8, 13),          // 72 Master EQ Mid Fc
    bits(185, 0, 8, 14),          // 73 Master EQ High Fc
    bits(186, 0, 8, 15),          // 74 Master EQ Mid Q
    bits(187, 0, 8, 26),          // 75 Master EQ Low DMod
    bits(188, 0, 8, 26),          // 76 Master EQ High DMod
    bits(189, 0, 8, 57),          // 77 Master EQ Control Channel
    none(190, 94),                // 78 Arpeggiator Gate Control (voice engine)
    none(191, 94),                // 79 Arpeggiator Velocity Control (voice engine)
    bits(192, 0, 8, 17),          // 80 Arpeggiator Tempo
    bits(193, 0, 1, 68),          // 81 Arpeggiator Switch
    bits(193, 1, 1, 68),          // 82 Arpeggiator Run A
    bits(193, 2, 1, 68),          // 83 Arpeggiator Run B
    patternNumber(194),           // 84 Arpeggiator A Pattern No.
    bits(195, 0, 2, 19),          // 85 Arpeggiator A Octave
    bits(195, 2, 3, 20),          // 86 Arpeggiator A Resolution
    bits(196, 0, 8, 21),          // 87 Arpeggiator A Gate
    bits(197, 0, 8, 22),          // 88 Arpeggiator A Velocity
    signedByte(198, 23),          // 89 Arpeggiator A Swing
    bits(199, 0, 1, 68),          // 90 Arpeggiator A Sort On/Off
    bits(199, 1, 1, 68),          // 91 Arpeggiator A Latch On/Off
    bits(199, 2, 1, 68),          // 92 Arpeggiator A KeySync On/Off
    bits(199, 3, 1, 68),          // 93 Arpeggiator A Keyboard On/Off
    bits(200, 0, 8, 24),          // 94 Arpeggiator A Top Key
    bits(201, 0, 8, 24),          // 95 Arpeggiator A Bottom Key
    bits(202, 0, 8, 25),          // 96 Arpeggiator A Top Velocity
    bits(203, 0, 8, 25),          // 97 Arpeggiator A Bottom Velocity
    patternNumber(204),           // 98 Arpeggiator B Pattern No.
    bits(205, 0, 2, 19),          // 99 Arpeggiator B Octave
    bits(205, 2, 3, 20),          // 100 Arpeggiator B Resolution
    bits(206, 0, 8, 21),          // 101 Arpeggiator B Gate
    bits(207, 0, 8, 22),          // 102 Arpeggiator B Velocity
    signedByte(208, 23),          // 103 Arpeggiator B Swing
    bits(209, 0, 1, 68),          // 104 Arpeggiator B Sort On/Off
    bits(209, 1, 1, 68),          // 105 Arpeggiator B Latch On/Off
    bits(209, 2, 1, 68),          // 106 Arpeggiator B KeySync On/Off
    bits(209, 3, 1, 68),          // 107 Arpeggiator B Keyboard On/Off
    bits(210, 0, 8, 24),          // 108 Arpeggiator B Top Key
    bits(211, 0, 8, 24),          // 109 Arpeggiator B Bottom Key
    bits(212, 0, 8, 25),          // 110 Arpeggiator B Top Velocity
    bits(213, 0, 8, 25),          // 111 Arpeggiator B Bottom Velocity
    lowBitsWholeByte(214, 4, 28), // 112 Category (bits 4..7 written with it, never read)
    bits(215, 0, 8, 29),          // 113 Scale Type
    bits(216, 0, 8, 30),          // 114 Scale Key
    bits(217, 0, 8, 31),          // 115 Random Intensity
    bits(218, 0, 6, 32),          // 116 SW1 Assign Type
    bits(218, 6, 1, 72),          // 117 SW1 Toggle/Momentary
    bits(218, 7, 1, 68),          // 118 SW1 On/Off
    bits(219, 0, 6, 32),          // 119 SW2 Assign Type
    bits(219, 6, 1, 72),          // 120 SW2 Toggle/Momentary
    bits(219, 7, 1, 68),          // 121 SW2 On/Off
    lowBitsWholeByte(220, 7, 33), // 122 Knob1 Assign Type
    lowBitsWholeByte(221, 7, 33), // 123 Knob2 Assign Type
    lowBitsWholeByte(222, 7, 33), // 124 Knob3 Assign Type
    lowBitsWholeByte(223, 7, 33), // 125 Knob4 Assign Type
};

const TypedField kTimbreFields[kTimbreFieldCount] = {
    bits(0, 0, 8, 3),                            // 0 Program No
    bits(1, 0, 8, 56),                           // 1 Program Bank
    bits(2, 0, 5, 57),                           // 2 MIDI Channel
    bits(2, 5, 3, 59),                           // 3 Status
    bits(5, 0, 8, 3),                            // 4 Volume
    signedByte(6, 60),                           // 5 Pitch Bend Range
    signedByte(7, 61),                           // 6 Transpose
    {{8, 9, 0, 16, FieldCodec::SignedWord}, 52}, // 7 Detune
    bits(10, 0, 8, 46),                          // 8 Delay Start
    bits(11, 0, 8, 78),                          // 9 Pan
    bits(12, 0, 8, 3),                           // 10 Send 1 Level
    bits(13, 0, 8, 3),                           // 11 Send 2 Level
    patch(0),                                    // 12 Drum Kit IFX 1 Patch
    patch(1),                                    // 13 Drum Kit IFX 2 Patch
    patch(2),                                    // 14 Drum Kit IFX 3 Patch
    patch(3),                                    // 15 Drum Kit IFX 4 Patch
    patch(4),                                    // 16 Drum Kit IFX 5 Patch
    bits(16, 0, 8, 63),                          // 17 Bus Select
    bits(17, 0, 1, 73),                          // 18 Program Change Filter
    bits(17, 1, 1, 73),                          // 19 After Touch Filter
    bits(17, 2, 1, 73),                          // 20 Damper Filter
    bits(17, 3, 1, 73),                          // 21 Portamento Filter
    bits(17, 4, 1, 73),                          // 22 JS(X) As AMS Filter
    bits(17, 5, 1, 73),                          // 23 JS(+Y) Filter
    bits(17, 6, 1, 73),                          // 24 JS(-Y) Filter
    bits(17, 7, 1, 73),                          // 25 Ribbon Filter
    bits(18, 0, 1, 73),                          // 26 Assign Knob1 Filter
    bits(18, 1, 1, 73),                          // 27 Assign Knob2 Filter
    bits(18, 2, 1, 73),                          // 28 Assign Knob3 Filter
    bits(18, 3, 1, 73),                          // 29 Assign Knob4 Filter
    bits(18, 4, 1, 73),                          // 30 Assign SW1 Filter
    bits(18, 5, 1, 73),                          // 31 Assign SW2 Filter
    bits(18, 6, 1, 73),                          // 32 Foot Pedal Sw Filter
    bits(18, 7, 1, 73),                          // 33 Other Control Filter
    bits(19, 0, 2, 64),                          // 34 Force Osc Mode
    bits(19, 2, 2, 79),                          // 35 Osc Mode
    bits(19, 4, 2, 80),                          // 36 Arpeggiator Assign
    bits(19, 6, 1, 93),                          // 37 Use Program's scale
    signedByte(20, 65),                          // 38 Portamento Time
    bits(21, 0, 8, 24),                          // 39 Key Zone Top
    bits(22, 0, 8, 24),                          // 40 Key Zone Bottom
    bits(23, 0, 4, 66),                          // 41 Key Zone Top Slope
    bits(23, 4, 4, 66),                          // 42 Key Zone Bottom Slope
    bits(24, 0, 8, 25),                          // 43 Velocity Zone Top
    bits(25, 0, 8, 25),                          // 44 Velocity Zone Bottom
    bits(26, 0, 4, 67),                          // 45 Velocity Zone Top Slope
    bits(26, 4, 4, 67),                          // 46 Velocity Zone Bottom Slope
};

// Index map ---------------------------------------------------------------------------------

namespace
{
constexpr size_t kTimbreProgramNoField = 0;
constexpr size_t kTimbreProgramBankField = 1;
constexpr size_t kTimbreMidiChannelField = 2;
constexpr size_t kTimbreStatusField = 3;
constexpr size_t kTimbreUseProgramScaleField = 37;

CombinationField recordField(const TypedField& typed, size_t delta)
{
    CombinationField f;
    f.home = CombinationValueHome::Record;
    f.typed = {rebased(typed.field, static_cast<int>(delta)), typed.valueType};
    return f;
}

CombinationField homeOnly(CombinationValueHome home, uint8_t valueType, size_t slot = 0)
{
    CombinationField f;
    f.home = home;
    f.typed.valueType = valueType;
    f.slot = static_cast<uint8_t>(slot);
    return f;
}
} // namespace

CombinationField combinationFieldOf(uint64_t index) noexcept
{
    if (index >= ci::kCount) return {};
    const auto i = static_cast<size_t>(index);
    if (i < ci::kEffectSlotFirst) return homeOnly(CombinationValueHome::NameCharacter, 3);
    if (i < pi::kCommonFirst)
    {
        // The effect slot records sit where the program record has them.
        const ProgramField p = programFieldOf(i);
        CombinationField f;
        f.home = CombinationValueHome::Record;
        f.typed = p.typed;
        return f;
    }
    if (i == ci::kArpeggiatorGateControl) return homeOnly(CombinationValueHome::ArpGateControl, 94);
    if (i == ci::kArpeggiatorVelocityControl) return homeOnly(CombinationValueHome::ArpVelocityControl, 94);
    if (i < ci::kTimbreSetupFirst) return recordField(kCombinationCommonFields[i - pi::kCommonFirst], 0);
    if (i < ci::kTimbreCopyFirst)
    {
        const size_t t = (i - ci::kTimbreSetupFirst) / ci::kTimbreSetupStride;
        const size_t b = (i - ci::kTimbreSetupFirst) % ci::kTimbreSetupStride;
        CombinationField f = recordField(kTimbreFields[b], combination::timbreByte(static_cast<int>(t), 0));
        f.slot = static_cast<uint8_t>(t);
        f.programIndex = static_cast<uint16_t>(b); // the field number b
        return f;
    }
    if (i <= ci::kTimbreCopyLast)
    {
        const size_t t = (i - ci::kTimbreCopyFirst) / ci::kTimbreCopyStride;
        const size_t k = (i - ci::kTimbreCopyFirst) % ci::kTimbreCopyStride;
        const bool mapped = k >= ci::kTimbreCopyMappedFirst && k <= ci::kTimbreCopyMappedLast;
        CombinationField f =
            homeOnly(mapped ? CombinationValueHome::TimbreCopy : CombinationValueHome::TimbreCopyUnmapped,
                     programFieldOf(k).typed.valueType, t);
        f.programIndex = static_cast<uint16_t>(k);
        return f;
    }
    if (i <= ci::kPatternLast)
    {
        const size_t p = i < ci::kPatternBFirst ? 0 : 1;
        const size_t offset = i - (p == 0 ? ci::kPatternAFirst : ci::kPatternBFirst);
        CombinationField f =
            homeOnly(CombinationValueHome::Pattern, arpeggioPatternFieldAt(offset).valueType, p);
        f.typed = arpeggioPatternFieldAt(offset);
        f.programIndex = static_cast<uint16_t>(offset);
        return f;
    }
    if (i < ci::kEffectSpecificFirst) return homeOnly(CombinationValueHome::Knob, 3, i - ci::kKnobFirst);
    if (i <= ci::kEffectSpecificLast)
    {
        CombinationField f = homeOnly(CombinationValueHome::EffectColumn, 6,
                                      (i - ci::kEffectSpecificFirst) / pi::kEffectColumns);
        f.column = static_cast<uint8_t>((i - ci::kEffectSpecificFirst) % pi::kEffectColumns);
        return f;
    }
    if (i < ci::kMuteFirst) return homeOnly(CombinationValueHome::Solo, 81, i - ci::kSoloFirst);
    if (i <= ci::kMuteLast) return homeOnly(CombinationValueHome::Mute, 82, i - ci::kMuteFirst);
    return recordField(kGlowampFields[i - ci::kGlowampFirst], 0);
}

int timbreOfDrumKitIndex(uint64_t index) noexcept
{
    if (index < ci::kTimbreCopyFirst || index > ci::kTimbreCopyLast) return -1;
    const uint64_t k = (index - ci::kTimbreCopyFirst) % ci::kTimbreCopyStride;
    if (k < pi::kDrumKitFirst || k > pi::kDrumKitLast) return -1;
    return static_cast<int>((index - ci::kTimbreCopyFirst) / ci::kTimbreCopyStride);
}

// Timbre copies ---------------------------------------------------------------------------------

namespace
{

/** The program writer's hooks as a timbre copy sees them: the copies carry only the common
    settings from Oscillator Mode on, the oscillators and the drum kit, so the only side
    effects left are releasing the timbre, the cache entry of its oscillator-1 sample and
    the switch assign types (stored without any controller handling). */
class TimbreCopyListener final : public IProgramWriteListener
{
public:
    TimbreCopyListener(ICombinationWriteListener& owner, int timbre) : owner_(owner), timbre_(timbre) {}

    int getArpeggiatorGateControl() const override { return 0; }
    int getArpeggiatorVelocityControl() const override { return 0; }
    int getKnobValue(int) const override { return 0; }
    int getSlotParamValue(int, int) const override { return 0; }
    int getProgramVolume() const override { return 0; }
    bool hasEffectSystem() const override { return false; }
    void setRoutingParam(int, int) override {}
    void setSlotParam(int, int, int) override {}
    void setArpeggiatorGateControl(int8_t) override {}
    void setArpeggiatorVelocityControl(int8_t) override {}
    void applyTempo() override {}
    void applyArpeggiatorSwitch() override {}
    void updateProgramArpeggiatorResolution() override {}
    void updateProgramArpeggiatorLatch() override {}
    const uint8_t* findArpeggioPattern(int) const override { return nullptr; }
    void refreshProgramCache(size_t first, size_t last) override
    {
        owner_.refreshCombinationCache(combination_index::timbreCopy(timbre_, first),
                                       combination_index::timbreCopy(timbre_, last));
    }
    void releaseTimbre(int) override { owner_.releaseTimbre(timbre_); }
    void setSwitchAssignType(uint8_t* programRecord, int switchIndex, int type) override
    {
        writeBits(programRecord, 210 + (switchIndex != 0 ? 1 : 0), 0, 5, type);
    }
    void sendSwitchState(int, bool) override {}
    void setKnobValue(int, int) override {}
    void resetController(int) override {}
    void setMasterVolume(int) override {}
    void setProgramVolume(int) override {}

private:
    ICombinationWriteListener& owner_;
    int timbre_;
};

/** Program values kept outside a block: none are reachable from the mapped copy range. */
class NoProgramValues final : public IProgramValueSource
{
public:
    int getArpeggiatorGateControl() const override { return 0; }
    int getArpeggiatorVelocityControl() const override { return 0; }
    int getKnobValue(int) const override { return 0; }
    int getSlotParamValue(int, int) const override { return 0; }
    int getProgramVolume() const override { return 0; }
};

int routingIndexOf(size_t index)
{
    if (index == ci::kMasterEqControlChannel) return 52;
    if (index < pi::kMasterEqLowGain) return static_cast<int>(index - 16);
    return static_cast<int>(index - 15);
}

void loadPattern(EditArea& area, int arpeggiator, int patternNumber, ICombinationWriteListener& engine)
{
    uint8_t* pattern = area.combinationPatterns[arpeggiator];
    const uint8_t* source =
        patternNumber >= 5 ? engine.bankSource().findArpeggioPattern(patternNumber) : nullptr;
    if (source != nullptr)
        std::memmove(pattern, source, kArpeggioPatternRecordSize);
    else
        std::memset(pattern, 0, kArpeggioPatternRecordSize);
    engine.countPatternLoad(arpeggiator);
    const size_t first = arpeggiator == 0 ? ci::kPatternAFirst : ci::kPatternBFirst;
    engine.refreshCombinationCache(first, first + kArpeggioPatternParameterCount - 1);
}

void changeKnobAssign(uint8_t* record, const TypedField& field, int type, ICombinationWriteListener& engine)
{
    const int old = readField(record, field.field);
    if (old == type) return;
    if (old == 5)
        engine.setMasterVolume(127);
    else if (const int controller = knobAssignController(old); controller >= 0)
        engine.resetController(controller);
    writeFieldSaturated(record, field.field, type);
}

void writeTimbreField(EditArea& area, const CombinationField& f, int v, ICombinationWriteListener& engine)
{
    writeFieldSaturated(area.combination, f.typed.field, v);
    const int t = f.slot;
    switch (f.programIndex)
    {
    case kTimbreProgramNoField:
    case kTimbreProgramBankField:
        reloadTimbre(area, t, engine.currentCombinationBank(), engine.bankSource());
        engine.timbreReloaded(t);
        break;
    case kTimbreMidiChannelField:
        engine.releaseTimbre(t);
        break;
    case kTimbreStatusField:
        engine.timbreStatusChanged();
        break;
    case kTimbreUseProgramScaleField:
        writeBit(area.combination, combination::timbreByte(t, combination::kTimbreOscModeByte), 7, false);
        break;
    default:
        break;
    }
}

void writeRecordField(EditArea& area, size_t i, const CombinationField& f, int v,
                      ICombinationWriteListener& engine)
{
    uint8_t* record = area.combination;
    if (i <= ci::kMasterEqControlChannel)
    {
        if (!engine.hasEffectSystem()) return;
        writeFieldSaturated(record, f.typed.field, v);
        engine.setRoutingParam(routingIndexOf(i), v);
        return;
    }
    if (i >= ci::kTimbreSetupFirst && i < ci::kTimbreCopyFirst)
    {
        writeTimbreField(area, f, v, engine);
        return;
    }
    switch (i)
    {
    case ci::kSw1AssignType:
    case ci::kSw2AssignType:
        engine.setSwitchAssignTypeCombination(record, i == ci::kSw1AssignType ? 0 : 1, v);
        return;
    default:
        break;
    }
    if (i >= ci::kKnob1AssignType && i <= ci::kKnob4AssignType)
    {
        changeKnobAssign(record, f.typed, v, engine);
        return;
    }

    writeFieldSaturated(record, f.typed.field, v);

    constexpr size_t kResolution = 2, kLatch = 7; // offsets inside an arpeggiator's fields
    switch (i)
    {
    case ci::kArpeggiatorTempo:
        engine.applyTempo();
        return;
    case ci::kArpeggiatorSwitch:
        engine.applyArpeggiatorSwitch();
        return;
    case ci::kArpeggiatorRunA:
    case ci::kArpeggiatorRunB:
        engine.setArpeggiatorRun(i == ci::kArpeggiatorRunA ? 0 : 1, v != 0);
        return;
    case ci::kArpeggiatorAFirst:
    case ci::kArpeggiatorBFirst:
        loadPattern(area, i == ci::kArpeggiatorAFirst ? 0 : 1, v, engine);
        return;
    case ci::kArpeggiatorAFirst + kResolution:
    case ci::kArpeggiatorBFirst + kResolution:
        engine.updateArpeggiatorResolution(i < ci::kArpeggiatorBFirst ? 0 : 1);
        return;
    case ci::kArpeggiatorAFirst + kLatch:
    case ci::kArpeggiatorBFirst + kLatch:
        engine.updateArpeggiatorLatch(i < ci::kArpeggiatorBFirst ? 0 : 1);
        return;
    case ci::kSw1OnOff:
    case ci::kSw2OnOff:
        engine.sendSwitchState(i == ci::kSw1OnOff ? 0 : 1, v != 0);
        return;
    default:
        return;
    }
}

} // namespace

// Operations ------------------------------------------------------------------------------------

int unpackCombinationArea(const EditArea& area, uint64_t index,
                          const ICombinationValueSource& engine) noexcept
{
    static const NoProgramValues kNoProgramValues;
    const CombinationField f = combinationFieldOf(index);
    switch (f.home)
    {
    case CombinationValueHome::Missing:
    case CombinationValueHome::NameCharacter:
    case CombinationValueHome::TimbreCopyUnmapped:
        return 0;
    case CombinationValueHome::Record:
        return readField(area.combination, f.typed.field);
    case CombinationValueHome::ArpGateControl:
        return engine.getArpeggiatorGateControl();
    case CombinationValueHome::ArpVelocityControl:
        return engine.getArpeggiatorVelocityControl();
    case CombinationValueHome::TimbreCopy:
        return unpackProgramEditBlock(area.timbres[f.slot], f.programIndex, kNoProgramValues);
    case CombinationValueHome::Pattern:
        return readArpeggioPatternParameter(area.combinationPatterns[f.slot], f.programIndex);
    case CombinationValueHome::Knob:
        return engine.getCombinationKnobValue(f.slot);
    case CombinationValueHome::EffectColumn:
        return engine.getCombinationSlotParamValue(f.slot, f.column);
    case CombinationValueHome::Solo:
        return engine.getTimbrePlayState(f.slot) == 1 ? 1 : 0;
    case CombinationValueHome::Mute:
        return engine.getTimbrePlayState(f.slot) == 2 ? 1 : 0;
    }
    return 0;
}

void writeCombinationArea(EditArea& area, uint64_t index, int value,
                          ICombinationWriteListener& engine) noexcept
{
    const CombinationField f = combinationFieldOf(index);
    switch (f.home)
    {
    case CombinationValueHome::Missing:
    case CombinationValueHome::NameCharacter:
    case CombinationValueHome::TimbreCopyUnmapped:
        return;
    default:
        break;
    }
    const int v = ParameterRegistry::clampValue(
        ParameterRegistry::getValueType(index, ParameterSpace::Combination), value);

    switch (f.home)
    {
    case CombinationValueHome::Record:
        writeRecordField(area, static_cast<size_t>(index), f, v, engine);
        return;
    case CombinationValueHome::ArpGateControl:
        engine.setArpeggiatorGateControl(static_cast<int8_t>(v));
        return;
    case CombinationValueHome::ArpVelocityControl:
        engine.setArpeggiatorVelocityControl(static_cast<int8_t>(v));
        return;
    case CombinationValueHome::TimbreCopy:
    {
        TimbreCopyListener copy(engine, f.slot);
        writeProgramEditBlock(area.timbres[f.slot], f.programIndex, v, copy);
        return;
    }
    case CombinationValueHome::Pattern:
        storeArpeggioPatternParameter(area.combinationPatterns[f.slot], f.programIndex, v);
        return;
    case CombinationValueHome::Knob:
        engine.setKnobValue(f.slot, v);
        return;
    case CombinationValueHome::EffectColumn:
        if (engine.hasEffectSystem()) engine.setSlotParam(f.slot, f.column, v);
        return;
    case CombinationValueHome::Solo:
        engine.setTimbrePlayState(f.slot, v == 1 ? 1 : 0);
        return;
    case CombinationValueHome::Mute:
        engine.setTimbrePlayState(f.slot, v == 1 ? 2 : 0);
        return;
    default:
        return;
    }
}

void storeCombinationSwitchAssignType(uint8_t* record, int switchIndex, int type) noexcept
{
    writeBits(record, 218 + (switchIndex != 0 ? 1 : 0), 0, 6, type);
}

// Timbre reload ---------------------------------------------------------------------------------

namespace
{
constexpr size_t kOscillatorModeByte = 204;
constexpr size_t kHeadByte = kOscillatorBlockOffset; // 230 .. 233: oscillator 1's first bytes
constexpr size_t kPatternNumberLow = 194;

void copyOrZero(uint8_t* dst, const uint8_t* src, size_t size)
{
    if (src != nullptr)
        std::memcpy(dst, src, size);
    else
        std::memset(dst, 0, size);
}

/** The drum-kit number a drum program's kit field names, remapped for the timbre's bank, or
    -1 when the field names no kit at all. Updates the head bytes as the remap requires. */
int resolveDrumKit(uint8_t* block, int bank)
{
    int kit = ((block[kHeadByte] & 0x0F) << 8) | block[kHeadByte + 1];
    if (kit > 78) return -1;
    if (kit <= 15)
    {
        block[kHeadByte + 2] = 0;
    }
    else if (kit <= 47)
    {
        block[kHeadByte + 2] = 0;
        int k = kit & 15;
        switch (bank)
        {
        case 18:
            kit = 16 + k;
            break;
        case 19:
            kit = 32 + k;
            break;
        case 20:
            kit = 48 + (k > 1 ? 0 : k);
            break;
        case 21:
            kit = 50;
            break;
        case 22:
            kit = 51 + (k > 6 ? 0 : k);
            break;
        case 24:
            kit = 58 + (k > 11 ? 0 : k);
            break;
        default:
            kit = bank >= 0 && bank <= 15 ? k : 0;
            break;
        }
    }
    else if (kit >= 64 && kit <= 72)
    {
        block[kHeadByte + 2] = 0;
        kit += 6; // the General MIDI kits are numbers 70 .. 78
    }
    else
    {
        block[kHeadByte + 2] = 0;
        block[kHeadByte + 3] = 0;
        block[kHeadByte] &= 0x3F;
        kit = 0;
    }
    block[kHeadByte] = static_cast<uint8_t>((block[kHeadByte] & 0xF0) | ((kit >> 8) & 0x0F));
    block[kHeadByte + 1] = static_cast<uint8_t>(kit & 0xFF);
    return kit;
}

/** The pattern number a program's pattern field names, as the timbre's bank resolves it. */
int resolvePattern(int pattern, int bank, bool& factoryUser)
{
    factoryUser = false;
    if (pattern <= 204) return pattern;
    int k = (pattern - 205) % 16;
    switch (bank)
    {
    case 17:
        return 205 + k;
    case 19:
        return 221 + k;
    case 20:
        return 237 + k;
    case 21:
        return 253 + k;
    case 22:
        return 269 + k;
    case 23:
        return 285 + (k > 5 ? 0 : k); // set 8 has six patterns only
    case 24:
        return 291 + k;
    default:
        factoryUser = true;
        return 5 + k;
    }
}
} // namespace

void reloadTimbre(EditArea& area, int timbre, int combinationBank, const IBankSource& banks) noexcept
{
    if (timbre < 0 || timbre >= kTimbreCount) return;
    uint8_t* setup = area.combination + combination::timbreByte(timbre, 0);
    uint8_t* block = area.timbres[timbre];
    const int number = setup[combination::kTimbreProgramNoByte] & 0x7F;
    int bank = setup[combination::kTimbreProgramBankByte];
    std::memset(block, 0, kProgramEditBlockSize);

    if ((combinationBank >= 5 && combinationBank <= 13 && bank == 2) || (combinationBank == 11 && bank == 3))
    {
        bank = combinationBank + 11;
        setup[combination::kTimbreProgramBankByte] = static_cast<uint8_t>(bank);
    }

    const uint8_t* program = bank <= 24 ? banks.findProgramRecord(bank, number) : nullptr;
    if (program == nullptr) program = banks.findProgramRecord(0, 0);
    copyOrZero(block, program, kProgramRecordSize);

    if ((block[kOscillatorModeByte] & 3) == kOscillatorModeDrums)
    {
        const int kit = resolveDrumKit(block, bank);
        if (kit < 0) return; // no such kit: kit and pattern stay zero
        const uint8_t* source = banks.findDrumKit(kit);
        copyOrZero(block + kBlockDrumKitOffset, source != nullptr ? source : banks.findDrumKit(0),
                   kDrumKitRecordSize);
        std::memcpy(block + kBlockDrumModeHeadOffset, block + kHeadByte, kOscillatorHeadSize);
        uint8_t* other = block + kBlockOtherModeHeadOffset;
        other[0] &= 0x30;
        other[1] = 0;
        other[2] = 0x00;
        other[3] = 0x7F;
    }
    else
    {
        copyOrZero(block + kBlockDrumKitOffset, banks.findDrumKit(0), kDrumKitRecordSize);
        std::memcpy(block + kBlockOtherModeHeadOffset, block + kHeadByte, kOscillatorHeadSize);
        uint8_t* drums = block + kBlockDrumModeHeadOffset;
        drums[0] &= 0x30;
        drums[1] = 0;
        drums[2] = 0x00;
        drums[3] = 0x7F;
    }

    const FieldSpec patternField{kPatternNumberLow + 1, kPatternNumberLow, 5, 1, FieldCodec::Split};
    const int pattern = readField(block, patternField);
    uint8_t* patternRecord = block + kBlockPatternOffset;
    if (pattern < 5)
    {
        std::memset(patternRecord, 0, kArpeggioPatternRecordSize);
        return;
    }
    bool factoryUser = false;
    const int loaded = resolvePattern(pattern, bank, factoryUser);
    copyOrZero(patternRecord,
               factoryUser ? banks.findFactoryUserPattern(loaded - 5) : banks.findArpeggioPattern(loaded),
               kArpeggioPatternRecordSize);
    writeField(block, patternField, loaded);
}

} // namespace zorv::vortan
