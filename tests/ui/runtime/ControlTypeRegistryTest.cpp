/*
 * Checks that controls and styles are made by name from process-wide tables, with single-parameter
 * and multi-parameter controls kept in separate ones. Each test registers a factory under a name,
 * asks the registry to create that name and inspects what comes back. The factories make a small
 * component that records an id and its arguments, so a test can tell which of them ran. The tests
 * use different names, so they do not depend on the order in which they run.
 */
#include "ui/runtime/ControlTypeRegistry.h"

#include "support/BuiltInRegistry.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

// A control that remembers which factory made it and with what.
struct MadeControl : juce::Component
{
    // The pointer is only stored and never followed, so the tests may pass null.
    MadeControl(int factoryIn, DSPParameter* parameterIn, size_t listSizeIn)
        : factory(factoryIn), parameter(parameterIn), listSize(listSizeIn)
    {
    }
    int factory;
    DSPParameter* parameter;
    size_t listSize;
};

// The id is captured by value, so the factory stays usable in the table after the registering test
// has returned. The list size is 0 because a single-parameter factory receives no list.
ControlFactory singleFactory(int id)
{
    return [id](PluginEditorBase*, juce::DynamicObject*, DSPParameter* parameter) {
        return std::make_unique<MadeControl>(id, parameter, 0);
    };
}

// Gives -1 both for no control and for a component of another class, so the tables below can
// expect "nothing made" as a plain number.
int madeBy(const std::unique_ptr<juce::Component>& control)
{
    auto* made = dynamic_cast<MadeControl*>(control.get());
    return made == nullptr ? -1 : made->factory;
}

// The types these tests register stay in the process-wide tables: their names start with
// "test_", which the page-layout test's census of made types passes over.

TEST(ControlTypeRegistry, LooksUpFoldedTypeNamesInTheChosenTable)
{
    ControlTypeRegistry::registerControlType("test_knob", singleFactory(1));
    // The capital letter is deliberate: names are folded at registration as well as at lookup, and
    // the name list further down shows this one as test_wheel.
    ControlTypeRegistry::registerControlType("test_Wheel", singleFactory(2));
    ControlTypeRegistry::registerMultiParameterControlType(
        "test_editor", [](PluginEditorBase*, juce::DynamicObject*, const std::vector<DSPParameter*>& list) {
            return std::make_unique<MadeControl>(3, nullptr, list.size());
        });

    struct Case
    {
        const char* type;
        bool multi;
        int factory; // -1: no control
    };
    // Case is ignored, a space or a dot matches the underscore, and a trailing exclamation mark is
    // dropped, so "TEST KNOB" and "test_knob!" both reach factory 1. A name known only to the
    // other table gives no control, and neither does an empty name.
    const Case cases[] = {
        {"test_knob", false, 1},   {"Test_Knob", false, 1},  {"TEST KNOB", false, 1},
        {"test.knob", false, 1},   {"test_knob!", false, 1}, {"test_wheel", false, 2},
        {"TEST_WHEEL", false, 2},  {"test_editor", true, 3}, {"Test Editor", true, 3},
        {"test_knob", true, -1},   {"test_editor", false, -1}, {"no_such_type", false, -1},
        {"", false, -1},
    };
    for (const Case& c : cases)
    {
        // Null editors and descriptors are fine here because these factories do not look at them.
        auto control = c.multi ? ControlTypeRegistry::createMultiParameterControl(c.type, nullptr, nullptr, {})
                               : ControlTypeRegistry::createControl(c.type, nullptr, nullptr, nullptr);
        EXPECT_EQ(madeBy(control), c.factory) << c.type << (c.multi ? " (multi)" : "");
    }
    EXPECT_TRUE(ControlTypeRegistry::getControlTypeNames().contains("test_wheel"));
    EXPECT_TRUE(ControlTypeRegistry::getMultiParameterControlTypeNames().contains("test_editor"));
}

TEST(ControlTypeRegistry, HoldsEveryBuiltInTypeAndStyleInItsOwnTable)
{
    // The tests add types of their own; the built-in ones must all be there, each in its table.
    const juce::StringArray single = ControlTypeRegistry::getControlTypeNames();
    const juce::StringArray multi = ControlTypeRegistry::getMultiParameterControlTypeNames();
    const juce::StringArray styles = LookAndFeelRegistry::getLookAndFeelNames();
    for (const juce::String& name : vortan_test::builtInSingleParameterTypes())
    {
        EXPECT_TRUE(single.contains(name)) << name;
        // Finding the name in the other table would mean a type was registered with the wrong kind
        // of factory.
        EXPECT_FALSE(multi.contains(name)) << name;
    }
    for (const juce::String& name : vortan_test::builtInMultiParameterTypes())
    {
        EXPECT_TRUE(multi.contains(name)) << name;
        EXPECT_FALSE(single.contains(name)) << name;
    }
    for (const juce::String& name : vortan_test::builtInStyles()) EXPECT_TRUE(styles.contains(name)) << name;
}

TEST(ControlTypeRegistry, TheSecondRegistrationOfANameWins)
{
    ControlTypeRegistry::registerControlType("test_twice", singleFactory(10));
    // The different spelling folds to the same key, so this replaces factory 10 instead of adding
    // a second entry.
    ControlTypeRegistry::registerControlType("Test_Twice", singleFactory(11));
    EXPECT_EQ(madeBy(ControlTypeRegistry::createControl("test_twice", nullptr, nullptr, nullptr)), 11);
}

TEST(ControlTypeRegistry, AFactoryGetsTheArgumentsOfTheCall)
{
    ControlTypeRegistry::registerMultiParameterControlType(
        "test_counting", [](PluginEditorBase*, juce::DynamicObject*, const std::vector<DSPParameter*>& list) {
            // The first entry is read only when the list has one, since front() on an empty vector
            // is undefined.
            return std::make_unique<MadeControl>(0, list.empty() ? nullptr : list.front(), list.size());
        });
    // Three null entries are enough, as the check is on the length of the list that arrives.
    auto control = ControlTypeRegistry::createMultiParameterControl("test_counting", nullptr, nullptr,
                                                                    {nullptr, nullptr, nullptr});
    auto* made = dynamic_cast<MadeControl*>(control.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->listSize, 3u);
}

TEST(LookAndFeelRegistry, CreatesNamedStylesAndNothingForUnknownOnes)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // A made-up non-null address that is never followed. Since the call below passes a null style,
    // finding null afterwards proves that the factory ran and got that argument.
    juce::DynamicObject* seenStyle = reinterpret_cast<juce::DynamicObject*>(1);
    LookAndFeelRegistry::registerLookAndFeel("Test Style", [&seenStyle](PluginEditorBase*, juce::DynamicObject* style) {
        seenStyle = style;
        return std::make_unique<juce::LookAndFeel_V4>();
    });
    EXPECT_NE(LookAndFeelRegistry::createLookAndFeel("test_style", nullptr), nullptr);
    EXPECT_EQ(seenStyle, nullptr);
    // An unknown style gives null and no default look, so the caller has to handle a missing one.
    EXPECT_EQ(LookAndFeelRegistry::createLookAndFeel("other_style", nullptr), nullptr);
    EXPECT_TRUE(LookAndFeelRegistry::getLookAndFeelNames().contains("test_style"));
}

} // namespace
} // namespace zorv::vortan
