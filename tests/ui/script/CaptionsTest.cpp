// Captions as the user sees them: the editor at the size it first opens on a display that holds
// the whole window, and on a 1080-line display where it opens smaller, is painted, and each
// caption of the drum-kit page and each knob's assignment must show as text beside the control
// it names, its capitals tall enough to read.

#include "ui/script/PageFixture.h"

#include "ui/editors/DrumKitEditor.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSValueDisplay.h"

namespace zorv::vortan::test
{
namespace
{

// Below this many screen pixels of capital height a caption cannot be read.
constexpr int kReadableCapHeight = 7;

/** The bright text drawn in a box of a picture: the rows and columns brighter than halfway
    between the box's darkest and brightest pixel; empty when the box holds no contrast. */
struct Ink
{
    juce::Rectangle<int> area;
    bool found() const { return !area.isEmpty(); }
};

Ink inkIn(const juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection(image.getBounds());
    float darkest = 1.0f, brightest = 0.0f;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const float b = image.getPixelAt(x, y).getPerceivedBrightness();
            darkest = std::min(darkest, b);
            brightest = std::max(brightest, b);
        }
    Ink ink;
    if (brightest - darkest < 0.3f) return ink;
    const float half = (darkest + brightest) * 0.5f;
    int left = box.getRight(), right = -1, top = box.getBottom(), bottom = -1;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (image.getPixelAt(x, y).getPerceivedBrightness() > half)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right >= 0) ink.area = juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1);
    return ink;
}

enum class Side
{
    Left,
    Right,
    Below
};

/** Where the ink of a caption stands against the control it names (both in screen pixels):
    empty when it is beside it, else what is wrong. */
juce::String placeFault(juce::Rectangle<int> ink, juce::Rectangle<int> control, Side side, float scale)
{
    const auto near = [scale](int gap, int points)
    { return gap >= 0 && gap <= static_cast<int>(points * scale) + 1; };
    const int rowOffset = std::abs(ink.getCentreY() - control.getCentreY());
    switch (side)
    {
    case Side::Left:
        if (!near(control.getX() - ink.getRight(), 20)) return "not just left of it";
        if (rowOffset > 6 * scale + 1) return "not on its row";
        return {};
    case Side::Right:
        if (!near(ink.getX() - control.getRight(), 20)) return "not just right of it";
        if (rowOffset > 6 * scale + 1) return "not on its row";
        return {};
    case Side::Below:
        if (!near(ink.getY() - control.getBottom(), 14)) return "not just below it";
        if (std::abs(ink.getCentreX() - control.getCentreX()) > 8 * scale + 1) return "not centred under it";
        return {};
    }
    return {};
}

class Captions : public PageScriptFixture
{
protected:
    /** The displays: one that holds the whole window (1.0) and a 1080-line one (0.8). */
    static std::vector<juce::Rectangle<int>> displays() { return {{0, 0, 1920, 1280}, {0, 0, 1920, 1080}}; }
    /** The editor at its first-open size on a display; its picture. */
    juce::Image paintAtFirstOpenSize(juce::Rectangle<int> display)
    {
        const int index = VortanPluginAudioProcessorEditor::firstOpenSizeIndex(display);
        editor->performAction("size" + juce::String(index));
        tick();
        scale = editor->getUIScale();
        return editor->createComponentSnapshot(editor->getLocalBounds());
    }
    /** A component's bounds in the picture. */
    juce::Rectangle<int> onScreen(juce::Component& c)
    {
        return (boundsWithin(c, *editor->getContentComponent()).toFloat() * scale)
            .getSmallestIntegerContainer();
    }
    /** The shown labels of a text. */
    std::vector<JSLabel*> shownLabels(const juce::String& text)
    {
        std::vector<JSLabel*> found;
        forEachDescendant(*editor->getContentComponent(),
                          [&](juce::Component& c)
                          {
                              if (auto* label = dynamic_cast<JSLabel*>(&c);
                                  label != nullptr && label->getText() == text && shown(label))
                                  found.push_back(label);
                          });
        return found;
    }

    float scale = 1.0f;
};

TEST_F(Captions, EveryDrumKitControlHasItsCaptionBesideIt)
{
    setPlain("prog_common_oscillator_mode", 2);
    tick();
    show({{"Mode", "Prog"}, {"Page", "osc"}, {"OscType9", "drum"}});
    DrumKitEditor* kit = nullptr;
    forEachDescendant(*editor->getContentComponent(),
                      [&](juce::Component& c)
                      {
                          if (auto* k = dynamic_cast<DrumKitEditor*>(&c); k != nullptr && shown(k)) kit = k;
                      });
    ASSERT_NE(kit, nullptr);

    // The controls by the place of the key page's widget in its list, or one of the page's own.
    constexpr int kEditKey = -1, kHighButton = -2, kLowButton = -3, kUseKitSetting = -4;
    const auto controlOf = [kit](int widget) -> juce::Component*
    {
        switch (widget)
        {
        case kEditKey:
            return kit->getEditKeyDisplay();
        case kHighButton:
            return &kit->getSampleButton(0);
        case kLowButton:
            return &kit->getSampleButton(1);
        case kUseKitSetting:
            return kit->getUseDrumKitSettingCheckbox();
        default:
            return kit->getKeyWidgets(kit->getCurrentKey())[static_cast<size_t>(widget)].get();
        }
    };
    struct Case
    {
        const char* text;
        int widget;
        Side side;
    };
    std::vector<Case> cases = {
        {"EDIT KEY", kEditKey, Side::Left},
        {"VOICE ASSIGN", 0, Side::Right},
        {"SINGLE TRIGGER", 1, Side::Right},
        {"EXCL. GROUP", 2, Side::Left},
        {"RECEIVE NOTE ON", 3, Side::Right},
        {"RECEIVE NOTE OFF", 4, Side::Right},
        {"BUS", 5, Side::Left},
        {"SEND 1", 6, Side::Below},
        {"SEND 2", 7, Side::Below},
        {"PAN", 8, Side::Below},
        {"LOW / HIGH SWITCH", 9, Side::Left},
        {"KIT PAN", kUseKitSetting, Side::Right},
        {"HIGH", kHighButton, Side::Left},
        {"LOW", kLowButton, Side::Left},
    };
    // The two zones' rows, the low one nine widgets on.
    for (const int zone : {0, 9})
        for (const Case c :
             {Case{"REVERSE", 10, Side::Right}, Case{"START OFFSET", 11, Side::Right},
              Case{"LEVEL", 12, Side::Left}, Case{"TRANS.", 13, Side::Left}, Case{"TUNE", 14, Side::Left},
              Case{"CUTOFF", 15, Side::Below}, Case{"RESONANCE", 16, Side::Below},
              Case{"ATTACK", 17, Side::Below}, Case{"DECAY", 18, Side::Below}})
            cases.push_back({c.text, c.widget + zone, c.side});
    ASSERT_EQ(kit->getKeyWidgets(kit->getCurrentKey()).size(), 28u);

    for (const juce::Rectangle<int> screen : displays())
    {
        SCOPED_TRACE("display " + screen.toString());
        const juce::Image shot = paintAtFirstOpenSize(screen);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(juce::String(c.text) + " (" + juce::String(c.widget) + ")");
            juce::Component* control = controlOf(c.widget);
            ASSERT_NE(control, nullptr);
            // The caption of this control is the one of its text whose ink stands beside it.
            juce::String fault = "no shown caption";
            Ink best;
            for (JSLabel* label : shownLabels(c.text))
            {
                const Ink ink = inkIn(shot, onScreen(*label));
                if (!ink.found())
                {
                    fault = "its box shows no text";
                    continue;
                }
                fault = placeFault(ink.area, onScreen(*control), c.side, scale);
                best = ink;
                if (fault.isEmpty()) break;
            }
            EXPECT_TRUE(fault.isEmpty()) << fault;
            EXPECT_GE(best.area.getHeight(), kReadableCapHeight) << "capital height at scale " << scale;
        }
    }
}

TEST_F(Captions, EachRealtimeKnobShowsItsAssignmentUnderIt)
{
    struct Case
    {
        const char* mode;
        const char* knob;   // component id of knob n, without n
        const char* assign; // assign-type parameter of knob n, split at n
        const char* assignEnd;
    };
    for (const Case c : {Case{"Prog", "prog_assignable_knob_", "prog_common_knob", "_assign_type"},
                         Case{"Combi", "combi_assignable_knob_", "combi_knob", "_assign_type"}})
    {
        show({{"Mode", c.mode}});
        for (int n = 1; n <= 4; ++n)
            setPlain(c.assign + juce::String(n) + c.assignEnd, static_cast<float>(3 * n));
        tick();
        for (const juce::Rectangle<int> screen : displays())
        {
            SCOPED_TRACE("display " + screen.toString());
            const juce::Image shot = paintAtFirstOpenSize(screen);
            for (int n = 1; n <= 4; ++n)
            {
                const juce::String id = c.assign + juce::String(n) + c.assignEnd;
                SCOPED_TRACE(id);
                auto* knob = editor->find<JSKnob>(c.knob + juce::String(n));
                ASSERT_NE(knob, nullptr);
                auto* display = boundTo<JSValueDisplay>(id);
                ASSERT_TRUE(shown(display)) << "no shown assignment";
                const DSPParameter& assign = *productProcessor().findParameter(id);
                EXPECT_EQ(display->getText(), assign.getCurrentValueText());
                const Ink ink = inkIn(shot, onScreen(*display));
                ASSERT_TRUE(ink.found()) << "its box shows no text";
                EXPECT_EQ(placeFault(ink.area, onScreen(*knob), Side::Below, scale), "");
                EXPECT_GE(ink.area.getHeight(), kReadableCapHeight) << "text height at scale " << scale;
            }
        }
    }
    // It follows a new assignment at the editor's next tick.
    show({{"Mode", "Prog"}});
    setPlain("prog_common_knob2_assign_type", 1.0f);
    tick();
    EXPECT_EQ(boundTo<JSValueDisplay>("prog_common_knob2_assign_type")->getText(),
              productProcessor().findParameter("prog_common_knob2_assign_type")->getCurrentValueText());
}

} // namespace
} // namespace zorv::vortan::test
