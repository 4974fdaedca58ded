/*
 * Keeps one plugin processor for the browser tests, built on first use inside a temporary folder
 * tree, and replaces its program library with a small fixed one. Code that needs the processor or
 * its manager goes through the same slot, so a request after a release builds a new processor.
 * Installing the fixture swaps the built-in banks in memory, then saves the user entries through
 * the manager; releasing empties that library again. The editor at the end runs on this processor
 * and records the image and state requests it receives.
 */
#include "BrowserFixture.h"

#include "UiTestSupport.h"

#include "plugin/ResourceNames.h"
#include "plugin/ResourceRegistry.h"
#include "ui/runtime/ImageCache.h"


#include <cstdlib>
#include <memory>

namespace zorv::vortan::test
{

namespace
{
juce::File makeRoot()
{
    // An empty variable counts as unset. The time in milliseconds plus a random number below 2^30
    // keeps test processes that run side by side out of each other's folders.
    const char* base = std::getenv("VORTAN_TEST_TMP");
    const juce::File parent = base != nullptr && *base != '\0' ? juce::File(base)
                                                               : juce::File::getSpecialLocation(juce::File::tempDirectory);
    const juce::File root = parent.getChildFile("ui-browsers-" + juce::String(juce::Time::currentTimeMillis()) + "-" +
                                                juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    root.getChildFile("home").createDirectory();
    root.getChildFile("resources").createDirectory();
    return root;
}

juce::File root()
{
    // Made once per process: later calls return the same folder even if the environment has
    // changed since.
    static const juce::File folder = makeRoot();
    return folder;
}

std::unique_ptr<VortanPluginAudioProcessor>& processorSlot()
{
    // Handed out by reference so that building and releasing act on one pointer; null means there
    // is no processor at present.
    static std::unique_ptr<VortanPluginAudioProcessor> processor;
    return processor;
}

Characters chars(std::initializer_list<std::pair<const char*, int>> values)
{
    Characters out;
    // A key given twice keeps its last value.
    for (const auto& [key, value] : values) out[key] = value;
    return out;
}
} // namespace

VortanPluginAudioProcessor& browserProcessor()
{
    // Also true after releaseProductProcessor(), so a reference taken before a release must not be
    // used after it.
    if (processorSlot() == nullptr)
    {
        // The environment has to be set before the constructor runs, so that paths looked up there
        // already lead into the temporary tree. The XDG variables are removed because they could
        // name folders outside the temporary home.
        setenv("HOME", temporaryHome().getFullPathName().toRawUTF8(), 1);
        setenv("VORTAN_RESOURCE_DIR", root().getChildFile("resources").getFullPathName().toRawUTF8(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        processorSlot() = std::make_unique<VortanPluginAudioProcessor>();
        // The static initialiser runs once, so a processor that is released and rebuilt does not
        // register the cleanup again.
        static const bool cleanupRegistered = [] {
            atEndOfRun([] {
                // The processor goes first, while its folders still exist.
                releaseProductProcessor();
                root().deleteRecursively();
            });
            return true;
        }();
        (void)cleanupRegistered;
    }
    return *processorSlot();
}

namespace
{
/** True while the process-wide library holds the fixture instead of the real one. */
bool& fixtureInstalled()
{
    static bool installed = false;
    return installed;
}
} // namespace

void releaseProductProcessor()
{
    // The library's address is taken before the reset, because productManager() would build a new
    // processor afterwards. The slot is tested for the same reason: a release with nothing to
    // release must not create one.
    ProgramLibraryState* const fixture = fixtureInstalled() && processorSlot() != nullptr
                                             ? &productManager().sharedLibrary()
                                             : nullptr;
    processorSlot().reset();
    if (fixture != nullptr)
    {
        // The fixture replaced the process-wide library, and a bank that is not empty is never
        // built again: the next processor builds and scans it as a fresh process does.
        fixture->library.clear();
        fixture->programChangeMap.clear();
        fixture->loaded = false;
        fixtureInstalled() = false;
    }
    // Runs even when there was no processor, so queued messages are handled before the caller goes
    // on.
    deliverMessages();
}

ProgramManager& productManager()
{
    return *browserProcessor().getProgramManager();
}

juce::File temporaryHome()
{
    return root().getChildFile("home");
}

const std::vector<FixtureEntry>& fixtureEntries()
{
    // Built-in banks are filled in table order, so each lists its numbers from 0 without gaps to
    // keep position and number equal. User entries are written by number and may leave gaps, as 5
    // after 1 does.
    static const std::vector<FixtureEntry> entries = {
        {"Program", "INT-A", 0, "Grand Piano", 0, chars({{"bright_dark", 1}, {"type", 1}}), false},
        {"Program", "INT-A", 1, "Warm Pad", 9, chars({{"bright_dark", 2}, {"fast_slow", 2}}), true},
        {"Program", "INT-A", 2, "Pad Sweep", 9, chars({{"fast_slow", 2}, {"pitch_mod_filter_mod", 2}}), false},
        {"Program", "INT-A", 3, "Drawbar Organ", 1, chars({{"bright_dark", 1}}), false},
        {"Program", "INT-A", 4, "Finger Bass", 8, chars({{"mono_poly", 1}, {"type", 2}}), true},
        {"Program", "INT-A", 5, "Lead Saw", 11, chars({{"mono_poly", 1}, {"type", 4}}), false},
        {"Program", "INT-B", 0, "Bell Tree", 2, chars({{"bright_dark", 1}, {"percussive_gate", 1}}), false},
        {"Program", "INT-B", 1, "String Section", 3, chars({{"fast_slow", 2}, {"type", 1}}), false},
        {"Program", "INT-B", 2, "PAD Glass", 9, chars({{"bright_dark", 1}}), false},
        {"Program", "INT-B", 3, "Brass Hit", 5, chars({{"percussive_gate", 1}}), true},
        {"Program", "INT-B", 4, "Arp Pulse", 14, chars({{"arp_basic_phrase", 1}}), false},
        {"Program", "INT-B", 5, "Dark Drone", 13, chars({{"bright_dark", 2}}), false},
        {"Program", "g(1)", 0, "GM Piano 2", 0, chars({{"type", 1}}), false},
        {"Program", "g(1)", 1, "GM Organ 2", 1, chars({}), false},
        {"Program", "g(1)", 2, "GM Nylon", 7, chars({{"type", 1}}), false},
        {"Program", "g(1)", 3, "GM Bass 2", 8, chars({}), false},
        {"Program", "g(1)", 4, "GM Strings 2", 3, chars({}), false},
        {"Program", "g(1)", 5, "GM Kit 2", 15, chars({}), false},
        {"Combi", "INT-A", 0, "Piano Layer", 0, chars({{"bright_dark", 1}}), false},
        {"Combi", "INT-A", 1, "Pad Stack", 8, chars({{"fast_slow", 2}}), true},
        {"Combi", "INT-A", 2, "Split Bass", 12, chars({}), false},
        {"Combi", "INT-A", 3, "Groove Kit", 14, chars({}), false},
        // Written into USER-A by installFixtureLibrary (built: false).
        {"Program", "USER-A", 0, "My Pad", 9, chars({{"bright_dark", 2}, {"fast_slow", 2}}), false},
        {"Program", "USER-A", 1, "My Lead", 11, chars({{"mono_poly", 1}}), false},
        {"Program", "USER-A", 5, "  Spaced Keys  ", 0, chars({{"bright_dark", 1}}), false},
        {"Combi", "USER-A", 2, "My Combi", 8, chars({}), false},
    };
    return entries;
}

size_t fixtureCount(const juce::String& mode)
{
    size_t n = 0;
    // Counts built-in and user entries alike: 21 for "Program" (18 + 3), 5 for "Combi" (4 + 1), 0
    // for an unknown mode.
    for (const FixtureEntry& e : fixtureEntries()) n += mode == e.mode ? 1u : 0u;
    return n;
}

const Program* fixtureEntry(const juce::String& mode, const juce::String& bank, int number)
{
    // Asks the live library, not the table, so the result reflects what a test has written since
    // the install.
    return productManager().findEntry(mode, bank, number);
}

void installFixtureLibrary()
{
    ProgramManager& manager = productManager();
    ProgramLibraryState& shared = manager.sharedLibrary();
    // Built-in entries keep what the engine needs to load them: copied from the full library
    // before it is replaced.
    ProgramLibraryState::Library fixture;
    for (const FixtureEntry& e : fixtureEntries())
    {
        // User entries are saved through the manager further down, once the new library is in
        // place.
        if (preset_names::isUserBank(e.bank)) continue;
        const Program* real = manager.findEntry(e.mode, e.bank, e.number);
        // A slot the current library lacks starts from a default Program and gets only the fields
        // set below. On a repeated install the source is the previous fixture, whose entries still
        // carry the copied engine data.
        Program entry = real != nullptr ? *real : Program{};
        entry.mode = e.mode;
        entry.bank = e.bank;
        entry.number = e.number;
        entry.name = e.name;
        entry.categoryIndex = e.categoryIndex;
        entry.characters = e.characters;
        entry.builtIn = true;
        entry.favourite = e.favourite;
        fixture[e.mode][e.bank].push_back(entry);
    }
    // Removed before the user banks are requested below, so that programs and favourites saved by
    // an earlier test do not come back.
    manager.getUserFolder().deleteRecursively();
    manager.getFavouritesFile().deleteRecursively();
    fixtureInstalled() = true;
    // The manager's remembered entries point into the old banks: they are replaced at once.
    shared.library = std::move(fixture);
    shared.programChangeMap.clear();
    for (const juce::String& mode : {juce::String("Program"), juce::String("Combi")})
        for (const juce::String& bank : UserBankList) manager.getBank(mode, bank);
    manager.selectProgram("Combi", "INT-A", 0);
    manager.selectProgram("Program", "INT-A", 0);
    for (const FixtureEntry& e : fixtureEntries())
    {
        // The reverse of the filter in the first loop: together the two passes handle each table
        // entry once.
        if (!preset_names::isUserBank(e.bank)) continue;
        SaveInfo info;
        info.name = e.name;
        info.characters = e.characters;
        info.categoryIndex = e.categoryIndex;
        manager.writeProgram(e.mode, e.bank, e.number, info);
    }
    // Whatever the writes left current, each install ends on the same entries. Program is selected
    // last, so Program INT-A 0, "Grand Piano", is the final selection.
    manager.selectProgram("Combi", "INT-A", 0);
    manager.selectProgram("Program", "INT-A", 0);
    deliverMessages();
}

// Editor ---------------------------------------------------------------------------------------

BrowserTestEditor::BrowserTestEditor() : TestEditor(browserProcessor(), &productManager())
{
    // The editor's own cache keeps images loaded by other editors from hiding requests that a test
    // wants to count.
    imageCache = &ownImages;
    const auto font = ResourceRegistry::fonts().find("jost400book_ttf");
    if (font != ResourceRegistry::fonts().end())
        fontSource["Jost-400-Book.ttf"] = juce::Font(juce::Typeface::createSystemTypefaceFor(
            font->second.data, static_cast<size_t>(font->second.size)));
    suppressFallback = true;
}

EnhancedImage* BrowserTestEditor::loadImage(SharedImageCache& cache, const juce::String& key)
{
    // Keys with an image source of their own take the base class's path and appear in neither
    // loadRequests nor decodes here.
    if (imageSource.find(key) != imageSource.end()) return TestEditor::loadImage(cache, key);
    // Recorded before the lookup, so a missing or undecodable image counts as a request but not as
    // a decode.
    loadRequests.push_back(key);
    const ResourceData* data = ResourceRegistry::findImage(key.toStdString());
    if (data == nullptr) return nullptr;
    std::shared_ptr<EnhancedImage> image = decodeImage(key, data->data, static_cast<size_t>(data->size));
    if (image == nullptr) return nullptr;
    ++decodes;
    // The cache shares ownership, which keeps the returned raw pointer valid after the local one
    // is gone.
    cache.images[key] = image;
    return image.get();
}

void BrowserTestEditor::setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist)
{
    // Noted before the base class acts, as "Page=osc" for group "Page" and state "osc", so a
    // request that changes nothing is listed too.
    stateRequests.push_back(group + "=" + state);
    TestEditor::setUIStateGroupState(group, state, persist);
}

juce::DynamicObject::Ptr browserDescriptor(const juce::String& members)
{
    // Takes the members without their braces; empty text gives an empty object, and text that does
    // not parse gives a null pointer.
    return juce::JSON::parse("{" + members + "}").getDynamicObject();
}

// Snapshots ---------------------------------------------------------------------------------

juce::Image saveSnapshot(juce::Component& component, const juce::String& name)
{
    // At scale 1 one pixel is one unit of the component, so tests can address pixels by its local
    // coordinates.
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
#ifdef VORTAN_CONTENT_BUILD_RESOURCES
    const juce::File folder = juce::File(VORTAN_CONTENT_BUILD_RESOURCES).getParentDirectory().getChildFile("screenshots");
#else
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots");
#endif
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so a picture from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    // If the file cannot be opened nothing is written, but the caller still gets the image.
    if (out.openedOk()) png.writeImageToStream(image, out);
    return image;
}

} // namespace zorv::vortan::test
