// The filter editor and the envelope editors: the geometry and rules they share, their handles
// and points, drags through synthesised mouse events checked by a host-side gesture spy, and
// snapshot probes of the curve, the fill and the zero line.

#include "ui/editors/DraggableGraph.h"
#include "ui/editors/EnvelopeGenerator.h"
#include "ui/editors/FilterEditor.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace zorv::vortan
{
namespace
{

using test::productParameter;
using test::ProductProcessor;
using EnvelopeKind = EnvelopeGenerator::EnvelopeKind;

// ---------------------------------------------------------------------------------------------
// Pure parts

TEST(GraphGeometry, HandleCentresAndBoxesSitInsideTheLabelMargin)
{
    struct Case
    {
        int width, height, label, dot;
        bool labelled;
        float fx, fy;
        juce::Point<float> centre;
        juce::Rectangle<float> box, held;
    };
    const Case cases[] = {
        // 280 x 180 with the script's sizes: area 264 x 164, half label 8.
        {280, 180, 16, 10, true, 0.0f, 0.0f, {8, 8}, {1, 1, 14, 14}, {1, 1, 14, 14}},
        {280, 180, 16, 10, true, 1.0f, 0.5f, {272, 90}, {265, 83, 14, 14}, {265, 83, 14, 14}},
        {280, 180, 16, 10, false, 0.5f, 1.0f, {140, 172}, {136, 168, 8, 8}, {133, 165, 14, 14}},
        // An odd label size halves to the integer below; an odd gap offsets by its integer half.
        {300, 180, 15, 10, false, 0.0f, 0.0f, {7, 7}, {3, 3, 8, 8}, {1, 1, 13, 13}},
        // Sizes below 2 draw nothing rather than a negative box.
        {100, 100, 1, 1, false, 0.0f, 0.0f, {0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " L" << c.label << " at " << c.fx << ","
                                        << c.fy);
        EXPECT_EQ(graph_geometry::handleCentre(c.width, c.height, c.label, c.fx, c.fy), c.centre);
        EXPECT_EQ(graph_geometry::handleBox(c.width, c.height, c.label, c.dot, c.labelled, c.fx, c.fy), c.box);
        EXPECT_EQ(graph_geometry::heldBox(c.width, c.height, c.label, c.fx, c.fy), c.held);
    }
}

TEST(GraphGeometry, PickTakesTheLastMovableHandleWithinTheLabelSize)
{
    using graph_geometry::PickCandidate;
    const std::vector<PickCandidate> overlapping{{{50, 50}, true}, {{52, 50}, true}};
    const std::vector<PickCandidate> fixedLast{{{50, 50}, true}, {{50, 50}, false}};
    struct Case
    {
        const std::vector<PickCandidate>* candidates;
        juce::Point<int> press;
        int label;
        int expected;
    };
    const Case cases[] = {
        {&overlapping, {51, 50}, 16, 1},  // both in reach: the later wins
        {&overlapping, {36, 50}, 16, 0},  // 14 from the first, 16 from the second (not below 16)
        {&overlapping, {50, 66}, 16, -1}, // 16 below the first and sqrt(260) from the second: out of reach
        {&overlapping, {80, 80}, 16, -1}, // none
        {&fixedLast, {50, 50}, 16, 0},    // a handle that cannot move is never picked
        {&overlapping, {50, 50}, 0, -1},  // no reach at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "press " << c.press.x << "," << c.press.y);
        EXPECT_EQ(graph_geometry::pickHandle(c.press, *c.candidates, c.label), c.expected);
    }
}

TEST(GraphGeometry, ShiftLocksTheAxisOfTheLargerMovementOneEventLate)
{
    struct Step
    {
        juce::Point<float> pointer;
        bool shift;
        bool x, y;
        int axis;
    };
    const std::vector<Step> steps{
        {{10, 10}, false, true, true, -1},  // free
        {{12, 14}, true, false, false, -1}, // Shift first seen: start recorded, nothing moves
        {{20, 15}, true, true, false, 0},   // 8 across > 1 down: horizontal
        {{20, 60}, true, true, false, 0},   // stays locked
        {{25, 65}, false, true, true, 0},   // released: both free
        {{25, 65}, true, false, false, -1}, // pressed again: a new start
        {{28, 68}, true, false, true, 1},   // a tie locks vertically
    };
    AxisLock lock;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "event " << i);
        const AxisLock::Axes axes = lock.update(steps[i].pointer, steps[i].shift);
        EXPECT_EQ(axes.x, steps[i].x);
        EXPECT_EQ(axes.y, steps[i].y);
        EXPECT_EQ(lock.axis(), steps[i].axis);
    }
    lock.reset();
    EXPECT_EQ(lock.axis(), -1);
    EXPECT_FALSE(lock.isPending());
}

TEST(EnvelopeSegments, AccumulateOverEqualSlotsAndHoldTheLevelBefore)
{
    std::vector<EnvelopePoint> points(6);
    const float times[] = {0.0f, 0.5f, 1.0f, 0.25f, 1.0f, 0.0f};
    const float levels[] = {0.2f, 0.0f, 0.6f, 0.4f, EnvelopeGenerator::holdLevel, 1.0f};
    for (size_t i = 0; i < points.size(); ++i)
    {
        points[i].time = times[i];
        points[i].level = levels[i];
    }
    EnvelopeGenerator::accumulateSegments(points);
    const float starts[] = {0.0f, 0.0f, 0.1f, 0.3f, 0.35f, 0.55f};
    const float ends[] = {0.0f, 0.1f, 0.3f, 0.35f, 0.55f, 0.55f};
    const std::vector<float> shown = EnvelopeGenerator::displayedLevels(points);
    const float expectedShown[] = {0.2f, 0.0f, 0.6f, 0.4f, 0.4f, 1.0f};
    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "point " << i);
        EXPECT_NEAR(points[i].segmentStart, starts[i], 1e-6);
        EXPECT_NEAR(points[i].segmentEnd, ends[i], 1e-6);
        EXPECT_FLOAT_EQ(shown[i], expectedShown[i]);
    }
}

TEST(EnvelopeSegments, ATimeStaysInsideItsOwnSlot)
{
    struct Case
    {
        float fx, start;
        size_t count;
        float time;
    };
    const Case cases[] = {
        {0.3f, 0.2f, 6, 0.5f}, // half of a 0.2 slot past its start
        {0.1f, 0.2f, 6, 0.0f}, // before the start
        {0.9f, 0.2f, 6, 1.0f}, // past the end
        {0.5f, 0.0f, 5, 1.0f}, // four slots of 0.25
        {0.5f, 0.0f, 1, 0.5f}, // a single point has one slot rather than none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EnvelopeGenerator::timeInSlot(c.fx, c.start, c.count), c.time, 1e-6)
            << c.fx << " from " << c.start;
}

// ---------------------------------------------------------------------------------------------
// The controls on the product's parameters

/** Records, in order, what the host sees of every parameter of the product: "begin id",
    "end id" and "value id"; and which values have changed since it started, which also shows
    the parameters the host is not told of. A write to any parameter, bound to the control or
    not, shows. */
class GestureSpy
{
public:
    GestureSpy()
    {
        const std::vector<DSPParameter*>& all = ProductProcessor::get().getParameterMap();
        watches.reserve(all.size());
        for (DSPParameter* p : all) watches.push_back(std::make_unique<Watch>(*this, *p));
    }
    GestureSpy(const GestureSpy&) = delete;
    GestureSpy& operator=(const GestureSpy&) = delete;

    juce::StringArray events;
    /** The ids whose gesture opened or closed, each once. */
    juce::StringArray gestured;

    /** The ids written inside (or outside) a begin/end pair, each once. */
    juce::StringArray written(bool inside) const
    {
        juce::StringArray ids;
        bool open = false;
        for (const juce::String& e : events)
        {
            if (e.startsWith("begin")) open = true;
            if (e.startsWith("end")) open = false;
            if (e.startsWith("value ") && open == inside) ids.addIfNotAlreadyThere(e.fromFirstOccurrenceOf(" ", false, false));
        }
        return ids;
    }
    int count(const juce::String& kind) const
    {
        int n = 0;
        for (const juce::String& e : events) n += e.startsWith(kind + " ") ? 1 : 0;
        return n;
    }
    /** The ids whose value differs from the one at the start. */
    juce::StringArray changed() const
    {
        juce::StringArray ids;
        for (const auto& w : watches)
            if (w->parameter.getValue() != w->before) ids.add(w->id);
        return ids;
    }
    /** One drag: no value changed but those of `expected`; of them, the host's are written and
        gestured inside a single begin/end pair, and nothing is written outside it. */
    void expectOneGestureWriting(const juce::StringArray& expected) const
    {
        juce::StringArray host;
        for (const juce::String& id : expected)
            if ((productParameter(id).getFlags() & DSPParameter::kFlagHost) != 0) host.add(id);
        const int pairs = host.isEmpty() ? 0 : 1;
        EXPECT_EQ(count("begin"), pairs);
        EXPECT_EQ(count("end"), pairs);
        EXPECT_EQ(sorted(written(false)), "") << "written outside the gesture";
        EXPECT_EQ(sorted(written(true)), sorted(host)) << "written inside the gesture";
        EXPECT_EQ(sorted(gestured), sorted(host)) << "gestures opened";
        juce::StringArray stray = changed();
        for (const juce::String& id : expected) stray.removeString(id);
        EXPECT_EQ(sorted(stray), "") << "changed, and not the held handle's";
    }

    static juce::String sorted(juce::StringArray ids)
    {
        ids.sort(false);
        return ids.joinIntoString(" ");
    }

private:
    /** One parameter's listener: a parameter outside the host's list has no index to tell it by. */
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        Watch(GestureSpy& spyIn, DSPParameter& parameterIn)
            : spy(spyIn), parameter(parameterIn), id(parameterIn.getParameterID()), before(parameterIn.getValue())
        {
            parameter.addListener(this);
        }
        ~Watch() override { parameter.removeListener(this); }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        void parameterValueChanged(int, float) override { spy.events.add("value " + id); }
        void parameterGestureChanged(int, bool starting) override
        {
            spy.gestured.addIfNotAlreadyThere(id);
            // Gestures of several parameters open together: one "begin" per drag is what counts.
            const juce::String kind = starting ? "begin" : "end";
            if (spy.events.isEmpty() || !spy.events[spy.events.size() - 1].startsWith(kind))
                spy.events.add(kind + " " + id);
        }

        GestureSpy& spy;
        DSPParameter& parameter;
        const juce::String id;
        const float before;
    };

    std::vector<std::unique_ptr<Watch>> watches;
};

juce::MouseEvent pointerEvent(juce::Component& component, juce::Point<float> at, bool shift = false)
{
    juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier);
    if (shift) mods = mods.withFlags(juce::ModifierKeys::shiftModifier);
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, at, now, 1, false);
}

juce::StringArray filterIds(const juce::String& prefix)
{
    return {prefix + "_filter_type", prefix + "_filter_a_frequency", prefix + "_filter_resonance",
            prefix + "_filter_b_frequency"};
}

juce::StringArray envelopeIds(EnvelopeKind kind, const juce::String& prefix)
{
    if (kind == EnvelopeKind::Pitch)
    {
        juce::StringArray ids;
        for (const char* s : {"start_level", "attack_time", "attack_level", "decay_time", "release_time",
                              "release_level"})
            ids.add(prefix + "_common_pitch_eg_" + s);
        return ids;
    }
    const juce::String eg = prefix + (kind == EnvelopeKind::Amp ? "_osc_1_amp_eg_" : "_osc_1_filter_eg_");
    juce::StringArray ids;
    for (const char* s : {"start_level", "attack_time", "attack_level", "decay_time", "break_point_level",
                          "slope_time", "sustain_level", "release_time"})
        ids.add(eg + s);
    if (kind == EnvelopeKind::Filter) ids.add(eg + "release_level");
    return ids;
}

const char* typeName(EnvelopeKind kind)
{
    return kind == EnvelopeKind::Amp ? "amp_eg" : kind == EnvelopeKind::Filter ? "filter_eg" : "pitch_eg";
}

void setNormalised(const juce::String& id, float normalised)
{
    productParameter(id).setValueNotifyingHost(normalised);
}

class GraphEditorsTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }

    void SetUp() override
    {
        test::UiTest::SetUp();
        ProductProcessor::get().getEngine().setMode(1);
    }
    void TearDown() override
    {
        editors.clear();
        test::UiTest::TearDown();
    }

    test::TestEditor& editorRunning(const juce::String& script)
    {
        editors.push_back(std::make_unique<test::TestEditor>(ProductProcessor::get(), script));
        editors.back()->suppressFallback = true;
        editors.back()->initialise();
        return *editors.back();
    }

    template <typename T>
    T& placed(const juce::String& type, const juce::StringArray& ids, juce::Rectangle<int> bounds,
              const juce::String& members = ", \"font_size\": 20, \"label_size\": 16, \"dot_size\": 10")
    {
        test::TestEditor& editor = editorRunning(test::placementLine(type, "graph", ids, bounds, members));
        auto* control = editor.find<T>("graph");
        if (control == nullptr) throw std::runtime_error("nothing placed");
        return *control;
    }

    FilterEditor& filterEditor(int type, juce::Rectangle<int> bounds = {0, 0, 280, 180})
    {
        setNormalised("prog_osc_1_filter_type", static_cast<float>(type));
        return placed<FilterEditor>("filter_editor", filterIds("prog_osc_1"), bounds);
    }

    /** A "LPF + Resonance" editor with its dot at cutoff 0.5 and resonance 0. */
    struct ResonantFilter
    {
        FilterEditor& editor;
        DSPParameter& cutoff;
        DSPParameter& resonance;
        juce::Point<float> centre; // of the dot
    };
    ResonantFilter resonantFilter()
    {
        setNormalised("prog_osc_1_filter_a_frequency", 0.5f);
        setNormalised("prog_osc_1_filter_resonance", 0.0f);
        FilterEditor& editor = filterEditor(0);
        const FilterDot& dot = editor.getDots().at(0);
        return {editor, productParameter("prog_osc_1_filter_a_frequency"),
                productParameter("prog_osc_1_filter_resonance"),
                graph_geometry::handleCentre(280, 180, 16, dot.posX, dot.posY)};
    }

    std::vector<std::unique_ptr<test::TestEditor>> editors;
};

TEST_F(GraphEditorsTest, FilterTypeChoosesTheHandlesAndAChangeFromOutsideRebuildsThem)
{
    FilterEditor& editor = filterEditor(0);
    EXPECT_EQ(editor.getLabelSize(), 16);
    EXPECT_EQ(editor.getDotSize(), 10);
    EXPECT_FLOAT_EQ(editor.getLabelFont().getHeight(), 10.0f); // no "font": height 10 whatever "font_size" says
    ASSERT_EQ(editor.getDots().size(), 1u);
    EXPECT_EQ(editor.getDots()[0].label, "L");
    EXPECT_TRUE(editor.getDots()[0].xMovable && editor.getDots()[0].yMovable);

    setNormalised("prog_osc_1_filter_type", 1.0f);
    editor.parameterChanged("prog_osc_1_filter_type");
    ASSERT_EQ(editor.getDots().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const FilterDot& dot = editor.getDots()[i];
        EXPECT_EQ(dot.label, i == 0 ? "L" : "H");
        EXPECT_TRUE(dot.xMovable);
        EXPECT_FALSE(dot.yMovable);
        EXPECT_EQ(dot.yParameter, nullptr);
        EXPECT_FLOAT_EQ(dot.posY, 0.5f);
    }
}

TEST_F(GraphEditorsTest, DotsAndTheirParametersConvertBothWays)
{
    FilterEditor& editor = filterEditor(0);
    DSPParameter& cutoff = productParameter("prog_osc_1_filter_a_frequency");
    DSPParameter& resonance = productParameter("prog_osc_1_filter_resonance");
    struct Case
    {
        float posX, posY;
    };
    for (const Case c : {Case{0.0f, 0.5f}, Case{1.0f, 0.0f}, Case{0.5f, 0.25f}})
    {
        FilterDot dot{&cutoff, &resonance, true, true, c.posX, c.posY, "L"};
        FilterEditor::writeDotParameters(dot, *editor.getEditor());
        FilterDot back{&cutoff, &resonance, true, true, -1.0f, -1.0f, "L"};
        FilterEditor::refreshDot(back);
        // The parameters hold whole engine steps, so the round trip lands within one step.
        EXPECT_NEAR(back.posX, c.posX, 1.0f / 127.0f);
        EXPECT_NEAR(back.posY, c.posY, 0.5f / 99.0f);
    }
    FilterDot horizontal{&cutoff, nullptr, true, false, 0.3f, 0.5f, "H"};
    FilterEditor::refreshDot(horizontal);
    EXPECT_FLOAT_EQ(horizontal.posY, 0.5f); // an axis without a parameter keeps its place
}

TEST_F(GraphEditorsTest, AFilterDragWritesTheHeldDotsParametersInsideOneGestureAndClamps)
{
    const ResonantFilter f = resonantFilter();
    FilterEditor& editor = f.editor;
    DSPParameter& cutoff = f.cutoff;
    DSPParameter& resonance = f.resonance;
    const juce::Point<float> centre = f.centre;

    struct Case
    {
        juce::Point<float> to; // pointer offset from the press
        float cutoff, resonance;
    };
    const Case cases[] = {
        {{-1000, 0}, 0.0f, 0.0f},  // far left: cutoff at its minimum, still on the centre line
        {{1000, 0}, 1.0f, 0.0f},   // far right: its maximum
        {{0, 1000}, 0.5f, 0.0f},   // below the centre line: resonance stays 0
        {{0, -1000}, 0.5f, 1.0f},  // above the top edge: resonance at its maximum
        {{66, -41}, 0.75f, 0.5f},  // inside: a quarter of 264 across, a quarter of 164 up
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
        setNormalised("prog_osc_1_filter_a_frequency", 0.5f);
        setNormalised("prog_osc_1_filter_resonance", 0.0f);
        editor.parameterChanged({});
        GestureSpy spy;
        const juce::Point<float> press = centre + juce::Point<float>(3, 2); // the grab offset is kept
        editor.mouseDown(pointerEvent(editor, press));
        EXPECT_EQ(editor.getHeldHandle(), 0);
        editor.mouseDrag(pointerEvent(editor, press + c.to));
        editor.mouseUp(pointerEvent(editor, press + c.to));
        EXPECT_EQ(editor.getHeldHandle(), -1);
        spy.expectOneGestureWriting({cutoff.getParameterID(), resonance.getParameterID()});
        EXPECT_NEAR(cutoff.getValue(), c.cutoff, 1.0f / 127.0f);
        EXPECT_NEAR(resonance.getValue(), c.resonance, 1.0f / 99.0f);
    }
}

TEST_F(GraphEditorsTest, ShiftDragsFollowTheAxisLockAndAMissAsNothing)
{
    const ResonantFilter f = resonantFilter();
    FilterEditor& editor = f.editor;
    DSPParameter& cutoff = f.cutoff;
    DSPParameter& resonance = f.resonance;
    const juce::Point<float> centre = f.centre;

    {
        GestureSpy lockedSpy;
        editor.mouseDown(pointerEvent(editor, centre));
        editor.mouseDrag(pointerEvent(editor, centre + juce::Point<float>(10, -5), true)); // start, no move
        EXPECT_NEAR(cutoff.getValue(), 0.5f, 1.0f / 127.0f);
        EXPECT_NEAR(resonance.getValue(), 0.0f, 1e-6);
        editor.mouseDrag(pointerEvent(editor, centre + juce::Point<float>(30, -10), true)); // 20 across: horizontal
        editor.mouseDrag(pointerEvent(editor, centre + juce::Point<float>(30, -80), true));
        EXPECT_GT(cutoff.getValue(), 0.55f);
        EXPECT_NEAR(resonance.getValue(), 0.0f, 1e-6); // the vertical movement is locked out
        editor.mouseDrag(pointerEvent(editor, centre + juce::Point<float>(30, -41), false)); // released: free
        EXPECT_NEAR(resonance.getValue(), 0.5f, 1.0f / 99.0f);
        editor.mouseUp(pointerEvent(editor, centre));
        lockedSpy.expectOneGestureWriting({cutoff.getParameterID(), resonance.getParameterID()});
    }

    // A press away from every dot takes nothing; the drags after it write nothing.
    GestureSpy spy;
    editor.mouseDown(pointerEvent(editor, {2, 170}));
    EXPECT_EQ(editor.getHeldHandle(), -1);
    editor.mouseDrag(pointerEvent(editor, {100, 100}));
    editor.mouseUp(pointerEvent(editor, {100, 100}));
    EXPECT_TRUE(spy.events.isEmpty());
}

TEST_F(GraphEditorsTest, OverlappingDotsPickTheHighPassOneAndATypeChangeEndsTheDrag)
{
    setNormalised("prog_osc_1_filter_a_frequency", 0.5f);
    setNormalised("prog_osc_1_filter_b_frequency", 0.5f);
    FilterEditor& editor = filterEditor(1);
    DSPParameter& highPass = productParameter("prog_osc_1_filter_b_frequency");
    GestureSpy spy;
    const juce::Point<float> centre = graph_geometry::handleCentre(280, 180, 16, editor.getDots()[1].posX, 0.5f);
    editor.mouseDown(pointerEvent(editor, centre));
    EXPECT_EQ(editor.getHeldHandle(), 1);
    editor.mouseDrag(pointerEvent(editor, centre + juce::Point<float>(20, 0)));

    setNormalised("prog_osc_1_filter_type", 0.0f);
    editor.parameterChanged("prog_osc_1_filter_type");
    EXPECT_EQ(editor.getHeldHandle(), -1);
    EXPECT_EQ(spy.count("end"), 1); // the host's gesture is closed with the held dot
    const float after = highPass.getValue();
    editor.mouseDrag(pointerEvent(editor, centre + juce::Point<float>(60, 0)));
    editor.mouseUp(pointerEvent(editor, centre));
    EXPECT_FLOAT_EQ(highPass.getValue(), after);
    EXPECT_EQ(spy.count("begin"), 1);
    EXPECT_EQ(spy.count("end"), 1);
    juce::StringArray written = spy.written(true);
    written.mergeArray(spy.written(false));
    written.removeString("prog_osc_1_filter_type"); // the change from outside
    EXPECT_EQ(GestureSpy::sorted(written), highPass.getParameterID());
    EXPECT_EQ(GestureSpy::sorted(spy.gestured), highPass.getParameterID());
}

TEST_F(GraphEditorsTest, UnusableSizesAndShortListsTakeNoDrags)
{
    // No larger than the label size: no handle area, so nothing is picked (nothing divides by 0).
    FilterEditor& tiny = filterEditor(0, {0, 0, 16, 180});
    tiny.mouseDown(pointerEvent(tiny, {8, 90}));
    EXPECT_EQ(tiny.getHeldHandle(), -1);
    tiny.mouseDrag(pointerEvent(tiny, {12, 40}));
    tiny.mouseUp(pointerEvent(tiny, {12, 40}));

    juce::StringArray three = filterIds("prog_osc_1");
    three.remove(3);
    FilterEditor& shortFilter = placed<FilterEditor>("filter_editor", three, {0, 0, 280, 180});
    EXPECT_TRUE(shortFilter.getDots().empty());
    shortFilter.parameterChanged("prog_osc_1_filter_type");
    EXPECT_TRUE(shortFilter.getDots().empty());
    (void)shortFilter.createComponentSnapshot(shortFilter.getLocalBounds());

    for (EnvelopeKind kind : {EnvelopeKind::Amp, EnvelopeKind::Filter, EnvelopeKind::Pitch})
    {
        juce::StringArray ids = envelopeIds(kind, "prog");
        ids.remove(ids.size() - 1);
        auto& envelope = placed<EnvelopeGenerator>(typeName(kind), ids, {0, 0, 300, 180});
        EXPECT_TRUE(envelope.getPoints().empty()) << typeName(kind);
        envelope.mouseDown(pointerEvent(envelope, {8, 8}));
        EXPECT_EQ(envelope.getHeldHandle(), -1);
        (void)envelope.createComponentSnapshot(envelope.getLocalBounds());
    }
}

TEST_F(GraphEditorsTest, TheFilterGraphDrawsTheEnginesCurveOverItsFillAndTheDotsOnTop)
{
    setNormalised("prog_osc_1_filter_a_frequency", 0.6f);
    setNormalised("prog_osc_1_filter_resonance", 0.0f);
    FilterEditor& editor = filterEditor(0);
    const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds());
    const std::vector<GraphPoint> curve = ProductProcessor::get().getEngine().getFilterAResponse(0, 0, true);
    ASSERT_FALSE(curve.empty());

    // The pass band is flat: a point of it is drawn in the curve colour, the ground below it
    // in the fill over the ground colour, the top-left corner above it in the ground colour.
    const GraphPoint& pass = curve[curve.size() / 8];
    const int x = static_cast<int>(std::lround(280.0f * pass.x));
    const int y = static_cast<int>(std::lround(180.0f * pass.y));
    bool stroke = false;
    for (int dy = -1; dy <= 1; ++dy) stroke = stroke || image.getPixelAt(x, y + dy) == juce::Colour(0xFF6DC3EAu);
    EXPECT_TRUE(stroke) << "no curve pixel near " << x << "," << y;
    const juce::Colour fill = juce::Colour(0xFF151516u).overlaidWith(juce::Colour(0x7F1F3440u));
    const juce::Colour below = image.getPixelAt(x + 1, 178);
    EXPECT_NEAR(below.getRed(), fill.getRed(), 1);
    EXPECT_NEAR(below.getBlue(), fill.getBlue(), 1);
    EXPECT_EQ(image.getPixelAt(3, 2), juce::Colour(0xFF151516u)) << "above the curve";

    // The "L" dot's box: the labelled fill at its top middle, above the label.
    const FilterDot& dot = editor.getDots()[0];
    const juce::Rectangle<float> box = graph_geometry::handleBox(280, 180, 16, 10, true, dot.posX, dot.posY);
    EXPECT_EQ(image.getPixelAt(static_cast<int>(box.getCentreX()), static_cast<int>(box.getY()) + 2),
              juce::Colour(0xFF161618u));
}

TEST_F(GraphEditorsTest, EachEnvelopeKindBuildsItsPointsFromItsParameters)
{
    struct Case
    {
        EnvelopeKind kind;
        size_t parameters;
        const char* labels;    // one character per point, '.' for the hold point
        const char* movable;   // t time, l level, b both, - neither
        float baseline;
    };
    const Case cases[] = {
        {EnvelopeKind::Amp, 8, "SADS.R", "lbbb-t", 1.0f},
        {EnvelopeKind::Filter, 9, "SADS.R", "lbbb-b", 0.5f},
        {EnvelopeKind::Pitch, 6, "SAD.R", "lbt-b", 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(typeName(c.kind));
        EXPECT_EQ(EnvelopeGenerator::parameterCount(c.kind), c.parameters);
        const juce::StringArray ids = envelopeIds(c.kind, "prog");
        ASSERT_EQ(static_cast<size_t>(ids.size()), c.parameters);
        for (int i = 0; i < ids.size(); ++i) setNormalised(ids[i], 0.25f);
        auto& envelope = placed<EnvelopeGenerator>(typeName(c.kind), ids, {0, 0, 300, 180});
        EXPECT_EQ(envelope.getKind(), c.kind);
        EXPECT_FLOAT_EQ(envelope.getBaseline(), c.baseline);
        const auto& points = envelope.getPoints();
        ASSERT_EQ(points.size(), std::strlen(c.labels));
        for (size_t i = 0; i < points.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "point " << i);
            const char label = c.labels[i];
            EXPECT_EQ(points[i].label, label == '.' ? juce::String() : juce::String::charToString(label));
            const char m = c.movable[i];
            EXPECT_EQ(points[i].timeMovable, m == 't' || m == 'b');
            EXPECT_EQ(points[i].levelMovable, m == 'l' || m == 'b');
            if (label == '.')
            {
                EXPECT_FLOAT_EQ(points[i].level, EnvelopeGenerator::holdLevel);
            }
            if (points[i].levelParameter != nullptr)
            {
                EXPECT_NEAR(points[i].level, 0.75f, 0.02f);
            }
            if (points[i].timeParameter != nullptr)
            {
                EXPECT_NEAR(points[i].time, 0.25f, 0.02f);
            }
        }
        // A change of any bound parameter from outside refreshes every point.
        setNormalised(ids[0], 1.0f);
        envelope.parameterChanged(ids[0]);
        EXPECT_NEAR(envelope.getPoints()[0].level, 0.0f, 1e-6);
    }
}

TEST_F(GraphEditorsTest, PointsAndTheirParametersConvertBothWays)
{
    const juce::StringArray ids = envelopeIds(EnvelopeKind::Filter, "prog");
    auto& envelope = placed<EnvelopeGenerator>("filter_eg", ids, {0, 0, 300, 180});
    DSPParameter& time = productParameter(ids[1]);
    DSPParameter& level = productParameter(ids[2]);
    // The parameters hold whole engine steps, so a value lands within one step.
    const auto step = [](const DSPParameter& p) { return 1.0f / std::max(1.0f, p.getMaxValue() - p.getMinValue()); };
    struct Case
    {
        DSPParameter* time;
        DSPParameter* level;
        float t, l; // the point's time and level (from the top)
    };
    const Case cases[] = {
        {&time, &level, 0.0f, 1.0f},    // no time at the bottom: the level's minimum
        {&time, &level, 1.0f, 0.0f},    // the whole slot at the top
        {&time, &level, 0.5f, 0.25f},
        {nullptr, &level, 0.3f, 0.75f}, // a point with a fixed time
        {&time, nullptr, 0.75f, 0.4f},  // a point with a fixed level
    };
    constexpr float untouched = 0.125f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.time ? "time " : "") << (c.level ? "level " : "") << c.t << "," << c.l);
        time.setValueNotifyingHost(untouched);
        level.setValueNotifyingHost(untouched);
        EnvelopePoint point;
        point.timeParameter = c.time;
        point.levelParameter = c.level;
        point.time = c.t;
        point.level = c.l;
        EnvelopeGenerator::writePointParameters(point, *envelope.getEditor());
        EXPECT_NEAR(time.getValue(), c.time != nullptr ? c.t : untouched, step(time));
        EXPECT_NEAR(level.getValue(), c.level != nullptr ? 1.0f - c.l : untouched, step(level));

        EnvelopePoint back = point;
        back.time = -1.0f;
        back.level = -1.0f;
        EnvelopeGenerator::refreshPoint(back);
        // An axis without a parameter keeps its place.
        EXPECT_NEAR(back.time, c.time != nullptr ? c.t : -1.0f, step(time));
        EXPECT_NEAR(back.level, c.level != nullptr ? c.l : -1.0f, step(level));
    }
}

TEST_F(GraphEditorsTest, EveryEnvelopePointsDragWritesExactlyItsOwnParametersInOneGesture)
{
    struct Case
    {
        EnvelopeKind kind;
        size_t point;
        const char* written; // the id endings the drag writes
    };
    const Case cases[] = {
        {EnvelopeKind::Amp, 0, "start_level"},
        {EnvelopeKind::Amp, 1, "attack_time attack_level"},
        {EnvelopeKind::Amp, 2, "decay_time break_point_level"},
        {EnvelopeKind::Amp, 3, "slope_time sustain_level"},
        {EnvelopeKind::Amp, 5, "release_time"},
        {EnvelopeKind::Filter, 0, "start_level"},
        {EnvelopeKind::Filter, 1, "attack_time attack_level"},
        {EnvelopeKind::Filter, 2, "decay_time break_point_level"},
        {EnvelopeKind::Filter, 3, "slope_time sustain_level"},
        {EnvelopeKind::Filter, 5, "release_time release_level"},
        {EnvelopeKind::Pitch, 0, "start_level"},
        {EnvelopeKind::Pitch, 1, "attack_time attack_level"},
        {EnvelopeKind::Pitch, 2, "decay_time"},
        {EnvelopeKind::Pitch, 4, "release_time release_level"},
    };
    EnvelopeGenerator* envelope = nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << typeName(c.kind) << " point " << c.point);
        const juce::StringArray ids = envelopeIds(c.kind, "prog");
        if (envelope == nullptr || envelope->getKind() != c.kind)
            envelope = &placed<EnvelopeGenerator>(typeName(c.kind), ids, {0, 0, 300, 180});
        for (const juce::String& id : ids) setNormalised(id, 0.5f);
        envelope->parameterChanged(ids[0]);
        (void)envelope->createComponentSnapshot(envelope->getLocalBounds()); // places the segments
        const EnvelopePoint& point = envelope->getPoints().at(c.point);
        const float shownLevel = EnvelopeGenerator::displayedLevels(envelope->getPoints())[c.point];
        const juce::Point<float> centre = graph_geometry::handleCentre(300, 180, 16, point.segmentEnd, shownLevel);

        juce::StringArray expected;
        for (const juce::String& ending : juce::StringArray::fromTokens(c.written, " ", ""))
            for (const juce::String& id : ids)
                if (id.endsWith("_" + ending)) expected.add(id);
        GestureSpy spy;
        envelope->mouseDown(pointerEvent(*envelope, centre));
        ASSERT_EQ(envelope->getHeldHandle(), static_cast<int>(c.point));
        envelope->mouseDrag(pointerEvent(*envelope, centre + juce::Point<float>(-5, -7)));
        envelope->mouseDrag(pointerEvent(*envelope, centre + juce::Point<float>(-9, -30)));
        envelope->mouseUp(pointerEvent(*envelope, centre));
        spy.expectOneGestureWriting(expected);
        EXPECT_EQ(GestureSpy::sorted(spy.changed()), GestureSpy::sorted(expected)) << "the drag moves every axis";
    }
}

TEST_F(GraphEditorsTest, AnEnvelopeDragMovesOnlyInsideTheSlotAndLaterPointsFollow)
{
    const juce::StringArray ids = envelopeIds(EnvelopeKind::Amp, "prog");
    for (int i = 0; i < ids.size(); ++i) setNormalised(ids[i], 0.5f);
    auto& envelope = placed<EnvelopeGenerator>("amp_eg", ids, {0, 0, 300, 180});
    (void)envelope.createComponentSnapshot(envelope.getLocalBounds()); // the paint places the segments
    DSPParameter& attackTime = productParameter(ids[1]);
    DSPParameter& attackLevel = productParameter(ids[2]);
    const float decayTime = productParameter(ids[3]).getValue();
    const float releaseEndBefore = envelope.getPoints()[5].segmentEnd;

    struct Case
    {
        float dx;
        float time;
    };
    // Slots are 284/5 = 56.8 wide; the attack starts at 0 with time 0.5.
    for (const Case c : {Case{1000.0f, 1.0f}, Case{-1000.0f, 0.0f}, Case{28.4f, 1.0f}, Case{-14.2f, 0.25f}})
    {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx);
        setNormalised(ids[1], 0.5f);
        envelope.parameterChanged(ids[1]);
        (void)envelope.createComponentSnapshot(envelope.getLocalBounds());
        const EnvelopePoint& attack = envelope.getPoints()[1];
        const juce::Point<float> centre = graph_geometry::handleCentre(300, 180, 16, attack.segmentEnd, attack.level);
        GestureSpy spy;
        envelope.mouseDown(pointerEvent(envelope, centre));
        ASSERT_EQ(envelope.getHeldHandle(), 1);
        envelope.mouseDrag(pointerEvent(envelope, centre, true)); // the lock starts here
        envelope.mouseDrag(pointerEvent(envelope, centre + juce::Point<float>(c.dx, 0), true)); // and locks across
        envelope.mouseUp(pointerEvent(envelope, centre));
        spy.expectOneGestureWriting({attackTime.getParameterID(), attackLevel.getParameterID()});
        EXPECT_NEAR(attackTime.getValue(), c.time, 0.02f);
        EXPECT_NEAR(attackLevel.getValue(), 0.5f, 0.01f); // Shift held the level
    }
    // Later points moved by the attack's change alone; their times are untouched.
    (void)envelope.createComponentSnapshot(envelope.getLocalBounds());
    EXPECT_FLOAT_EQ(productParameter(ids[3]).getValue(), decayTime);
    EXPECT_NEAR(envelope.getPoints()[5].segmentEnd - releaseEndBefore, (0.25f - 0.5f) / 5.0f, 0.01f);
}

TEST_F(GraphEditorsTest, PitchDecayMovesInTimeOnlyAndTheHoldPointCannotBePicked)
{
    const juce::StringArray ids = envelopeIds(EnvelopeKind::Pitch, "prog");
    for (int i = 0; i < ids.size(); ++i) setNormalised(ids[i], 0.5f);
    auto& envelope = placed<EnvelopeGenerator>("pitch_eg", ids, {0, 0, 300, 180});
    (void)envelope.createComponentSnapshot(envelope.getLocalBounds());
    const auto& points = envelope.getPoints();
    const juce::Point<float> decay = graph_geometry::handleCentre(300, 180, 16, points[2].segmentEnd, 0.5f);
    envelope.mouseDown(pointerEvent(envelope, decay));
    ASSERT_EQ(envelope.getHeldHandle(), 2);
    envelope.mouseDrag(pointerEvent(envelope, decay + juce::Point<float>(0, -60)));
    envelope.mouseUp(pointerEvent(envelope, decay));
    EXPECT_FLOAT_EQ(envelope.getPoints()[2].level, 0.5f);
    EXPECT_NEAR(productParameter(ids[3]).getValue(), 0.5f, 0.01f);

    // Move the release away, so only the hold point is under the press.
    setNormalised(ids[4], 1.0f);
    envelope.parameterChanged(ids[4]);
    (void)envelope.createComponentSnapshot(envelope.getLocalBounds());
    const juce::Point<float> hold = graph_geometry::handleCentre(300, 180, 16, points[3].segmentEnd, 0.5f);
    GestureSpy spy;
    envelope.mouseDown(pointerEvent(envelope, hold));
    EXPECT_EQ(envelope.getHeldHandle(), -1);
    envelope.mouseDrag(pointerEvent(envelope, hold + juce::Point<float>(10, -30)));
    envelope.mouseUp(pointerEvent(envelope, hold));
    EXPECT_TRUE(spy.events.isEmpty()) << spy.events.joinIntoString(", ");
}

TEST_F(GraphEditorsTest, OnlyBipolarEnvelopesDrawTheZeroLine)
{
    for (EnvelopeKind kind : {EnvelopeKind::Amp, EnvelopeKind::Filter, EnvelopeKind::Pitch})
    {
        SCOPED_TRACE(typeName(kind));
        const juce::StringArray ids = envelopeIds(kind, "prog");
        for (int i = 0; i < ids.size(); ++i) setNormalised(ids[i], 1.0f); // every level at the top
        auto& envelope = placed<EnvelopeGenerator>(typeName(kind), ids, {0, 0, 300, 180});
        const juce::Image image = envelope.createComponentSnapshot(envelope.getLocalBounds());
        const juce::Colour fill(0xFF1C262Eu);
        // Away from the grid (x 7) and from the points (the first slot is at the left).
        EXPECT_EQ(image.getPixelAt(7, 70), fill) << "the area under the envelope";
        if (kind == EnvelopeKind::Amp)
        {
            EXPECT_EQ(image.getPixelAt(7, 90), fill);
            EXPECT_EQ(image.getPixelAt(7, 177), fill) << "filled down to the bottom edge";
        }
        else
        {
            EXPECT_NE(image.getPixelAt(7, 90), fill) << "the zero line";
            EXPECT_EQ(image.getPixelAt(7, 120), juce::Colour(0xFF151516u)) << "nothing filled below zero";
        }
    }
}

/** Two curves with the same points; the number of points changes with the cutoff. */
bool sameCurve(const std::vector<GraphPoint>& a, const std::vector<GraphPoint>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(GraphPoint)) == 0);
}

TEST_F(GraphEditorsTest, PaintsWhileTheAudioThreadRendersAndAHostAutomatesTheFilter)
{
    // Also meant for the ThreadSanitizer build: the curves are read from the engine while the
    // audio thread renders and the host moves the bound parameters before each block.
    VortanPluginAudioProcessor& processor = ProductProcessor::get();
    VortanLibrary& engine = processor.getEngine();
    FilterEditor& editor = filterEditor(1);
    processor.prepareToPlay(48000.0, 256);
    std::vector<DSPParameter*> bound;
    for (const juce::String& id : filterIds("prog_osc_1")) bound.push_back(&productParameter(id));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            for (int i = 0; !stop.load() || i < 50; ++i)
            {
                midi.clear();
                if (i % 8 == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
                for (size_t p = 1; p < bound.size(); ++p)
                    bound[p]->setValueNotifyingHost(static_cast<float>((i * 7 + static_cast<int>(p) * 13) % 100) / 99.0f);
                processor.processBlock(buffer, midi);
                blocks.fetch_add(1);
            }
        });
    // Painting goes on until the audio thread has rendered 50 blocks and the curve has been
    // seen to move a few times, however few turns either thread gets; the ceiling only ends a
    // run that hangs. The editor hears of the changes from its own timer.
    int curveChanges = 0;
    bool sane = true;
    std::vector<GraphPoint> last;
    const juce::uint32 ceiling = juce::Time::getMillisecondCounter() + 120000;
    while ((blocks.load() < 50 || curveChanges < 3) && juce::Time::getMillisecondCounter() < ceiling)
    {
        const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds());
        EXPECT_EQ(image.getWidth(), 280);
        std::vector<GraphPoint> curve = engine.getFilterAResponse(0, 0, true);
        for (const GraphPoint& point : curve)
            sane = sane && std::isfinite(point.x) && std::isfinite(point.y) && point.x > -1.0f && point.x < 2.0f;
        if (!last.empty() && !sameCurve(curve, last)) ++curveChanges;
        last = std::move(curve);
        for (const FilterDot& dot : editor.getDots()) sane = sane && dot.posX >= 0.0f && dot.posX <= 1.0f;
        test::pumpMessagesFor(2);
    }
    stop = true;
    audio.join();
    EXPECT_GE(blocks.load(), 50);
    EXPECT_GE(curveChanges, 3) << "the curve followed the automation";
    EXPECT_TRUE(sane) << "a curve point or a dot outside the graph";

    // No write went missing: the curves now are those of the host's last values, as the same
    // values written again from here give them; and the timer brings the handles there.
    const std::vector<GraphPoint> automatedA = engine.getFilterAResponse(0, 0, true);
    const std::vector<GraphPoint> automatedB = engine.getFilterBResponse(0, 0, true);
    for (size_t p = 1; p < bound.size(); ++p)
    {
        const float value = bound[p]->getValue();
        bound[p]->setValueNotifyingHost(value < 0.5f ? 1.0f : 0.0f);
        bound[p]->setValueNotifyingHost(value);
    }
    EXPECT_TRUE(sameCurve(engine.getFilterAResponse(0, 0, true), automatedA)) << "filter A's last values";
    EXPECT_TRUE(sameCurve(engine.getFilterBResponse(0, 0, true), automatedB)) << "filter B's last values";
    const auto handlesFollow = [&]
    {
        const std::vector<FilterDot>& dots = editor.getDots();
        return dots.size() == 2 && dots[0].posX == bound[1]->getValue() && dots[1].posX == bound[3]->getValue();
    };
    for (const juce::uint32 until = juce::Time::getMillisecondCounter() + 60000;
         !handlesFollow() && juce::Time::getMillisecondCounter() < until;)
        test::pumpMessagesFor(10);
    EXPECT_TRUE(handlesFollow()) << "the handles show the last automated values";
    processor.releaseResources();
}

} // namespace
} // namespace zorv::vortan
