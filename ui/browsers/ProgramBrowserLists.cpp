/*
 * Selects and orders the library entries a browser view shows, and derives the texts and picture
 * names that go with them. A view first builds a base list, from one bank or from a walk over the
 * banks by category and character, and filterList can then narrow that list by favourite and name.
 * The functions keep no state beyond constant tables. The lists point into the library passed in,
 * so they must be rebuilt after a change that moves or removes its entries.
 */
#include "ui/browsers/ProgramBrowserLists.h"

#include <algorithm>
#include <array>

namespace zorv::vortan::browser
{

namespace
{
juce::StringArray banks(std::initializer_list<const char*> ids)
{
    juce::StringArray out;
    for (const char* id : ids) out.add(id);
    return out;
}

const juce::StringArray kFactory = banks({"INT-A", "INT-B", "INT-C", "INT-D"});
const juce::StringArray kOpb = banks({"OPB-A", "OPB-B", "OPB-C", "OPB-D", "OPB-E", "OPB-F", "OPB-G", "OPB-H", "OPB-I"});

// Buttons of one key stand side by side, and the link flag is false on the last of each group, so
// the connectors stop there. Most keys offer the values 1 and 2, while type runs from 1 to 4; 0 is
// left free to mean no filter.
constexpr std::array<CharacterButton, kCharacterButtonCount> kCharacterButtons = {{
    {"BRIGHT", "bright_dark", 1, true},
    {"DARK", "bright_dark", 2, false},
    {"FAST", "fast_slow", 1, true},
    {"SLOW", "fast_slow", 2, false},
    {"MONO", "mono_poly", 1, true},
    {"POLY", "mono_poly", 2, false},
    {"PERCUSSIVE", "percussive_gate", 1, true},
    {"GATE", "percussive_gate", 2, false},
    {"PITCH MOD", "pitch_mod_filter_mod", 1, true},
    {"FILTER MOD", "pitch_mod_filter_mod", 2, false},
    {"ARP BASIC", "arp_basic_phrase", 1, true},
    {"ARP PHRASE", "arp_basic_phrase", 2, false},
    {"ACOUSTIC", "type", 1, true},
    {"ELECTRIC", "type", 2, true},
    {"ETHNIC", "type", 3, true},
    {"SYNTHESIZED", "type", 4, false},
}};
} // namespace

const juce::StringArray& browserBankOrder()
{
    // Built on the first call, so it does not read the bank lists of other source files while
    // static objects are still being initialised.
    static const juce::StringArray order = []
    {
        juce::StringArray all;
        all.addArray(kFactory);
        // INT-E is absent from kFactory, so the category walk reaches it while the FACTORY bank
        // type does not list it.
        all.add("INT-E");
        all.addArray(kOpb);
        all.addArray(GmBankList);
        all.addArray(UserBankList);
        return all;
    }();
    return order;
}

const BankTypeMap& programBankTypes()
{
    // The map sorts its keys, which puts GM before OPB-PCM; the order of the buttons therefore
    // comes from bankTypeButtonOrder.
    static const BankTypeMap types{{"FACTORY", kFactory}, {"OPB-PCM", kOpb}, {"GM", GmBankList}, {"USER", UserBankList}};
    return types;
}

const BankTypeMap& combiBankTypes()
{
    static const BankTypeMap types{{"FACTORY", kFactory}, {"OPB-PCM", kOpb}, {"USER", UserBankList}};
    return types;
}

juce::StringArray bankTypeButtonOrder(bool combi)
{
    return combi ? banks({"FACTORY", "OPB-PCM", "USER"}) : banks({"FACTORY", "OPB-PCM", "GM", "USER"});
}

const CharacterButton& characterButton(int i)
{
    // An index outside the table gives the nearest end: -1 yields BRIGHT and 16 yields
    // SYNTHESIZED.
    return kCharacterButtons[static_cast<size_t>(std::clamp(i, 0, kCharacterButtonCount - 1))];
}

CharacterFilter clearedCharacterFilter()
{
    CharacterFilter filter;
    for (const char* key : kCharacterKeys) filter[key] = 0;
    return filter;
}

juce::String bankImageName(const juce::String& bank)
{
    // GM banks share one picture, so they are answered before the name is built from the bank id.
    if (GmBankList.contains(bank)) return "vortan_bank_gm_png";
    const bool known = kFactory.contains(bank) || bank == "INT-E" || kOpb.contains(bank) || UserBankList.contains(bank);
    if (!known) return {};
    // "INT-A" -> "inta", "USER-D" -> "userd"
    return "vortan_bank_" + bank.removeCharacters("-").toLowerCase() + "_png";
}

juce::String findBankType(const BankTypeMap& types, const juce::String& bank, const juce::String& current)
{
    for (const auto& [type, ids] : types)
        if (ids.contains(bank)) return type;
    // Falling back to the current type keeps the selected type button unchanged for a bank such as
    // INT-E that no type lists.
    return current;
}

namespace
{
const ProgramLibraryState::Bank* findBank(const ProgramLibraryState::Library& library, const juce::String& mode,
                                          const juce::String& bank)
{
    // Lookups never insert: a mode or bank the library lacks stays absent.
    const auto m = library.find(mode);
    if (m == library.end()) return nullptr;
    const auto b = m->second.find(bank);
    return b != m->second.end() ? &b->second : nullptr;
}

// The filters combine with AND. With bright_dark at 1 and fast_slow at 0, an entry passes when its
// bright_dark is 1, whatever its fast_slow holds.
bool passesCharacters(const Program& entry, const CharacterFilter& filter)
{
    for (const auto& [key, value] : filter)
    {
        if (value == 0) continue;
        const auto held = entry.characters.find(key);
        // An entry that lacks the key fails an active filter rather than counting as neutral.
        if (held == entry.characters.end() || held->second != value) return false;
    }
    return true;
}
} // namespace

ProgramList buildBankList(const ProgramLibraryState::Library& library, const juce::String& mode,
                          const juce::String& bank)
{
    ProgramList out;
    // The loop variable is a reference, so the stored address is that of the library's entry and
    // not of a temporary copy.
    if (const auto* entries = findBank(library, mode, bank))
        for (const Program& p : *entries) out.push_back(&p);
    return out;
}

ProgramList buildCategoryList(const ProgramLibraryState::Library& library, const juce::String& mode,
                              int categoryIndex, const CharacterFilter& characters)
{
    ProgramList out;
    // Walking the fixed order rather than the map keeps the banks in browser order, and leaves out
    // library banks that the order does not name.
    for (const juce::String& bank : browserBankOrder())
        if (const auto* entries = findBank(library, mode, bank))
            for (const Program& p : *entries)
                if ((categoryIndex == -1 || p.categoryIndex == categoryIndex) && passesCharacters(p, characters))
                    out.push_back(&p);
    return out;
}

bool filtersActive(bool favouritesOnly, const juce::String& text)
{
    return favouritesOnly || text.isNotEmpty();
}

ProgramList filterList(const ProgramList& base, bool favouritesOnly, const juce::String& text)
{
    ProgramList out;
    for (const Program* p : base)
        if ((!favouritesOnly || p->favourite) && (text.isEmpty() || p->name.containsIgnoreCase(text)))
            out.push_back(p);
    return out;
}

int bankStripContentWidth(int banks)
{
    // Five buttons need 162 * 5 + 5 = 815, so the minimum of 917 applies; six need 977 and make
    // the strip wider.
    return std::max(917, 162 * banks + 5);
}

juce::String cellNumberText(const Program& entry)
{
    // A stored number 0 reads 001 in a GM bank and 000 elsewhere. Padding only fills up to three
    // digits, so longer numbers are not cut.
    const int64_t shown = entry.number + (preset_names::isGmBank(entry.bank) ? 1 : 0);
    return juce::String(shown).paddedLeft('0', 3);
}

juce::String headerNumberText(const Program& entry)
{
    const juce::String display = preset_names::bankDisplayName(entry.bank);
    // The bank id stands in when there is no display name, so the line does not start with an
    // empty bank.
    return (display.isNotEmpty() ? display : entry.bank) + " : " + juce::String(entry.number).paddedLeft('0', 3);
}

} // namespace zorv::vortan::browser
