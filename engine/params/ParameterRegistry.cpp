/*
 * Fills three tables, indexed by parameter number, with names, value types, flags and defaults,
 * and answers lookups from them. A lookup goes through tableOf to tables(), whose static
 * initialiser runs TableBuilder::make on the first call. The builders join a prefix to a template
 * name and hand the result to put, which stores the record at a base plus an offset. Because the
 * base is an argument, the same program layout serves the program space and the eight timbre
 * copies inside the combination table.
 */
#include "engine/params/ParameterRegistry.h"

#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/CombinationTableData.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"
#include "engine/params/ProgramTableData.h"
#include "engine/params/ValueText.h"

namespace zorv::vortan
{

namespace pi = program_index;
namespace pt = program_table;

// Values follow the order of the Glowamp records and replace the template defaults, in the timbre
// copies as well as in the program space.
const int32_t kProgramGlowampDefaults[10] = {0, 1, 127, 0, 64, 127, 64, 0, 0, 0};

namespace
{

struct Tables
{
    ParameterRegistry::Table combination;
    ParameterRegistry::Table program;
    ParameterRegistry::Table global;
};

// Lives for the whole process because findInfo hands out references to it.
const ParameterInfo kInvalidRecord{};

std::string join(std::string_view a, std::string_view b)
{
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
}

// Grows the table when the index lies past its end; records skipped that way stay invalid (type
// 92) until written. Writing an index twice keeps the last record.
void put(ParameterRegistry::Table& table, size_t index, std::string name, uint8_t type, uint8_t flags,
         int32_t defaultValue)
{
    if (table.size() <= index) table.resize(index + 1);
    table[index] = ParameterInfo{std::move(name), type, flags, defaultValue};
}

void put(ParameterRegistry::Table& table, size_t index, std::string name, const pt::RecordTemplate& t)
{
    put(table, index, std::move(name), t.valueType, t.flags, t.defaultValue);
}

// Insert slots come first, so master slot n is found at 5 + n; the effect-specific records use all
// seven in this order.
const char* const kEffectSlotNames[7] = {"IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2"};

} // namespace

// Runs the table builders, private ones included, for the one-time initialiser.
struct TableBuilder
{
    static Tables make()
    {
        Tables t;
        ParameterRegistry::buildCombinationTable(t.combination);
        t.program.resize(pi::kCount);
        ParameterRegistry::buildProgramTable(t.program, 0, "", 1);
        ParameterRegistry::buildGlobalTable(t.global);
        return t;
    }
};

namespace
{
const Tables& tables()
{
    // A function-local static is initialised once even when several threads arrive together; the
    // others wait. Calling build() early keeps this construction, with its many allocations, out
    // of a later lookup.
    static const Tables t = TableBuilder::make();
    return t;
}

const ParameterRegistry::Table* tableOf(ParameterSpace space) noexcept
{
    const Tables& t = tables();
    // Switching on the raw number sends values without a table, such as 2, to the null result.
    switch (static_cast<uint8_t>(space))
    {
    case 0:
        return &t.combination;
    case 1:
        return &t.program;
    case 3:
        return &t.global;
    default:
        return nullptr;
    }
}
} // namespace

void ParameterRegistry::build()
{
    (void)tables();
}

const ParameterInfo& ParameterRegistry::findInfo(uint64_t index, ParameterSpace space) noexcept
{
    const Table* table = tableOf(space);
    // The full 64-bit index is compared before it is narrowed, so a huge index cannot wrap round
    // to a valid record.
    if (table == nullptr || index >= table->size()) return kInvalidRecord;
    return (*table)[static_cast<size_t>(index)];
}

ParameterInfo ParameterRegistry::getInfo(uint64_t index, ParameterSpace space)
{
    return findInfo(index, space);
}

size_t ParameterRegistry::getTableSize(ParameterSpace space) noexcept
{
    const Table* table = tableOf(space);
    return table != nullptr ? table->size() : 0;
}

// Strides are 8 for insert slots and 3 for master slots: field 3 of IFX3 lies at 2 x 8 + 3 = 19
// from the first insert record. Together they cover 5 x 8 + 2 x 3 = 46 indexes.
void ParameterRegistry::buildEffectNames(Table& table, size_t base, std::string_view prefix)
{
    for (int slot = 0; slot < 5; ++slot)
        for (int f = 0; f < pt::kInsertSlotFieldCount; ++f)
        {
            const auto& t = pt::kInsertSlotRecords[f];
            put(table, base + pi::kEffectSlotFirst + static_cast<size_t>(slot * 8 + f),
                join(prefix, std::string(kEffectSlotNames[slot]) + " " + t.name), t);
        }
    for (int slot = 0; slot < 2; ++slot)
        for (int f = 0; f < pt::kMasterSlotFieldCount; ++f)
        {
            const auto& t = pt::kMasterSlotRecords[f];
            put(table, base + pi::kMasterSlotFirst + static_cast<size_t>(slot * 3 + f),
                join(prefix, std::string(kEffectSlotNames[5 + slot]) + " " + t.name), t);
        }
}

void ParameterRegistry::buildEffectSpecificNames(Table& table, size_t base, std::string_view prefix)
{
    // The "/ 24" in the name is the last column number, not the count. Column 3 of MFX1 lands at
    // base + 5 x 25 + 3 = base + 128.
    for (size_t slot = 0; slot < 7; ++slot)
        for (size_t j = 0; j < pi::kEffectColumns; ++j)
            put(table, base + slot * pi::kEffectColumns + j,
                join(prefix, std::string(kEffectSlotNames[slot]) + " Specific Parameter (" +
                                 std::to_string(j) + " / 24)"),
                6, 0, 0);
}

void ParameterRegistry::buildArpeggioPatternRecords(Table& table, size_t base, std::string_view prefix,
                                                    std::string_view head)
{
    const std::string lead = join(prefix, head);
    for (size_t j = 0; j < kArpeggioNameSize; ++j)
        put(table, base + j, lead + "Pattern Name " + std::to_string(j), 3, 0, ' ');
    for (size_t n = 0; n < pt::kArpeggioSettingCount; ++n)
        put(table, base + kArpeggioNameSize + n, lead + pt::kArpeggioSettingRecords[n].name,
            pt::kArpeggioSettingRecords[n]);
    // Steps follow the name and the settings, and all fields of one step lie together before the
    // next step begins.
    const size_t stepsBase = base + kArpeggioNameSize + pt::kArpeggioSettingCount;
    for (size_t s = 0; s < kArpeggioStepCount; ++s)
    {
        const std::string stepName = lead + "Pattern Parameter Step " + std::to_string(s) + " ";
        for (size_t f = 0; f < pt::kArpeggioStepFieldCount; ++f)
            put(table, stepsBase + s * pt::kArpeggioStepFieldCount + f,
                stepName + pt::kArpeggioStepRecords[f].name, pt::kArpeggioStepRecords[f]);
    }
}

void ParameterRegistry::buildGlowampRecords(Table& table, size_t base, std::string_view prefix,
                                            const int32_t* defaults)
{
    for (size_t k = 0; k < pt::kGlowampRecordCount; ++k)
    {
        const auto& t = pt::kGlowampRecords[k];
        // The defaults come from the caller because the program and combination spaces start from
        // different values; the template's own default is not used.
        put(table, base + k, join(prefix, t.name), t.valueType, t.flags, defaults[k]);
    }
}

void ParameterRegistry::buildProgramTable(Table& table, size_t base, std::string_view prefix,
                                          uint8_t programLevel)
{
    // Only ever grows the table, so a timbre copy can be written into the already sized
    // combination table without cutting off what follows it.
    if (table.size() < base + pi::kCount) table.resize(base + pi::kCount);

    for (size_t k = 0; k < kProgramNameSize; ++k)
        put(table, base + k, join(prefix, "Program Name (" + std::to_string(k + 1) + " / 16)"), 3, 0, 0);

    buildEffectNames(table, base, prefix);

    for (size_t k = 0; k < pt::kCommonRecordCount; ++k)
    {
        const size_t index = pi::kCommonFirst + k;
        const auto& t = pt::kCommonRecords[k];
        // These controls, like the four knobs below, take programLevel as their flags: 1 makes
        // them host-automatable in the program space, 0 keeps the timbre copies from being
        // published as well.
        const bool programLevelControl =
            (index >= pi::kMasterEqLowGain && index <= pi::kMasterEqMidQ) || index == pi::kArpeggiatorSwitch;
        put(table, base + index, join(prefix, t.name), t.valueType,
            programLevelControl ? programLevel : t.flags, t.defaultValue);
    }

    for (size_t osc = 0; osc < 2; ++osc)
    {
        const std::string lead = join(prefix, "Osc " + std::to_string(osc + 1) + " ");
        for (size_t n = 0; n < pt::kOscillatorFieldCount; ++n)
            put(table, base + pi::kOscillatorFirst + osc * pi::kOscillatorStride + n,
                lead + pt::kOscillatorRecords[n].name, pt::kOscillatorRecords[n]);
    }

    const std::string kitLead = join(prefix, "User DrumKit Parameter ");
    for (size_t j = 0; j < kDrumKitNameSize; ++j)
        put(table, base + pi::kDrumKitFirst + j, kitLead + "Name " + std::to_string(j), 3, 0, ' ');
    for (int key = 0; key < kDrumKitKeyCount; ++key)
    {
        const std::string keyLead = kitLead + noteName(key) + " ";
        for (int f = 0; f < kDrumKitKeyFieldCount; ++f)
        {
            // Name, type and flags repeat for each key, but the default is looked up per key,
            // since the factory kit gives keys their own settings.
            const auto& t = pt::kDrumKitKeyRecords[f];
            put(table, base + pi::kDrumKitKeysFirst + static_cast<size_t>(key * kDrumKitKeyFieldCount + f),
                keyLead + t.name, t.valueType, t.flags, kFactoryDrumKitKeyDefaults[key][f]);
        }
    }

    buildArpeggioPatternRecords(table, base + pi::kPatternFirst, prefix, "User Arp ");

    for (size_t k = 0; k < 4; ++k)
        put(table, base + pi::kKnobFirst + k, join(prefix, "Knob" + std::to_string(k + 1)), 3, programLevel,
            0);

    buildEffectSpecificNames(table, base + pi::kEffectSpecificFirst, prefix);

    // A timbre copy has no volume of its own here, yet the index stays occupied so that the copy
    // keeps the program layout and its 5590 records.
    if (programLevel != 0)
        put(table, base + pi::kVolume, "Volume", 3, 0, 127);
    else
        put(table, base + pi::kVolume, join(prefix, "(Reserved)"), 91, 0, 0);

    buildGlowampRecords(table, base + pi::kGlowampFirst, prefix, kProgramGlowampDefaults);
}

namespace
{
const int32_t kCombinationGlowampDefaults[10] = {0, 0, 127, 127, 127, 127, 64, 0, 0, 0};

/** A program-space name without its leading piece ("Common ", "Arpeggiator "). */
std::string_view withoutLead(std::string_view name, std::string_view lead)
{
    // substr stops at the end of a short name, so a name shorter than the lead simply fails to
    // match and comes back whole. The result is a view into the caller's text.
    return name.substr(0, lead.size()) == lead ? name.substr(lead.size()) : name;
}

const pt::RecordTemplate& programCommon(size_t programIndex)
{
    // Expects an index inside the common block; a lower one would wrap in the unsigned subtraction
    // and read outside the array.
    return pt::kCommonRecords[programIndex - pi::kCommonFirst];
}
} // namespace

void ParameterRegistry::buildCombinationTable(Table& table)
{
    namespace ci = combination_index;
    namespace ct = combination_table;
    table.clear();
    table.resize(ci::kCount);

    for (size_t k = 0; k < kProgramNameSize; ++k)
        put(table, k, "Combination Name (" + std::to_string(k + 1) + " / 16)", 3, 0, 0);
    buildEffectNames(table, 0, "");

    // Returns, chain and master EQ as in the program space; then the combination's own
    // EQ control channel, which moves the arpeggiator controls one index up.
    for (size_t i = pi::kCommonFirst; i <= pi::kMasterEqHighDMod; ++i)
        put(table, i, programCommon(i).name, programCommon(i));
    put(table, ci::kMasterEqControlChannel, ct::kMasterEqControlChannel.name, ct::kMasterEqControlChannel);
    // Flags come from the templates here, not from a programLevel argument as in
    // buildProgramTable.
    for (size_t i = pi::kArpeggiatorGateControl; i <= pi::kArpeggiatorSwitch; ++i)
        put(table, i + 1, programCommon(i).name, programCommon(i));
    for (size_t r = 0; r < 2; ++r)
        put(table, ci::kArpeggiatorRunA + r, ct::kArpeggiatorRunRecords[r].name,
            ct::kArpeggiatorRunRecords[r]);

    for (size_t a = 0; a < 2; ++a)
    {
        const std::string lead = a == 0 ? "Arpeggiator A " : "Arpeggiator B ";
        const size_t base = a == 0 ? ci::kArpeggiatorAFirst : ci::kArpeggiatorBFirst;
        for (size_t f = 0; f < ci::kArpeggiatorFieldCount; ++f)
        {
            // Both arpeggiators are modelled on the program's single one: the old lead is swapped
            // for "Arpeggiator A " or "Arpeggiator B ", and the flags are cleared.
            const auto& t = programCommon(pi::kArpeggiatorPattern + f);
            put(table, base + f, join(lead, withoutLead(t.name, "Arpeggiator ")), t.valueType, 0,
                t.defaultValue);
        }
    }

    for (size_t f = 0; f <= ci::kKnob4AssignType - ci::kCommonSettingsFirst; ++f)
    {
        // Program index 103 is where the matching run starts, so f = 2 copies program record 105.
        // Both runs must keep the same order, or names and types would land on the wrong
        // combination index.
        const auto& t = programCommon(103 + f);
        put(table, ci::kCommonSettingsFirst + f, std::string(withoutLead(t.name, "Common ")), t.valueType, 0,
            t.defaultValue);
    }

    for (int timbre = 0; timbre < kTimbreCount; ++timbre)
    {
        const std::string lead = "Timbre " + std::to_string(timbre + 1) + " ";
        for (size_t f = 0; f < ct::kTimbreSetupFieldCount; ++f)
        {
            const auto& t = ct::kTimbreSetupRecords[f];
            int32_t defaultValue = t.defaultValue;
            if (timbre > 0 && (f == 3 || f == 17)) defaultValue = 1; // Status, Bus Select
            put(table, ci::timbreSetup(timbre, f), lead + t.name, t.valueType, t.flags, defaultValue);
        }
        // The eight copies take 8 x 5590 = 44720 of the 47029 records. The lead goes in front of
        // each copied name, giving for example "Timbre 3 Knob1".
        buildProgramTable(table, ci::timbreCopy(timbre, 0), lead, 0);
    }

    buildArpeggioPatternRecords(table, ci::kPatternAFirst, "", "User Arp A ");
    buildArpeggioPatternRecords(table, ci::kPatternBFirst, "", "User Arp B ");
    for (size_t k = 0; k < 4; ++k) put(table, ci::kKnobFirst + k, "Knob" + std::to_string(k + 1), 3, 1, 0);
    buildEffectSpecificNames(table, ci::kEffectSpecificFirst, "");
    for (size_t t = 0; t < kTimbreCount; ++t)
    {
        put(table, ci::kSoloFirst + t, "Timbre " + std::to_string(t + 1) + " Solo", 81, 0, 0);
        put(table, ci::kMuteFirst + t, "Timbre " + std::to_string(t + 1) + " Mute", 82, 0, 0);
    }
    buildGlowampRecords(table, ci::kGlowampFirst, "", kCombinationGlowampDefaults);
}

// The parts add up to the whole table: 18 head records, 16 x 12 = 192 octave scale notes, 128
// single-key values and 9 tail records make 347.
void ParameterRegistry::buildGlobalTable(Table& table)
{
    namespace gi = global_index;
    namespace ct = combination_table;
    table.clear();
    table.resize(gi::kCount);
    for (size_t i = 0; i < ct::kGlobalHeadCount; ++i)
        put(table, i, ct::kGlobalHeadRecords[i].name, ct::kGlobalHeadRecords[i]);
    for (int scale = 0; scale < 16; ++scale)
        for (int note = 0; note < 12; ++note)
        {
            std::string name = "User Octave Scale ";
            // Two digits are written even below ten, so scale 7 appears as "07"; its note 4 is
            // stored at 7 x 12 + 4 = 88 from the first scale record.
            name.push_back(static_cast<char>('0' + scale / 10));
            name.push_back(static_cast<char>('0' + scale % 10));
            name.append(" ").append(scaleKeyName(note));
            put(table, gi::kOctaveScaleFirst + static_cast<size_t>(scale * 12 + note), std::move(name), 88, 0,
                0);
        }
    for (int key = 0; key < 128; ++key)
        put(table, gi::kAllNotesScaleFirst + static_cast<size_t>(key),
            "User All Notes Scale " + noteName(key), 88, 0, 0);
    for (size_t i = 0; i < ct::kGlobalTailCount; ++i)
        put(table, gi::kMaximumVoiceNumber + i, ct::kGlobalTailRecords[i].name, ct::kGlobalTailRecords[i]);
}

} // namespace zorv::vortan
