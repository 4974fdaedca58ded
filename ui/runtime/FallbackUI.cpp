/*
 * Turns the processor's parameter list into a working grid of controls in two steps.
 * layOutFallbackUI only computes: it walks the list, tracking column, row and pixel position, and
 * yields descriptors plus the final size. makeFallbackRecords then gives the editor that size and
 * has the registry create a control from each descriptor. Layout order carries over to the
 * records, so a cell's parts stay together and the footer labels come last.
 */
#include "ui/runtime/FallbackUI.h"

#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <algorithm>

namespace zorv::vortan
{

const char* const kFallbackFooterNote = "Controls generated automatically by VORTAN";

namespace
{
constexpr int kColumns = 12, kColumnPitch = 100, kRowPitch = 120, kFirstX = 25, kFirstY = 25;
constexpr int kMinimumWidth = 952, kMinimumHeight = 576;

juce::DynamicObject::Ptr object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::DynamicObject::Ptr d = new juce::DynamicObject();
    for (const auto& [name, value] : properties) d->setProperty(name, value);
    return d;
}

juce::var sprite(const char* fileName, int frames)
{
    // The returned var keeps its own reference to the object, which therefore outlives this local
    // pointer. A frame count of 0 leaves "sprite_frames" out altogether.
    juce::DynamicObject::Ptr images = object({{"file_name_sprite", fileName}});
    if (frames > 0) images->setProperty("sprite_frames", frames);
    return juce::var(images.get());
}

juce::DynamicObject::Ptr textCell(int x, int y, int width, const char* align, const juce::String& text)
{
    juce::DynamicObject::Ptr d = object({{"x", x}, {"y", y}, {"width", width}, {"height", 20},
                                         {"textColor", "808080"}, {"textAlign", align}});
    if (text.isNotEmpty()) d->setProperty("text", text);
    return d;
}

/** The cell's control: a knob above 5 steps, a slider for 3 to 5, a switch for 1 or 2. */
FallbackControl cellControl(DSPParameter* p, int x, int y)
{
    const juce::String id = p->getParameterID();
    const int steps = p->getNumSteps();
    // Any count below 3, zero included, falls through to the switch.
    if (steps > 5)
        return {"knob", object({{"param_identifier", id}, {"x", x + 20}, {"y", y + 10},
                                {"images", sprite("Smooth Knob Medium.png", 127)}}),
                p};
    if (steps >= 3)
        return {"slider", object({{"param_identifier", id}, {"x", x + 32}, {"y", y + 10},
                                  {"images", sprite("Vertical Slider.png", 127)}}),
                p};
    return {"toggle", object({{"param_identifier", id}, {"x", x + 24}, {"y", y + 14},
                              {"image_defines_control_size", true}, {"images", sprite("Toggle Switch 2 Way.png", 0)}}),
            p};
}
} // namespace

FallbackLayout layOutFallbackUI(const std::vector<DSPParameter*>& parameters)
{
    FallbackLayout layout;
    int width = 130, height = 110;
    int x = kFirstX, y = kFirstY, column = 1, row = 1;
    bool widthFixed = false;
    for (DSPParameter* p : parameters)
    {
        if (p == nullptr) continue;
        // A parameter with none of these flags gets no control, but its value and name still fill
        // the cell.
        if ((p->getFlags() & (DSPParameter::kFlagHost | DSPParameter::kFlagStateMask)) != 0)
            layout.controls.push_back(cellControl(p, x, y));
        juce::DynamicObject::Ptr value = textCell(x, y + 60, 80, "center", {});
        value->setProperty("param_identifier", p->getParameterID());
        layout.controls.push_back({"value_display", value, p});
        layout.controls.push_back({"label", textCell(x, y + 80, 80, "center", p->getFullName()), p});

        height = std::max(height, row * kRowPitch + 50);
        x += kColumnPitch;
        // The first row sets the width; once twelve columns are in it stays.
        if (!widthFixed && width < column * kColumnPitch + 30)
        {
            // The right edge of this column's 80-wide text: column 12 starts at 25 + 11 * 100 =
            // 1125 and ends at 1205. The 25 added once, here or after the loop, is the right
            // margin, giving 1230 for a full row.
            width = column * kColumnPitch + 5;
            if (column == kColumns)
            {
                width += 25;
                widthFixed = true;
            }
        }
        // Tested before column itself wraps below, since both depend on the old value.
        if (column == kColumns)
        {
            y += kRowPitch;
            ++row;
            x = kFirstX;
        }
        column = column == kColumns ? 1 : column + 1;
    }
    if (!widthFixed) width += 25;
    // The minimum governs up to nine columns (905 + 25 = 930) and four rows (4 * 120 + 50 = 530);
    // a tenth column gives 1030 and a fifth row 650.
    width = std::max(width, kMinimumWidth);
    height = std::max(height, kMinimumHeight);

    // Placed from the final height, so this must follow the clamping above.
    const int footerY = height - 23;
    layout.controls.push_back({"label", textCell(25, footerY, 450, "left", "ZORV VORTAN v1.4.1 Build WDev"), nullptr});
    layout.controls.push_back({"label", textCell(width - 230, footerY, 205, "right", kFallbackFooterNote), nullptr});
    layout.width = width;
    layout.height = height;
    return layout;
}

std::vector<ControlRecord> PluginEditorBase::makeFallbackRecords()
{
    const FallbackLayout layout = layOutFallbackUI(processor.getParameterMap());
    // The grid is drawn at its own size: it becomes the design size, so the content holds all
    // of it at a scale of 1 whatever size the scripts gave (or did not give).
    baseWidth = layout.width;
    // Both base sizes are set before setSize, which can itself trigger resized(). The explicit
    // call afterwards covers an editor already at this size, for which setSize would trigger
    // nothing.
    baseHeight = layout.height;
    content->setBounds(0, 0, layout.width, layout.height);
    setSize(layout.width, layout.height);
    resized();

    std::vector<ControlRecord> records;
    for (const FallbackControl& made : layout.controls)
    {
        std::unique_ptr<juce::Component> control =
            ControlTypeRegistry::createControl(made.type, this, made.descriptor.get(), made.parameter);
        // A type the registry cannot create is dropped without a record; the rest of the grid is
        // unaffected.
        if (control == nullptr) continue;
        ControlRecord record;
        // Footer labels have no parameter, so their records carry no id or key and stay unbound.
        if (made.parameter != nullptr)
        {
            record.paramId = made.parameter->getParameterID();
            record.parameterKeys.push_back(processor.getParameterIndex(record.paramId));
        }
        // The unique_ptr gives up the control here, so the raw pointer is entered in ownedControls
        // as well as in the record.
        record.control = control.release();
        ownedControls.insert(record.control);
        records.push_back(record);
    }
    return records;
}

} // namespace zorv::vortan
