// The segmented button (the segment under the mouse, the composite of the off, on and hover
// strips at 1x and 2x, clicks that write the segment) and the rounded text button (outline,
// fill and dimming while pressed).

#include "ControlTestSupport.h"

#include "ui/runtime/JSTextButtons.h"

namespace zorv::vortan::test
{
namespace
{

class TextButtons : public UiTest
{
protected:
    TextButtons()
    {
        // Each strip is one flat colour: off 30, on 31, hover 32.
        editor.imageSource["sb_off_png"] = flatImage(200, 20, 30);
        editor.imageSource["sb_on_png"] = flatImage(200, 20, 31);
        editor.imageSource["sb_over_png"] = flatImage(200, 20, 32);
        editor.imageSource["sb_on@2x_png"] = flatImage(400, 40, 31);
        editor.imageSource["sb_off@2x_png"] = flatImage(400, 40, 30);
        editor.imageSource["sb_tall_on_png"] = flatImage(20, 90, 31);
        editor.imageSource["sb_tall_off_png"] = flatImage(20, 90, 30);
        editor.contextMenuOpener = [this](juce::PopupMenu&, std::function<void(int)>) { ++menus; };
    }

    std::unique_ptr<JSSegmentedButton> segmented(const juce::String& members, DSPParameter* parameter = nullptr)
    {
        return makeShownControl<JSSegmentedButton>("segmented_button", editor, "\"x\": 0, \"y\": 0, " + members,
                                                   parameter);
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
    int menus = 0;
};

/** The frame colour of each 50-pixel quarter of a 200-pixel row (at y), or of each 30-pixel third
    of a 90-pixel column. */
std::vector<int> segmentColours(const juce::Image& image, bool horizontal, float scale)
{
    std::vector<int> out;
    for (int i = 0; i < (horizontal ? 4 : 3); ++i)
        out.push_back(horizontal ? frameAt(image, i * 50 + 25, 10, scale) : frameAt(image, 10, i * 30 + 15, scale));
    return out;
}

TEST_F(TextButtons, ASegmentedButtonShowsTheOnStripOverItsSelectedSegment)
{
    struct Case
    {
        const char* members;
        int selected, hovered; // the pushed value; the segment position the mouse moves to
        bool highlighted;
        std::vector<int> colours; // per segment, 30 off, 31 on, 32 hovered, -1 nothing
    };
    const char* four = "\"width\": 200, \"height\": 20, \"segments\": 4, \"images\": {\"off\": \"sb_off.png\", "
                       "\"on\": \"sb_on.png\", \"over\": \"sb_over.png\"}";
    const char* four2x = "\"width\": 200, \"height\": 20, \"segments\": 4, \"images\": {\"off\": \"sb_off@2x.png\", "
                         "\"on\": \"sb_on@2x.png\"}";
    const char* fourInverted = "\"width\": 200, \"height\": 20, \"segments\": 4, \"inverted\": true, \"images\": "
                               "{\"off\": \"sb_off.png\", \"on\": \"sb_on.png\", \"over\": \"sb_over.png\"}";
    const char* column = "\"width\": 20, \"height\": 90, \"segments\": 3, \"horizontal\": false, \"images\": "
                         "{\"off\": \"sb_tall_off.png\", \"on\": \"sb_tall_on.png\"}";
    const Case cases[] = {
        {four, 1, 0, false, {30, 31, 30, 30}},
        {four, 1, 2, true, {30, 31, 32, 30}},
        // Hovering the selected segment shows no hover look.
        {four, 1, 1, true, {30, 31, 30, 30}},
        {four, 1, 2, false, {30, 31, 30, 30}},
        {fourInverted, 3, 0, false, {31, 30, 30, 30}},
        // The hovered segment is the one under the mouse, wherever the order puts it.
        {fourInverted, 3, 1, true, {31, 32, 30, 30}},
        {four2x, 2, 0, false, {30, 30, 31, 30}},
        {column, 2, 0, false, {30, 30, 31}},
        // A selection beyond the segments draws nothing.
        {four, 4, 0, false, {-1, -1, -1, -1}},
        {four, -2, 0, false, {-1, -1, -1, -1}},
        // Only "on": the same picture for off and hover.
        {"\"width\": 200, \"height\": 20, \"segments\": 4, \"images\": {\"on\": \"sb_on.png\"}", 0, 1, true,
         {31, 31, 31, 31}},
    };
    for (float scale : {1.0f, 2.0f})
        for (const Case& c : cases)
        {
            auto button = segmented(c.members);
            ASSERT_NE(button, nullptr);
            button->setValueFromParameter(static_cast<float>(c.selected));
            button->mouseMove(mouseEvent(*button, button->getWidth() > button->getHeight()
                                                      ? juce::Point<int>(c.hovered * 50 + 10, 10)
                                                      : juce::Point<int>(10, c.hovered * 30 + 5)));
            const juce::Image image = paintState(*button, c.highlighted, false, scale);
            EXPECT_EQ(segmentColours(image, button->getWidth() > button->getHeight(), scale), c.colours)
                << c.members << " selected " << c.selected << " hovered " << c.hovered << " x" << scale;
        }
}

TEST_F(TextButtons, ASegmentedButtonWritesTheSegmentLetGoOver)
{
    struct Case
    {
        const char* members;
        juce::Point<int> at;
        Press press;
        float written; // from 2
    };
    const char* four = "\"segments\": 4";
    const Case cases[] = {
        {"\"segments\": 4, \"inverted\": true", {160, 10}, Press::Left, 0.0f},
        {four, {160, 10}, Press::Left, 3.0f},
        {four, {10, 10}, Press::Left, 0.0f},
        {four, {199, 10}, Press::Left, 3.0f},
        // Let go outside: nothing changes.
        {four, {260, 10}, Press::Left, 2.0f},
        {four, {10, 40}, Press::Left, 2.0f},
        // Alt is no reset on this button: the click writes its segment.
        {four, {160, 10}, Press::AltLeft, 3.0f},
        // The right button opens the menu and writes nothing.
        {four, {10, 10}, Press::Right, 2.0f},
        // Without "segments" the count is the parameter's step count (4).
        {"\"horizontal\": true", {160, 10}, Press::Left, 3.0f},
    };
    DSPParameter& p = processor.parameter("prog_osc_mode"); // 0..3
    for (const Case& c : cases)
    {
        p.setValueNotifyingHost(p.convertTo0to1(2.0f));
        const juce::String members = "\"width\": 200, \"height\": 20, " + juce::String(c.members);
        auto button = segmented(members, &p);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getSelectedSegment(), 2);
        GestureCounter gestures(p);
        const int menusBefore = menus;
        button->mouseDown(mouseEvent(*button, {100, 10}, c.press));
        button->mouseUp(mouseEvent(*button, c.at, c.press, {100, 10}));
        EXPECT_EQ(menus - menusBefore, c.press == Press::Right ? 1 : 0) << c.members;
        EXPECT_FLOAT_EQ(p.getPlainValue(), c.written) << c.members << " at " << c.at.x << "," << c.at.y;
        EXPECT_EQ(gestures.begins + gestures.ends, 0) << "clicks open no gesture";
    }

    // No extent or no segments: no segment is under the mouse and nothing divides by zero.
    auto empty = segmented("\"width\": 0, \"height\": 0, \"segments\": 4", &p);
    EXPECT_EQ(empty->segmentAt({0, 0}), -1);
    auto none = segmented("\"width\": 200, \"height\": 20, \"segments\": 0", &p);
    EXPECT_EQ(none->segmentAt({10, 10}), -1);
    EXPECT_EQ(frameAt(snapshot(*none), 10, 10), -1);
}

TEST_F(TextButtons, ARoundedTextButtonDrawsOutlineFillAndDimsWhenPressed)
{
    struct Case
    {
        const char* members;
        bool down;
        float alpha;
        juce::uint32 corner, outlineAt, fillAt; // pixels at (0,0), (2,10) and (5,10)
    };
    const Case cases[] = {
        {"\"colours\": {\"button\": \"FF0000\"}", false, 1.0f, 0, 0xFFFF0000u, 0xFFFF0000u},
        // Only a normal fill: pressed dims and fills with the transparent pressed colour.
        {"\"colours\": {\"button\": \"FF0000\"}", true, 0.8f, 0, 0, 0},
        {"\"colours\": {\"button\": \"FF0000\", \"button_pressed\": \"0000FF\"}", true, 1.0f, 0, 0xFF0000FFu,
         0xFF0000FFu},
        {"\"outline_thickness\": 2, \"corner_size\": 0, \"colours\": {\"outline\": \"00FF00\", \"button\": \"FF0000\"}",
         false, 1.0f, 0, 0xFF00FF00u, 0xFFFF0000u},
    };
    for (const Case& c : cases)
    {
        auto button = makeControl<JSRCTextButton>(
            "rc_text_button", editor,
            "\"x\": 0, \"y\": 0, \"width\": 40, \"height\": 20, \"no_default_listener\": true, " +
                juce::String(c.members));
        ASSERT_NE(button, nullptr);
        button->setVisible(true);
        button->setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        EXPECT_FLOAT_EQ(button->getAlpha(), c.alpha) << c.members;
        const juce::Image image = paintState(*button, false, c.down);
        EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), c.corner) << c.members;
        EXPECT_EQ(image.getPixelAt(2, 10).getARGB(), c.outlineAt) << c.members;
        EXPECT_EQ(image.getPixelAt(5, 10).getARGB(), c.fillAt) << c.members;
        button->setState(juce::Button::buttonNormal);
        EXPECT_FLOAT_EQ(button->getAlpha(), 1.0f) << "full alpha again when released: " << c.members;
    }
    auto texts = makeControl<JSRCTextButton>("rc_text_button", editor,
                                             "\"x\": 0, \"y\": 0, \"width\": 40, \"height\": 20, "
                                             "\"param_identifier\": \"prog_cutoff\", \"text\": \"Go\"",
                                             &processor.parameter("prog_cutoff"));
    texts->setTextFromParameter("64");
    EXPECT_EQ(texts->getButtonText(), "Go") << "parameter texts never reach the button";
}

} // namespace
} // namespace zorv::vortan::test
