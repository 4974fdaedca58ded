#pragma once

// The common base of the preset managers: the current entry, the edited flag, listeners,
// snapshots, the class-wide library and the preset files (.patch) with their quick header
// read. Message thread only; the class-wide state has no lock.

#include "presets/Program.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class PluginProcessorBase;

class ProgramManagerBase
{
public:
    explicit ProgramManagerBase(PluginProcessorBase* processor);
    virtual ~ProgramManagerBase();

    ProgramManagerBase(const ProgramManagerBase&) = delete;
    ProgramManagerBase& operator=(const ProgramManagerBase&) = delete;

    // Virtual operations, in slot order --------------------------------------------------------
    virtual void initialise();
    virtual void selectProgram(const juce::String& mode, const juce::String& bank, int64_t index);
    virtual void loadProgram(const Program* entry);
    virtual void applyProgram(const Program* entry, const juce::var& target);
    virtual void initialiseProgram();
    virtual void notifyProgramChanged();
    virtual void saveProgram();
    virtual void saveProgramAs(const juce::String& mode, const juce::String& bank, int64_t index,
                               const juce::String& name, const juce::String& author);
    virtual bool canSaveProgram() const;
    virtual bool writesCategoryInState() const { return !configured; }
    virtual void deleteProgram(const Program* entry);
    virtual std::vector<const Program*> getFavourites() const;
    virtual void addFavourite(const Program* entry);
    virtual void removeFavourite(const Program* entry);
    virtual void programChange(int number);
    virtual const Program* getAdjacentProgram(bool next) const;
    virtual ProgramLibraryState& sharedLibrary() const;
    virtual void scanFolder(int kind, int reserved, const juce::File& folder, const juce::String& text1,
                            const juce::String& text2);

    // Entries and listeners ------------------------------------------------------------------
    const Program* getCurrentProgram() const { return currentProgram; }
    const ProgramLibraryState::Library& getLibrary() const { return sharedLibrary().library; }
    /** The bank of mode and bank, created with 128 Init entries when missing or empty. The only
        look-up that adds banks. */
    ProgramLibraryState::Bank& getBank(const juce::String& mode, const juce::String& bank);
    /** The library's entry, or null: finds only, never adds a bank. */
    Program* findEntry(const juce::String& mode, const juce::String& bank, int64_t index) const;
    void addListener(IProgramListener* listener);
    void removeListener(IProgramListener* listener);

    /** Posts the listeners' programEditedChanged when the flag changes. May be called from any
        thread: off the message thread the notice waits for deliverPendingNotices. */
    void setEdited(bool edited);
    bool isEdited() const { return edited.load(); }
    /** Message thread: tells the listeners of an edited-flag change made on another thread. */
    void deliverPendingNotices();
    juce::String getDisplayNameOverride() const { return nameOverride; }
    juce::File getUserFolder() const { return sharedLibrary().userFolder; }
    juce::File getSettingsFolder() const { return sharedLibrary().settingsFolder; }

    const std::map<int, Program*>& getProgramChangeMap() const { return sharedLibrary().programChangeMap; }
    void setProgramChangeEntry(int number, Program* entry);
    void removeProgramChangeEntry(int number);

    void takeSnapshot();
    void restoreSnapshot();
    void clearSnapshot() { snapshot.reset(); }

    // Preset files ---------------------------------------------------------------------------
    /** The whole file parsed (void for an empty file). Raises the English error naming the path. */
    juce::var readPatchFile(const juce::File& file) const;
    /** The object before the file's "dsp_settings". */
    juce::var readPatchHeader(const juce::File& file) const;
    /** Name, source, category, author and file of a preset from its header. */
    Program readProgramInfo(const juce::File& file) const;
    /** Writes the processor's state as a .patch file, atomically. */
    void writeProgramFile(const juce::File& file, const juce::String& prefix, bool full);
    /** Creates or replaces a UTF-8 text file atomically; raises on failure, else true. */
    bool writeTextFile(const juce::File& file, const juce::String& text) const;
    /** The file of a user slot, its bank folder created. Only "Program" and "Combi", the user
        banks and slots 0..127 are slots. */
    juce::File makeProgramPath(const juce::String& mode, const juce::String& bank, int64_t number) const;
    juce::String makeTooltip(const Program& entry) const;

    // Favourites ("Favourites.json" in the settings folder) ----------------------------------
    juce::File getFavouritesFile() const;
    /** Sets every entry's favourite flag from the file; modes, banks and numbers the library
        does not hold are ignored. Raises the file's errors. */
    void loadFavourites();
    bool isInFavouritesFile(const juce::String& mode, const juce::String& bank, int64_t number) const;
    bool isNameInFavouritesFile(const juce::String& mode, const juce::String& bank, const juce::String& name) const;

    /** The file's whole text once it has passed the JSON guard (file errors raised). */
    juce::String readGuardedText(const juce::File& file) const;

protected:
    /** Runs fn for each listener in list order, over a copy, so a listener may remove itself. */
    template <typename Fn>
    void forEachListener(Fn fn) const
    {
        const std::vector<IProgramListener*> copy = listeners;
        for (IProgramListener* listener : copy) fn(*listener);
    }

    const Program* currentProgram = nullptr;
    PluginProcessorBase* processor;
    std::atomic<bool> edited{false};
    juce::MemoryBlock snapshot;
    bool snapshotEdited = false;
    juce::String nameOverride;
    bool configured = false;
    bool hideFactorySource = false;
    juce::String factorySourceName{"Factory"};
    juce::String userSourceName{"User"};
    juce::String fileNameFormat;
    std::vector<IProgramListener*> listeners;

    /** The favourites file's object (an empty one for a file without an object). */
    juce::var readFavourites() const;

private:
    void postEditedNotice();

    /** Expires with the manager, so a posted notice never reaches a destroyed one. */
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::atomic<bool> noticePending_{false};
};

/** The error of a file operation: one English sentence naming the full path. */
[[noreturn]] void throwPresetError(const juce::String& message);

} // namespace zorv::vortan
