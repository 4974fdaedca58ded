#include "UiTestSupport.h"

#include "TestControls.h"

#include <iostream>
#include <memory>
#include <thread>

namespace zorv::vortan::test
{

namespace
{
class KeepingLogger : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        lines.push_back(message);
        if (message.contains("JUCE Assertion failure")) ++assertions;
        std::cerr << message << std::endl;
    }
    std::vector<juce::String> lines;
    int assertions = 0;
};

KeepingLogger& keepingLogger()
{
    static KeepingLogger logger;
    return logger;
}

class UiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gui_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::Logger::setCurrentLogger(&keepingLogger());
        registerTestControlTypes();
    }
    void TearDown() override
    {
        deliverMessages();
        juce::Logger::setCurrentLogger(nullptr);
        gui_.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);
} // namespace

void deliverMessages()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

void pumpMessagesFor(int milliseconds)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

const std::vector<juce::String>& logLines()
{
    return keepingLogger().lines;
}

int assertionFailures()
{
    return keepingLogger().assertions;
}

juce::String testControlLine(const juce::String& componentId, const juce::String& members, const juce::String& type)
{
    return "JSObject.addControl({\"type\": \"" + type + "\", \"component_id\": \"" + componentId +
           "\", \"x\": 0, \"y\": 0, \"width\": 10, \"height\": 10" +
           (members.isEmpty() ? juce::String() : ", " + members) + "});\n";
}

void UiTest::SetUp()
{
    callLog().clear();
    callLogEnabled() = true;
    assertionsBefore_ = assertionFailures();
}

void UiTest::TearDown()
{
    deliverMessages();
    EXPECT_EQ(assertionFailures(), assertionsBefore_) << "JUCE Assertion failure during the test";
}

} // namespace zorv::vortan::test
