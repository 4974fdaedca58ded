// The draggable value display: a knob drawn as its value's text. Its font keys, the value
// text it picks from a parameter's list, the drawing without images, and the knob's drag.

#include "ControlTestSupport.h"

#include "ui/runtime/JSDraggableValueDisplay.h"

namespace zorv::vortan::test
{
namespace
{

/** The display as its subclasses use it: showing the parameter's value texts. */
struct TextShowingDisplay : JSDraggableValueDisplay
{
    TextShowingDisplay(PluginEditorBase* e, juce::DynamicObject* d, DSPParameter* p) : JSDraggableValueDisplay(e, d, p)
    {
        // Set after the base constructor has run and before the test asks for the displayed text;
        // the plain display made through the registry is left as it is.
        showsValueTexts = true;
    }
};

// Shared setup for the display tests. The font and the sprite have to be in the editor's sources
// before it is initialised, and the font's own height of 11 differs from both the default 16 and
// the requested 20, so a wrong choice of height shows up.
class DraggableValueDisplay : public UiTest
{
protected:
    DraggableValueDisplay()
    {
        editor.fontSource["gc_face.ttf"] = juce::Font(11.0f);
        editor.imageSource["gc_strip_png"] = makeSprite(30, 20, 8);
        editor.initialise(); // takes in the fonts
    }

    // The comma is added only when there are extra members; otherwise the text would end in a
    // stray comma. The requested size is 60 x 20, which a descriptor with images may override.
    std::unique_ptr<JSDraggableValueDisplay> display(const juce::String& members, DSPParameter* parameter)
    {
        return makeControl<JSDraggableValueDisplay>(
            "draggable_value_display", editor,
            "\"x\": 0, \"y\": 0, \"width\": 60, \"height\": 20, \"param_identifier\": \"p\"" +
                (members.isEmpty() ? juce::String() : ", " + members),
            parameter);
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

// The font key decides whether the other two are read at all: without it the display keeps a plain
// 16 point high font whatever size or weight is given. With it, a missing size leaves the font's
// own height, and only the lower-case word bold makes it bold.
TEST_F(DraggableValueDisplay, ReadsItsFontOnlyWithAFontName)
{
    struct Case
    {
        const char* members;
        float height;
        bool bold;
    };
    const Case cases[] = {
        {"", 16, false},
        {"\"font_size\": 20", 16, false}, // without "font" the size is not read
        {"\"font_size\": 20, \"font_weight\": \"bold\"", 16, false},
        {"\"font\": \"gc_face.ttf\"", 11, false},
        {"\"font\": \"gc_face.ttf\", \"font_size\": 20", 20, false},
        {"\"font\": \"gc_face.ttf\", \"font_weight\": \"bold\"", 11, true},
        {"\"font\": \"gc_face.ttf\", \"font_weight\": \"Bold\"", 11, false},
    };
    for (const Case& c : cases)
    {
        auto d = display(c.members, &processor.parameter("prog_level"));
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->getValueFont().getHeight(), c.height) << c.members;
        EXPECT_EQ(d->getValueFont().isBold(), c.bold) << c.members;
    }
    // Six hex digits give a fully opaque colour; without the key the text is white.
    auto coloured = display("\"text_color\": \"00FF00\"", &processor.parameter("prog_level"));
    EXPECT_EQ(coloured->getValueTextColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(display("", &processor.parameter("prog_level"))->getValueTextColour(), juce::Colour(0xFFFFFFFFu));
}

TEST_F(DraggableValueDisplay, ShowsTheNumberOrTheValueTextOfTheParameter)
{
    struct Case
    {
        int steps;
        std::vector<const char*> texts;
        float normalised;
        const char* shown;
    };
    const Case cases[] = {
        {3, {"Low", "Mid", "High"}, 0.74f, "Mid"}, // 0.74 x 2 + 0.5 = 1.98
        {3, {"Low", "Mid", "High"}, 0.75f, "High"},
        {3, {"Low", "Mid", "High"}, 0.0f, "Low"},
        {3, {"Low", "Mid"}, 1.0f, "2"}, // past the list: the plain value
    };
    for (const Case& c : cases)
    {
        DSPParameter p(&processor, [](DSPParameter*) {});
        p.setIdentity("listed", "Listed");
        // The range runs from 0 to one less than the steps, so the plain value equals the index
        // and the fallback for a missing text shows as "2".
        p.setRange(0, static_cast<float>(c.steps - 1), c.steps, 0);
        std::vector<ParameterValueText> texts;
        for (const char* t : c.texts) texts.push_back({t, true});
        p.setValueTexts(std::move(texts));
        p.setValue(c.normalised);
        // The subclass is made directly because the registry would create the base type, so the
        // test has to initialise it itself.
        TextShowingDisplay d(&editor, descriptorOf("\"x\": 0, \"y\": 0, \"width\": 60, \"height\": 20").get(), &p);
        d.initialise();
        EXPECT_EQ(d.displayedText(), juce::String(c.shown)) << c.normalised;
    }
    auto number = display("", &processor.parameter("prog_level"));
    number->setValueFromParameter(64);
    EXPECT_EQ(number->displayedText(), "64");
}

// The images take part in sizing but not in painting, and the drag handling still works as on a
// knob. Paint comes first, while the value is a known 100.
TEST_F(DraggableValueDisplay, DrawsTextInsteadOfItsImagesAndDragsLikeAKnob)
{
    auto d = display("\"text_color\": \"FF0000\", \"images\": {\"file_name_sprite\": \"gc_strip.png\", "
                     "\"sprite_frames\": 8}",
                     &processor.parameter("prog_level"));
    ASSERT_NE(d, nullptr);
    // The width is the sprite's 30, not the 60 in the descriptor.
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(0, 0, 30, 20)) << "the images still size it";
    d->setValueFromParameter(100);
    const juce::Image image = snapshot(*d);
    int red = 0, sprite = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // The limits are loose because the edges of the letters are smoothed; only strongly
            // red, nearly opaque pixels count as text.
            if (c.getRed() > 200 && c.getGreen() < 60 && c.getAlpha() > 200) ++red;
            if (c.getAlpha() == 0xFF && frameOfColour(c) >= 0) ++sprite;
        }
    EXPECT_GT(red, 10) << "the value text in its colour";
    EXPECT_EQ(sprite, 0) << "no sprite frame";

    DSPParameter& p = processor.parameter("prog_level");
    GestureCounter gestures(p);
    d->setVisible(true);
    d->mouseDown(mouseEvent(*d, {10, 15}));
    // The press point is passed along so that the event is seen as a drag of 55 pixels upwards,
    // from y 15 to y -40. The handlers are called directly, so it does not matter that the end
    // lies outside the control.
    d->mouseDrag(mouseEvent(*d, {10, -40}, Press::Left, {10, 15}));
    d->mouseUp(mouseEvent(*d, {10, -40}, Press::Left, {10, 15}));
    EXPECT_GT(p.getPlainValue(), 100.0f);
    // The whole drag must reach the host as one gesture. The counts are checked before the
    // Alt-click, which could otherwise add to them.
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    // The drag has left the value above 100, so finding exactly 100 afterwards shows that the
    // click did reset it.
    d->mouseDown(mouseEvent(*d, {10, 15}, Press::AltLeft));
    d->mouseUp(mouseEvent(*d, {10, 15}, Press::AltLeft));
    EXPECT_FLOAT_EQ(p.getPlainValue(), 100.0f) << "Alt-click gives the default";
}

} // namespace
} // namespace zorv::vortan::test
