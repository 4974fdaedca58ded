#include "ui/runtime/NameFolding.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

TEST(NameFolding, FoldsTypeStyleAndImageNames)
{
    struct Case
    {
        const char* name;
        const char* folded;
        const char* imageKey;
    };
    // Slashes and hyphens vanish without an underscore, so "skins/Knob.png" becomes skinsknob_png.
    const Case cases[] = {
        {"Label", "label", "label"},
        {"LABEL", "label", "label"},
        {"modWheel", "modwheel", "modwheel"},
        {"value input", "value_input", "value_input"},
        {"value.input", "value_input", "value_input"},
        {"knob!", "knob", "knob"},
        {"Smooth Knob Medium.png", "smooth_knob_medium_png", "smooth_knob_medium_png"},
        {"Knob@2x.png", "knob2x_png", "knob@2x_png"},
        {"skins/Knob.png", "skinsknob_png", "skinsknob_png"},
        {"Jost-400-Book.ttf", "jost400book_ttf", "jost400book_ttf"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(foldName(c.name), c.folded) << c.name;
        EXPECT_EQ(foldImageKey(c.name), c.imageKey) << c.name;
    }
}

} // namespace
} // namespace zorv::vortan
