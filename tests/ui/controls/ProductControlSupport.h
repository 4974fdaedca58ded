#pragma once

// What the product control tests share: free-standing parameters of chosen ids and ranges
// (zone fields, assign types), set by plain value.

#include "ControlTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan::test
{

/** A parameter owned by the test, not registered with the processor. */
struct OwnParameter : DSPParameter
{
    OwnParameter(FixtureProcessor& owner, const juce::String& id, float minimum, float maximum,
                 std::vector<ParameterValueText> texts = {})
        : DSPParameter(&owner, [](DSPParameter*) {})
    {
        setIdentity(id, id, "");
        setRange(minimum, maximum, static_cast<int>(maximum - minimum) + 1, minimum);
        setFlags(7, true);
        setValueTexts(std::move(texts));
    }
    void setPlain(float plain) { setValue(convertTo0to1(plain)); }
};

/** The fields of one zone: bottom and top 0..127, then the slope indexes 0..15 when asked. */
struct ZoneParameters
{
    ZoneParameters(FixtureProcessor& owner, const juce::String& zone, int fields)
    {
        const char* names[] = {"bottom", "top", "slope_bottom", "slope_top"};
        for (int i = 0; i < fields; ++i)
        {
            // Value texts of the plain numbers, as the engine's zone parameters have.
            const int maximum = i < 2 ? 127 : 15;
            std::vector<ParameterValueText> texts;
            for (int v = 0; v <= maximum; ++v) texts.push_back({std::to_string(v), true});
            owned.push_back(std::make_unique<OwnParameter>(owner, "prog_osc_1_" + zone + "_" + names[i], 0.0f,
                                                           static_cast<float>(maximum), std::move(texts)));
        }
        for (auto& p : owned) list.push_back(p.get());
    }
    void set(std::initializer_list<int> plains)
    {
        size_t i = 0;
        for (const int plain : plains)
            if (i < owned.size()) owned[i++]->setPlain(static_cast<float>(plain));
    }
    float plain(size_t field) const { return owned[field]->getPlainValue(); }

    std::vector<std::unique_ptr<OwnParameter>> owned;
    std::vector<DSPParameter*> list;
};

/** A flat image of one colour, for the backgrounds and frames a test looks for. */
inline juce::Image flatImage(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics(image).fillAll(colour);
    return image;
}

/** True when the snapshot pixel at a logical point has the colour (alpha ignored below 255). */
inline bool pixelIs(const juce::Image& image, int x, int y, juce::Colour colour, float scale = 1.0f, int tolerance = 2)
{
    const juce::Colour c = image.getPixelAt(static_cast<int>(static_cast<float>(x) * scale),
                                            static_cast<int>(static_cast<float>(y) * scale));
    return std::abs(c.getRed() - colour.getRed()) <= tolerance && std::abs(c.getGreen() - colour.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - colour.getBlue()) <= tolerance;
}

} // namespace zorv::vortan::test
