#pragma once

// The nine-slice drawing shared by the image controls: an image's corners keep their size
// while its edges and centre are stretched or tiled to fill the control. The settings come
// from a descriptor's "nine_slice" object; sizes are logical pixels, so a double-resolution
// image uses twice as many source pixels for each border.

#include "plugin/PluginProcessorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorv::vortan
{

/** The pixel size of an image, halved for a double-resolution one: the size controls place it at. */
int logicalWidth(const EnhancedImage& image);
int logicalHeight(const EnhancedImage& image);

/** The whole image at its logical size, centred in a width x height area (integer halves). */
void drawCentred(juce::Graphics& g, const EnhancedImage& image, int width, int height);

class NineSlice;

/** Frame `frame` of a strip of frameCount frames stacked top to bottom, drawn over (0, 0,
    width, height): nine-sliced through slicing when given, else stretched. The frame is held
    inside the strip; a strip of no frames (a count of 0 or less, or more frames than pixel
    rows) draws nothing. */
void drawSpriteFrame(juce::Graphics& g, const EnhancedImage& sprite, int frameCount, int frame, int width,
                     int height, const NineSlice* slicing = nullptr);

/** The frame that a proportion of 0..1 shows on a strip of frameCount frames: (frameCount - 1)
    x proportion rounded to the nearest (halves to even), held inside the strip; 0 without
    frames. */
int spriteFrameFor(int frameCount, double proportion);

class NineSlice
{
public:
    /** Reads "nine_slice" ("top", "bottom", "left", "right", "stretch"); keys it lacks keep
        their values. Nothing without the object. */
    void parse(juce::DynamicObject* descriptor);

    /** Draws the source rectangle (image pixels; a negative width or height is the image's)
        into the destination rectangle (logical pixels). */
    void draw(juce::Graphics& g, const EnhancedImage& image, int dx, int dy, int dw, int dh, int sx, int sy,
              int sw, int sh) const;

    bool sliceEnabled = false;
    int sliceTop = 0;
    int sliceBottom = 0;
    int sliceLeft = 0;
    int sliceRight = 0;
    bool sliceStretch = false;

private:
    void drawSlice(juce::Graphics& g, const juce::Image& source, juce::Rectangle<int> destination,
                   juce::Rectangle<int> part) const;
};

} // namespace zorv::vortan
