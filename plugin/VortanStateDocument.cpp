// The state document: the plug-in chunk, the user presets and global.settings.

#include "plugin/EngineAdapter.h"
#include "plugin/JsonDocument.h"
#include "presets/DocumentValues.h"
#include "plugin/UserFolders.h"
#include "plugin/VortanPluginAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zorv::vortan
{

namespace
{
constexpr int kProgramBlockFirst = 502;
constexpr int kProgramBlockSize = 5590;
constexpr int kPatternBlockSize = 801;
constexpr int kDrumKitBlockSize = 4112;
constexpr int kProgramPatternFirst = 4599;
constexpr int kProgramDrumKitFirst = 487;
constexpr int kCombinationPatternFirst = 45222;
constexpr int kCombinationDrumKitOffset = 487; // inside each timbre's program block

juce::DynamicObject* newObject()
{
    return new juce::DynamicObject();
}

/** The normalised form of a plain value, kept inside 0..1. */
float normalisedFor(const DSPParameter& parameter, int plain)
{
    return std::clamp(parameter.convertTo0to1(static_cast<float>(plain)), 0.0f, 1.0f);
}

int plainFromDocument(const DSPParameter& parameter, const juce::var& value)
{
    return document_values::clamped(value, static_cast<int>(std::lround(parameter.getMinValue())),
                                     static_cast<int>(std::lround(parameter.getMaxValue())));
}

juce::String safeName(const juce::var& value)
{
    // Names from documents are display texts only; keep them short and free of control codes.
    juce::String text;
    for (const juce::juce_wchar c : value.toString().substring(0, 64))
        if (c >= 32 && c != 127) text += juce::String::charToString(c);
    return text;
}
} // namespace

bool VortanPluginAudioProcessor::matchesStateExcludePattern(const juce::String& id) const
{
    for (const juce::String& pattern : stateExcludePatterns_)
        if (id.matchesWildcard(pattern, false)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Writer

juce::var VortanPluginAudioProcessor::writeStateJSON(bool full, bool, const juce::String& prefix,
                                                     const juce::StringArray& excludedPrefixes)
{
    juce::var root(newObject());
    auto* object = root.getDynamicObject();
    object->setProperty("version", getStateVersion());
    const bool global = prefix.startsWith("global_");

    if (!global)
    {
        juce::var info(newObject());
        auto* i = info.getDynamicObject();
        const Program* program = programManager_ ? programManager_->getCurrentProgram() : nullptr;
        i->setProperty("name", program ? program->name : juce::String());
        i->setProperty("category", program ? program->category : juce::String());
        i->setProperty("categoryIndex", program ? program->categoryIndex : 0);
        i->setProperty("author", program ? program->author : juce::String());
        if (program && program->mode == preset_names::kCombiMode)
        {
            juce::Array<juce::var> timbres;
            for (int t = 0; t < 8; ++t)
            {
                const TimbreProgramRef ref = programManager_->getCombiTimbreProgram(t);
                juce::var element(newObject());
                auto* e = element.getDynamicObject();
                e->setProperty("timbre_name", ref.programName);
                e->setProperty("bank_name", ref.bankName);
                e->setProperty("program_number", ref.programNumber);
                const char* keys[4] = {"user_sample_name_osc1_high", "user_sample_name_osc1_low",
                                       "user_sample_name_osc2_high", "user_sample_name_osc2_low"};
                for (int k = 0; k < 4; ++k)
                    e->setProperty(keys[k],
                                   juce::String::fromUTF8(
                                       engine_->getUserMultisampleName(0, t, k / 2, k % 2 == 0).c_str()));
                timbres.add(element);
            }
            i->setProperty("timbres", timbres);
        }
        if (full)
        {
            i->setProperty("mode", program ? program->mode : juce::String());
            i->setProperty("bank", program ? program->bank : juce::String());
            i->setProperty("number", program ? static_cast<int>(program->number) : 0);
            i->setProperty("vortan_bank_number", program ? static_cast<int>(program->bankNumber) : 0);
            i->setProperty("vortan_program_number", program ? static_cast<int>(program->programNumber) : 0);
            const char* keys[4] = {"user_sample_name_osc1_high", "user_sample_name_osc1_low",
                                   "user_sample_name_osc2_high", "user_sample_name_osc2_low"};
            for (int k = 0; k < 4; ++k)
                i->setProperty(
                    keys[k],
                    juce::String::fromUTF8(engine_->getUserMultisampleName(1, 0, k / 2, k % 2 == 0).c_str()));
            if (program)
            {
                juce::var characters(newObject());
                for (const auto& [name, value] : program->characters)
                    characters.getDynamicObject()->setProperty(name, value);
                i->setProperty("characters", characters);
            }
        }
        object->setProperty("general_program_information", info);
    }

    const std::unordered_map<int, int> controllers =
        full ? getMidiCCAssignments().getAssignments() : std::unordered_map<int, int>{};
    juce::Array<juce::var> dsp, globals;
    const auto& map = getParameterMap();
    for (size_t key = 0; key < map.size(); ++key)
    {
        const DSPParameter* p = map[key];
        const juce::String& id = p->getParameterIDRef();
        if (prefix.isNotEmpty() && !id.startsWith(prefix)) continue;
        bool excluded = false;
        for (const juce::String& e : excludedPrefixes) excluded = excluded || id.startsWith(e);
        if (excluded || !p->isStored() || matchesStateExcludePattern(id)) continue;

        const int value = static_cast<int>(std::trunc(p->getPlainValue()));
        juce::var element(newObject());
        auto* e = element.getDynamicObject();
        if (id.startsWith("global_"))
        {
            e->setProperty("key", id);
            e->setProperty("value", value);
            globals.add(element);
        }
        else
        {
            e->setProperty("index", static_cast<int>(key));
            e->setProperty("key", id);
            e->setProperty("value", value);
            if (const auto cc = controllers.find(static_cast<int>(key)); cc != controllers.end())
                e->setProperty("cc", cc->second);
            dsp.add(element);
        }
    }
    if (!dsp.isEmpty()) object->setProperty("dsp_settings", dsp);
    if (!globals.isEmpty()) object->setProperty("global_settings", globals);
    if (!global) object->setProperty("data_type", isCombiMode() ? "combi" : "program");
    return root;
}

juce::var VortanPluginAudioProcessor::makeStateObject()
{
    return writeStateJSON(true, false, {}, juce::StringArray(isCombiMode() ? "prog_" : "combi_"));
}

// ---------------------------------------------------------------------------------------
// Readers

void VortanPluginAudioProcessor::readState(const juce::var& state, bool full, bool fromHost)
{
    if (!state.isObject() || state.isArray()) return;
    applyDspSettings(state, full, fromHost);
    applyGlobalSettings(state);
}

void VortanPluginAudioProcessor::applyDspSettings(const juce::var& state, bool full, bool fromHost)
{
    const juce::var list = state["dsp_settings"];
    if (full) getMidiCCAssignments().reset(getMidiCCAssignments().size());

    std::vector<ParameterChange> programBatch, combinationBatch;
    if (const juce::Array<juce::var>* elements = list.getArray())
    {
        for (const juce::var& element : *elements)
        {
            if (!element.isObject() || element.isArray()) continue;
            const juce::String id = element["key"].toString();
            const int key = getParameterIndex(id);
            DSPParameter* p = getDSPParameter(key);
            if (p == nullptr || !p->isStored() || matchesStateExcludePattern(id)) continue;

            const int v = plainFromDocument(*p, element["value"]);
            const float w = normalisedFor(*p, v);
            p->setValueFromEngine(w);

            auto* vortan = dynamic_cast<DSPParameterVortan*>(p);
            const bool engineBound = vortan != nullptr && vortan->isEngineBound();
            auto batch = [&]
            {
                if (!engineBound) return;
                const ParameterChange change{static_cast<uint64_t>(vortan->getEngineIndex()), v};
                if (vortan->getSpace() == ParameterSpace::Program)
                    programBatch.push_back(change);
                else if (vortan->getSpace() == ParameterSpace::Combination)
                    combinationBatch.push_back(change);
            };
            if (p->isAutomatable())
            {
                if (id == "master_volume")
                    engine_->setMasterVolume(static_cast<int>(p->getPlainValue()));
                else
                    batch();
                if (!fromHost) p->sendValueChangedMessageToListeners(w);
            }
            else
            {
                batch();
            }

            if (full && element.hasProperty("cc"))
            {
                if (const int cc = document_values::clamped(element["cc"], -1, 128); cc >= 0 && cc <= 127)
                    getMidiCCAssignments().assign(key, cc);
            }
        }
    }

    auto byIndex = [](const ParameterChange& a, const ParameterChange& b) { return a.index < b.index; };
    if (!programBatch.empty())
    {
        std::stable_sort(programBatch.begin(), programBatch.end(), byIndex);
        engine_->setProgramParameters(programBatch);
    }
    if (!combinationBatch.empty())
    {
        std::stable_sort(combinationBatch.begin(), combinationBatch.end(), byIndex);
        engine_->setCombinationParameters(combinationBatch);
    }

    // The processor-side values that the engine holds as well take effect, not only their
    // parameter objects.
    if (outputTypeParameter_ != nullptr)
        engine_->setOutputType(std::clamp(static_cast<int>(outputTypeParameter_->getPlainValue()), 0, 2));
    if (modeParameter_ != nullptr) engine_->setMode(modeParameter_->getPlainValue() >= 0.5f ? 1 : 0);

    if (programManager_)
    {
        // The managers live on the message thread; a host may restore a state on another.
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
            juce::MessageManager::existsAndIsCurrentThread())
        {
            applyProgramInformation(state, full, fromHost);
        }
        else
        {
            UICallbackMessage::postWhileAlive(alive_, [this, state, full, fromHost]
                                              { applyProgramInformation(state, full, fromHost); });
        }
    }
    syncModeParameter();
}

void VortanPluginAudioProcessor::applyProgramInformation(const juce::var& state, bool full, bool fromHost)
{
    if (programManager_)
    {
        if (full)
        {
            const juce::var info = state["general_program_information"];
            if (info.isObject() && !info.isArray())
            {
                const juce::String mode = info["mode"].toString();
                if (fromHost)
                {
                    programManager_->setInitProgramInfo(info);
                    programManager_->selectInitProgram(mode);
                }
                else
                {
                    programManager_->selectProgram(mode, info["bank"].toString(),
                                                   document_values::clamped(info["number"], -1, 128));
                }
                programManager_->setEdited(static_cast<bool>(info["is_edited"]));
                if (const juce::Array<juce::var>* timbres = info["timbres"].getArray())
                {
                    for (int t = 0; t < std::min(8, timbres->size()); ++t)
                    {
                        const juce::var& element = timbres->getReference(t);
                        TimbreProgramRef ref;
                        const juce::String bank = element["bank_name"].toString();
                        const int number = document_values::clamped(element["program_number"], -1, 128);
                        if (preset_names::isKnownBank(preset_names::kProgramMode, bank) &&
                            preset_names::isValidNumber(number))
                        {
                            ref.programName = safeName(element["timbre_name"]);
                            ref.bankName = bank;
                            ref.programNumber = number;
                        }
                        programManager_->setCombiTimbreProgramRef(t, ref);
                    }
                }
            }
        }
        else
        {
            programManager_->setEdited(false);
        }
        programManager_->applyEngineMode(programManager_->getCurrentProgram());
        programManager_->notifyProgramChanged();
    }
    syncModeParameter();
}

void VortanPluginAudioProcessor::applyGlobalSettings(const juce::var& state)
{
    const juce::Array<juce::var>* elements = state["global_settings"].getArray();
    if (elements == nullptr) return;
    for (const juce::var& element : *elements)
    {
        if (!element.isObject() || element.isArray() || !element.hasProperty("key") ||
            !element.hasProperty("value"))
            continue;
        if (DSPParameter* p = getDSPParameter(getParameterIndex(element["key"].toString())))
            p->setValue(normalisedFor(*p, plainFromDocument(*p, element["value"])));
    }
}

// ---------------------------------------------------------------------------------------
// Paste

void VortanPluginAudioProcessor::pasteData(const juce::var& document, const juce::var& target)
{
    if (!document.isObject() || document.isArray()) return;
    const juce::String type = document["data_type"].toString();
    const juce::var list = document["dsp_settings"];
    const bool combi = isCombiMode();
    auto targetNumber = [&](const char* name, int count)
    {
        if (!target.isObject() || !target.hasProperty(name)) return -1;
        const double v = static_cast<double>(target[name]);
        return std::isfinite(v) && v >= 0.0 && v < count && v == std::floor(v) ? static_cast<int>(v) : -1;
    };

    if (type == "program")
    {
        const int t = targetNumber("timbre", 8);
        if (combi && t >= 0)
            applyDspSettingsAt(list, kProgramBlockFirst + kProgramBlockSize * t, kProgramBlockSize,
                               ParameterSpace::Program, 0, ParameterSpace::Combination);
    }
    else if (type == "arpeggiator_pattern")
    {
        if (!combi)
            applyDspSettingsAt(list, kProgramPatternFirst, kPatternBlockSize, ParameterSpace::Program,
                               kProgramPatternFirst, ParameterSpace::Program);
        else if (const int a = targetNumber("arpeggiator", 2); a >= 0)
            applyDspSettingsAt(list, kCombinationPatternFirst + kPatternBlockSize * a, kPatternBlockSize,
                               ParameterSpace::Program, kProgramPatternFirst, ParameterSpace::Combination);
    }
    else if (type == "drum_kit")
    {
        if (!combi)
            applyDspSettingsAt(list, kProgramDrumKitFirst, kDrumKitBlockSize, ParameterSpace::Program,
                               kProgramDrumKitFirst, ParameterSpace::Program);
        else if (const int t = targetNumber("timbre", 8); t >= 0)
            applyDspSettingsAt(list, kProgramBlockFirst + kProgramBlockSize * t + kCombinationDrumKitOffset,
                               kDrumKitBlockSize, ParameterSpace::Program, kProgramDrumKitFirst,
                               ParameterSpace::Combination);
    }
}

void VortanPluginAudioProcessor::applyDspSettingsAt(const juce::var& list, int offset, int count,
                                                    ParameterSpace sourceSpace, int sourceFirst,
                                                    ParameterSpace targetSpace)
{
    // An element names its parameter by id; its place in the pasted block is its engine
    // index relative to the block it came from: the program space (sourceFirst onward), or
    // the same block inside any combination timbre or arpeggiator.
    const juce::Array<juce::var>* elements = list.getArray();
    if (elements == nullptr) return;
    for (const juce::var& element : *elements)
    {
        if (!element.isObject() || element.isArray()) continue;
        const auto* source = findParameter(element["key"].toString());
        if (source == nullptr || !source->isEngineBound()) continue;
        int position = -1;
        const int index = source->getEngineIndex();
        if (source->getSpace() == sourceSpace)
        {
            position = index - sourceFirst;
        }
        else if (source->getSpace() == ParameterSpace::Combination)
        {
            if (sourceFirst == kProgramPatternFirst)
            {
                const int relative = index - kCombinationPatternFirst;
                position =
                    relative >= 0 && relative < 2 * kPatternBlockSize ? relative % kPatternBlockSize : -1;
            }
            else if (const int t = source->getTimbreIndex(); t >= 0)
            {
                position = index - (kProgramBlockFirst + kProgramBlockSize * t) - sourceFirst;
            }
        }
        if (position < 0 || position >= count) continue;

        DSPParameterVortan* destination = targetSpace == ParameterSpace::Program
                                              ? getProgramParameter(offset + position)
                                              : getCombinationParameter(offset + position);
        if (destination == nullptr || !destination->isStored()) continue;
        const float w = normalisedFor(*destination, plainFromDocument(*destination, element["value"]));
        if (destination->isAutomatable())
            destination->setValueNotifyingHost(w);
        else
            destination->setValue(w);
    }
}

// ---------------------------------------------------------------------------------------
// global.settings

juce::File VortanPluginAudioProcessor::getGlobalSettingsFile()
{
    return user_folders::documentsRoot().getChildFile("global.settings");
}

void VortanPluginAudioProcessor::saveGlobalSettings()
{
    const juce::var state = writeStateJSON(false, false, "global_", {});
    // The framework's multi-line form, from indentation level 2.
    juce::MemoryOutputStream text;
    state.getDynamicObject()->writeAsJSON(text, 2, false, 16);
    const juce::File file = getGlobalSettingsFile();
    if (user_folders::replaceFileAtomically(file, text.toString()) != user_folders::AtomicWrite::done)
        throw std::runtime_error(("Could not overwrite file " + file.getFullPathName() + ".").toStdString());
}

void VortanPluginAudioProcessor::loadGlobalSettings()
{
    const juce::var state = json_document::readObjectFile(getGlobalSettingsFile());
    if (state.isObject()) applyGlobalSettings(state);
}

} // namespace zorv::vortan
