// The scripted label: alignment names, fills, rounded corners and borders measured in what it
// paints, colours that follow the mouse, build variables in its text, and the click that sets
// a UI state.

#include "ControlTestSupport.h"

#include "ui/runtime/JSLabel.h"

namespace zorv::vortan::test
{
namespace
{

// Builds labels from descriptor text and checks them mostly through what they paint, since a label
// takes over its text, with build variables replaced, at paint time. Tests therefore take a
// snapshot before they read the text or the colours. The mouse tests call the handlers directly
// and in order, because the label remembers whether the pointer is over it and a press counts only
// then. The click test needs a scripted editor, as the UI state group it changes is defined by the
// script.
class Label : public UiTest
{
protected:
    FixtureProcessor processor;
    TestEditor editor{processor};

    std::unique_ptr<JSLabel> label(const juce::String& members)
    {
        // The members come after the default size, so a row may name the height again, as the
        // separator rows do, and relies on the later value.
        return makeControl<JSLabel>("Label", editor, "\"x\": 0, \"y\": 0, \"width\": 40, \"height\": 20, " + members);
    }
};

TEST_F(Label, NamesItsAlignments)
{
    struct Case
    {
        const char* members;
        int flags;
    };
    // "center" centres horizontally only, while "center_center" also centres vertically. With no
    // textAlign the label is centred both ways, but an unknown name gives no flags at all and does
    // not fall back to that default.
    const Case cases[] = {
        {"\"textAlign\": \"center\"", juce::Justification::horizontallyCentred},
        {"\"textAlign\": \"center_center\"", juce::Justification::centred},
        {"\"textAlign\": \"left\"", juce::Justification::left},
        {"\"textAlign\": \"right\"", juce::Justification::right},
        {"\"textAlign\": \"justified\"", juce::Justification::horizontallyJustified},
        {"\"text\": \"no alignment\"", juce::Justification::centred},
        {"\"textAlign\": \"diagonal\"", 0},
        {"\"textAlign\": \"diagonal\"", 0}, // entered by the first look-up, still no flags
    };
    for (const Case& c : cases)
    {
        auto l = label(c.members);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getJustificationType().getFlags(), c.flags) << c.members;
    }
}

TEST_F(Label, PaintsFillsCornersAndBorders)
{
    const juce::Colour bar(0xFF454E54u), red(0xFFFF0000u);
    struct Case
    {
        const char* members;
        juce::Point<int> probe;
        juce::Colour expected;
    };
    // A label is 40 by 20 unless its row says otherwise, so (20, 10) is the middle and (0, 10)
    // lies on the left edge. Colour 0 means that nothing was painted there.
    const Case cases[] = {
        // A thin separator: the framework label fills it.
        {"\"height\": 2, \"backgroundColor\": \"454E54\"", {0, 0}, bar},
        {"\"height\": 2, \"backgroundColor\": \"454E54\"", {39, 1}, bar},
        // Rounded: the corner stays clear, the middle is filled.
        {"\"cornerRadius\": 6, \"backgroundColor\": \"454E54\"", {0, 0}, juce::Colour(0u)},
        {"\"cornerRadius\": 6, \"backgroundColor\": \"454E54\"", {20, 10}, bar},
        // Four border numbers inset the text only; one number also draws the outline.
        {"\"border\": [2, 4, 2, 4], \"borderColor\": \"FF0000\"", {0, 10}, juce::Colour(0u)},
        {"\"border\": 2, \"borderColor\": \"FF0000\"", {0, 10}, red},
        {"\"border\": 2, \"borderColor\": \"FF0000\"", {20, 10}, juce::Colour(0u)},
    };
    for (const Case& c : cases)
    {
        auto l = label(c.members);
        ASSERT_NE(l, nullptr);
        const juce::Image image = snapshot(*l);
        // Compared as ARGB numbers, so transparency counts as well as the colour.
        EXPECT_EQ(image.getPixelAt(c.probe.x, c.probe.y).getARGB(), c.expected.getARGB())
            << c.members << " at " << c.probe.toString();
    }
    auto rounded = label("\"cornerRadius\": 6, \"backgroundColor\": \"454E54\"");
    // The rounded fill is the label's own. The framework label's background has to be transparent,
    // or it would fill the square corners.
    EXPECT_TRUE(rounded->findColour(juce::Label::backgroundColourId).isTransparent());
    // The first and third numbers are top and bottom, the second and fourth left and right.
    EXPECT_EQ(label("\"border\": [2, 4, 2, 4]")->getBorderSize(), juce::BorderSize<int>(2, 4, 2, 4));
    EXPECT_EQ(label("\"border\": 2")->getBorderSize(), juce::BorderSize<int>(2));
}

TEST_F(Label, ColoursFollowTheMouse)
{
    // The hover and pressed sets name only a text colour. The expected 0 for background and border
    // shows that such a set replaces the normal one as a whole: what it leaves out is transparent
    // and not inherited.
    auto l = label("\"textColor\": \"112233\", \"backgroundColor\": \"445566\", \"borderColor\": \"778899\", "
                   "\"hoverColors\": {\"textColor\": \"FFFFFF\"}, \"pressedColors\": {\"textColor\": \"FF0000\"}");
    ASSERT_NE(l, nullptr);
    struct Step
    {
        void (JSLabel::*action)(const juce::MouseEvent&);
        juce::uint32 text, background, border;
    };
    // One label goes through all the steps, so each starts from the state the last one left. A
    // release returns to the hover colours because the pointer is still inside; leaving brings
    // back the normal ones.
    const Step steps[] = {
        {&JSLabel::mouseEnter, 0xFFFFFFFFu, 0u, 0u},
        {&JSLabel::mouseDown, 0xFFFF0000u, 0u, 0u},
        {&JSLabel::mouseUp, 0xFFFFFFFFu, 0u, 0u},
        {&JSLabel::mouseExit, 0xFF112233u, 0xFF445566u, 0xFF778899u},
    };
    for (const Step& s : steps)
    {
        (l.get()->*s.action)(mouseEvent(*l, {5, 5}));
        snapshot(*l);
        EXPECT_EQ(l->getCurrentColours().text.getARGB(), s.text);
        EXPECT_EQ(l->getCurrentColours().background.getARGB(), s.background);
        EXPECT_EQ(l->getCurrentColours().border.getARGB(), s.border);
        // The text is drawn with the framework's colour, so the current text colour must arrive
        // there too.
        EXPECT_EQ(l->findColour(juce::Label::textColourId).getARGB(), s.text);
    }
}

TEST_F(Label, ReplacesBuildVariablesWhenAsked)
{
    struct Case
    {
        const char* members;
        const char* shown;
    };
    // Name, version and system are also found in other spellings, but $bit in lower case stays as
    // it is. The expected texts are fixed, so a build that reports another version, bit count or
    // system needs new rows.
    const Case cases[] = {
        {"\"escapeVariables\": true, \"text\": \"$NAME $VERSION $BIT\"", "VORTAN 1.4.1 64"},
        {"\"escapeVariables\": true, \"text\": \"$name $Version $bit\"", "VORTAN 1.4.1 $bit"},
        {"\"escapeVariables\": true, \"text\": \"$BUILD $OS $os\"", "00 W W"},
        {"\"text\": \"$NAME $OS\"", "$NAME $OS"},
    };
    for (const Case& c : cases)
    {
        auto l = label(c.members);
        ASSERT_NE(l, nullptr);
        snapshot(*l); // the text is applied at the next paint
        EXPECT_EQ(l->getText(), juce::String(c.shown)) << c.members;
    }
}

TEST_F(Label, AClickSetsItsUIState)
{
    // The trigger spells the state "osc" and the group "OSC": the look-up ignores case, and the
    // group's spelling is what gets stored.
    const juce::String script = "JSObject.addUIStateGroup({\"name\": \"Page\", \"states\": [\"OSC\", \"FILTER\"]});\n" +
                                testControlLine("lbl", "\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": "
                                                       "[\"osc\"]}",
                                                "Label") +
                                testControlLine("bound", "\"param_identifier\": \"prog_cutoff\"");
    TestEditor scripted(processor, script);
    scripted.initialise();
    auto* l = scripted.find<JSLabel>("lbl");
    ASSERT_NE(l, nullptr);
    // Removes any entry left by the start-up, so that a count of 0 really means the click did
    // nothing.
    processor.uiStateMemory.erase("Page");
    l->mouseDown(mouseEvent(*l, {2, 2}));
    l->mouseUp(mouseEvent(*l, {2, 2}));
    EXPECT_EQ(processor.uiStateMemory.count("Page"), 0u) << "a release without hovering triggers nothing";
    // The same press and release as before; only the pointer's entry is new, and it makes the
    // click count.
    l->mouseEnter(mouseEvent(*l, {2, 2}));
    l->mouseDown(mouseEvent(*l, {2, 2}));
    l->mouseUp(mouseEvent(*l, {2, 2}));
    ASSERT_EQ(processor.uiStateMemory.count("Page"), 1u);
    EXPECT_EQ(processor.uiStateMemory.at("Page"), "OSC");
}

TEST_F(Label, DrawsItsBackgroundImageNineSliced)
{
    // A 30 x 30 picture with a red 10-pixel frame around a blue centre, on a 60 x 40 label:
    // the frame keeps its width, the centre grows.
    juce::Image picture(juce::Image::ARGB, 30, 30, true);
    // Red everywhere first, then the middle 10 by 10 in blue, which leaves the red frame.
    picture.clear(picture.getBounds(), juce::Colours::red);
    picture.clear({10, 10, 10, 10}, juce::Colours::blue);
    editor.imageSource["gc_label_frame_png"] = picture;
    auto l = makeControl<JSLabel>("label", editor,
                                  "\"x\": 0, \"y\": 0, \"width\": 60, \"height\": 40, \"backgroundImage\": "
                                  "\"gc_label_frame.png\", \"nine_slice\": {\"top\": 10, \"bottom\": 10, \"left\": "
                                  "10, \"right\": 10, \"stretch\": true}");
    ASSERT_NE(l, nullptr);
    const juce::Image image = snapshot(*l);
    // The probes lie on both sides of the seams. The centre grows from 10 by 10 to 40 by 20 and
    // covers x from 10 to 49 and y from 10 to 29, so (49, 29) is its last pixel and (50, 30) the
    // first of the lower right corner.
    EXPECT_EQ(image.getPixelAt(9, 20), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(10, 20), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(49, 29), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(50, 30), juce::Colours::red);
}

} // namespace
} // namespace zorv::vortan::test
