// The editor with thousands of controls, opened and closed many times, and the image cache
// shared by the editors of several processors.

#include "ui/runtime/ControlStyleImages.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/TestScripts.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// Holds no processor, unlike a fixture with one shared by its tests: here the tests create and
// destroy processors themselves, because the shared image cache depends on how many are alive.
class EditorAtScale : public UiTest
{
};

TEST_F(EditorAtScale, FiveThousandControlsInTwentyContainersAreAllBoundAndPlaced)
{
    FixtureProcessor processor;
    // Twenty of the 5000 controls are the containers, which are not bound to a parameter; that
    // leaves 4980 bound ones.
    TestEditor editor(processor, manyControlsScript(5000, 20));
    // The count is taken before opening, so lines logged earlier do not disturb the comparison.
    const size_t logged = logLines().size();
    editor.initialise();
    EXPECT_EQ(editor.getErrorLabel(), nullptr);
    EXPECT_EQ(logLines().size(), logged) << "nothing failed";
    EXPECT_EQ(editor.getUnboundControls().size(), 20u);
    EXPECT_EQ(editor.getParameterBindings().size(), 4980u);
    for (int i = 0; i < 4980; ++i)
    {
        // Controls are dealt out to the containers in turn, so number 23 is found at box3/c23.
        juce::Component* c = editor.findComponentByPath("box" + juce::String(i % 20) + "/c" + juce::String(i));
        ASSERT_NE(c, nullptr) << i;
        ASSERT_TRUE(c->isVisible());
    }

    // Every control of one parameter is told within one tick, in binding order.
    callLog().clear();
    // The bindings repeat every eleven controls, so this one change must reach the controls from 0
    // to 4972, which is 4972 / 11 + 1 = 453 calls.
    processor.changeFromEngine("prog_cutoff", 99.0f);
    editor.update();
    ASSERT_EQ(callLog().size(), 453u); // controls 0, 11, 22, ... 4972
    for (size_t k = 0; k < callLog().size(); ++k)
        ASSERT_EQ(callLog()[k], "c" + juce::String(static_cast<int>(k) * 11) + " setValueFromParameter 99") << k;
}

TEST_F(EditorAtScale, OpenedAndClosedAHundredTimesItComesBackAsItWasLeft)
{
    // The processor outlives all hundred editors, because it carries the page and the control
    // states from one to the next.
    FixtureProcessor processor;
    const juce::String script = pagedControlsScript(500);
    const int liveBefore = RecordingControl::live;
    // Recording the calls of 500 controls over a hundred rounds would only fill memory, so the log
    // is off until the loop ends.
    callLogEnabled() = false;
    for (int round = 0; round < 100; ++round)
    {
        TestEditor editor(processor, script);
        editor.initialise();
        ASSERT_EQ(editor.getErrorLabel(), nullptr);
        ASSERT_EQ(editor.getUnboundControls().size(), 250u);
        // Even rounds leave page B and odd rounds leave page A. Round 1 therefore finds B,
        // switches to A, and round 2 finds A.
        const bool pageB = round % 2 == 1; // what the previous round left
        if (round > 0)
        {
            ASSERT_EQ(editor.findControl("u0")->isVisible(), !pageB) << round;
            ASSERT_EQ(editor.findControl("b1")->isVisible(), pageB) << round;
            // Every fiftieth control is sampled. Each round writes round + i, so in round 3
            // control u50 must come back with 2 + 50 = 52.
            for (int i = 0; i < 500; i += 50)
                ASSERT_EQ(editor.find<RecordingControl>("u" + juce::String(i))->stateValue, juce::var(round - 1 + i))
                    << round;
        }
        editor.setUIState("Page", pageB ? "A" : "B");
        // The even-numbered controls are the 250 unbound ones; their values are kept when the
        // editor closes at the end of this round.
        for (int i = 0; i < 500; i += 2) editor.find<RecordingControl>("u" + juce::String(i))->stateValue = round + i;
    }
    callLogEnabled() = true;
    EXPECT_EQ(RecordingControl::live, liveBefore);
    // Later rounds overwrite the entries of earlier ones, so the memory does not grow with the
    // number of openings.
    EXPECT_EQ(processor.controlStateMemory.size(), 250u);
}

TEST_F(EditorAtScale, EditorsOfTwoProcessorsDecodeASharedImageOnce)
{
    const juce::String script =
        testControlLine("img", "\"no_default_listener\": true, \"image\": \"Shared Knob.png\"");
    // Held by pointer so that the test can destroy each one at a chosen moment.
    auto first = std::make_unique<FixtureProcessor>();
    auto second = std::make_unique<FixtureProcessor>();
    SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
    {
        TestEditor a(*first, script), b(*second, script);
        // Both editors could supply the image, so a single decode can only come from sharing. The
        // key is the folded form of the file name "Shared Knob.png".
        for (TestEditor* e : {&a, &b}) e->imageSource["shared_knob_png"] = makeSprite(8, 8, 1);
        a.initialise();
        b.initialise();
        EXPECT_EQ(a.decodes + b.decodes, 1);
        // The same entry is used by both, not two equal copies.
        EXPECT_EQ(a.find<RecordingControl>("img")->image, b.find<RecordingControl>("img")->image);
        EXPECT_EQ(a.preloadCalls, 1);
    }
    {
        TestEditor again(*first, script); // the same processor, after its first editor closed
        // The source is filled again, so zero decodes cannot be explained by an image that was not
        // available.
        again.imageSource["shared_knob_png"] = makeSprite(8, 8, 1);
        again.initialise();
        EXPECT_EQ(again.decodes, 0) << "the cache is still filled";
    }
    first.reset();
    EXPECT_FALSE(cache.images.empty()) << "one processor is left";
    second.reset();
    EXPECT_TRUE(cache.images.empty()) << "the last processor empties the cache";
}

TEST_F(EditorAtScale, TheControlStyleImagesEnterTheCacheWhenNothingIsBound)
{
    struct Style
    {
        const char* key;
        int width, height;
    };
    // The knob strip stacks square frames of 40 pixels, so 5120 / 40 gives 128 of them.
    const Style styles[] = {{"smooth_knob_medium_png", 40, 5120},
                            {"toggle_switch_2_way_png", 32, 64},
                            {"vertical_slider_png", 16, 5120}};
    ASSERT_EQ(controlStyleImages().size(), 3u);
    // These keys must be absent from the registered images, otherwise finding them later would not
    // prove that the fallback put them in the cache.
    for (const Style& s : styles)
        EXPECT_EQ(ResourceRegistry::findImage(s.key), nullptr) << s.key << " is not one of the skin's images";

    for (const bool suppressed : {true, false})
    {
        // A new processor for each round: when the previous one goes, the cache empties, so one
        // round cannot see the images of another.
        FixtureProcessor processor;
        TestEditor editor(processor, testControlLine("free", "\"no_default_listener\": true"));
        editor.suppressFallback = suppressed;
        editor.initialise();
        for (const Style& s : styles)
        {
            // The lookup takes a file name, so the key's "_png" ending is turned back into ".png".
            EnhancedImage* image = editor.getImageEntry(juce::String(s.key).replace("_png", ".png"));
            EXPECT_EQ(image != nullptr, !suppressed) << s.key;
            if (image == nullptr) continue;
            EXPECT_EQ(image->image.getWidth(), s.width) << s.key;
            EXPECT_EQ(image->image.getHeight(), s.height) << s.key;
            EXPECT_FALSE(image->isDoubleResolution);
        }
    }

    // The knob strip turns from its first frame to its last.
    FixtureProcessor processor;
    TestEditor editor(processor);
    // Called directly, without initialise, so the strip is checked apart from the conditions that
    // trigger the fallback.
    editor.insertStyleImages();
    const juce::Image strip = editor.getImage("smooth_knob_medium.png");
    ASSERT_TRUE(strip.isValid());
    int differing = 0;
    // Compares the 1600 pixels of frame 0 with those of frame 127, which starts at row 127 * 40 =
    // 5080. If they were nearly equal, the pointer would not be turning.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (strip.getPixelAt(x, y) != strip.getPixelAt(x, 127 * 40 + y)) ++differing;
    EXPECT_GT(differing, 20);
}

TEST_F(EditorAtScale, ABoundEditorBuildsNoFallbackAndKeepsTheStyleImagesOut)
{
    FixtureProcessor processor;
    TestEditor editor(processor, testControlLine("c", "\"param_identifier\": \"prog_cutoff\""));
    editor.initialise();
    // The spaces and capitals fold to the key used in the previous test, so null here means the
    // image was not inserted, not that the name was misspelt.
    EXPECT_EQ(editor.getImageEntry("Toggle Switch 2 Way.png"), nullptr);
}

} // namespace
} // namespace zorv::vortan::test
