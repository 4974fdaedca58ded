#include "PluginTestSupport.h"

#include "plugin/WaveDataPaths.h"

#include <cstdlib>

namespace zorv::vortan::test
{

namespace
{
juce::File makeRoot()
{
    const char* base = std::getenv("VORTAN_TEST_TMP");
    juce::File parent = base != nullptr && *base != '\0'
                            ? juce::File(base)
                            : juce::File::getSpecialLocation(juce::File::tempDirectory);
    juce::File root =
        parent.getChildFile("plugin-tests-" + juce::String(juce::Time::currentTimeMillis()) + "-" +
                            juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)));
    root.createDirectory();
    root.getChildFile("home").createDirectory();
    root.getChildFile("resources").createDirectory();
    return root;
}

class PluginTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        setenv("HOME", testRoot().getChildFile("home").getFullPathName().toRawUTF8(), 1);
        setenv("VORTAN_RESOURCE_DIR", resourceFolder().getFullPathName().toRawUTF8(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        processor_.reset();
        deliverMessages();
        juce_.reset();
        testRoot().deleteRecursively();
    }

    static std::unique_ptr<VortanPluginAudioProcessor> processor_;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

std::unique_ptr<VortanPluginAudioProcessor> PluginTestEnvironment::processor_;

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PluginTestEnvironment);
} // namespace

juce::File testRoot()
{
    static const juce::File root = makeRoot();
    return root;
}

juce::File resourceFolder()
{
    return testRoot().getChildFile("resources");
}

bool installWaveData()
{
#ifdef VORTAN_CONTENT_BUILD_RESOURCES
    const juce::File built(VORTAN_CONTENT_BUILD_RESOURCES);
    for (const auto& name : kWaveDataFileNames)
    {
        const juce::File source = built.getChildFile(juce::String(std::string(name)));
        if (!source.existsAsFile() || !source.copyFileTo(resourceFolder().getChildFile(source.getFileName())))
            return false;
    }
    return true;
#else
    return false;
#endif
}

void removeWaveData()
{
    for (const auto& name : kWaveDataFileNames)
        resourceFolder().getChildFile(juce::String(std::string(name))).deleteFile();
}

void deliverMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

VortanPluginAudioProcessor& sharedProcessor()
{
    if (!PluginTestEnvironment::processor_)
        PluginTestEnvironment::processor_ = std::make_unique<VortanPluginAudioProcessor>();
    return *PluginTestEnvironment::processor_;
}

void releaseSharedProcessor()
{
    PluginTestEnvironment::processor_.reset();
}

juce::MemoryBlock chunkOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

juce::var stateOf(juce::AudioProcessor& processor)
{
    const juce::MemoryBlock block = chunkOf(processor);
    return PluginProcessorBase::parseStateChunk(block.getData(), block.getSize());
}

void setPlain(DSPParameter& parameter, float plain)
{
    parameter.setValue(parameter.convertTo0to1(plain));
}

} // namespace zorv::vortan::test
