// vortan_bank_gen: makes the built-in banks (factory and expansion bank images, General MIDI
// banks and kits, name tables, attributes) as one blob, and the source that embeds it.
//   vortan_bank_gen <output-folder>

#include "engine/core/SampleTables.h"
#include "engine/params/ArpeggioPatternNames.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/ByteFields.h"
#include "engine/params/DrumKitNames.h"
#include "engine/params/PcgImage.h"
#include "engine/params/ProgramRecord.h"
#include "tools/banks/BankPrograms.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

// The generator carries the engine's lookups but not the blob it is making.
extern "C" const uint8_t vortan_builtin_bank_blob[1] = {0};
// Both symbols bear the names that main() writes into the generated source, where the assembler
// labels mark the first byte and the end of the blob. C linkage keeps the names unmangled, and
// extern gives the constants external linkage, which a const at namespace scope would otherwise
// not have.
extern "C" const uint8_t vortan_builtin_bank_blob_end[1] = {0};

namespace zorv::vortan::banks
{
namespace
{

using Bytes = std::vector<uint8_t>;

// Writes big-endian, high byte first: 0x01020304 becomes 01 02 03 04. The shift count has to be
// signed, because the loop ends when it drops from 0 to -8.
void putU32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
// Copies exactly four characters and no terminator, so the tag must have at least four.
void putTag(Bytes& b, const char* tag)
{
    b.insert(b.end(), tag, tag + 4);
}
// The container must not be b itself: inserting a vector's own range into it is undefined.
template <typename Container> void putAll(Bytes& b, const Container& c)
{
    b.insert(b.end(), c.begin(), c.end());
}

// Bank images ------------------------------------------------------------------------------------

struct ImageBuilder
{
    // The image so far, written front to back. Positions in it are kept as offsets, not pointers,
    // because the vector may move its storage as it grows.
    Bytes bytes;
    // Positions of the size fields of the containers still open, innermost last. open() pushes,
    // close() pops, so containers nest and must be closed in reverse order.
    std::vector<size_t> openContainers;
    // Offsets (within this image) of the count fields of the bank chunks, by tag and bank.
    std::map<std::pair<std::string, int>, size_t> countOffsets;

    // Writes the file header ahead of the first chunk. Offsets recorded later count from the start
    // of the signature, so they include this header.
    ImageBuilder()
    {
        putAll(bytes, kPcgSignature);
        bytes.push_back('P');
        bytes.insert(bytes.end(), {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    // Starts a container whose length is not yet known: the tag, then a zero in place of the size,
    // which close() overwrites once the contents are in.
    void open(const char* tag)
    {
        putTag(bytes, tag);
        openContainers.push_back(bytes.size());
        putU32(bytes, 0);
    }
    // Fills in the size of the innermost open container. The size leaves out the tag and the size
    // field itself: with the field at 104 and the image 128 bytes long, it is 128 - 104 - 4 = 20.
    // An open() must have come before, as back() on an empty stack is undefined.
    void close()
    {
        const size_t at = openContainers.back();
        openContainers.pop_back();
        writeU32BE(bytes.data(), at, static_cast<uint32_t>(bytes.size() - at - 4));
    }
    // Writes a complete bank chunk. The length is known beforehand, so the stack of open
    // containers is not needed. Record has to be a std::array type, since its size is taken from
    // the type; this lets an empty bank still state its element size. The 12 in the chunk size
    // covers the three 32-bit fields for count, element size and bank number.
    template <typename Record> void bank(const char* tag, int index, const std::vector<Record>& records)
    {
        const size_t element = std::tuple_size<Record>::value;
        putTag(bytes, tag);
        putU32(bytes, static_cast<uint32_t>(12 + records.size() * element));
        // Taken after the tag and the size, so it points at the record count. A reader starting
        // there finds count, element size and bank number, then the records. A second chunk with
        // the same tag and number in one image would replace this offset.
        countOffsets[{tag, index}] = bytes.size();
        putU32(bytes, static_cast<uint32_t>(records.size()));
        putU32(bytes, static_cast<uint32_t>(element));
        putU32(bytes, static_cast<uint32_t>(index));
        for (const auto& r : records) putAll(bytes, r);
    }
    void global(const std::array<uint8_t, kGlobalRecordSize>& record)
    {
        putTag(bytes, "GLB1");
        putU32(bytes, kGlobalRecordSize);
        putAll(bytes, record);
    }
    // Has to be the last call on an image, after each container is closed: close() changes size
    // bytes that are part of the sum.
    void checksum()
    {
        // Sums the bytes written so far, modulo 2^32, before the checksum's own tag is added, so
        // the checksum chunk does not count itself. Its size of 44 is the 4-byte sum and 40 zero
        // bytes.
        uint32_t sum = 0;
        for (uint8_t b : bytes) sum += b;
        putTag(bytes, "CSM1");
        putU32(bytes, 44);
        putU32(bytes, sum);
        bytes.insert(bytes.end(), 40, 0);
    }
};

// Name entries -----------------------------------------------------------------------------------

PresetNameEntry nameEntry(const std::string& name, int msb, int lsb, int number, int category)
{
    // The name takes bytes 0 to 15, padded with spaces or cut. A name that starts with '*' has one
    // character more than the plain name, so its 17th character is kept in byte 16. Bank select,
    // program number and category follow from byte 18, each cut to one byte.
    PresetNameEntry e;
    for (size_t i = 0; i < 16; ++i) e.bytes[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
    if (name.size() > 16 && name[0] == '*') e.bytes[16] = static_cast<uint8_t>(name[16]);
    e.bytes[18] = static_cast<uint8_t>(msb);
    e.bytes[19] = static_cast<uint8_t>(lsb);
    e.bytes[20] = static_cast<uint8_t>(number);
    e.bytes[21] = static_cast<uint8_t>(category);
    return e;
}

// Reads the fixed 16-byte name at the start of a program, combination or kit record. The field has
// no terminator, so the length is given; the padding spaces are dropped, and a blank name gives an
// empty string.
std::string recordName(const uint8_t* record)
{
    std::string s(reinterpret_cast<const char*>(record), 16);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Cuts to n characters and then drops spaces left at the cut, so that a suffix can follow without
// a double gap: "Nylon Guitar" cut to 6 is "Nylon " and comes back as "Nylon".
std::string shortName(const std::string& s, size_t n)
{
    std::string r = s.substr(0, n);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// Programs of a bank ------------------------------------------------------------------------------

struct ProgramBank
{
    // Three parallel lists: index i is the same program in each. Append through add(), or the
    // names, categories and attributes drift apart when the tables are written.
    std::vector<ProgramBytes> records;
    std::vector<int> categories;
    std::vector<Attributes> attributes;

    void add(const ProgramResult& r)
    {
        records.push_back(r.record);
        categories.push_back(r.category);
        attributes.push_back(r.attributes);
    }
};

/** A partner multisample that layers well under a family. */
int layerPartner(Family f, int salt)
{
    // The names are looked up among the internal multisamples, so a partner belongs to sample bank
    // 0 even when the sound it supports comes from an expansion bank.
    static const std::map<Family, std::vector<const char*>> kPartners = {
        {Family::Piano, {"Strings", "Warm Pad", "Choir Aah Soft", "Strings Soft"}},
        {Family::Organ, {"Choir Aah", "Strings Dark"}},
        {Family::Mallet, {"Glass Pad", "Warm Pad", "Strings Soft"}},
        {Family::Woodwind, {"Strings Soft", "Choir Ooh"}},
        {Family::Brass, {"Strings", "Horn Section"}},
        {Family::Choir, {"Strings", "Vocal Pad"}},
        {Family::String, {"Choir Aah", "Warm Pad"}},
        {Family::Guitar, {"Strings Soft", "Warm Pad"}},
        {Family::Bass, {"Sine Sub", "Sub Bass"}},
        {Family::Ethnic, {"Strings Soft", "Pan Flute"}},
        {Family::SynthWave, {"Saw Detune", "Square Soft", "Warm Pad"}},
        {Family::SingleWave, {"Saw Detune", "Super Saw Soft"}},
        {Family::Effect1, {"Space Tone", "Drone"}},
        {Family::Effect2, {"Space Tone", "Wind"}},
        {Family::DrumWave, {"Sub Bass", "Gong Lo"}},
    };
    // A family without a row makes at() throw std::out_of_range, which ends the run with an error.
    // The salt picks from the row in turn: Piano with salt 5 takes entry 5 % 4 = 1, "Warm Pad".
    const auto& list = kPartners.at(f);
    return internalMultisample(list[static_cast<size_t>(salt) % list.size()]);
}

// Suffixes of at most five characters. recipeFor() takes their length off the space for the base
// name, so a longer tag shortens the base further. Role::Natural falls to the default and has no
// suffix.
const char* roleTag(Role r)
{
    switch (r)
    {
    case Role::Soft:
        return "Soft";
    case Role::Bright:
        return "Brite";
    case Role::Pad:
        return "Pad";
    case Role::Lead:
        return "Lead";
    case Role::Pluck:
        return "Pluck";
    case Role::Motion:
        return "Move";
    case Role::Bass:
        return "Bass";
    case Role::Arpeggio:
        return "Arp";
    default:
        return "";
    }
}

/** A program over a multisample, named after it and its role (or its layer). */
ProgramRecipe recipeFor(int sampleBank, int sample, Role role, bool layered, int salt)
{
    // The salt matters only for a layered recipe, where it chooses the partner; otherwise the
    // result depends on the sample and the role alone.
    ProgramRecipe s;
    s.sampleBank = sampleBank;
    s.sample = sample;
    s.role = role;
    // The derived names are measured to fit the 16-character field. A layered name has at most 9 +
    // 1 + 6 characters. A role name leaves 15 minus the tag length for the base: with "Brite" that
    // is 10, then a space and 5 more, 16 again.
    const std::string base = multisampleName(sampleBank, sample);
    if (layered)
    {
        s.layerBank = 0;
        s.layerSample = layerPartner(familyOf(sampleBank, sample), salt);
        const std::string partner = multisampleName(0, s.layerSample);
        s.name = shortName(base, 9) + "&" + shortName(partner, 6);
    }
    else if (role == Role::Natural)
        s.name = base;
    else
        s.name = shortName(base, 15 - std::string(roleTag(role)).size()) + " " + roleTag(role);
    return s;
}

Role alternateRole(int sampleBank, int sample, int salt)
{
    // The test for struck sounds comes before the choice by family, so a struck sound of any
    // family takes Soft or Bright and does not reach the pads and leads below.
    const Family f = familyOf(sampleBank, sample);
    // Plucked strings stay plucked: a darker or a brighter variant.
    if (soundKindOf(sampleBank, sample) == SoundKind::Struck)
        return salt % 2 == 0 ? Role::Soft : Role::Bright;
    switch (f)
    {
    case Family::SynthWave:
        // The salt walks through the four roles: 195 % 4 = 3 gives Motion, 196 gives Pad. It must
        // not be negative, since the remainder would then turn into a huge index.
        return std::array<Role, 4>{Role::Pad, Role::Pluck, Role::Lead,
                                   Role::Motion}[static_cast<size_t>(salt % 4)];
    case Family::SingleWave:
        return std::array<Role, 4>{Role::Lead, Role::Bass, Role::Pluck,
                                   Role::Pad}[static_cast<size_t>(salt % 4)];
    case Family::Bass:
        return Role::Bright;
    case Family::String:
    case Family::Choir:
        return Role::Pad;
    default:
        return salt % 2 == 0 ? Role::Soft : Role::Bright;
    }
}

// Factory banks ------------------------------------------------------------------------------------

/** Pattern `number`'s name from the pattern text table (the label and colon dropped), so the
    pattern page and the pattern browser read one name. */
std::string listedPatternName(int number)
{
    const std::string text = arpeggioPatternText(number);
    // Drops the first five characters and keeps up to 16 of the rest. The length test gives an
    // empty name for a short text and keeps substr() from throwing when the text has fewer than
    // five characters.
    return text.size() > 5 ? text.substr(5, 16) : std::string();
}

/** The factory kits carry their listed names; the two the list leaves open are ours. */
std::string factoryKitName(int k)
{
    const char* listed = listedDrumKitName(k);
    // Called with kits 0 to 15. An unlisted number other than 14 takes the second name, so a
    // further gap in the list would produce a duplicate.
    return listed != nullptr ? listed : (k == 14 ? "808 Kit" : "909 Kit");
}

// Collects recipes in 16 groups, deals them out in rounds into 5 x 128 places, and turns just the
// recipes that got a place into records. The result depends on nothing but the tables and the
// loops here, so each run gives the same banks. build() cuts the list into banks of 128 by
// position.
std::vector<ProgramResult> factoryPrograms()
{
    std::vector<std::vector<ProgramRecipe>> groups(16);
    // Each internal multisample first gets one plain program. These stand at the front of their
    // groups and are therefore dealt before the variants, layers, kits and arpeggios added behind
    // them.
    const int internal = sampleBankInfo(0).multisamples;
    for (int m = 0; m < internal; ++m)
        groups[static_cast<size_t>(familyOfInternal(m))].push_back(recipeFor(0, m, Role::Natural, false, m));
    for (int m = 195; m < 310; ++m)
        groups[static_cast<size_t>(familyOfInternal(m))].push_back(
            recipeFor(0, m, alternateRole(0, m, m), false, m));
    int layers = 0;
    // Steps through the first 195 multisamples by 7. As 7 and 195 share no factor, the walk meets
    // all of them before one comes back: 0, 7, ... 189, then 196 % 195 = 1. Basses are passed over
    // without being counted, so the loop still ends with 84 layers. The running count is the salt,
    // which makes the partners alternate.
    for (int m = 0; layers < 84; m = (m + 7) % 195)
    {
        const Family f = familyOfInternal(m);
        if (f == Family::Bass) continue;
        groups[static_cast<size_t>(f)].push_back(recipeFor(0, m, Role::Natural, true, layers));
        ++layers;
    }
    for (int k = 0; k < 16; ++k)
    {
        ProgramRecipe d;
        d.name = factoryKitName(k).substr(0, 16);
        d.drumKit = k;
        groups[15].push_back(d);
    }
    // A few arpeggio programs over plucked and synth sounds.
    for (int i = 0; i < 12; ++i)
    {
        // Uses multisamples 223 to 234 with patterns 5, 8, ... 38.
        ProgramRecipe s = recipeFor(0, 223 + i, Role::Arpeggio, false, i);
        s.pattern = 5 + i * 3;
        groups[14].push_back(s);
    }

    // Deal the groups out in turn so that every bank holds every kind of sound.
    std::vector<ProgramRecipe> order;
    {
        // The first two programs are placed by hand ahead of the dealing, because later code
        // relies on their positions: the attributes below are set for entries 0 and 1, and the
        // first factory combination plays program 0 of bank 0.
        ProgramRecipe first = recipeFor(0, internalMultisample("Super Saw"), Role::Natural, false, 0);
        first.name = "Vortan Supersaw";
        // The starting sound stays dry: on it the processor's tests measure the pan law, the
        // balance of the channels and the audio thread's page faults.
        first.dry = true;
        first.category = kFastSynth;
        order.push_back(first);
        ProgramRecipe second = recipeFor(0, internalMultisample("A.Piano"), Role::Soft, false, 0);
        second.name = "Dark Grand";
        order.push_back(second);
    }
    // For each group, the index of its next undealt recipe.
    std::vector<size_t> next(groups.size(), 0);
    while (order.size() < 5 * 128)
    {
        bool any = false;
        // One round takes one recipe from each group that has any left. The size is tested again
        // inside the round so that dealing stops at exactly 640, even halfway through the groups;
        // one more would later index a sixth bank.
        for (size_t g = 0; g < groups.size() && order.size() < 5 * 128; ++g)
            if (next[g] < groups[g].size())
            {
                order.push_back(groups[g][next[g]++]);
                any = true;
            }
        // A round that deals nothing means all groups are used up. Without this test the outer
        // loop would run forever.
        if (!any) throw std::runtime_error("not enough factory programs");
    }
    std::vector<ProgramResult> out;
    for (const auto& s : order) out.push_back(makeProgram(s));
    // Replaces what makeProgram() derived. The last value is the kind of sound: 4 for the
    // synthesized lead, 1 for the acoustic piano, the same codes that build() sorts the third set
    // by.
    out[0].attributes = {1, 1, 2, 2, 0, 0, 4};
    out[1].attributes = {2, 1, 2, 0, 0, 0, 1};
    return out;
}

// Combinations --------------------------------------------------------------------------------------

struct PoolEntry
{
    // The bank number as it is stored in a timbre. For an expansion program this is 2 or 3, not
    // its position among all program banks.
    int storedBank;
    int number;
    int category;
    std::string name;
    Attributes attributes;
    ProgramBytes record; // for its effect section
};

/** A timbre of `p`: the combination's lead plays through the insert it takes from its
    program; the others go to the main bus and reach the master effects by their program's
    send levels. */
TimbreRecipe timbreOf(const PoolEntry& p, const PoolEntry& lead, int volume, int pan, int transpose,
                      int keyBottom, int keyTop)
{
    TimbreRecipe t{p.storedBank, p.number, volume, pan, transpose, 0, keyBottom, keyTop};
    // The lead is recognized by stored bank and number, so a caller passes the lead itself as p to
    // get the timbre that plays through the insert.
    const bool isLead = p.storedBank == lead.storedBank && p.number == lead.number;
    t.bus = isLead ? 2 : 1;
    // The program's sends are those of the last insert of its chain.
    size_t slot = kInsertSlotRecordOffset;
    // Bit 0x80 of byte 17 in a slot says that the chain goes on to the next one. The walk stops at
    // the first slot without it, or at the last slot, so it stays inside the insert area. With the
    // bit set in the first slot and clear in the second, the sends come from the second.
    for (int n = 1; n < kInsertSlotCount && (p.record[slot + 17] & 0x80) != 0; ++n)
        slot += kInsertSlotRecordSize;
    t.send1 = p.record[slot + 22];
    t.send2 = p.record[slot + 23];
    return t;
}

int combinationCategory(int programCategory, bool split)
{
    // Indexed by the program category, which must be 0 to 15. Several program categories share a
    // combination category: 5 and 6 both give 4. A split skips the table and has a category of its
    // own, 12 when a bass leads and 11 otherwise.
    static constexpr std::array<int, 16> kMap = {0, 1, 2, 3, 8, 4, 4, 7, 12, 8, 10, 11, 9, 13, 14, 15};
    if (split) return programCategory == kBass ? 12 : 11;
    return kMap[static_cast<size_t>(programCategory)];
}

// Makes count combinations. Leads are taken from own in order, the added voices from partners. One
// attribute row per record is appended to attributes, so that list must come in empty for row n to
// belong to record n. The salt shifts the cycle of the four layouts: with salt 1 the first
// combination that has no bass lead is a layer, with salt 4 a split.
std::vector<CombinationBytes> combinations(const std::vector<PoolEntry>& own,
                                           const std::vector<PoolEntry>& partners, int count, int salt,
                                           std::vector<Attributes>& attributes)
{
    auto findPartner = [&](std::initializer_list<int> wanted, int seed) -> const PoolEntry&
    {
        for (size_t i = 0; i < partners.size(); ++i)
        {
            // The search begins at seed * 13 and goes once round the pool, so that neighbouring
            // combinations find different partners: in a pool of 640, seed 50 starts at 650 % 640
            // = 10. The first program in any of the wanted categories wins; the order of the
            // wanted list gives no preference.
            const PoolEntry& p = partners[(static_cast<size_t>(seed) * 13 + i) % partners.size()];
            for (int w : wanted)
                if (p.category == w) return p;
        }
        // With no match the seed picks some program, so a reference is returned in any case. The
        // pool must not be empty.
        return partners[static_cast<size_t>(seed) % partners.size()];
    };
    std::vector<CombinationBytes> out;
    // Runs on across the combinations and wraps round the pool, so leads repeat only after the
    // pool has been gone through. The pool needs at least one program that is neither drums nor a
    // hit or arpeggio, or the search for a lead would not end.
    size_t cursor = 0;
    for (int n = 0; n < count; ++n)
    {
        // Skip drum programs as the lead of a combination; they join as layers below.
        while (own[cursor % own.size()].category == kDrums ||
               own[cursor % own.size()].category == kHitArpeggio)
            ++cursor;
        const PoolEntry& lead = own[cursor++ % own.size()];
        CombinationRecipe recipe;
        // The layout for leads other than basses; a bass lead is split whatever this value is.
        const int kind = (n + salt) % 4;
        TimbreRecipe a = timbreOf(lead, lead, 104, 64, 0, 0, 127);
        if (lead.category == kBass)
        {
            // Bass split: the bass below middle C, a keyboard or pad above.
            const PoolEntry& upper = findPartner({kKeyboard, kStrings, kSlowSynth, kBrass}, n);
            // The zones meet without overlapping: the bass sounds up to key 59, the other program
            // from key 60.
            a.keyTop = 59;
            recipe.timbres = {timbreOf(upper, lead, 100, 64, 0, 60, 127), a};
            // Ten characters of the lead and a six-character suffix fill the 16-character name;
            // the other layouts are measured the same way.
            recipe.name = shortName(lead.name, 10) + " Split";
            recipe.category = combinationCategory(kBass, true);
        }
        else if (kind == 0)
        {
            // Split: a bass below middle C, the lead above.
            const PoolEntry& bass = findPartner({kBass}, n);
            a.keyBottom = 60;
            recipe.timbres = {a, timbreOf(bass, lead, 100, 64, 0, 0, 59)};
            recipe.name = shortName(lead.name, 10) + " Split";
            recipe.category = combinationCategory(lead.category, true);
        }
        else if (kind == 1)
        {
            const PoolEntry& pad = findPartner({kStrings, kSlowSynth, kVocalAiry}, n);
            recipe.timbres = {a, timbreOf(pad, lead, 80, 64, 0, 0, 127)};
            recipe.name = shortName(lead.name, 10) + " Layer";
            recipe.category = combinationCategory(lead.category, false);
        }
        else if (kind == 2)
        {
            // A wide pair of the same program, detuned against each other.
            a.pan = 30, a.detune = -6, a.volume = 96;
            // Copied after the changes to a, so both voices have volume 96 and play through the
            // lead's insert. Pan 30 and 98 lie 34 to either side of the centre 64, detune 6 to
            // either side of zero.
            TimbreRecipe b = a;
            b.pan = 98, b.detune = 6;
            recipe.timbres = {a, b};
            recipe.name = shortName(lead.name, 10) + " Wide";
            recipe.category = combinationCategory(lead.category, false);
        }
        else
        {
            // The offsets 5 and 9 start the two searches at different points of the pool. The pad
            // and the bell then sit 20 to the left and right of the centre, with the bell 12
            // semitones up.
            const PoolEntry& pad = findPartner({kSlowSynth, kStrings}, n + 5);
            const PoolEntry& bell = findPartner({kBellMallet, kVocalAiry}, n + 9);
            recipe.timbres = {a, timbreOf(pad, lead, 76, 44, 0, 0, 127),
                              timbreOf(bell, lead, 70, 84, 12, 0, 127)};
            recipe.name = shortName(lead.name, 10) + " Stack";
            recipe.category = combinationCategory(lead.category, false);
        }
        out.push_back(makeCombination(recipe));
        // Has to follow makeCombination(), as it writes into the finished record. The lead's
        // timbre is routed to an insert, and this is where the combination gets the lead's effects
        // for it.
        copyEffects(lead.record.data(), out.back().data());
        // The lead's attributes describe the whole combination, apart from the sixth value, which
        // is cleared.
        Attributes at = lead.attributes;
        at[5] = 0;
        attributes.push_back(at);
    }
    return out;
}

// Gives each record its address by position: with storedBank 2, record 130 would become bank 3,
// number 2. The entries hold copies, so changes made to the bank afterwards do not reach the pool.
std::vector<PoolEntry> poolOf(const ProgramBank& bank, int storedBank, int firstNumber = 0)
{
    std::vector<PoolEntry> pool;
    for (size_t i = 0; i < bank.records.size(); ++i)
        pool.push_back({storedBank + static_cast<int>(i + firstNumber) / 128,
                        static_cast<int>(i + firstNumber) % 128, bank.categories[i],
                        recordName(bank.records[i].data()), bank.attributes[i], bank.records[i]});
    return pool;
}

// General MIDI ----------------------------------------------------------------------------------------

struct GmEntry
{
    // The first text is the name the program shows; the second is the internal multisample it
    // plays, looked up by name.
    const char* name;
    const char* sample;
    Role role;
};

// The index is the General MIDI program number counted from 0, so rows must not be moved or
// inserted. gmCategory() also relies on the order, taking eight rows as one group.
const std::array<GmEntry, 128> kGm = {{
    {"Acoustic Piano", "A.Piano", Role::Natural},
    {"Bright Piano", "A.Piano Bright", Role::Natural},
    {"E.Grand Piano", "Grand Rock", Role::Natural},
    {"Honky-Tonk", "Honky Tonk", Role::Natural},
    {"E.Piano 1", "E.Piano Tine", Role::Natural},
    {"E.Piano 2", "E.Piano FM", Role::Natural},
    {"Harpsichord", "Harpsichord", Role::Natural},
    {"Clavi", "Clavi", Role::Natural},
    {"Celesta", "Celesta", Role::Natural},
    {"Glockenspiel", "Glockenspiel", Role::Natural},
    {"Music Box", "Music Box", Role::Natural},
    {"Vibraphone", "Vibraphone", Role::Natural},
    {"Marimba", "Marimba", Role::Natural},
    {"Xylophone", "Xylophone", Role::Natural},
    {"Tubular Bells", "Tubular Bell", Role::Natural},
    {"Dulcimer", "Santur", Role::Natural},
    {"Drawbar Organ", "Jazz Organ", Role::Natural},
    {"Perc Organ", "Perc Organ 3rd", Role::Natural},
    {"Rock Organ", "Rock Organ", Role::Natural},
    {"Church Organ", "Church Organ", Role::Natural},
    {"Reed Organ", "Reed Organ", Role::Natural},
    {"Accordion", "Accordion", Role::Natural},
    {"Harmonica", "Harmonica", Role::Natural},
    {"Tango Accordion", "Bandoneon", Role::Natural},
    {"Nylon Guitar", "Nylon Guitar", Role::Natural},
    {"Steel Guitar", "Steel Guitar", Role::Natural},
    {"Jazz Guitar", "Jazz Guitar", Role::Natural},
    {"Clean Guitar", "Clean Guitar", Role::Natural},
    {"Muted Guitar", "Muted Guitar", Role::Natural},
    {"Overdrive Gtr", "Overdrive Gtr", Role::Natural},
    {"Distortion Gtr", "Distortion Gtr", Role::Natural},
    {"Gtr Harmonics", "Gtr Harmonics", Role::Natural},
    {"Acoustic Bass", "Acoustic Bass", Role::Natural},
    {"Finger Bass", "Finger Bass", Role::Natural},
    {"Pick Bass", "Pick Bass", Role::Natural},
    {"Fretless Bass", "Fretless Bass", Role::Natural},
    {"Slap Bass 1", "Slap Bass", Role::Natural},
    {"Slap Bass 2", "Slap Pop", Role::Natural},
    {"Synth Bass 1", "Synth Bass Saw", Role::Natural},
    {"Synth Bass 2", "Synth Bass Sq", Role::Natural},
    {"Violin", "Violin", Role::Natural},
    {"Viola", "Viola", Role::Natural},
    {"Cello", "Cello", Role::Natural},
    {"Contrabass", "Contrabass", Role::Natural},
    {"Tremolo Strings", "Strings Wide", Role::Natural},
    {"Pizzicato Str", "Pizzicato", Role::Natural},
    {"Harp", "Harp", Role::Natural},
    {"Timpani", "Timpani Hit", Role::Natural},
    {"Strings", "Strings", Role::Natural},
    {"Slow Strings", "Strings Soft", Role::Pad},
    {"Synth Strings 1", "Synth Strings", Role::Natural},
    {"Synth Strings 2", "Str Machine", Role::Natural},
    {"Choir Aahs", "Choir Aah", Role::Natural},
    {"Voice Oohs", "Choir Ooh", Role::Natural},
    {"Synth Voice", "Vox Morph", Role::Natural},
    {"Orchestra Hit", "Brass Stab", Role::Pluck},
    {"Trumpet", "Trumpet", Role::Natural},
    {"Trombone", "Trombone", Role::Natural},
    {"Tuba", "Tuba", Role::Natural},
    {"Muted Trumpet", "Muted Trumpet", Role::Natural},
    {"French Horn", "French Horn", Role::Natural},
    {"Brass Section", "Brass Section", Role::Natural},
    {"Synth Brass 1", "Synth Brass", Role::Natural},
    {"Synth Brass 2", "Poly Brass", Role::Natural},
    {"Soprano Sax", "Soprano Sax", Role::Natural},
    {"Alto Sax", "Alto Sax", Role::Natural},
    {"Tenor Sax", "Tenor Sax", Role::Natural},
    {"Baritone Sax", "Baritone Sax", Role::Natural},
    {"Oboe", "Oboe", Role::Natural},
    {"English Horn", "English Horn", Role::Natural},
    {"Bassoon", "Bassoon", Role::Natural},
    {"Clarinet", "Clarinet", Role::Natural},
    {"Piccolo", "Piccolo", Role::Natural},
    {"Flute", "Flute", Role::Natural},
    {"Recorder", "Recorder", Role::Natural},
    {"Pan Flute", "Pan Flute", Role::Natural},
    {"Blown Bottle", "Flute Soft", Role::Natural},
    {"Shakuhachi", "Shakuhachi", Role::Natural},
    {"Whistle", "Whistle", Role::Natural},
    {"Ocarina", "Ocarina", Role::Natural},
    {"Square Lead", "Square Lead", Role::Lead},
    {"Saw Lead", "Saw Lead", Role::Lead},
    {"Calliope Lead", "Calliope", Role::Lead},
    {"Chiff Lead", "Breathy Lead", Role::Lead},
    {"Charang Lead", "Acid Lead", Role::Lead},
    {"Voice Lead", "Vox Wave", Role::Lead},
    {"Fifths Lead", "Fifths Wave", Role::Lead},
    {"Bass & Lead", "Bright Saw Bass", Role::Lead},
    {"New Age Pad", "Bell Pad", Role::Pad},
    {"Warm Pad", "Warm Pad", Role::Pad},
    {"Polysynth Pad", "Super Saw Soft", Role::Pad},
    {"Choir Pad", "Vocal Pad", Role::Pad},
    {"Bowed Pad", "Strings Dark", Role::Pad},
    {"Metallic Pad", "Glass Pad", Role::Pad},
    {"Halo Pad", "Vox Pad", Role::Pad},
    {"Sweep Pad", "Sweep Pad", Role::Pad},
    {"Rain", "Rain", Role::Natural},
    {"Soundtrack", "Space Tone", Role::Natural},
    {"Crystal", "Glass Tinkle", Role::Natural},
    {"Atmosphere", "Ensemble Pad", Role::Pad},
    {"Brightness", "Hyper Saw", Role::Pad},
    {"Goblins", "Sci-Fi Tone", Role::Natural},
    {"Echoes", "Bell Pad Wide", Role::Natural},
    {"Sci-Fi", "Sci-Fi Low", Role::Natural},
    {"Sitar", "Sitar", Role::Natural},
    {"Banjo", "Banjo", Role::Natural},
    {"Shamisen", "Shamisen", Role::Natural},
    {"Koto", "Koto", Role::Natural},
    {"Kalimba", "Kalimba", Role::Natural},
    {"Bagpipe", "Bagpipe", Role::Natural},
    {"Fiddle", "Violin", Role::Natural},
    {"Shanai", "Oboe Bright", Role::Natural},
    {"Tinkle Bell", "Handbells", Role::Natural},
    {"Agogo", "Cowbell Hi", Role::Natural},
    {"Steel Drums", "Steel Drum", Role::Natural},
    {"Woodblock", "Claves Hi", Role::Natural},
    {"Taiko Drum", "Taiko Hit", Role::Natural},
    {"Melodic Tom", "Tom Mid Dry", Role::Natural},
    {"Synth Drum", "E.Tom Mid", Role::Natural},
    {"Reverse Cymbal", "Reverse Cymbal", Role::Natural},
    {"Gtr Fret Noise", "Scratch", Role::Natural},
    {"Breath Noise", "Hiss", Role::Natural},
    {"Seashore", "Seashore", Role::Natural},
    {"Bird Tweet", "Birds", Role::Natural},
    {"Telephone Ring", "Phone Ring", Role::Natural},
    {"Helicopter", "Helicopter", Role::Natural},
    {"Applause", "Applause", Role::Natural},
    {"Gunshot", "Gunshot", Role::Natural},
}};

int gmCategory(int program, const ProgramResult& natural)
{
    static constexpr std::array<int, 16> kGroups = {
        kKeyboard,    kBellMallet,    kOrgan,       kGuitarPlucked, kBass,      kStrings,
        kStrings,     kBrass,         kWoodwind,    kWoodwind,      kLeadSynth, kSlowSynth,
        kMotionSynth, kGuitarPlucked, kHitArpeggio, kSoundEffect};
    // These three stand in the group of programs 48 to 55, which would make them strings; as
    // voices they are taken out first. Elsewhere the group decides: program 56 is 56 / 8 = 7,
    // brass.
    if (program == 52 || program == 53 || program == 54) return kVocalAiry;
    (void)natural;
    return kGroups[static_cast<size_t>(program / 8)];
}

// How many variations a program has, by its number modulo 16. Each half adds up to 8, so the 128
// programs have 128 variations in total; build() checks that sum against the engine's constant.
constexpr std::array<int, 16> kGmVariationPattern = {2, 1, 1, 1, 1, 1, 0, 1, 0, 2, 1, 1, 1, 1, 1, 1};

/** Range of the internal family that a multisample belongs to. */
std::pair<int, int> familyRange(int m)
{
    // Widens from m in both directions while the neighbours have the same family. The result
    // includes m and is one unbroken run, so a separate stretch of the same family elsewhere is
    // not found.
    int first = m, last = m;
    while (first > 0 && familyOfInternal(first - 1) == familyOfInternal(m)) --first;
    while (last + 1 < sampleBankInfo(0).multisamples && familyOfInternal(last + 1) == familyOfInternal(m))
        ++last;
    return {first, last};
}

const std::array<const char*, 9> kGmKitNames = {"STANDARD", "ROOM",  "POWER",     "ELECTRONIC", "ANALOG",
                                                "JAZZ",     "BRUSH", "ORCHESTRA", "SFX"};
// Parallel to the kit names: entry k is the style of kit k.
constexpr std::array<int, 9> kGmKitStyles = {0, 1, 2, 3, 4, 5, 6, 7, 11};

// The blob -------------------------------------------------------------------------------------------

struct Blob
{
    // One byte buffer per section in the order of the enumeration, which is also the order in the
    // blob. A section that stays empty still has its directory entry.
    std::array<Bytes, static_cast<size_t>(BuiltinSection::Count)> sections;
    Bytes& operator[](BuiltinSection s) { return sections[static_cast<size_t>(s)]; }

    // Lays out the blob as magic number, section count, a directory of offset and size for each
    // section, then the sections. The offsets are worked out in a first pass because the directory
    // stands ahead of the data it describes.
    Bytes join() const
    {
        Bytes out;
        putU32(out, kBuiltinBlobMagic);
        putU32(out, static_cast<uint32_t>(sections.size()));
        size_t at = kBuiltinDirectoryOffset + 8 * sections.size();
        std::vector<size_t> offsets;
        for (const auto& s : sections)
        {
            // Rounds up to a multiple of 16: 100 becomes 112, and 112 stays. The generated source
            // aligns the blob itself to 16 as well, so the sections are aligned in memory too.
            at = (at + 15) & ~size_t{15};
            offsets.push_back(at);
            at += s.size();
        }
        for (size_t i = 0; i < sections.size(); ++i)
        {
            putU32(out, static_cast<uint32_t>(offsets[i]));
            putU32(out, static_cast<uint32_t>(sections[i].size()));
        }
        for (size_t i = 0; i < sections.size(); ++i)
        {
            // Fills the gap up to the planned offset with zeros. The sections must be written in
            // the same order as they were measured, or this would cut off data instead.
            out.resize(offsets[i], 0);
            putAll(out, sections[i]);
        }
        return out;
    }
};

// Appends one bank of 128 name entries, so records and categories must both hold at least that
// many. The entries lie end to end, which makes the order of the calls in build() part of the
// table's format.
void putNames(Bytes& section, const std::vector<ProgramBytes>& records, int msb, int lsb,
              const std::vector<int>& categories)
{
    for (size_t n = 0; n < 128; ++n)
        putAll(section,
               nameEntry(recordName(records[n].data()), msb, lsb, static_cast<int>(n), categories[n]).bytes);
}

// As with the names, a bank is 128 rows without a header, found by its position alone.
void putAttributes(Bytes& section, const std::vector<Attributes>& rows)
{
    for (size_t n = 0; n < 128; ++n) putAll(section, rows[n]);
}

// Makes everything in memory and returns the finished blob. The order matters: the factory
// programs come first because combinations of each set borrow partners from them, the images must
// be complete before their offsets can be tabled, and the name and attribute tables read the
// records made earlier. A failed size or count check throws, so no partial blob is returned.
Bytes build()
{
    Blob blob;
    // All zeros, and the same record goes into each image.
    std::array<uint8_t, kGlobalRecordSize> globalRecord{};

    // ---- the factory image ----
    const auto factory = factoryPrograms();
    std::array<ProgramBank, 5> intBanks;
    // Position decides the bank: program 130 lands in bank 1 as its third program.
    for (size_t i = 0; i < factory.size(); ++i) intBanks[i / 128].add(factory[i]);
    std::vector<PoolEntry> factoryPool;
    for (int b = 0; b < 5; ++b)
    {
        auto p = poolOf(intBanks[static_cast<size_t>(b)], b);
        factoryPool.insert(factoryPool.end(), p.begin(), p.end());
    }
    std::vector<Attributes> factoryComboAttributes;
    // The whole factory pool supplies both leads and partners, so a combination may join programs
    // from different banks.
    auto factoryCombos = combinations(factoryPool, factoryPool, 4 * 128, 1, factoryComboAttributes);
    {
        // The first combination: the supersaw stacked with a second synth, wide.
        CombinationRecipe first;
        first.name = "Vortan Stack";
        first.category = 10;
        // Both timbres play program 0 of bank 0, panned 24 to either side of the centre 64 and
        // detuned by 5 against each other.
        first.timbres = {TimbreRecipe{0, 0, 100, 40, 0, -5, 0, 127},
                         TimbreRecipe{0, 0, 100, 88, 0, 5, 0, 127}};
        for (TimbreRecipe& t : first.timbres) t.bus = 2, t.send1 = 0, t.send2 = 0; // dry as its program
        // Replaces the generated combination. The new record has none of the old one's effects, so
        // they are copied again from the first program, and the attribute row is replaced along
        // with it.
        factoryCombos[0] = makeCombination(first);
        copyEffects(factoryPool[0].record.data(), factoryCombos[0].data());
        factoryComboAttributes[0] = {1, 1, 2, 0, 0, 0, 4};
    }
    std::vector<KitBytes> factoryKits;
    for (int k = 0; k < 16; ++k)
        factoryKits.push_back(makeDrumKit(factoryKitName(k), kitStyleFor(factoryKitName(k), k)));
    std::vector<PatternBytes> factoryPatterns;
    // The listed names start with the preset patterns, so user pattern p is found
    // kPresetPatternCount places further on.
    for (int p = 0; p < kUserPatternCount; ++p)
        factoryPatterns.push_back(makePattern(p, listedPatternName(kPresetPatternCount + p)));

    // Image 0 is the factory set, image n is expansion set n. The offset tables below use the same
    // numbering.
    std::array<ImageBuilder, kBuiltinImageCount> images;
    {
        ImageBuilder& img = images[0];
        // The outer container holds the program, combination, kit and pattern containers and the
        // global record. It is closed before the checksum, which follows it as a chunk of its own.
        img.open("PCG1");
        img.open("PRG1");
        for (int b = 0; b < 5; ++b) img.bank("PBK1", b, intBanks[static_cast<size_t>(b)].records);
        img.close();
        img.open("CMB1");
        for (int b = 0; b < 4; ++b)
            img.bank("CBK1", b,
                     std::vector<CombinationBytes>(factoryCombos.begin() + b * 128,
                                                   factoryCombos.begin() + (b + 1) * 128));
        img.close();
        img.open("DKT1");
        img.bank("DBK1", 0, factoryKits);
        img.close();
        img.open("ARP1");
        img.bank("ABK1", 0, factoryPatterns);
        img.close();
        img.global(globalRecord);
        img.close();
        img.checksum();
        // The factory image must have exactly the size the engine's constant gives; a change to a
        // record size or a bank count shows up here.
        if (img.bytes.size() != kFactoryImageSize)
            throw std::runtime_error("factory image has " + std::to_string(img.bytes.size()) + " bytes");
    }

    // ---- the expansion images ----
    std::array<ProgramBank, kExpansionSetCount> expansionPrograms;
    std::array<std::vector<Attributes>, kExpansionSetCount> expansionComboAttributes;
    std::array<std::vector<CombinationBytes>, kExpansionSetCount> expansionCombos;
    std::array<std::vector<KitBytes>, kExpansionSetCount> expansionKits;
    // Kits in the image of each set, starting with set 1. For a set whose kits have kit numbers
    // this must be at least kitCountOfSet(), since the kit programs and the kit name table read
    // that many.
    static const std::array<int, kExpansionSetCount> kImageKits = {4, 4, 16, 16, 2, 1, 7, 0, 12};
    for (int set = 1; set <= kExpansionSetCount; ++set)
    {
        const size_t e = static_cast<size_t>(set - 1);
        // Sample banks of the expansion sets start at 2, so set 1 uses bank 2.
        const int sampleBank = set + 1;
        const int available = sampleBankInfo(sampleBank).multisamples;
        const std::string label(programBankLabel(kFirstExpansionProgramBank + set - 1));
        // Kits first: the last programs of the bank play them.
        for (int k = 0; k < kImageKits[e]; ++k)
        {
            // Kits with a kit number carry its listed name; the others (sets without kit
            // numbers) are named after their board.
            const int number = firstKitNumberOfSet(set) >= 0 ? firstKitNumberOfSet(set) + k : -1;
            const char* listed = listedDrumKitName(number);
            const std::string name = listed != nullptr ? listed : label + " Kit " + std::to_string(k + 1);
            expansionKits[e].push_back(makeDrumKit(name, kitStyleFor(name, (k + set * 3) % kKitStyleCount)));
        }
        // The places at the end of the bank that are kept for kit programs. A set without kit
        // numbers keeps none and fills all 128 with multisamples.
        const int kitPrograms = firstKitNumberOfSet(set) >= 0 ? kitCountOfSet(set) : 0;
        std::vector<ProgramRecipe> recipes;
        if (set == 3)
        {
            // OPB-C: percussion and mallets, sorted by kind so that the bank reads
            // 22 ethnic, 3 synthesized and otherwise acoustic instruments.
            std::vector<int> ethnic, synth, acoustic;
            for (int m = 0; m < available; ++m)
            {
                // Makes a trial program just to read the kind of sound from its attributes; the
                // record is dropped. Anything that is neither 3 nor 4 counts as acoustic.
                const int type = makeProgram(recipeFor(sampleBank, m, Role::Natural, false, m)).attributes[6];
                (type == 3 ? ethnic : type == 4 ? synth : acoustic).push_back(m);
            }
            // When there are fewer than 22 ethnic sounds the list starts over, and the repeats
            // take the soft role so that they differ from the first pass. None of the three lists
            // may be empty, as its size is the divisor.
            for (int i = 0; i < 22; ++i)
                recipes.push_back(recipeFor(sampleBank, ethnic[static_cast<size_t>(i) % ethnic.size()],
                                            i < static_cast<int>(ethnic.size()) ? Role::Natural : Role::Soft,
                                            false, i));
            for (int i = 0; i < 3; ++i)
                recipes.push_back(recipeFor(sampleBank, synth[static_cast<size_t>(i) % synth.size()],
                                            Role::Natural, false, i));
            // Acoustic sounds take what is left after the first 25: 103 programs when the set has
            // no kit programs.
            for (int i = 0; static_cast<int>(recipes.size()) < 128 - kitPrograms; ++i)
                recipes.push_back(
                    recipeFor(sampleBank, acoustic[static_cast<size_t>(i) % acoustic.size()],
                              i < static_cast<int>(acoustic.size()) ? Role::Natural : Role::Soft, false, i));
        }
        else
        {
            for (int i = 0; static_cast<int>(recipes.size()) < 128 - kitPrograms; ++i)
            {
                // Goes through the multisamples in rounds: plain first, then layered, then with
                // another role, and so on alternately. With 50 multisamples, program 60 is number
                // 10 layered and program 120 is number 20 with another role. Adding the round to
                // the salt changes the partner or role from round to round.
                const int m = i % available;
                const int round = i / available;
                if (round == 0)
                    recipes.push_back(recipeFor(sampleBank, m, Role::Natural, false, i));
                else if (round % 2 == 1)
                    recipes.push_back(recipeFor(sampleBank, m, Role::Natural, true, i + round));
                else
                    recipes.push_back(
                        recipeFor(sampleBank, m, alternateRole(sampleBank, m, i + round), false, i));
            }
        }
        // Arpeggio programs over the set's own patterns.
        if (firstPatternNumberOfSet(set) >= 0)
            for (int k = 0; k < std::min(6, patternCountOfSet(set)); ++k)
            {
                // Turns recipes that are already there into arpeggio programs, keeping their
                // samples and the length of the bank. With 4 kit programs these are places 96 to
                // 101. The change has to come before the recipes are made into records.
                ProgramRecipe& s = recipes[static_cast<size_t>(100 - kitPrograms + k)];
                s.pattern = 205 + k; // (205 + k + 3) mod 16 = k
                s.role = Role::Arpeggio;
                s.category = kHitArpeggio;
                s.name = shortName(s.name, 12) + " Arp";
            }
        for (int k = 0; k < kitPrograms; ++k)
        {
            ProgramRecipe d;
            // The name is read back from the kit record, so the program and its kit agree even
            // where the kit's name was cut.
            d.name = recordName(expansionKits[e][static_cast<size_t>(k)].data());
            // Kits of an expansion set start at 16 here; the factory programs use 0 to 15 and the
            // General MIDI ones 64 and up.
            d.drumKit = 16 + k;
            recipes.push_back(d);
        }
        // Makes the records. In the third set the attributes are then reduced to the kind of
        // sound, before the combinations are built, because these copy the attributes of their
        // leads.
        for (const auto& s : recipes) expansionPrograms[e].add(makeProgram(s));
        if (set == 3)
            for (auto& a : expansionPrograms[e].attributes)
                a = {0, 0, 0, 0, 0, 0, a[6] == 3 || a[6] == 4 ? a[6] : int8_t{1}};

        // The bank number written into the image and into the timbres. The offset tables below
        // look the banks up by the same numbers, so the exception for set 7 is repeated there.
        const int ownStoredBank = set == 7 ? 3 : 2;
        expansionCombos[e] = combinations(poolOf(expansionPrograms[e], ownStoredBank), factoryPool, 128, set,
                                          expansionComboAttributes[e]);

        ImageBuilder& img = images[static_cast<size_t>(set)];
        img.open("PCG1");
        img.open("PRG1");
        img.bank("PBK1", ownStoredBank, expansionPrograms[e].records);
        img.close();
        img.open("CMB1");
        img.bank("CBK1", ownStoredBank, expansionCombos[e]);
        img.close();
        // A set without kits has no kit container at all, and its lookup in the offset tables then
        // gives -1.
        if (!expansionKits[e].empty())
        {
            img.open("DKT1");
            img.bank("DBK1", drumKitBankOfSet(set), expansionKits[e]);
            img.close();
        }
        if (patternCountOfSet(set) > 0)
        {
            std::vector<PatternBytes> patterns;
            for (int k = 0; k < patternCountOfSet(set); ++k)
                patterns.push_back(
                    makePattern(set * 16 + k, listedPatternName(firstPatternNumberOfSet(set) + k)));
            img.open("ARP1");
            img.bank("ABK1", patternBankOfSet(set), patterns);
            img.close();
        }
        img.global(globalRecord);
        img.close();
        img.checksum();
    }

    // ---- images and offset tables ----
    Bytes& data = blob[BuiltinSection::Images];
    std::array<size_t, kBuiltinImageCount> imageStart{};
    for (int i = 0; i < kBuiltinImageCount; ++i)
    {
        // The start is noted before the image is appended. Images follow one another without
        // padding, and the table holds start and size for each.
        imageStart[static_cast<size_t>(i)] = data.size();
        putU32(blob[BuiltinSection::ImageTable], static_cast<uint32_t>(data.size()));
        putU32(blob[BuiltinSection::ImageTable],
               static_cast<uint32_t>(images[static_cast<size_t>(i)].bytes.size()));
        putAll(data, images[static_cast<size_t>(i)].bytes);
    }
    // Turns an offset within an image into one within the Images section, not within the blob. It
    // gives -1 if the image has no such bank.
    auto offsetOf = [&](int image, const char* tag, int bank) -> int32_t
    {
        const auto& offsets = images[static_cast<size_t>(image)].countOffsets;
        const auto it = offsets.find({tag, bank});
        return it == offsets.end()
                   ? -1
                   : static_cast<int32_t>(imageStart[static_cast<size_t>(image)] + it->second);
    };
    Bytes& tables = blob[BuiltinSection::OffsetTables];
    for (int b = 0; b < kProgramBankCount; ++b)
    {
        int32_t o = -1;
        if (b < 5) o = offsetOf(0, "PBK1", b);
        // The image number is the bank number less 15, so bank 22 is image 7, the one whose bank
        // is stored as 3. Banks that meet neither condition keep -1, written as 0xFFFFFFFF.
        if (b >= kFirstExpansionProgramBank) o = offsetOf(b - 15, "PBK1", b == 22 ? 3 : 2);
        putU32(tables, static_cast<uint32_t>(o));
    }
    for (int b = 0; b < kCombinationBankCount; ++b)
    {
        int32_t o = -1;
        if (b < 4) o = offsetOf(0, "CBK1", b);
        // The same for combinations with a distance of 4: bank 11 is image 7. The factory image
        // has four combination banks, so factory offsets end at bank 3.
        if (b >= kFirstExpansionCombinationBank) o = offsetOf(b - 4, "CBK1", b == 11 ? 3 : 2);
        putU32(tables, static_cast<uint32_t>(o));
    }
    // Set 0 stands for the factory image here. A -1 comes either from a set with no kit bank or
    // from an image that holds no such chunk.
    for (int set = 0; set < kBuiltinImageCount; ++set)
        putU32(tables, static_cast<uint32_t>(
                           drumKitBankOfSet(set) >= 0 ? offsetOf(set, "DBK1", drumKitBankOfSet(set)) : -1));
    for (int set = 0; set < kBuiltinImageCount; ++set)
        putU32(tables, static_cast<uint32_t>(
                           patternBankOfSet(set) >= 0 ? offsetOf(set, "ABK1", patternBankOfSet(set)) : -1));

    // ---- General MIDI ----
    ProgramBank gm, gmVariations;
    std::vector<std::string> gmNames;
    for (int p = 0; p < 128; ++p)
    {
        const GmEntry& g = kGm[static_cast<size_t>(p)];
        ProgramRecipe s = recipeFor(0, internalMultisample(g.sample), g.role, false, p);
        s.name = g.name;
        ProgramResult r = makeProgram(s);
        r.category = gmCategory(p, r);
        // Rewrite the category field through the writer once more with the GM group.
        s.category = r.category;
        // The record is made a second time from the recipe, because changing the category in the
        // result would leave the record's own bytes as they were.
        gm.add(makeProgram(s));
        gmNames.push_back(g.name);
    }
    Bytes& counts = blob[BuiltinSection::GmVariationCounts];
    Bytes& firsts = blob[BuiltinSection::GmFirstVariation];
    for (int p = 0; p < 128; ++p)
    {
        const int count = kGmVariationPattern[static_cast<size_t>(p % 16)];
        counts.push_back(static_cast<uint8_t>(count));
        // The index of the program's first variation among all of them: 0 for program 0, which has
        // two, then 2 for program 1. A program without variations gets the index of the next one,
        // so the count must be looked at first. The highest value is 127.
        firsts.push_back(static_cast<uint8_t>(gmVariations.records.size()));
        const GmEntry& g = kGm[static_cast<size_t>(p)];
        const int m = internalMultisample(g.sample);
        const auto [first, last] = familyRange(m);
        for (int v = 0; v < count; ++v)
        {
            // Takes the neighbours after m within its family and wraps at the end. In a run from
            // 10 to 14 with m = 13, the first variation is 10 + 4 % 5 = 14 and the second 10 + 5 %
            // 5 = 10. A family of one gives m itself.
            const int other = first + (m - first + v + 1) % (last - first + 1);
            ProgramRecipe s = recipeFor(0, other, g.role, false, p + v);
            // Numbering starts at 2, as the basic program counts as the first. At most 13 + 1 + 1
            // characters, which fits the name field.
            s.name = shortName(std::string(g.name), 13) + " " + std::to_string(v + 2);
            s.category = gm.categories[static_cast<size_t>(p)];
            gmVariations.add(makeProgram(s));
        }
    }
    if (gmVariations.records.size() != kGmVariationRecordCount)
        throw std::runtime_error("GM variation count");
    for (const auto& r : gm.records) putAll(blob[BuiltinSection::GmCapital], r);
    for (const auto& r : gmVariations.records) putAll(blob[BuiltinSection::GmVariations], r);
    ProgramBank gmDrums;
    for (int k = 0; k < kGmKitCount; ++k)
    {
        ProgramRecipe d;
        d.name = kGmKitNames[static_cast<size_t>(k)];
        // Kit numbers from 64 belong to the General MIDI kits; the record of kit k goes to the
        // GmKits section in the same order.
        d.drumKit = 64 + k;
        gmDrums.add(makeProgram(d));
        putAll(blob[BuiltinSection::GmKits],
               makeDrumKit(kGmKitNames[static_cast<size_t>(k)], kGmKitStyles[static_cast<size_t>(k)]));
    }
    for (const auto& r : gmDrums.records) putAll(blob[BuiltinSection::GmDrumPrograms], r);

    // ---- name tables ----
    Bytes& programNames = blob[BuiltinSection::ProgramNames];
    // The name table has no index of its own, so its order is fixed: factory banks, the General
    // MIDI bank, nine variation banks, the drum bank, then the expansion banks.
    for (int b = 0; b < 5; ++b)
        putNames(programNames, intBanks[static_cast<size_t>(b)].records, 0, b,
                 intBanks[static_cast<size_t>(b)].categories);
    putNames(programNames, gm.records, 121, 0, gm.categories);
    for (int v = 0; v < 9; ++v)
        for (int p = 0; p < 128; ++p)
        {
            // A program that lacks variation v is listed under its basic name with a '*' in front.
            // As no program has more than two variations, the banks from the third on are starred
            // throughout.
            const int count = kGmVariationPattern[static_cast<size_t>(p % 16)];
            const int first = static_cast<int8_t>(firsts[static_cast<size_t>(p)]);
            const std::string name =
                v < count ? recordName(gmVariations.records[static_cast<size_t>(first + v)].data())
                          : "*" + std::string(kGm[static_cast<size_t>(p)].name);
            putAll(programNames, nameEntry(name, 121, v + 1, p, gm.categories[static_cast<size_t>(p)]).bytes);
        }
    for (int p = 0; p < 128; ++p)
    {
        // Spreads 128 drum program numbers over nine kits, eight numbers each except around 24: 24
        // alone is kit 3 and 25 to 31 are kit 4. From 32 on the index stays one ahead, so 56 to 63
        // are kit 8. At 64 it reaches 9 and falls back to kit 0.
        int index = p / 8 + (p >= 25 ? 1 : 0);
        if (index > 8) index = 0;
        putAll(programNames, nameEntry(kGmKitNames[static_cast<size_t>(index)], 120, 0, p, kDrums).bytes);
    }
    for (int e = 0; e < kExpansionSetCount; ++e)
        putNames(programNames, expansionPrograms[static_cast<size_t>(e)].records, 0, 8 + e,
                 expansionPrograms[static_cast<size_t>(e)].categories);

    Bytes& comboNames = blob[BuiltinSection::CombinationNames];
    auto putComboNames = [&](const std::vector<CombinationBytes>& records, int lsb)
    {
        for (int n = 0; n < 128; ++n)
        {
            const uint8_t* r = records[static_cast<size_t>(n)].data();
            // The category comes from the low four bits of byte 214 of the record, so the table
            // cannot disagree with the combination itself.
            putAll(comboNames, nameEntry(recordName(r), 0, lsb, n, r[214] & 0x0F).bytes);
        }
    };
    for (int b = 0; b < 4; ++b)
        putComboNames(std::vector<CombinationBytes>(factoryCombos.begin() + b * 128,
                                                    factoryCombos.begin() + (b + 1) * 128),
                      b);
    {
        std::vector<CombinationBytes> initial;
        // The factory image holds no fifth combination bank, so its names are taken from default
        // combinations made here.
        for (int n = 0; n < 128; ++n) initial.push_back(defaultCombination(4, n));
        putComboNames(initial, 4);
    }
    for (int e = 0; e < kExpansionSetCount; ++e)
        putComboNames(expansionCombos[static_cast<size_t>(e)], 8 + e);

    // Drum-kit names by kit number.
    Bytes& kitNames = blob[BuiltinSection::DrumKitNames];
    // An entry is the 16 name bytes from the start of a kit record and two zeros. The pointer must
    // have 16 readable bytes behind it.
    auto putKitName = [&](const uint8_t* kit)
    {
        kitNames.insert(kitNames.end(), kit, kit + 16);
        kitNames.insert(kitNames.end(), {0, 0});
    };
    // Entries are found by kit number, so the order must follow the numbering: factory kits, then
    // the sets that have kit numbers, then General MIDI.
    for (const auto& k : factoryKits) putKitName(k.data());
    for (int set = 1; set <= kExpansionSetCount; ++set)
        if (firstKitNumberOfSet(set) >= 0)
            for (int k = 0; k < kitCountOfSet(set); ++k)
                putKitName(expansionKits[static_cast<size_t>(set - 1)][static_cast<size_t>(k)].data());
    for (int k = 0; k < kGmKitCount; ++k)
    {
        std::string n = kGmKitNames[static_cast<size_t>(k)];
        // The names are shorter than the field; padding makes sure that 16 valid bytes are there
        // to be copied.
        n.resize(16, ' ');
        putKitName(reinterpret_cast<const uint8_t*>(n.data()));
    }
    // A kit too many or too few would shift the entries behind it, so the total size is checked.
    if (kitNames.size() != kDrumKitNumberCount * kDrumKitNameEntrySize)
        throw std::runtime_error("kit name count");

    // Multisample and drum-sample names straight from the sample tables.
    const auto& sampleTables = sampleBankTables();
    // Copies the leading name bytes of each table entry and skips the rest. How many entries are
    // taken per bank comes from the engine's count tables, and the banks follow one another
    // without separators.
    for (int bank = 0; bank <= 10; ++bank)
    {
        for (int i = 0; i < kMultisampleNameCounts[static_cast<size_t>(bank)]; ++i)
        {
            const uint8_t* e =
                sampleTables[static_cast<size_t>(bank)].multisamples + MultisampleEntry::kSize * i;
            blob[BuiltinSection::MultisampleNames].insert(blob[BuiltinSection::MultisampleNames].end(), e,
                                                          e + kSampleNameEntrySize);
        }
        for (int i = 0; i < kDrumSampleNameCounts[static_cast<size_t>(bank)]; ++i)
        {
            const uint8_t* e =
                sampleTables[static_cast<size_t>(bank)].drumSamples + DrumSampleEntry::kSize * i;
            blob[BuiltinSection::DrumSampleNames].insert(blob[BuiltinSection::DrumSampleNames].end(), e,
                                                         e + kSampleNameEntrySize);
        }
    }

    // ---- attributes ----
    Bytes& programAttributes = blob[BuiltinSection::ProgramAttributes];
    // This table is laid out differently from the names: four factory banks, General MIDI, drums,
    // then the expansion sets, with no rows for the fifth factory bank or the variations. A bank's
    // position in one table does not apply to the other.
    for (int b = 0; b < 4; ++b) putAttributes(programAttributes, intBanks[static_cast<size_t>(b)].attributes);
    putAttributes(programAttributes, gm.attributes);
    {
        std::vector<Attributes> drums(128);
        for (int p = 0; p < 128; ++p)
        {
            // The same mapping from program to kit as in the name table; the two must be changed
            // together.
            int index = p / 8 + (p >= 25 ? 1 : 0);
            if (index > 8) index = 0;
            // The electronic and analog kits count as synthesized, and so does program 56, the
            // first of the eight numbers that share the effects kit. The other seven are marked
            // acoustic.
            const bool synthesized = index == 3 || index == 4 || p == 56;
            drums[static_cast<size_t>(p)] = {0, 0, 0, 0, 0, 0, static_cast<int8_t>(synthesized ? 4 : 1)};
        }
        putAttributes(programAttributes, drums);
    }
    for (int e = 0; e < kExpansionSetCount; ++e)
        putAttributes(programAttributes, expansionPrograms[static_cast<size_t>(e)].attributes);
    Bytes& comboAttributes = blob[BuiltinSection::CombinationAttributes];
    // Factory rows first, then one bank per expansion set; the default combinations named above
    // have no rows here.
    for (int b = 0; b < 4; ++b)
        putAttributes(comboAttributes,
                      std::vector<Attributes>(factoryComboAttributes.begin() + b * 128,
                                              factoryComboAttributes.begin() + (b + 1) * 128));
    for (int e = 0; e < kExpansionSetCount; ++e)
        putAttributes(comboAttributes, expansionComboAttributes[static_cast<size_t>(e)]);

    return blob.join();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Unchanged output keeps its time stamp, so dependants are not rebuilt.
    {
        // The reader lives in its own block, so the file is closed again before it is opened for
        // writing. A file that does not exist yet simply fails to open and is then written.
        std::ifstream old(path, std::ios::binary);
        if (old)
        {
            const std::string current((std::istreambuf_iterator<char>(old)),
                                      std::istreambuf_iterator<char>());
            if (current == bytes) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace
} // namespace zorv::vortan::banks

int main(int argc, char** argv)
{
    using namespace zorv::vortan::banks;
    // The exit code tells a build what went wrong: 2 for a wrong call, 1 for an error while making
    // or writing the banks, 0 for success.
    if (argc != 2)
    {
        std::cerr << "usage: vortan_bank_gen <output-folder>\n";
        return 2;
    }
    try
    {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        // The banks are complete before the first file is touched, so a failed check leaves
        // earlier output as it was.
        const auto blob = build();
        // The assembler would look for a relative path from wherever it runs, so the embedded path
        // is made absolute.
        const auto binary = std::filesystem::absolute(folder / "BuiltinBanks.bin");
        writeFile(binary, std::string(blob.begin(), blob.end()));
        // The text depends on the output path alone, not on the banks, so new bank data changes
        // the binary while this source keeps its time stamp. The end label stands directly behind
        // the data, which makes the distance between the labels the blob's size. The last
        // directive returns to the section that was active before.
        std::string source = "// Generated by vortan_bank_gen: embeds the built-in banks.\n"
                             "__asm__(\".section .rodata\\n\"\n"
                             "        \".balign 16\\n\"\n"
                             "        \".globl vortan_builtin_bank_blob\\n\"\n"
                             "        \".hidden vortan_builtin_bank_blob\\n\"\n"
                             "        \"vortan_builtin_bank_blob:\\n\"\n"
                             "        \".incbin \\\"" +
                             binary.string() +
                             "\\\"\\n\"\n"
                             "        \".globl vortan_builtin_bank_blob_end\\n\"\n"
                             "        \".hidden vortan_builtin_bank_blob_end\\n\"\n"
                             "        \"vortan_builtin_bank_blob_end:\\n\"\n"
                             "        \".byte 0\\n\"\n"
                             "        \".previous\\n\");\n";
        writeFile(folder / "BuiltinBankBlob.cpp", source);
        std::cout << "vortan_bank_gen: " << blob.size() / 1024 << " KiB of built-in banks\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "vortan_bank_gen: " << e.what() << "\n";
        return 1;
    }
}
