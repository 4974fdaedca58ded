// The graphical editors in a real window: the test starts Xvfb with a window manager and runs
// itself inside that display, where one editor holds a filter editor, the amplifier, filter
// and pitch envelopes, an arpeggio pattern editor and a drum kit editor. The window system's
// own mouse path (the peer) drags a filter handle, a point of each envelope and the length bar
// and clicks a drum-sample button; pictures of the pages go to the build's screenshots folder.

#include "ui/editors/ArpEditor.h"
#include "ui/editors/DrumKitEditor.h"
#include "ui/editors/EnvelopeGenerator.h"
#include "ui/editors/FilterEditor.h"

#include "support/XDisplay.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorv::vortan
{
namespace
{

using test::productParameter;
using test::ProductProcessor;

constexpr const char* kInsideDisplay = "VORTAN_EDITORS_INSIDE_XVFB";

juce::StringArray idsWithPrefix(const juce::String& prefix, std::initializer_list<const char*> suffixes)
{
    juce::StringArray ids;
    for (const char* s : suffixes) ids.add(prefix + s);
    return ids;
}

juce::StringArray arpIds()
{
    const juce::String p = "prog_user_arp_pattern_parameter_";
    juce::StringArray ids = idsWithPrefix(p, {"octave_motion", "arpeggio_type", "tone_mode", "fixed_note_mode", "length"});
    for (int n = 1; n <= 12; ++n) ids.add(p + "tone_note_no." + juce::String(n));
    for (int s = 0; s < 48; ++s)
    {
        const juce::String step = p + "step_" + juce::String(s) + "_";
        for (const char* f : {"pitch_offset", "gate", "velocity", "flam"}) ids.add(step + f);
        for (int t = 0; t < 12; ++t) ids.add(step + "tone_" + juce::String(t));
    }
    ids.add("prog_arpeggiator_pattern_no.");
    return ids;
}

juce::StringArray kitIds()
{
    const char* suffixes[] = {"_higher_bank", "_higher_start_offset", "_higher_reverse", "_higher_sample_no",
                              "_higher_level", "_higher_transpose", "_higher_tune", "_higher_attack_level",
                              "_higher_decay_level", "_higher_cutoff_level", "_higher_resonance_level", "_lower_bank",
                              "_lower_start_offset", "_lower_reverse", "_lower_sample_no", "_lower_level",
                              "_lower_transpose", "_lower_tune", "_lower_attack_level", "_lower_decay_level",
                              "_lower_cutoff_level", "_lower_resonance_level", "_pan", "_bus_select",
                              "_send_1_level", "_send_2_level", "_exclusive_group", "_voice_assign",
                              "_single_trigger", "_receive_note_on", "_receive_note_off", "_velocity_sample_switch"};
    const char* notes[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    juce::StringArray ids;
    for (int key = 0; key < 128; ++key)
        for (const char* s : suffixes)
            ids.add("prog_user_drumkit_parameter_" + juce::String(notes[key % 12]) + juce::String(key / 12 - 1) + s);
    for (const char* s : {"_osc_1_output_use_drum_kit_setting", "_osc_1_hi_sample_no.", "_osc_1_octave",
                          "_osc_1_transpose", "_drumkit_edit_key"})
        ids.add(juce::String("prog") + s);
    return ids;
}

/** An envelope placed in the window and the drag of one of its points straight up or down,
    past the edge, which leaves the point's level at one end of its range. */
struct EnvelopeDrag
{
    const char* type; // also the placement's name
    juce::StringArray ids;
    juce::Rectangle<int> bounds;
    size_t point;
    float dy;
    const char* level; // the id of the point's level
    float normalised;  // where the drag leaves it
};

std::vector<EnvelopeDrag> envelopeDrags()
{
    // In the order the editor takes them.
    const std::initializer_list<const char*> eightSteps = {"start_level", "attack_time",       "attack_level",
                                                           "decay_time",  "break_point_level", "slope_time",
                                                           "sustain_level", "release_time"};
    const juce::StringArray amp = idsWithPrefix("prog_osc_1_amp_eg_", eightSteps);
    juce::StringArray filter = idsWithPrefix("prog_osc_1_filter_eg_", eightSteps);
    filter.add("prog_osc_1_filter_eg_release_level");
    const juce::StringArray pitch = idsWithPrefix("prog_common_pitch_eg_", {"start_level", "attack_time", "attack_level",
                                                                            "decay_time", "release_time", "release_level"});
    return {
        {"amp_eg", amp, {300, 0, 300, 180}, 0, -400.0f, "prog_osc_1_amp_eg_start_level", 1.0f},
        {"filter_eg", filter, {620, 0, 300, 180}, 5, -400.0f, "prog_osc_1_filter_eg_release_level", 1.0f},
        {"pitch_eg", pitch, {940, 0, 300, 180}, 0, 400.0f, "prog_common_pitch_eg_start_level", 0.0f},
    };
}

/** One press, moves and release through the window's peer, as the window system delivers them. */
void peerDrag(juce::ComponentPeer& peer, juce::Point<float> from, juce::Point<float> to, int steps = 8)
{
    const auto send = [&peer](juce::Point<float> at, juce::ModifierKeys mods)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                              juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        test::pumpMessagesFor(10);
    };
    const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
    send(from, {});
    send(from, down);
    for (int i = 1; i <= steps; ++i) send(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), down);
    send(to, {});
}

void saveScreenshot(juce::Component& page, const juce::String& name)
{
    const char* base = std::getenv("VORTAN_TEST_TMP");
    if (base == nullptr || *base == '\0') return;
    const juce::File folder = juce::File(base).getParentDirectory().getChildFile("screenshots");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(page.createComponentSnapshot(page.getLocalBounds()), out);
}

TEST(EditorsOnScreen, DragsAndClicksArriveThroughTheWindow)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ProductProcessor::create();
    {
        ProductProcessor::get().getEngine().setMode(1);
        productParameter("prog_osc_1_filter_type").setValueNotifyingHost(0.0f);
        productParameter("prog_osc_1_filter_a_frequency").setValueNotifyingHost(0.5f);
        productParameter("prog_osc_1_filter_resonance").setValueNotifyingHost(0.0f);
        DSPParameter& pattern = productParameter("prog_arpeggiator_pattern_no.");
        pattern.setValueNotifyingHost(pattern.convertTo0to1(10.0f));
        // Every envelope value in the middle keeps each point clear of its neighbours.
        const std::vector<EnvelopeDrag> envelopes = envelopeDrags();
        juce::String envelopeLines;
        for (const EnvelopeDrag& e : envelopes)
        {
            for (const juce::String& id : e.ids) productParameter(id).setValueNotifyingHost(0.5f);
            envelopeLines << test::placementLine(e.type, e.type, e.ids, e.bounds,
                                                 ", \"font_size\": 20, \"label_size\": 16, \"dot_size\": 10");
        }
        const juce::String script =
            juce::String("JSObject.setProperties({\"width\": 1620, \"height\": 1040, \"host_margin_y\": 0});\n") +
            test::placementLine("filter_editor", "filter",
                                idsWithPrefix("prog_osc_1_", {"filter_type", "filter_a_frequency", "filter_resonance",
                                                              "filter_b_frequency"}),
                                {0, 0, 280, 180}, ", \"font_size\": 20, \"label_size\": 16, \"dot_size\": 10") +
            envelopeLines +
            test::placementLine("arp_editor", "arp", arpIds(), {0, 200, 1588, 337}, ", \"arpId\": 0") +
            test::placementLine("drumkit_editor", "kit", kitIds(), {0, 560, 800, 460});
        test::TestEditor editor(ProductProcessor::get(), script);
        editor.suppressFallback = true;
        editor.initialise();
        editor.setUIScale(1.0f);
        editor.addToDesktop(0);
        editor.setVisible(true);
        juce::ComponentPeer* peer = editor.getPeer();
        ASSERT_NE(peer, nullptr);
        // The window is mapped and placed by the window manager in its own time.
        for (int i = 0; i < 100 && !(editor.isShowing() && peer->getBounds().getWidth() == 1620); ++i)
            test::pumpMessagesFor(20);
        // The display's own pointer goes outside the window first: its crossing and motion events
        // would otherwise reach the window in the middle of a drag made here and end it early.
        juce::Desktop::setMousePosition({1900, 1270});
        test::pumpMessagesFor(200);
        peerDrag(*peer, {1610, 1030}, {1610, 1030}, 1); // a first press on an empty spot settles focus
        auto* filter = editor.find<FilterEditor>("filter");
        auto* arp = editor.find<ArpEditor>("arp");
        auto* kit = editor.find<DrumKitEditor>("kit");
        ASSERT_TRUE(filter != nullptr && arp != nullptr && kit != nullptr);
        const auto inEditor = [&editor](juce::Component& c, juce::Point<float> local)
        { return editor.getLocalPoint(&c, local); };

        // The filter's "L" a quarter of the handle area to the right and up.
        const FilterDot& dot = filter->getDots().at(0);
        const juce::Point<float> dotCentre = graph_geometry::handleCentre(280, 180, 16, dot.posX, dot.posY);
        peerDrag(*peer, inEditor(*filter, dotCentre), inEditor(*filter, dotCentre + juce::Point<float>(66, -41)));
        EXPECT_NEAR(productParameter("prog_osc_1_filter_a_frequency").getValue(), 0.75f, 1.0f / 127.0f);
        EXPECT_NEAR(productParameter("prog_osc_1_filter_resonance").getValue(), 0.5f, 1.0f / 99.0f);
        EXPECT_EQ(filter->getHeldHandle(), -1);

        // A point of each envelope past the top or the bottom edge.
        for (const EnvelopeDrag& e : envelopes)
        {
            SCOPED_TRACE(e.type);
            auto* envelope = editor.find<EnvelopeGenerator>(e.type);
            ASSERT_NE(envelope, nullptr);
            const EnvelopePoint& point = envelope->getPoints().at(e.point);
            const float shown = EnvelopeGenerator::displayedLevels(envelope->getPoints())[e.point];
            const juce::Point<float> from = graph_geometry::handleCentre(300, 180, 16, point.segmentEnd, shown);
            peerDrag(*peer, inEditor(*envelope, from), inEditor(*envelope, from + juce::Point<float>(0, e.dy)));
            EXPECT_FLOAT_EQ(productParameter(e.level).getValue(), e.normalised);
            EXPECT_EQ(envelope->getHeldHandle(), -1);
        }

        // The length bar to 6 steps.
        ArpEditor::LengthComponent& bar = arp->getLengthBar();
        peerDrag(*peer, inEditor(bar, {40, 4}), inEditor(bar, {100, 4}));
        EXPECT_FLOAT_EQ(productParameter("prog_user_arp_pattern_parameter_length").getPlainValue(), 6.0f);
        EXPECT_EQ(bar.length, 6);

        // A drum-sample button's click (a press and release in place).
        int clicks = 0;
        kit->getSampleButton(0).onClick = [&clicks] { ++clicks; };
        const juce::Point<float> button = inEditor(kit->getSampleButton(0), {125, 14});
        peerDrag(*peer, button, button, 1);
        EXPECT_EQ(clicks, 1);

        editor.update();
        test::pumpMessagesFor(100);
        saveScreenshot(*filter, "filter_editor");
        for (const EnvelopeDrag& e : envelopes) saveScreenshot(*editor.find<EnvelopeGenerator>(e.type), e.type);
        saveScreenshot(*arp, "arp_editor");
        saveScreenshot(*kit, "drumkit_editor");
        editor.removeFromDesktop();
    }
    ProductProcessor::release();
}

TEST(EditorsOnScreen, UnderXvfb)
{
    if (std::getenv(kInsideDisplay) != nullptr) GTEST_SKIP() << "already inside the display";
    if (!vortan_test::VirtualDisplay::available()) GTEST_SKIP() << "needs xvfb and matchbox-window-manager";
    test::expectPassedInDisplay(
        test::runInVirtualDisplay(kInsideDisplay, "EditorsOnScreen.DragsAndClicksArriveThroughTheWindow"));
}

} // namespace
} // namespace zorv::vortan
