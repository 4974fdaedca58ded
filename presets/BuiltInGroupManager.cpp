/*
 * Fills a shared library of built-in entries once and applies an entry by writing engine
 * parameters. initialise runs the subclass hooks, library first and group lists second, before the
 * base class's own initialise. applyProgram passes built-in entries to applyBuiltIn, whose
 * overrides use targetIndex and the write helpers.
 */
#include "presets/BuiltInGroupManager.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/UserFolders.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/DocumentValues.h"
#include "presets/ParameterValues.h"

namespace zorv::vortan
{

BuiltInGroupManager::BuiltInGroupManager(VortanPluginAudioProcessor& processorToUse, VortanLibrary& engineToUse)
    : ProgramManagerBase(&processorToUse), owner(processorToUse), engine(engineToUse)
{
}

BuiltInGroupManager::~BuiltInGroupManager() = default;

void BuiltInGroupManager::initialise()
{
    // The folder is only named: nothing creates, reads or writes it.
    sharedLibrary().userFolder = user_folders::documentsRoot().getChildFile("Presets").getChildFile(userFolderName());
    configured = true;
    hideFactorySource = true;
    fileNameFormat = fileNameFormatText();
    // A later manager of the same class finds the library filled and must not append duplicates;
    // the group lists belong to the object and are rebuilt on each call.
    if (sharedLibrary().library[{}].empty()) buildLibrary();
    groupIds.clear();
    groupTitles.clear();
    buildGroupLists();
    ProgramManagerBase::initialise();
}

const ProgramLibraryState::Bank* BuiltInGroupManager::getGroup(const juce::String& id) const
{
    const auto& library = sharedLibrary().library;
    const auto byMode = library.find({});
    if (byMode == library.end()) return nullptr;
    // find leaves the map unchanged, where operator[] would add an empty group and make later
    // lookups succeed.
    const auto found = byMode->second.find(id);
    return found != byMode->second.end() ? &found->second : nullptr;
}

void BuiltInGroupManager::appendEntry(const juce::String& group, const juce::String& name, int64_t runningIndex)
{
    ProgramLibraryState::Bank& entries = sharedLibrary().library[{}][group];
    Program entry;
    entry.name = name;
    entry.bank = group;
    // Taken before the push, the size is the entry's position in its group, while programNumber
    // runs across all groups.
    entry.number = static_cast<int64_t>(entries.size());
    entry.builtIn = true;
    entry.programNumber = runningIndex;
    entries.push_back(entry);
}

void BuiltInGroupManager::applyProgram(const Program* entry, const juce::var& target)
{
    if (entry == nullptr) return;
    if (!entry->builtIn)
    {
        ProgramManagerBase::applyProgram(entry, target);
        return;
    }
    // A target is required even in mode 1, where the overrides ignore its content.
    if (target.isVoid() || target.isUndefined()) return;
    applyBuiltIn(*entry, target);
}

int BuiltInGroupManager::targetIndex(const juce::var& target, const char* property, int count)
{
    if (!target.isObject() || target.isArray() || !target.hasProperty(property)) return -1;
    // Fractions are cut before the range check: with count 8, 7.9 gives 7 and 8 gives -1.
    return document_values::integer(target[property], 0, count - 1, -1);
}

void BuiltInGroupManager::writeProgramParameter(int index, int value)
{
    // The engine is written first and then read back, so the parameter shows the value the engine
    // holds rather than the one requested.
    engine.setProgramParameter(static_cast<uint64_t>(index), value);
    if (DSPParameterVortan* p = owner.getProgramParameter(index))
        parameter_values::showEngineValue(*p, engine.getProgramParameter(static_cast<uint64_t>(index)));
}

void BuiltInGroupManager::writeCombinationParameter(int index, int value)
{
    engine.setCombinationParameter(static_cast<uint64_t>(index), value);
    if (DSPParameterVortan* p = owner.getCombinationParameter(index))
        parameter_values::showEngineValue(*p, engine.getCombinationParameter(static_cast<uint64_t>(index)));
}

} // namespace zorv::vortan
