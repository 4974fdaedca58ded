// The generated parameter UI: the grid of cells (a knob, slider or switch by step count, the
// value text and the name), the editor size it asks for, the footer, and, for the fixture
// processor, every cell bound and a knob drag reaching its parameter.

#include "ui/controls/ControlTestSupport.h"

#include "ui/runtime/FallbackUI.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSSlider.h"
#include "ui/runtime/JSToggle.h"
#include "ui/runtime/JSValueDisplay.h"

#include <memory>

namespace zorv::vortan::test
{
namespace
{

// Builds parameters on demand and holds them for the length of a test. A layout refers to its
// parameters by plain pointer, so they have to outlive it. The processor is declared before the
// parameters because members are destroyed in reverse order, and each parameter was given the
// processor's address.
class FallbackUI : public UiTest
{
protected:
    /** Parameters of the given step counts; "h" before a count makes a host parameter, "-" one
        without any registry flag, nothing a stored one. */
    std::vector<DSPParameter*> parameters(const juce::StringArray& kinds)
    {
        std::vector<DSPParameter*> list;
        for (const juce::String& kind : kinds)
        {
            auto& p = owned.emplace_back(std::make_unique<DSPParameter>(&processor, [](DSPParameter*) {}));
            // The number is the list size before this parameter is added, so the first one is "p0"
            // with the name "Name 0". Numbering starts again with each call.
            p->setIdentity("p" + juce::String(list.size()), "Name " + juce::String(list.size()));
            // Strips the leading marks and leaves the count: "h128" and "-128" both give 128.
            const int steps = kind.trimCharactersAtStart("h-").getIntValue();
            // The top of the range is one below the step count, so "4" runs from 0 to 3. For "1"
            // and "0" the max() keeps the top at 1, as a range from 0 to 0 would be empty.
            p->setRange(0, static_cast<float>(std::max(1, steps - 1)), steps, 0);
            p->setFlags(kind.startsWith("h") ? 7 : kind.startsWith("-") ? 0 : 6, false);
            list.push_back(p.get());
        }
        return list;
    }

    /** "type(x,y)" of every control in order, the footer left out. */
    static juce::String cells(const FallbackLayout& layout)
    {
        juce::StringArray out;
        // Footer controls carry no parameter, which is how they are told apart from the cells.
        for (const FallbackControl& c : layout.controls)
            if (c.parameter != nullptr)
                out.add(c.type + "(" + c.descriptor->getProperty("x").toString() + "," +
                        c.descriptor->getProperty("y").toString() + ")");
        return out.joinIntoString(" ");
    }

    FixtureProcessor processor;
    // Grows over all calls in a test and is never cleared. The unique_ptr keeps each parameter at
    // its address when the vector reallocates, so lists handed out earlier stay usable.
    std::vector<std::unique_ptr<DSPParameter>> owned;
};

// Lays out each set of parameters and compares the control types, positions, editor size and
// footer. The expected positions put cells 100 apart across and 120 apart down.
TEST_F(FallbackUI, LaysOutOneCellPerParameterTwelveToARow)
{
    struct Case
    {
        juce::StringArray kinds;
        const char* cells; // null: not compared
        int width, height;
        juce::Point<int> lastCell; // the value display of the last parameter
    };
    juce::StringArray thirteen, sixtyOne;
    for (int i = 0; i < 13; ++i) thirteen.add("h128");
    for (int i = 0; i < 61; ++i) sixtyOne.add("128");
    // The rows cover both sides of each limit: 6 steps give a knob, 5 and 3 a slider, 2 and 1 a
    // toggle, while 0 gives a knob again. Thirteen parameters put the last one at the start of the
    // second row, with its value text at 85 + 120 = 205. Sixty-one need six rows, so the last
    // value text is at 85 + 5 * 120 = 685 and the height is 770. Smaller grids keep the height of
    // 576.
    const Case cases[] = {
        {{"h128", "h4", "h2"},
         "knob(45,35) value_display(25,85) label(25,105) slider(157,35) value_display(125,85) label(125,105) "
         "toggle(249,39) value_display(225,85) label(225,105)",
         952, 576, {225, 85}},
        {{"6", "5", "3", "1", "0"},
         "knob(45,35) value_display(25,85) label(25,105) slider(157,35) value_display(125,85) label(125,105) "
         "slider(257,35) value_display(225,85) label(225,105) toggle(349,39) value_display(325,85) label(325,105) "
         "knob(445,35) value_display(425,85) label(425,105)",
         952, 576, {425, 85}},
        // Without a registry flag only the value text and the name.
        {{"-128"}, "value_display(25,85) label(25,105)", 952, 576, {25, 85}},
        {{}, "", 952, 576, {-1, -1}},
        {thirteen, nullptr, 1230, 576, {25, 205}},
        {sixtyOne, nullptr, 1230, 6 * 120 + 50, {25, 685}},
    };
    for (const Case& c : cases)
    {
        const FallbackLayout layout = layOutFallbackUI(parameters(c.kinds));
        const juce::String what = c.kinds.joinIntoString(" ");
        if (c.cells != nullptr)
        {
            EXPECT_EQ(cells(layout), juce::String(c.cells)) << what;
        }
        EXPECT_EQ(layout.width, c.width) << what;
        EXPECT_EQ(layout.height, c.height) << what;
        // The loop runs on without a break, so this ends at the value display of the last
        // parameter, or stays null when there are no parameters.
        const FallbackControl* lastValue = nullptr;
        for (const FallbackControl& made : layout.controls)
            if (made.type == "value_display") lastValue = &made;
        // A negative x marks the row without parameters, which has no cell to compare.
        if (c.lastCell.x >= 0)
        {
            ASSERT_NE(lastValue, nullptr) << what;
            EXPECT_EQ(juce::Point<int>(lastValue->descriptor->getProperty("x"), lastValue->descriptor->getProperty("y")),
                      c.lastCell)
                << what;
        }

        // The footer: the version at the left, the note at the right, above the bottom edge.
        ASSERT_GE(layout.controls.size(), 2u);
        // The footer is expected as the last two controls, left one first. The size check above
        // has to come before this, because size() is unsigned and subtracting 2 from a smaller
        // value would wrap around.
        const FallbackControl& left = layout.controls[layout.controls.size() - 2];
        const FallbackControl& right = layout.controls.back();
        EXPECT_EQ(left.parameter, nullptr);
        EXPECT_EQ(right.parameter, nullptr);
        EXPECT_EQ(left.descriptor->getProperty("text").toString(), "ZORV VORTAN v1.4.1 Build WDev");
        EXPECT_EQ(right.descriptor->getProperty("text").toString(), juce::String(kFallbackFooterNote));
        // Both footer texts follow the editor size: at 1230 by 576 the left one is at (25, 553)
        // and the right one at (1000, 553).
        EXPECT_EQ(juce::Point<int>(left.descriptor->getProperty("x"), left.descriptor->getProperty("y")),
                  juce::Point<int>(25, c.height - 23))
            << what;
        EXPECT_EQ(juce::Point<int>(right.descriptor->getProperty("x"), right.descriptor->getProperty("y")),
                  juce::Point<int>(c.width - 230, c.height - 23))
            << what;
        EXPECT_EQ(right.descriptor->getProperty("textAlign").toString(), "right");
    }
}

// Opens an editor on the fixture processor, checks the controls bound to each parameter index,
// then drives one knob with mouse events.
TEST_F(FallbackUI, EveryCellOfTheFixtureBindsAndAKnobDragReachesItsParameter)
{
    TestEditor editor(processor);
    editor.suppressFallback = false;
    // The size, content and bindings read below have to be in place once this returns, so the flag
    // is set before it.
    editor.initialise();
    const int count = static_cast<int>(processor.getParameterMap().size());
    ASSERT_EQ(count, 12);

    // Twelve cells fill the first row; the grid is drawn at its own size.
    EXPECT_EQ(editor.getWidth(), 1230);
    EXPECT_EQ(editor.getHeight(), 576);
    EXPECT_EQ(editor.getContentComponent()->getBounds(), juce::Rectangle<int>(0, 0, 1230, 576));
    EXPECT_FLOAT_EQ(editor.getUIScale(), 1.0f);
    EXPECT_EQ(editor.getErrorLabel(), nullptr);

    for (int index = 0; index < count; ++index)
    {
        DSPParameter* p = processor.getDSPParameter(index);
        // Several controls are bound under one parameter index, so the whole range is walked. The
        // order counts too: the kinds are joined into one string and compared with control, value,
        // name.
        const auto range = editor.getParameterBindings().equal_range(index);
        juce::StringArray kinds;
        for (auto it = range.first; it != range.second; ++it)
        {
            juce::Component* c = it->second.control;
            EXPECT_EQ(c->getParentComponent(), editor.getContentComponent());
            EXPECT_EQ(it->second.base->getParameter(), p) << p->getParameterID();
            EXPECT_TRUE(editor.getContentComponent()->getLocalBounds().contains(c->getBounds()));
            if (auto* knob = dynamic_cast<JSKnob*>(c))
            {
                kinds.add("knob");
                EXPECT_EQ(knob->getBounds().getWidth(), 40);
                EXPECT_EQ(knob->getBounds().getHeight(), 40);
            }
            else if (auto* slider = dynamic_cast<JSSlider*>(c))
            {
                kinds.add("slider");
                EXPECT_EQ(slider->getBounds().getWidth(), 16);
                EXPECT_EQ(slider->getBounds().getHeight(), 40);
            }
            else if (auto* toggle = dynamic_cast<JSToggle*>(c))
            {
                kinds.add("toggle");
                EXPECT_EQ(toggle->getBounds().getWidth(), 32);
                EXPECT_EQ(toggle->getBounds().getHeight(), 32);
            }
            else if (auto* value = dynamic_cast<JSValueDisplay*>(c))
            {
                kinds.add("value");
                // Only the beginning has to match, so the display may show more after the value
                // text.
                EXPECT_TRUE(value->getText().startsWith(p->getCurrentValueText())) << value->getText();
            }
            else if (auto* label = dynamic_cast<JSLabel*>(c))
            {
                kinds.add("name");
                snapshot(*label);
                EXPECT_EQ(label->getText(), p->getFullName());
            }
        }
        const int steps = p->getNumSteps();
        // Repeats the limits of the layout test for counts from 1 up. A count of 0 would come out
        // as a toggle here but as a knob in the layout, so this line relies on the fixture having
        // no such parameter.
        const juce::String control = steps > 5 ? "knob" : steps >= 3 ? "slider" : "toggle";
        EXPECT_EQ(kinds.joinIntoString(" "), control + " value name") << p->getParameterID();
    }
    ASSERT_EQ(editor.getUnboundControls().size(), 2u) << "the footer";
    // The footer has no parameter and so ends up among the unbound controls, in layout order:
    // index 1 is the note at the right.
    auto* note = dynamic_cast<JSLabel*>(editor.getUnboundControls()[1].control);
    ASSERT_NE(note, nullptr);
    snapshot(*note);
    EXPECT_EQ(note->getText(), juce::String(kFallbackFooterNote));
    EXPECT_EQ(note->getBounds(), juce::Rectangle<int>(1000, 553, 205, 20));

    // A drag on the cutoff's knob writes the cutoff, inside one gesture, and its value text follows.
    DSPParameter& cutoff = processor.parameter("prog_cutoff");
    JSKnob* knob = nullptr;
    JSValueDisplay* shown = nullptr;
    const auto range = editor.getParameterBindings().equal_range(processor.indexOf("prog_cutoff"));
    for (auto it = range.first; it != range.second; ++it)
    {
        if (auto* k = dynamic_cast<JSKnob*>(it->second.control)) knob = k;
        if (auto* v = dynamic_cast<JSValueDisplay*>(it->second.control)) shown = v;
    }
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(shown, nullptr);
    // Has to exist before the mouse press, or it would miss the beginning of the gesture.
    GestureCounter gestures(cutoff);
    knob->mouseDown(mouseEvent(*knob, {20, 30}));
    // Moves 50 pixels up, from y = 30 to y = -20, and so leaves the knob, which is 40 high. The
    // last argument repeats the point of the press.
    knob->mouseDrag(mouseEvent(*knob, {20, -20}, Press::Left, {20, 30}));
    knob->mouseUp(mouseEvent(*knob, {20, -20}, Press::Left, {20, 30}));
    EXPECT_GT(cutoff.getPlainValue(), 64.0f);
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    // The display is read only after this update, so the test does not demand that its text
    // changes during the drag.
    editor.update();
    EXPECT_EQ(shown->getText(), cutoff.getCurrentValueText());
}

} // namespace
} // namespace zorv::vortan::test
