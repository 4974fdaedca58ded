// The editor base: size and scale from the script's properties, paths, the error label, the
// 50 ms update, the Pro Tools and AAX branches, the display-resolution reload and what the
// editor leaves the next one of its processor when it closes.

#include "presets/ProgramManagerBase.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// Each test gets its own processor, which outlives the editors made inside the test. Several tests
// rely on this to open a second editor on the same processor.
class EditorBase : public UiTest
{
protected:
    FixtureProcessor processor;
};

TEST_F(EditorBase, TakesItsSizeAndScaleFromTheScriptProperties)
{
    struct Case
    {
        const char* script;
        int width, height, baseWidth, baseHeight;
        float scale;
    };
    // A script that gives a size opens at half of it, so 1800 by 1200 becomes 900 by 600. With no
    // script the window is 800 by 600 over a base of 100 by 100, and the scale follows from the
    // width, 800 / 100 = 8. Property names ignore case, and a missing height counts as 0.
    // Properties without any size leave everything at 0 and the scale at 1.
    const Case cases[] = {
        {"JSObject.setProperties({\"width\": 1800, \"height\": 1200});", 900, 600, 1800, 1200, 0.5f},
        {"", 800, 600, 100, 100, 8.0f},
        {"JSObject.setProperties({\"Width\": 1000});", 500, 0, 1000, 0, 0.5f},
        {"JSObject.setProperties({\"host_margin_y\": 50});", 0, 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        TestEditor editor(processor, c.script);
        editor.initialise();
        EXPECT_EQ(editor.getWidth(), c.width) << c.script;
        EXPECT_EQ(editor.getHeight(), c.height) << c.script;
        EXPECT_EQ(editor.getBaseWidth(), c.baseWidth) << c.script;
        EXPECT_EQ(editor.getBaseHeight(), c.baseHeight) << c.script;
        EXPECT_FLOAT_EQ(editor.getUIScale(), c.scale) << c.script;
    }

    TestEditor editor(processor, "JSObject.setProperties({\"width\": 1800, \"height\": 1200});");
    editor.initialise();
    // The content keeps the script's full size and a transform shrinks it, so controls are laid
    // out in script coordinates at every scale.
    EXPECT_FLOAT_EQ(editor.getContentComponent()->getTransform().mat00, 0.5f);
    EXPECT_EQ(editor.getContentComponent()->getBounds(), juce::Rectangle<int>(0, 0, 1800, 1200));
    // Changing the scale resizes the window and the transform together; the content's own bounds
    // need no change.
    editor.setUIScale(1.0f);
    EXPECT_EQ(editor.getBounds().getWidth(), 1800);
    EXPECT_EQ(editor.getBounds().getHeight(), 1200);
    EXPECT_FLOAT_EQ(editor.getContentComponent()->getTransform().mat00, 1.0f);
    EXPECT_EQ(editor.scaleChanges.back(), 1.0f);
    // 1800 * 0.88 = 1584 and 1200 * 0.88 = 1056.
    editor.setUIScale(0.88f);
    EXPECT_EQ(editor.getWidth(), 1584);
    EXPECT_EQ(editor.getHeight(), 1056);
}

TEST_F(EditorBase, FindsComponentsByPathOfComponentIds)
{
    // Each container stands before its children in the script, so it exists when they look for
    // their parent.
    TestEditor editor(processor, testControlLine("outer", "\"no_default_listener\": true") +
                                     testControlLine("inner", "\"no_default_listener\": true, "
                                                              "\"parent_component_id\": \"outer\"") +
                                     testControlLine("deep", "\"no_default_listener\": true, "
                                                             "\"parent_component_id\": \"outer/inner\"") +
                                     testControlLine("lost", "\"no_default_listener\": true, "
                                                             "\"parent_component_id\": \"outer/none\""));
    editor.initialise();
    juce::Component* outer = editor.findControl("outer");
    ASSERT_NE(outer, nullptr);
    struct Case
    {
        const char* path;
        const char* found; // component id, "" for none
    };
    // A path starts at the top level and descends one id at a time. "inner" alone therefore finds
    // nothing, although findControl below finds the same control by its id at any depth. An empty
    // path also finds nothing.
    const Case cases[] = {{"", ""},          {"outer", "outer"}, {"outer/inner", "inner"}, {"outer/inner/deep", "deep"},
                          {"outer/none", ""}, {"none", ""},       {"inner", ""}};
    for (const Case& c : cases)
    {
        juce::Component* result = editor.findComponentByPath(c.path);
        EXPECT_EQ(result == nullptr ? juce::String() : result->getComponentID(), juce::String(c.found)) << c.path;
    }
    EXPECT_EQ(editor.findControl("inner")->getParentComponent(), outer);
    EXPECT_EQ(editor.findControl("deep")->getParentComponent(), editor.findControl("inner"));
    // A container path that names nothing places the control on the content.
    EXPECT_EQ(editor.findControl("lost")->getParentComponent(), editor.getContentComponent());
}

TEST_F(EditorBase, ShowsTheCollectedErrorsInOneLabelOnTop)
{
    // Two different failures, an unknown parameter and an unknown type, so that the label has to
    // collect more than one message.
    TestEditor editor(processor, "JSObject.setProperties({\"width\": 400, \"height\": 200});" +
                                     testControlLine("a", "\"param_identifier\": \"nope\"") +
                                     testControlLine("b", "", "no_such_type"));
    editor.initialise();
    juce::Label* label = editor.getErrorLabel();
    ASSERT_NE(label, nullptr);
    // Each message is preceded by a line break, which is why the text starts with one, and they
    // keep the order of the script.
    EXPECT_EQ(label->getText(), "\nParameter not found: Key: nope\nUnknown Control Type: Type: no_such_type");
    // The label covers the whole window at its scaled size, 400 by 200 halved, since it sits on
    // the editor and not on the scaled content.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    EXPECT_EQ(label->findColour(juce::Label::backgroundColourId), juce::Colour(0xFF000000u));
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(label->isVisible());
    // The last child is drawn in front, so no control can cover the errors.
    EXPECT_EQ(editor.getIndexOfChildComponent(label), editor.getNumChildComponents() - 1);

    TestEditor clean(processor, testControlLine("a"));
    clean.initialise();
    EXPECT_EQ(clean.getErrorLabel(), nullptr);
}

TEST_F(EditorBase, DeliversEachChangedParameterToItsControlsInBindingOrder)
{
    TestEditor editor(processor, testControlLine("first", "\"param_identifier\": \"prog_cutoff\"") +
                                     testControlLine("text", "\"param_identifier\": \"prog_osc_mode\", "
                                                             "\"wants_text\": true") +
                                     testControlLine("multi", "\"param_identifier\": [\"prog_cutoff\", \"prog_pan\"]",
                                                     "test_multi") +
                                     testControlLine("second", "\"param_identifier\": \"prog_cutoff\"") +
                                     testControlLine("idle", "\"param_identifier\": \"prog_resonance\""));
    editor.initialise();
    // Opening the editor also makes calls, which must not be mixed up with those of the tick under
    // test.
    callLog().clear();

    // Pan changes before cutoff, yet the expected calls have cutoff first: the order of delivery
    // does not follow the order of the changes.
    processor.changeFromEngine("prog_pan", -10.0f);
    processor.changeFromEngine("prog_cutoff", 100.0f);
    processor.changeFromEngine("prog_osc_mode", 2.0f);
    processor.changeFromEngine("global_tempo", 140.0f); // bound to nothing
    editor.update();
    // The multi-parameter control is told once for each of its two changed parameters. The control
    // that wants text gets the name of value 2, "Drums". The idle control gets nothing, since its
    // parameter did not change.
    const std::vector<juce::String> expected = {
        "first setValueFromParameter 100",   "multi parameterChanged prog_cutoff",
        "second setValueFromParameter 100",  "multi parameterChanged prog_pan",
        "text setTextFromParameter Drums",
    };
    EXPECT_EQ(callLog(), expected);

    // A tick uses up the changes that it delivers, so a second one has nothing to say.
    callLog().clear();
    editor.update();
    EXPECT_TRUE(callLog().empty()) << "nothing changed since the last tick";
}

// Stands in for a program manager and keeps the numbers it is given, in order.
class RecordingManager : public ProgramManagerBase
{
public:
    explicit RecordingManager(PluginProcessorBase* owner) : ProgramManagerBase(owner) {}
    void programChange(int number) override { received.push_back(number); }
    std::vector<int> received;
};

// Counts its ticks, so a test can tell how often the editor's update reached it.
class CountingTick : public ITimerCallback
{
public:
    void timerTick() override { ++ticks; }
    int ticks = 0;
};

TEST_F(EditorBase, ForwardsAMidiProgramChangeAndTicksItsCallbacks)
{
    // Declared before the editor, so it still exists while the editor that holds its address is
    // being destroyed.
    RecordingManager manager(&processor);
    TestEditor editor(processor, &manager);
    editor.initialise();
    CountingTick a, b;
    editor.addTimerCallback(&a);
    editor.addTimerCallback(&b);
    // The pending number is taken by the first update, so two updates forward it once.
    processor.pendingProgramChange = 12;
    // No messages are pumped in this test, so these direct calls are the only ticks and the counts
    // can be exact.
    editor.update();
    editor.update();
    EXPECT_EQ(manager.received, std::vector<int>{12});
    // After its removal the first callback stays at two ticks, while the second goes on to three.
    editor.removeTimerCallback(&a);
    editor.update();
    EXPECT_EQ(a.ticks, 2);
    EXPECT_EQ(b.ticks, 3);
}

TEST_F(EditorBase, TicksEvery50MillisecondsAndAppliesTheInitialScaleOnlyInProTools)
{
    for (const auto host : {juce::PluginHostType::AvidProTools, juce::PluginHostType::UnknownHost})
    {
        TestEditor editor(processor);
        // The host is chosen before initialise, so the editor sees it from the start.
        editor.hostType = host;
        editor.initialise();
        CountingTick tick;
        editor.addTimerCallback(&tick);
        // 260 ms allow about five ticks of 50 ms. The limits of two and seven leave room for a
        // busy machine while still catching a timer that is stopped or far too fast.
        pumpMessagesFor(260);
        EXPECT_GE(tick.ticks, 2);
        EXPECT_LE(tick.ticks, 7);
        // Several ticks have passed by now, so the count of one also shows that the scale is not
        // applied again on each of them.
        EXPECT_EQ(editor.initialScaleCalls, host == juce::PluginHostType::AvidProTools ? 1 : 0);
        // The callback is destroyed before the editor, as it was declared later, so it must be
        // taken off the list first.
        editor.removeTimerCallback(&tick);
    }
}

TEST_F(EditorBase, InsideAaxThePaintBeforeTheFirstTickRunsThePendingTimers)
{
    for (const auto wrapper : {juce::AudioProcessor::wrapperType_AAX, juce::AudioProcessor::wrapperType_VST3})
    {
        TestEditor editor(processor);
        editor.wrapperType = wrapper;
        editor.initialise();
        // The framework starts its timer thread through a message: deliver that one (the
        // first tick is 50 ms away), as a host's message loop would have long before.
        deliverMessages();
        CountingTick tick;
        editor.addTimerCallback(&tick);
        // No message is delivered here: only the paint itself can run the due timer.
        const bool aax = wrapper == juce::AudioProcessor::wrapperType_AAX;
        // In AAX the loop may wait up to 250 * 20 ms = 5 s, but stops at the first tick. Otherwise
        // it waits 200 ms, four timer intervals, to show that painting alone never causes one.
        for (int i = 0; i < (aax ? 250 : 10) && tick.ticks == 0; ++i)
        {
            juce::Thread::sleep(20);
            // Drawing into an image runs the editor's paint without a window on screen.
            editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
        }
        EXPECT_EQ(tick.ticks > 0, aax) << tick.ticks;
        editor.removeTimerCallback(&tick);
        // Empties the queue, so that a timer message left from this round cannot run during the
        // next.
        deliverMessages();
    }
}

TEST_F(EditorBase, ReloadsTheImageControlsOncePerChangeOfDisplayResolution)
{
    TestEditor editor(processor, testControlLine("img", "\"no_default_listener\": true, \"image\": \"Knob.png\"") +
                                     testControlLine("plain", "\"no_default_listener\": true"));
    // The two sources differ in name and size, so the control's image shows which variant was
    // loaded.
    editor.imageSource["knob_png"] = makeSprite(10, 10, 1);
    editor.imageSource["knob@2x_png"] = makeSprite(20, 20, 1);
    editor.initialise();
    auto* img = editor.find<RecordingControl>("img");
    ASSERT_NE(img, nullptr);
    ASSERT_NE(img->image, nullptr);
    EXPECT_FALSE(img->image->isDoubleResolution);

    struct Step
    {
        float scale;
        size_t reloads;
        bool doubled;
    };
    // The reload counts are running totals. Repeating a scale adds none, while going to 2 and back
    // to 1 adds one each time. The plain control has no image and is never told, or the totals
    // would be doubled.
    const Step steps[] = {{1.0f, 0, false}, {2.0f, 1, true}, {2.0f, 1, true}, {1.0f, 2, false}, {1.0f, 2, false}};
    for (const Step& s : steps)
    {
        editor.createComponentSnapshot(editor.getLocalBounds(), true, s.scale);
        deliverMessages(); // the reload is posted; it runs after the paint
        EXPECT_EQ(callsOf("reloadImages").size(), s.reloads) << s.scale;
        EXPECT_EQ(editor.isDoubleResolutionDisplay(), s.doubled);
        EXPECT_EQ(img->image->isDoubleResolution, s.doubled);
    }
}

TEST_F(EditorBase, APostedReloadNeverReachesAClosedEditor)
{
    {
        TestEditor editor(processor, testControlLine("img", "\"no_default_listener\": true, \"image\": \"Knob.png\""));
        editor.initialise();
        // The paint at double scale posts a reload, and the editor is destroyed at the end of this
        // block before any message is delivered.
        editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
    }
    // The posted message runs only now, and must find out that its editor has gone.
    deliverMessages();
    EXPECT_TRUE(callsOf("reloadImages").empty());
}

TEST_F(EditorBase, HeadlessTheHostMarginQueriesFindNoDisplayAndStillAnswer)
{
    TestEditor editor(processor, "JSObject.setProperties({\"width\": 400, \"height\": 300});");
    editor.initialise();
    // The position is far below any real screen, so false can only mean that no margin was found.
    EXPECT_FALSE(editor.isInHostMargin(100000));
    // Without a display there is no margin to subtract, and the full height remains.
    EXPECT_EQ(editor.getHeightAboveHostMargin(), editor.getHeight());
}

TEST_F(EditorBase, LeavesTheUnboundControlStatesForTheNextEditor)
{
    // An entry from before, which the closing editor must remove: it replaces the memory and does
    // not merge into it.
    processor.controlStateMemory["stale"] = 1;
    {
        // Of these four only "a" and "b" are kept. A blank id gives no usable key, and the bound
        // control's value belongs to its parameter.
        TestEditor editor(processor, testControlLine("a", "\"no_default_listener\": true, \"state\": 7") +
                                         testControlLine(" ", "\"no_default_listener\": true, \"state\": 8") +
                                         testControlLine("b", "\"no_default_listener\": true") +
                                         testControlLine("bound", "\"param_identifier\": \"prog_cutoff\", \"state\": 9"));
        editor.initialise();
        // Changed after opening, so the value "on" proves that the states are read when the editor
        // closes.
        editor.find<RecordingControl>("b")->stateValue = "on";
    }
    ASSERT_EQ(processor.controlStateMemory.size(), 2u);
    EXPECT_EQ(processor.controlStateMemory["a"], juce::var(7));
    EXPECT_EQ(processor.controlStateMemory["b"], juce::var("on"));

    // These scripts give no state, so whatever the controls hold must come from the processor's
    // memory.
    TestEditor next(processor, testControlLine("a", "\"no_default_listener\": true") +
                                   testControlLine("b", "\"no_default_listener\": true"));
    // The states are handed out during initialise, so the log has to be cleared before it.
    callLog().clear();
    next.initialise();
    EXPECT_EQ(next.find<RecordingControl>("a")->stateValue, juce::var(7));
    EXPECT_EQ(next.find<RecordingControl>("b")->stateValue, juce::var("on"));
    EXPECT_EQ(callsOf("setStateValue"), (std::vector<juce::String>{"a setStateValue 7", "b setStateValue on"}));
}

TEST_F(EditorBase, TellsEveryControlOnceThatTheUIIsReadyUnboundOnesFirst)
{
    // The first control appears in the bindings of two parameters, which tests that it is not told
    // twice.
    TestEditor editor(processor, testControlLine("multi", "\"param_identifier\": [\"prog_pan\", \"prog_cutoff\"]",
                                                 "test_multi") +
                                     testControlLine("cutoff", "\"param_identifier\": \"prog_cutoff\"") +
                                     testControlLine("free", "\"no_default_listener\": true"));
    editor.initialise();
    EXPECT_EQ(callsOf("onEditorReady"), (std::vector<juce::String>{"free onEditorReady ", "multi onEditorReady ",
                                                                   "cutoff onEditorReady "}))
        << "bound controls in index order: the multi-parameter control is bound to index 0 first";
}

TEST_F(EditorBase, DestroysEveryControlOnceAndItsStyleWithIt)
{
    // Other tests may have left a different count, so the number of live controls is compared with
    // this starting value.
    const int before = RecordingControl::live;
    {
        // The style is given once as a plain name and once as an object with a name and further
        // properties; both forms must create one.
        TestEditor editor(processor, testControlLine("multi", "\"param_identifier\": [\"prog_pan\", \"prog_cutoff\"], "
                                                              "\"style\": \"counting_style\"",
                                                     "test_multi") +
                                         testControlLine("free", "\"no_default_listener\": true, "
                                                                 "\"style\": {\"name\": \"counting_style\", \"k\": 1}"));
        editor.initialise();
        EXPECT_EQ(RecordingControl::live, before + 2);
        // Two controls with the same style name still get one instance each, so each instance can
        // go with its control.
        EXPECT_EQ(CountingLookAndFeel::live, 2);
        // Two bindings lead to the same multi-parameter control, so destroying controls by walking
        // the bindings would delete it twice.
        EXPECT_EQ(editor.getParameterBindings().size(), 2u);
    }
    EXPECT_EQ(RecordingControl::live, before);
    EXPECT_EQ(CountingLookAndFeel::live, 0);
}

TEST_F(EditorBase, ClearsItsControllerCallbackWhenClosed)
{
    {
        TestEditor editor(processor, testControlLine("cutoff", "\"param_identifier\": \"prog_cutoff\""));
        editor.initialise();
        // With the labels showing, the editor has a reason to follow controller assignments, which
        // is the connection that closing must cut.
        editor.showParamInfoLabels();
        processor.getMidiCCAssignments().assign(processor.indexOf("prog_cutoff"), 20);
    }
    // This second assignment happens after the editor is gone; a callback still registered would
    // run on a destroyed object. There is no value to compare, so the test passes by getting
    // through the delivery.
    processor.getMidiCCAssignments().assign(processor.indexOf("prog_cutoff"), 21);
    processor.getMidiCCAssignments().deliverPendingChanges(); // nothing may reach the closed editor
    SUCCEED();
}

} // namespace
} // namespace zorv::vortan::test

namespace zorv::vortan::test
{
namespace
{

TEST_F(EditorBase, GivesPanelsItsFontsAndImagesByFileName)
{
    TestEditor editor(processor);
    // Fonts are looked up by their exact file name, while images use a folded key with an "@2x"
    // form for the double resolution.
    editor.fontSource["Jost-400-Book.ttf"] = juce::Font(17.0f);
    editor.imageSource["vortan_button_png"] = makeSprite(6, 4, 3);
    editor.imageSource["vortan_button@2x_png"] = makeSprite(12, 8, 3);
    editor.initialise();
    // Panels see only this interface, so the lookups go through it and not through the editor's
    // own type.
    EditorResources& resources = editor;
    EXPECT_FLOAT_EQ(resources.getFont("Jost-400-Book.ttf").getHeight(), 17.0f);
    // A missing font gives the default font, so panels always have something to draw with, while
    // the entry lookup reports the absence as null.
    EXPECT_FLOAT_EQ(resources.getFont("Missing.ttf").getHeight(), juce::Font().getHeight());
    EXPECT_EQ(editor.getFontEntry("Missing.ttf"), nullptr);
    EXPECT_EQ(resources.getImage("Vortan_Button.png").getWidth(), 6);
    EXPECT_FALSE(resources.getImage("Missing.png").isValid());
    // The paint alone switches the resolution. No message is delivered afterwards, so the larger
    // image below does not depend on the posted reload.
    editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
    EXPECT_EQ(resources.getImage("Vortan_Button.png").getWidth(), 12) << "the double-resolution variant on a 2x display";
    const juce::Image sprite = resources.getImage("Vortan_Button.png");
    // In the double-resolution sprite each frame is 8 rows high, so frame 2 starts at row 16 and
    // row 19 lies inside it.
    EXPECT_EQ(frameOfColour(sprite.getPixelAt(3, 8 * 2 + 3)), 2);
}

} // namespace
} // namespace zorv::vortan::test
