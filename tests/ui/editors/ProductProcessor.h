#pragma once

// The product processor of the editor suites, one per suite (it makes 53,000 parameters),
// under a temporary HOME so that nothing real is touched, and the lookups the suites share.

#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace zorv::vortan::test
{

class ProductProcessor
{
public:
    static VortanPluginAudioProcessor& get() { return *instance(); }
    /** With the build's wave data the processor's notes sound; without, it runs silent. */
    static void create(bool withWaveData = false)
    {
        const char* base = std::getenv("VORTAN_TEST_TMP");
        const juce::File root = juce::File(base != nullptr && *base != '\0' ? base : "/tmp")
                                    .getChildFile("ui-editors-" + juce::String(juce::Time::currentTimeMillis()) +
                                                  "-" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
        root.getChildFile("home").createDirectory();
        root.getChildFile("resources").createDirectory();
        setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        juce::File resources = root.getChildFile("resources");
#ifdef VORTAN_CONTENT_BUILD_RESOURCES
        // The build's own folder: the processor only reads its wave data there.
        if (withWaveData) resources = juce::File(VORTAN_CONTENT_BUILD_RESOURCES);
#else
        (void)withWaveData;
#endif
        setenv("VORTAN_RESOURCE_DIR", resources.getFullPathName().toRawUTF8(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        instance() = std::make_unique<VortanPluginAudioProcessor>();
    }
    static void release()
    {
        instance().reset();
        deliverMessages();
    }

private:
    static std::unique_ptr<VortanPluginAudioProcessor>& instance()
    {
        static std::unique_ptr<VortanPluginAudioProcessor> processor;
        return processor;
    }
};

/** The product parameter of an id; a failure when there is none. */
inline DSPParameter& productParameter(const juce::String& id)
{
    DSPParameter* p = ProductProcessor::get().findParameter(id);
    if (p == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        throw std::runtime_error("no parameter " + id.toStdString());
    }
    return *p;
}

inline std::vector<DSPParameter*> productParameters(const juce::StringArray& ids)
{
    std::vector<DSPParameter*> list;
    for (const juce::String& id : ids) list.push_back(&productParameter(id));
    return list;
}

/** The 28 ids of an effect slot in the effect editor's order, as the script forms them. */
inline juce::StringArray effectSlotIds(const juce::String& prefix)
{
    juce::StringArray ids{prefix + "_effect_type"};
    for (int c = 0; c < 25; ++c) ids.add(prefix + "_specific_parameter_" + juce::String(c) + "_24");
    ids.add(prefix + "_control_channel");
    ids.add(prefix + "_onoff");
    return ids;
}

/** A script line adding a control of `type` at the given bounds, bound to `ids`, with further
    descriptor members (", \"osc_index\": 1"). */
inline juce::String placementLine(const juce::String& type, const juce::String& componentId,
                                  const juce::StringArray& ids, juce::Rectangle<int> bounds,
                                  const juce::String& members = {})
{
    juce::String list;
    for (const juce::String& id : ids) list << (list.isEmpty() ? "" : ", ") << "\"" << id << "\"";
    return "JSObject.addControl({\"type\": \"" + type + "\", \"component_id\": \"" + componentId +
           "\", \"x\": " + juce::String(bounds.getX()) + ", \"y\": " + juce::String(bounds.getY()) +
           ", \"width\": " + juce::String(bounds.getWidth()) + ", \"height\": " + juce::String(bounds.getHeight()) +
           members + ", \"param_identifier\": [" + list + "]});\n";
}

} // namespace zorv::vortan::test
