// The arpeggio pattern editor: its id parsers and drawing rules as tables, then the control
// placed by a script with a pattern's full id list on the product's parameters: what is built
// for each role, the writes of the dots, the length bar and CLEAR PATTERN as the host sees
// them, the tone edit panel, the overlay on basic patterns and the running step.

#include "ui/editors/ArpEditor.h"

#include "ui/controls/ControlTestSupport.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

using namespace arp_editor;
using test::productParameter;
using test::ProductProcessor;

// Checks the pattern editor from its parts to the whole: id parsers and drawing rules as plain
// functions, then the control placed by a script on one processor shared by the suite. A press on
// a dot or a drag of the length bar writes the parameter at once, but dots and graphs follow only
// after the editor's update. Button clicks are posted, so messages have to be delivered before
// their effect is checked. Parameter values carry over from test to test, so tests set the ones
// they depend on.
TEST(ArpEditorIds, TheParsersReadStepsTonesAndToneNotesFromWholeIds)
{
    struct Case
    {
        const char* id;
        bool stepTone;
        int step, tone;
        const char* field; // the field parseStepFieldId is asked for
        bool stepField;
        int fieldStep;
        bool toneNote;
        int noteTone;
    };
    // The two step parsers differ at the end of an id: step_12_tone_3_extra still reads as step
    // 12, tone 3, but a field has to close the id, so gate is not found in step_5_gate_time. Tone
    // notes are numbered from 1 in the ids and from 0 in the result, so no.12 gives 11, and
    // trailing text as in no.3x is refused. A step without digits or far out of range is refused
    // as well.
    const Case cases[] = {
        {"prog_user_arp_pattern_parameter_step_0_tone_11", true, 0, 11, "gate", false, 0, false, 0},
        {"combi_user_arp_b_pattern_parameter_step_47_tone_0", true, 47, 0, "tone_0", true, 47, false, 0},
        {"x_pattern_parameter_step_12_tone_3_extra", true, 12, 3, "tone_3", false, 0, false, 0},
        {"prog_user_arp_pattern_parameter_step_5_gate", false, 0, 0, "gate", true, 5, false, 0},
        {"prog_user_arp_pattern_parameter_step_5_gate_time", false, 0, 0, "gate", false, 0, false, 0},
        {"prog_user_arp_pattern_parameter_step_9_pitch_offset", false, 0, 0, "pitch_offset", true, 9, false, 0},
        {"prog_user_arp_pattern_parameter_step__flam", false, 0, 0, "flam", false, 0, false, 0},
        {"prog_user_arp_pattern_parameter_tone_note_no.1", false, 0, 0, "gate", false, 0, true, 0},
        {"combi_user_arp_a_pattern_parameter_tone_note_no.12", false, 0, 0, "gate", false, 0, true, 11},
        {"prog_user_arp_pattern_parameter_tone_note_no.3x", false, 0, 0, "gate", false, 0, false, 0},
        {"prog_user_arp_pattern_parameter_tone_mode", false, 0, 0, "tone_mode", false, 0, false, 0},
        {"prog_user_arp_pattern_parameter_step_99999999_tone_1", false, 0, 0, "gate", false, 0, false, 0},
        {"prog_arpeggiator_pattern_no.", false, 0, 0, "gate", false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // -7 is no valid step or tone, so a parser that reports success without writing its result
        // is caught. After a failure the outputs are not looked at.
        int step = -7, tone = -7;
        EXPECT_EQ(parseStepToneId(c.id, step, tone), c.stepTone);
        if (c.stepTone)
        {
            EXPECT_EQ(step, c.step);
            EXPECT_EQ(tone, c.tone);
        }
        // Set back so that the first parser's step cannot pass for this one's.
        step = -7;
        EXPECT_EQ(parseStepFieldId(c.field, c.id, step), c.stepField);
        if (c.stepField)
        {
            EXPECT_EQ(step, c.fieldStep);
        }
        tone = -7;
        EXPECT_EQ(parseToneNoteId(c.id, tone), c.toneNote);
        if (c.toneNote)
        {
            EXPECT_EQ(tone, c.noteTone);
        }
    }
}

TEST(ArpEditorDrawing, LengthDimStrengthBarsAndTheRunningColumn)
{
    // Steps are 16 pixels wide and the length is x / 16 rounded down, held between 1 and 48: 100
    // gives 6, 15 gives 0 and so 1, 5000 gives 312 and so 48.
    const std::pair<int, int> lengths[] = {{100, 6}, {-20, 1}, {0, 1}, {15, 1}, {32, 2}, {767, 47}, {5000, 48}};
    for (const auto& [x, length] : lengths) EXPECT_EQ(lengthFromX(x), length) << "x " << x;
    EXPECT_EQ(lengthFromX(100, 0), 1);

    // Steps count from 0, so with length 6 step 5 is the last at full strength and step 6 the
    // first dimmed one.
    EXPECT_FLOAT_EQ(stepDim(5, 6), 1.0f);
    EXPECT_FLOAT_EQ(stepDim(6, 6), 0.2f);
    EXPECT_FLOAT_EQ(velocityStrength(1), 0.2f);
    EXPECT_FLOAT_EQ(velocityStrength(128), 1.0f);
    // Strength rises in a straight line from 0.2 at velocity 1 to 1 at 128; 64 gives about 0.597.
    EXPECT_NEAR(velocityStrength(64), 0.2f + 0.8f * 63.0f / 127.0f, 1e-6);

    struct Bar
    {
        int velocity, gate;
        juce::Rectangle<float> rect; // in a 16 x 40 graph
    };
    // Width follows (gate - 1) / 100 and height (velocity - 1) / 127, and the bar stands on the
    // bottom of the graph. Velocity 64 with gate 51 is 16 * 0.5 = 8 wide and 40 * 63 / 127, about
    // 19.8, high, so its top lies at about 20.2. Gate 0 is held at width 0 and does not go
    // negative.
    const Bar bars[] = {
        {128, 101, {0, 0, 16, 40}},  // "Key" and "Legato": the whole graph
        {1, 101, {0, 40, 16, 0}},    // velocity 1: nothing
        {128, 0, {0, 0, 0, 40}},     // gate 0 draws nothing
        {128, 1, {0, 0, 0, 40}},     // nor does gate 1
        {64, 51, {0, 40.0f - 40.0f * 63.0f / 127.0f, 8, 40.0f * 63.0f / 127.0f}},
    };
    for (const Bar& b : bars)
    {
        const juce::Rectangle<float> r = velocityGateBar(b.velocity, b.gate, 16.0f, 40.0f);
        SCOPED_TRACE(testing::Message() << "velocity " << b.velocity << " gate " << b.gate);
        EXPECT_NEAR(r.getX(), b.rect.getX(), 1e-4);
        EXPECT_NEAR(r.getY(), b.rect.getY(), 1e-4);
        EXPECT_NEAR(r.getWidth(), b.rect.getWidth(), 1e-4);
        EXPECT_NEAR(r.getHeight(), b.rect.getHeight(), 1e-4);
    }

    EXPECT_EQ(runningColumn(0, true), -1); // a counter of 0 marks nothing
    EXPECT_EQ(runningColumn(1, true), 0);
    // The counter starts at 1 and columns at 0, hence 16 for 17.
    EXPECT_EQ(runningColumn(17, true), 16);
    EXPECT_EQ(runningColumn(17, false), 0); // a basic pattern marks the first column
}

/** The 786 ids of a pattern in the script's order. */
juce::StringArray patternIds(const juce::String& prefix, const juce::String& patternNumber)
{
    // 5 general ids, 12 tone notes, 48 steps of 4 fields and 12 tones, and the pattern number: 5 +
    // 12 + 48 * 16 + 1 = 786. Tone notes count from 1, steps and tones from 0.
    juce::StringArray ids;
    for (const char* s : {"octave_motion", "arpeggio_type", "tone_mode", "fixed_note_mode", "length"})
        ids.add(prefix + s);
    for (int n = 1; n <= 12; ++n) ids.add(prefix + "tone_note_no." + juce::String(n));
    for (int s = 0; s < kSteps; ++s)
    {
        const juce::String step = prefix + "step_" + juce::String(s) + "_";
        for (const char* f : {"pitch_offset", "gate", "velocity", "flam"}) ids.add(step + f);
        for (int t = 0; t < kTones; ++t) ids.add(step + "tone_" + juce::String(t));
    }
    ids.add(patternNumber);
    return ids;
}

const juce::String kProgPrefix = "prog_user_arp_pattern_parameter_";
const juce::String kProgPattern = "prog_arpeggiator_pattern_no.";

// Takes a value in the parameter's own units and sends it the way a host change goes. The
// processor has to exist already, and a placed editor shows the change after its update.
void setPlain(const juce::String& id, float plain)
{
    DSPParameter& p = productParameter(id);
    p.setValueNotifyingHost(p.convertTo0to1(plain));
}

// The processor is created once and outlives the editors placed on it: TearDown deletes each
// test's editor before the base class cleans up, and the suite releases the processor last.
class ArpEditorTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
    void TearDown() override
    {
        editor.reset();
        test::UiTest::TearDown();
    }

    // The pattern number is written before the editor is built, so the editor starts in the right
    // state; the default of 10 is a user pattern. The returned reference is valid until TearDown
    // or the next call.
    ArpEditor& placed(int patternNumber = 10)
    {
        setPlain(kProgPattern, static_cast<float>(patternNumber));
        const juce::String line = test::placementLine("arp_editor", "arp", patternIds(kProgPrefix, kProgPattern),
                                                      {10, 350, 1588, 337}, ", \"arpId\": 0");
        editor = std::make_unique<test::TestEditor>(ProductProcessor::get(), line);
        editor->suppressFallback = true;
        editor->initialise();
        auto* arp = editor->find<ArpEditor>("arp");
        // A fatal assertion needs a function that returns void, so a missing control ends the test
        // by an exception.
        if (arp == nullptr) throw std::runtime_error("no arp editor placed");
        return *arp;
    }

    std::unique_ptr<test::TestEditor> editor;
};

TEST_F(ArpEditorTest, BuildsTheControlsOfEveryRoleInTheirPlaces)
{
    ArpEditor& arp = placed();
    EXPECT_EQ(arp.getBounds(), juce::Rectangle<int>(10, 350, 1588, 337));
    // Content is inset by 4 on the left and right: 1588 - 2 * 4 = 1580.
    EXPECT_EQ(arp.getContent().getBounds(), juce::Rectangle<int>(4, 0, 1580, 337));
    for (int s = 0; s < kSteps; ++s)
    {
        for (int t = 0; t < kTones; ++t)
        {
            ArpEditor::PatternDotComponent* dot = arp.getDot(s, t);
            ASSERT_NE(dot, nullptr) << s << "," << t;
            // Tone 0 is the bottom row at 242 and each higher tone sits 16 further up, so tone 11
            // is at 242 - 176 = 66.
            EXPECT_EQ(dot->getBounds(), juce::Rectangle<int>(280 + 16 * s, 242 - 16 * t, 16, 16));
        }
        EXPECT_EQ(arp.getGraph(s)->getBounds(), juce::Rectangle<int>(280 + 16 * s, 262, 16, 40));
        // The button spans its whole column, from the header at 50 above the top dot down to 50 +
        // 252 = 302, where the graph ends.
        EXPECT_EQ(arp.getStepButton(s).getBounds(), juce::Rectangle<int>(280 + 16 * s, 50, 16, 252));
        // One child for each of pitch offset, gate, velocity and flam; over 48 steps these are the
        // 192 values counted below.
        EXPECT_EQ(arp.getStepPanel(s).getNumChildComponents(), 4) << "step " << s;
        EXPECT_EQ(arp.getStepPanel(s).isVisible(), s == 0);
    }
    for (int t = 0; t < kTones; ++t)
    {
        ASSERT_NE(arp.getToneNoteButton(t), nullptr);
        EXPECT_EQ(arp.getToneNoteButton(t)->getBounds(), arp.getToneLabel(t).getBounds());
        EXPECT_EQ(arp.getToneLabel(t).getText(), juce::String::formatted("#%02d", t + 1));
        EXPECT_NE(arp.getToneNoteEditor(t), nullptr);
    }
    // Index 12 is one past the last tone: the header of the column, not a tone label.
    EXPECT_EQ(arp.getToneLabel(12).getText(), "STEP");
    EXPECT_EQ(arp.getStepTitle().getText(), "STEP 1");
    EXPECT_EQ(arp.getLengthBar().getBounds(), juce::Rectangle<int>(280, 306, 768, 8));
    EXPECT_EQ(arp.getClearPatternButton().getButtonText(), "CLEAR PATTERN");
    EXPECT_EQ(arp.getClearPatternButton().getBounds(), juce::Rectangle<int>(40, 260, 140, 30));

    // 192 step values, the length display, the tone mode box, and a choice box for each of
    // the three choices when the build has the combo box type.
    const bool combos = ControlTypeRegistry::getControlTypeNames().contains("combobox");
    EXPECT_EQ(arp.getChildControls().size(), 192u + 2u + (combos ? 3u : 0u));
    juce::StringArray bound;
    for (const auto& child : arp.getChildControls())
        if (auto* base = dynamic_cast<JSControlBase*>(child.get())) bound.add(base->getParameter()->getParameterID());
    EXPECT_TRUE(bound.contains(kProgPrefix + "length"));
    EXPECT_TRUE(bound.contains(kProgPrefix + "tone_mode"));
    EXPECT_TRUE(bound.contains(kProgPrefix + "step_47_flam"));
}

TEST_F(ArpEditorTest, ADotOrTheLengthBarShowsItsChangeOnlyWhenItComesBack)
{
    setPlain(kProgPrefix + "step_10_tone_3", 0.0f);
    setPlain(kProgPrefix + "length", 16.0f);
    ArpEditor& arp = placed();
    // Takes in the changes made during set-up, so the dot starts from the values set above.
    editor->update();
    ArpEditor::PatternDotComponent& dot = *arp.getDot(10, 3);
    ASSERT_FALSE(dot.isOn);
    // Position 8, 8 is the middle of the 16 x 16 dot. The event is built by hand as a single click
    // without a drag, and goes straight to the dot's handler.
    dot.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {8, 8}, {}, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, &dot, &dot, juce::Time(), {8, 8}, juce::Time(), 1, false));
    // Pressing a dot also selects its step, and the title counts from 1.
    EXPECT_EQ(arp.getSelectedStep(), 10);
    EXPECT_EQ(arp.getStepTitle().getText(), "STEP 11");
    EXPECT_TRUE(arp.getStepButton(10).isSelected);
    EXPECT_FALSE(arp.getStepButton(0).isSelected);
    EXPECT_TRUE(arp.getStepPanel(10).isVisible());
    EXPECT_FLOAT_EQ(productParameter(kProgPrefix + "step_10_tone_3").getPlainValue(), 1.0f);
    EXPECT_FALSE(dot.isOn) << "not before the change comes back";
    editor->update();
    EXPECT_TRUE(dot.isOn);

    ArpEditor::LengthComponent& bar = arp.getLengthBar();
    // x 100 lies in the seventh column, and 100 / 16 rounded down makes the length 6. The bar
    // shows it before the parameter's change returns, unlike the dots.
    bar.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {100, 4}, {}, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, &bar, &bar, juce::Time(), {0, 4}, juce::Time(), 1, true));
    EXPECT_EQ(bar.length, 6); // drawn at once
    EXPECT_FLOAT_EQ(productParameter(kProgPrefix + "length").getPlainValue(), 6.0f);
    EXPECT_EQ(arp.getDot(6, 0)->length, 16) << "the dots wait for the change";
    editor->update();
    EXPECT_EQ(arp.getDot(6, 0)->length, 6);
    EXPECT_EQ(arp.getGraph(47)->length, 6);
    EXPECT_FLOAT_EQ(stepDim(arp.getDot(6, 0)->step, arp.getDot(6, 0)->length), 0.2f);
}

TEST_F(ArpEditorTest, ClearPatternResetsTonesAndStepsAndTellsTheHostLeavingTheRestAlone)
{
    ArpEditor& arp = placed();
    const juce::StringArray kept{kProgPrefix + "length", kProgPrefix + "tone_mode", kProgPrefix + "fixed_note_mode",
                                 kProgPrefix + "arpeggio_type", kProgPrefix + "octave_motion",
                                 kProgPrefix + "tone_note_no.1"};
    // Matched to the kept ids by index, so both lists have to keep the same order and length.
    const float keptValues[] = {10.0f, 1.0f, 1.0f, 2.0f, 3.0f, 40.0f};
    for (int i = 0; i < kept.size(); ++i) setPlain(kept[i], keptValues[i]);
    setPlain(kProgPrefix + "step_3_tone_5", 1.0f);
    setPlain(kProgPrefix + "step_3_gate", 50.0f);
    setPlain(kProgPrefix + "step_3_velocity", 20.0f);
    setPlain(kProgPrefix + "step_3_pitch_offset", -12.0f);
    setPlain(kProgPrefix + "step_47_flam", 30.0f);

    // The two cleared parameters have to stay in front: the loop below expects one value for
    // indexes 0 and 1 and none for the rest.
    std::vector<DSPParameter*> watched{&productParameter(kProgPrefix + "step_3_tone_5"),
                                       &productParameter(kProgPrefix + "step_3_gate")};
    for (const juce::String& id : kept) watched.push_back(&productParameter(id));
    test::deliverMessages(); // the set-up's own echoes go before the spy listens
    {
        // What the clear itself tells the host (later messages carry the processor's own
        // notifications, which are not the editor's).
        std::vector<std::unique_ptr<test::GestureCounter>> spies;
        // The spies live only in this block, so the writes after it are not counted.
        for (DSPParameter* p : watched) spies.push_back(std::make_unique<test::GestureCounter>(*p));
        arp.clearPattern();
        for (size_t i = 0; i < watched.size(); ++i)
        {
            SCOPED_TRACE(watched[i]->getParameterID());
            EXPECT_EQ(spies[i]->values, i < 2 ? 1 : 0) << "the host is told of the cleared ones only";
            EXPECT_EQ(spies[i]->begins + spies[i]->ends, 0) << "no gesture";
        }
    }
    // Gives the button something to clear, because the direct call has already reset this tone.
    setPlain(kProgPrefix + "step_3_tone_5", 1.0f);
    arp.getClearPatternButton().triggerClick(); // the button does the same
    test::deliverMessages();

    // Cleared is not zero everywhere: gate goes back to 100 and velocity to 128, so a tone
    // switched on afterwards sounds in full.
    const std::pair<const char*, float> cleared[] = {{"step_3_tone_5", 0.0f},   {"step_3_gate", 100.0f},
                                                     {"step_3_velocity", 128.0f}, {"step_3_pitch_offset", 0.0f},
                                                     {"step_47_flam", 0.0f}};
    for (const auto& [suffix, plain] : cleared)
        EXPECT_FLOAT_EQ(productParameter(kProgPrefix + suffix).getPlainValue(), plain) << suffix;
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_FLOAT_EQ(productParameter(kept[i]).getPlainValue(), keptValues[i]) << kept[i];
}

TEST_F(ArpEditorTest, FixedNoteModeSwapsTheToneLabelsForNoteButtonsWithTheirEditPanel)
{
    setPlain(kProgPrefix + "tone_mode", 0.0f);
    setPlain(kProgPrefix + "tone_note_no.3", 60.0f);
    ArpEditor& arp = placed();
    EXPECT_TRUE(arp.getToneLabel(2).isVisible());
    EXPECT_FALSE(arp.getToneNoteButton(2)->isVisible());

    // Changed with the editor open, so the swap of labels and buttons has to follow from the
    // update and not from building the control.
    setPlain(kProgPrefix + "tone_mode", 1.0f);
    editor->update();
    EXPECT_TRUE(arp.isFixedNote());
    EXPECT_FALSE(arp.getToneLabel(2).isVisible());
    EXPECT_TRUE(arp.getToneLabel(12).isVisible()) << "the header stays";
    EXPECT_TRUE(arp.getToneNoteButton(2)->isVisible());
    EXPECT_EQ(arp.getToneNoteButton(2)->getButtonText(), "C4");

    ArpEditor::FixedNoteEditBackgroundComponent& panel = arp.getFixedNotePanel();
    EXPECT_FALSE(panel.isVisible());
    arp.getToneNoteButton(2)->triggerClick();
    test::deliverMessages();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.title, "TONE #03 EDIT");
    const juce::Rectangle<int> button = arp.getToneNoteButton(2)->getBounds();
    // The panel stands 10 to the right of the button, with its top 30 - 8 = 22 above the button's
    // top.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(button.getRight() + 10, button.getY() + 8 - 30));
    EXPECT_TRUE(arp.getToneNoteEditor(2)->isVisible());
    EXPECT_FALSE(arp.getToneNoteEditor(6)->isVisible());

    arp.getToneNoteButton(6)->triggerClick(); // another tone moves the panel
    test::deliverMessages();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.title, "TONE #07 EDIT");
    EXPECT_EQ(arp.getEditedTone(), 6);
    EXPECT_TRUE(arp.getToneNoteEditor(6)->isVisible());
    EXPECT_FALSE(arp.getToneNoteEditor(2)->isVisible());
    arp.getToneNoteButton(6)->triggerClick(); // the same tone again closes it
    test::deliverMessages();
    EXPECT_FALSE(panel.isVisible());

    // Opened once more, so that leaving the mode has an open panel to close.
    arp.getToneNoteButton(6)->triggerClick();
    test::deliverMessages();
    setPlain(kProgPrefix + "tone_mode", 0.0f);
    editor->update();
    EXPECT_FALSE(panel.isVisible()) << "leaving fixed-note mode closes the panel";
    EXPECT_TRUE(arp.getToneLabel(2).isVisible());
}

TEST_F(ArpEditorTest, BasicPatternsAreCoveredAndTheRunningStepFollowsTheCounter)
{
    // With the tone on, velocity 128 and length 48, neither dimming nor strength weakens the dot,
    // so its plain colour can be compared later.
    setPlain(kProgPrefix + "step_0_tone_0", 1.0f);
    setPlain(kProgPrefix + "step_0_velocity", 128.0f);
    setPlain(kProgPrefix + "length", 48.0f);
    // 4 is still a basic pattern and 5, set further down, already a user one, so the two lie on
    // either side of the border.
    ArpEditor& arp = placed(4);
    EXPECT_FALSE(arp.isUserPatternShown());
    EXPECT_TRUE(arp.getBlockedOverlay().isVisible());
    EXPECT_EQ(arp.getBlockedOverlay().getBounds(), juce::Rectangle<int>(0, 0, 1180, 320));
    EXPECT_EQ(arp.getBlockedMessage().getText(),
              "Basic arpeggiator patterns (UP, DOWN, ALT1, ALT2, RANDOM) cannot be edited.");
    // In the editor's coordinates: the content's inset of 4, the column at 280 and half a dot of
    // 8, then the row at 242 and half a dot.
    const juce::Point<int> litDot(4 + 280 + 8, 242 + 8); // step 0, tone 0, lit at full velocity
    const juce::Colour coveredPixel = arp.createComponentSnapshot(arp.getLocalBounds()).getPixelAt(litDot.x, litDot.y);
    int counter = 0;
    // Answers for arpeggiator 0, the arpId given at placement; another index would get -100 and
    // fail the checks. The counter is captured by reference, so assigning it moves the running
    // step.
    arp.stepCounter = [&counter](int arpeggiator) { return arpeggiator == 0 ? counter : -100; };
    arp.setVisible(true);
    counter = 9;
    arp.showRunningStep();
    EXPECT_EQ(arp.getDot(0, 0)->currentStep, 0) << "a basic pattern marks the first column";

    setPlain(kProgPattern, 5.0f);
    editor->update();
    EXPECT_TRUE(arp.isUserPatternShown());
    EXPECT_FALSE(arp.getBlockedOverlay().isVisible());
    const juce::Colour openPixel = arp.createComponentSnapshot(arp.getLocalBounds()).getPixelAt(litDot.x, litDot.y);
    EXPECT_EQ(openPixel, juce::Colour(0xFF8CD4FFu)) << "the lit dot in its own colour";
    EXPECT_LT(coveredPixel.getBrightness(), openPixel.getBrightness() * 0.5f) << "the overlay dims it";
    const struct
    {
        int counter, column;
    } steps[] = {{0, -1}, {1, 0}, {12, 11}, {48, 47}};
    for (const auto& s : steps)
    {
        counter = s.counter;
        arp.showRunningStep();
        EXPECT_EQ(arp.getDot(20, 5)->currentStep, s.column) << "counter " << s.counter;
        EXPECT_EQ(arp.getGraph(20)->currentStep, s.column);
    }
    // The marked column is lit over its dots and its bar.
    counter = 21;
    // A counter of 21 marks column 20. The corner of a dot's own picture is transparent unless its
    // column is marked, so dot 19 beside it serves as the comparison.
    arp.showRunningStep();
    const juce::Image image = arp.getDot(20, 5)->createComponentSnapshot({0, 0, 16, 16});
    EXPECT_GT(image.getPixelAt(0, 0).getAlpha(), 0);
    const juce::Image other = arp.getDot(19, 5)->createComponentSnapshot({0, 0, 16, 16});
    EXPECT_EQ(other.getPixelAt(0, 0).getAlpha(), 0);
}

TEST_F(ArpEditorTest, MissingParametersLeaveTheirSlotsEmptyAndNothingBreaks)
{
    // An empty list and one with a single step's tones and gate: whatever is missing is
    // skipped by every loop, clearing included.
    const juce::StringArray some{kProgPrefix + "step_2_tone_0", kProgPrefix + "step_2_tone_11",
                                 kProgPrefix + "step_2_gate", kProgPrefix + "tone_mode", kProgPattern};
    for (const juce::StringArray& ids : {juce::StringArray(), some})
    {
        SCOPED_TRACE(ids.size());
        // Declared before the editor that is given its address, so it is destroyed after it.
        test::TestEditor host(ProductProcessor::get());
        juce::DynamicObject::Ptr descriptor = new juce::DynamicObject();
        std::vector<DSPParameter*> list;
        for (const juce::String& id : ids) list.push_back(&productParameter(id));
        ArpEditor arp(&host, descriptor.get(), list);
        arp.initialise();
        arp.setVisible(true);
        arp.setBounds(0, 0, 1588, 337);
        EXPECT_EQ(arp.getDot(2, 0) != nullptr, !ids.isEmpty());
        EXPECT_EQ(arp.getDot(3, 0), nullptr);
        EXPECT_EQ(arp.getToneNoteButton(0), nullptr);
        arp.showRunningStep();
        arp.clearPattern();
        // Neither list has note parameters, so this click is for a tone without a button. The
        // calls after it also announce a length and a tone note the editor was never given.
        arp.toneNoteButtonClicked(4);
        for (const juce::String& id : ids) arp.parameterChanged(id);
        arp.parameterChanged(kProgPrefix + "length");
        arp.parameterChanged(kProgPrefix + "tone_note_no.1");
        (void)arp.createComponentSnapshot(arp.getLocalBounds());
        // Without a pattern number parameter the editor has to count the pattern as a user one.
        // With the second list either answer passes, since the shared parameter keeps what an
        // earlier test left in it.
        EXPECT_TRUE(arp.isUserPatternShown() || !ids.isEmpty());
    }
}

} // namespace
} // namespace zorv::vortan
