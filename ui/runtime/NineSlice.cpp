/*
 * Draws control pictures at logical size: centred, as one frame of a strip, or cut into nine
 * parts. Strip drawing picks the frame's source rectangle and hands it to NineSlice::draw when
 * slicing settings are given. That method falls back to a plain stretch unless parse has enabled
 * slicing; otherwise it assembles the parts on a canvas in source pixels and scales the result
 * down once.
 */
#include "ui/runtime/NineSlice.h"

#include <cmath>

namespace zorv::vortan
{

int logicalWidth(const EnhancedImage& image)
{
    return image.isDoubleResolution ? image.image.getWidth() / 2 : image.image.getWidth();
}

int logicalHeight(const EnhancedImage& image)
{
    return image.isDoubleResolution ? image.image.getHeight() / 2 : image.image.getHeight();
}

void drawCentred(juce::Graphics& g, const EnhancedImage& image, int width, int height)
{
    if (!image.image.isValid()) return;
    const int w = logicalWidth(image), h = logicalHeight(image);
    // Both halves are rounded down separately: a picture 31 wide in an area 101 wide starts at 50
    // - 15 = 35.
    g.drawImage(image.image, width / 2 - w / 2, height / 2 - h / 2, w, h, 0, 0, image.image.getWidth(),
                image.image.getHeight());
}

void drawSpriteFrame(juce::Graphics& g, const EnhancedImage& sprite, int frameCount, int frame, int width,
                     int height, const NineSlice* slicing)
{
    if (frameCount <= 0 || !sprite.image.isValid()) return;
    // Integer division leaves spare rows at the bottom unused: 100 rows in 3 frames give 33 each,
    // and frame 2 starts at row 66.
    const int frameHeight = sprite.image.getHeight() / frameCount;
    if (frameHeight <= 0) return;
    const int shown = juce::jlimit(0, frameCount - 1, frame);
    if (slicing != nullptr)
        slicing->draw(g, sprite, 0, 0, width, height, 0, shown * frameHeight, sprite.image.getWidth(), frameHeight);
    else
        g.drawImage(sprite.image, 0, 0, width, height, 0, shown * frameHeight, sprite.image.getWidth(), frameHeight);
}

int spriteFrameFor(int frameCount, double proportion)
{
    // A NaN or infinite proportion is caught here because lrint has no meaningful result for it.
    if (frameCount <= 0 || !std::isfinite(proportion)) return 0;
    // With 3 frames, 0.25 gives 0.5 and rounds to frame 0, while 0.75 gives 1.5 and rounds to
    // frame 2.
    const long index = std::lrint(static_cast<double>(frameCount - 1) * proportion);
    return static_cast<int>(juce::jlimit(0L, static_cast<long>(frameCount - 1), index));
}

void NineSlice::parse(juce::DynamicObject* descriptor)
{
    if (descriptor == nullptr || !descriptor->hasProperty("nine_slice")) return;
    // The key's presence alone enables slicing. If its value is not an object, the borders keep
    // their values, and with zero borders the centre part covers the whole picture.
    sliceEnabled = true;
    juce::DynamicObject* slice = descriptor->getProperty("nine_slice").getDynamicObject();
    if (slice == nullptr) return;
    const auto readInt = [slice](const char* key, int& field) {
        if (slice->hasProperty(key)) field = static_cast<int>(slice->getProperty(key));
    };
    readInt("top", sliceTop);
    readInt("bottom", sliceBottom);
    readInt("left", sliceLeft);
    readInt("right", sliceRight);
    if (slice->hasProperty("stretch")) sliceStretch = static_cast<bool>(slice->getProperty("stretch"));
}

void NineSlice::drawSlice(juce::Graphics& g, const juce::Image& source, juce::Rectangle<int> d,
                          juce::Rectangle<int> r) const
{
    // Borders wider than the control or the source leave an empty or negative middle, which is
    // skipped here.
    if (d.getWidth() <= 0 || d.getHeight() <= 0 || r.getWidth() <= 0 || r.getHeight() <= 0) return;
    if (sliceStretch || (d.getWidth() == r.getWidth() && d.getHeight() == r.getHeight()))
    {
        g.drawImage(source, d.getX(), d.getY(), d.getWidth(), d.getHeight(), r.getX(), r.getY(), r.getWidth(),
                    r.getHeight());
        return;
    }
    // Tiled: the part repeats at its own pixel size from the destination's top-left corner.
    juce::Image part(juce::Image::ARGB, r.getWidth(), r.getHeight(), true);
    {
        juce::Graphics pg(part);
        // The negative offset moves the wanted part to the corner of the small image; the rest of
        // the source is clipped away.
        pg.drawImageAt(source, -r.getX(), -r.getY());
    }
    g.saveState();
    // The translation anchors the pattern at the destination corner. A part 10 wide filling 25
    // gives two whole tiles and a half one.
    g.setFillType(juce::FillType(part, juce::AffineTransform::translation(static_cast<float>(d.getX()),
                                                                          static_cast<float>(d.getY()))));
    g.setOpacity(1.0f);
    g.fillRect(d);
    g.restoreState();
}

void NineSlice::draw(juce::Graphics& g, const EnhancedImage& image, int dx, int dy, int dw, int dh, int sx, int sy,
                     int sw, int sh) const
{
    const juce::Image& source = image.image;
    if (!source.isValid()) return;
    if (sw < 0) sw = source.getWidth();
    if (sh < 0) sh = source.getHeight();
    if (!sliceEnabled)
    {
        g.drawImage(source, dx, dy, dw, dh, sx, sy, sw, sh);
        return;
    }
    const int logical = logicalWidth(image);
    // Source pixels per logical pixel, 1 or 2. Integer division keeps it whole for odd widths: 101
    // / 50 is 2. A double-resolution image one pixel wide has logical width 0, hence the guard.
    const float s = static_cast<float>(logical > 0 ? source.getWidth() / logical : 1);
    // From here on, sizes are in source pixels, so corners are copied one to one. At s = 2, a
    // control 100 wide with side borders of 10 gives W = 200, L = R = 20 and a middle of 160.
    const int W = static_cast<int>(static_cast<float>(dw) * s), H = static_cast<int>(static_cast<float>(dh) * s);
    const int X = static_cast<int>(static_cast<float>(dx) * s), Y = static_cast<int>(static_cast<float>(dy) * s);
    const int T = static_cast<int>(static_cast<float>(sliceTop) * s),
              B = static_cast<int>(static_cast<float>(sliceBottom) * s),
              L = static_cast<int>(static_cast<float>(sliceLeft) * s),
              R = static_cast<int>(static_cast<float>(sliceRight) * s);

    // The canvas starts out transparent and is at least 1 x 1, since an image cannot have an empty
    // side.
    juce::Image canvas(juce::Image::ARGB, std::max(1, X + W), std::max(1, Y + H), true);
    {
        juce::Graphics cg(canvas);
        using Rect = juce::Rectangle<int>;
        // Rows go top, middle, bottom. Corners match their source size exactly; edges vary along
        // one axis and the centre along both.
        if (T > 0)
        {
            if (L > 0) drawSlice(cg, source, Rect(X, Y, L, T), Rect(sx, sy, L, T));
            drawSlice(cg, source, Rect(X + L, Y, W - R - L, T), Rect(sx + L, sy, sw - R - L, T));
            if (R > 0) drawSlice(cg, source, Rect(X + W - R, Y, R, T), Rect(sx + sw - R, sy, R, T));
        }
        if (L > 0) drawSlice(cg, source, Rect(X, Y + T, L, H - B - T), Rect(sx, sy + T, L, sh - B - T));
        drawSlice(cg, source, Rect(X + L, Y + T, W - R - L, H - B - T), Rect(sx + L, sy + T, sw - R - L, sh - B - T));
        if (R > 0)
            drawSlice(cg, source, Rect(X + W - R, Y + T, R, H - B - T), Rect(sx + sw - R, sy + T, R, sh - B - T));
        if (B > 0)
        {
            if (L > 0) drawSlice(cg, source, Rect(X, Y + H - B, L, B), Rect(sx, sy + sh - B, L, B));
            drawSlice(cg, source, Rect(X + L, Y + H - B, W - R - L, B), Rect(sx + L, sy + sh - B, sw - R - L, B));
            if (R > 0) drawSlice(cg, source, Rect(X + W - R, Y + H - B, R, B), Rect(sx + sw - R, sy + sh - B, R, B));
        }
    }
    // Dividing by s brings the canvas back to logical pixels, keeping the detail of a
    // double-resolution image on dense displays.
    g.drawImage(canvas, 0, 0, static_cast<int>(static_cast<float>(W) / s), static_cast<int>(static_cast<float>(H) / s),
                0, 0, canvas.getWidth(), canvas.getHeight());
}

} // namespace zorv::vortan
