// Draws the editor's pictures at their pixel sizes (and their double-resolution twins, drawn
// at that resolution) as PNG files, and writes the source file that embeds them, the fonts and
// the UI script into the program: vortan_image_gen <output folder> <fonts folder> <ui script>
//
// Plain C++ and zlib: a small canvas with anti-aliased shapes (signed distance functions),
// gradients and text set in the embedded Jost faces by a small TrueType outline reader.
//
// The pictures, their frames (stacked top to bottom) and how the editor cuts them:
//   Vortan_BG                 1800 x 1200, the editor's background (regions listed at drawBackground)
//   Vortan_Tabs_<Page>        86 x 105, three page-tab frames of 35: off, on, hovered
//   Vortan_Tabs_Glow          86 x 20, the glow that sits just above a lit tab
//   Vortan_Section_VW         120 x 30, section header; flat middle, nine-slice borders up to 8 x 12
//   Vortan_Section_VW_Cutoff_Left / _Right: the same header with its left / right end cut square
//   Vortan_Close_Button       24 x 72, three frames of 24: normal, highlighted, on a header
//   Vortan_Buttons3D_1 .. _4  91 / 85 / 85 / 91 x 132, BROWSER, COMBI, PROG, GLOBAL; three frames
//                             of 44: normal, pressed, lit
//   Vortan_Button             120 x 96, three frames of 32: normal, hovered, on; nine-slice 10
//   Vortan_Button_Highlight   120 x 32, a light wash laid over a button at low opacity
//   Vortan_Kbd_<Key>          white 32 x 370, black 18 x 241: released above, pressed below; a
//                             white key is cut out where the black key left of it lies
//   Vortan_Joystick           2574 x 3069, 33 x 33 cells of 78 x 93: column = bend (left to
//                             right), row = controller 1 (top row) to controller 2 (bottom row)
//   Vortan_SW1 / _SW2         48 x 80, four frames of 20: off, off hovered, pressed, on
//   Vortan_Checkbox           22 x 66, three frames: off, pressed, on
//   Vortan_Key_Icon           16 x 48, three frames: off, pressed, on (listening for a key)
//   Vortan_ArrowDown_S(_2), Vortan_ArrowUp_S 8 x 7; Vortan_ArrowLeft_S(_0, _1, _2) 7 x 8
//   Vortan_Selector_Light / _Dark 40 x 28, plain fields without an arrow, even along their width
//                             so that they slice with borders 3 or 1 and tile without seams
//   Vortan_LevelMeter_BG      271 x 14, the ground of a track's two 267 x 4 level bars (at y 2, 8)
//   Vortan_Meter              12 x 120, a vertical level scale; Vortan_Track 8 x 120, a groove
//   Vortan_Knob, _Knob_BiPolar 70 x 8960, 128 frames of 70: value rings with a clear centre
//                             where the knob prints its value; Vortan_Knob_3D 57 x 7296, 128
//                             frames of a panel knob; all from the minimum (top) to the maximum
//   ribbon_pointer            12 x 20, the ribbon's position marker

#include "plugin/ResourceNames.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------
// Colours

struct Colour
{
    // Channels run 0..1 and alpha is straight, not multiplied into the colour; blend() and
    // writePng() both rely on that. A default Colour is opaque black.
    float r = 0, g = 0, b = 0, a = 1;
};

// The hex value reads 0xRRGGBB and anything above bit 23 is dropped. 0x52beff gives 82/255 = 0.32,
// 190/255 = 0.75 and 255/255 = 1.
Colour rgb(uint32_t hex, float alpha = 1.0f)
{
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

// Interpolates all four channels, alpha included, so the same function serves colour gradients and
// fades to transparent.
Colour mix(Colour a, Colour b, float t)
{
    // The clamp makes gradients hold their end colours outside their span; paints are often asked
    // for points beyond it, such as pixels at an anti-aliased rim.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour withAlpha(Colour c, float alpha)
{
    // Replaces the alpha instead of scaling it, so applying this to an already translucent colour
    // discards its former alpha.
    c.a = alpha;
    return c;
}

/** A paint of one colour. */
auto flat(Colour c)
{
    // The colour is captured by value, so the paint stays valid after the caller's variable is
    // gone. Both coordinates are ignored.
    return [c](float, float) { return c; };
}

/** A vertical gradient from top (at y0) to bottom (at y1). */
auto vertical(Colour top, Colour bottom, float y0, float y1)
{
    // The floor under y1 - y0 prevents a division by zero for a gradient of no height. With y0 = 8
    // and y1 = 242, y = 125 gives t = 117 / 234 = 0.5, the even mix of both colours.
    return [=](float, float y) { return mix(top, bottom, (y - y0) / std::max(1e-3f, y1 - y0)); };
}

// The house colours: dark charcoal panels, a blue-cyan accent shared with the controls'
// own colours (level bar 52BEFF, slider thumb 5FBEFC, values 8CD4FF, names D9EBFA).
const Colour kPanelTop = rgb(0x2c2e33), kPanel = rgb(0x232529), kRecess = rgb(0x111214),
             kBlack = rgb(0x09090a), kLine = rgb(0x2a2b2d), kGrey = rgb(0x474e54), kMidGrey = rgb(0x757c83),
             kSilver = rgb(0x88939c), kText = rgb(0xd9ebfa), kBright = rgb(0xeef4f8), kAccent = rgb(0x52beff),
             kAccentDeep = rgb(0x1f6fa6), kAccentText = rgb(0x8cd4ff), kScreen = rgb(0x18191c),
             kScreenList = rgb(0x141517);

// ---------------------------------------------------------------------------------------
// TrueType outlines: enough of the format to set captions in the embedded faces (simple and
// composite glyphs, the Unicode BMP character map, horizontal advances).

struct PathPoint
{
    // The unit depends on the user: transformed font units while outlines are read, 1x units in
    // Canvas::polygon, device pixels in Coverage.
    float x, y;
};
using Polygon = std::vector<PathPoint>; // one closed contour, already flattened

// Keeps the whole font file in memory and reads glyphs straight from its bytes on demand, so
// load() must have returned true before another method is called. The queries are const and cache
// nothing, which lets several drawing threads share one loaded face.
class Font
{
public:
    bool load(const fs::path& path)
    {
        // A file that cannot be opened yields no bytes and ends at the size test below, so a
        // missing font and an empty one are reported alike.
        std::ifstream f(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (data.size() < 12) return false;
        const int tables = u16(4);
        for (int i = 0; i < tables; ++i)
        {
            // The table directory starts after a 12-byte header and has 16 bytes per entry, with
            // the tag first and the table's file offset 8 bytes in. Entry 2 therefore lies at 44
            // and its offset at 52.
            const size_t at = 12 + 16 * static_cast<size_t>(i);
            const std::string tag(reinterpret_cast<const char*>(&data[at]), 4);
            offsets[tag] = u32(at + 8);
        }
        // The other methods look tables up with offsets.at(), which throws on a missing tag.
        // Refusing the face here keeps that from happening in the middle of a picture.
        for (const char* needed : {"head", "hhea", "hmtx", "loca", "glyf", "cmap", "maxp"})
            if (offsets.count(needed) == 0) return false;
        // Fixed field positions inside the head, hhea and maxp tables. The flag at head + 50 tells
        // whether outline() reads the glyph offsets as 32-bit or as 16-bit values.
        unitsPerEm = static_cast<float>(u16(offsets["head"] + 18));
        longOffsets = s16(offsets["head"] + 50) != 0;
        ascender = static_cast<float>(s16(offsets["hhea"] + 4));
        metrics = u16(offsets["hhea"] + 34);
        glyphs = u16(offsets["maxp"] + 4);
        const size_t cmap = offsets["cmap"];
        for (int i = 0, n = u16(cmap + 2); i < n; ++i)
        {
            // Encoding records follow a 4-byte header, 8 bytes apiece, and hold subtable offsets
            // counted from the start of the cmap table, hence the added cmap.
            const size_t record = cmap + 4 + 8 * static_cast<size_t>(i);
            const int platform = u16(record), encoding = u16(record + 2);
            const size_t sub = cmap + u32(record + 4);
            // Takes a format 4 subtable that is either Unicode platform (0) with whatever
            // encoding, or Windows platform (3) with encoding 1. If several qualify, the last one
            // listed wins.
            if (u16(sub) == 4 && (platform == 3 || platform == 0) && (encoding == 1 || platform == 0))
                map4 = sub;
        }
        // Zero can stand for "not found" because a real subtable lies behind the file header and
        // the cmap header.
        return map4 != 0;
    }

    // Maps a character code to a glyph index through the segments of the subtable that load()
    // chose. Codes the face does not cover give 0, the missing-glyph slot, so a caption with an
    // unknown character is still drawn.
    int glyphOf(uint32_t c) const
    {
        // The field holds twice the segment count, hence the halving.
        const size_t segments = u16(map4 + 6) / 2;
        // Four parallel arrays of 16-bit values follow one another; the extra 2 skips a padding
        // word after the end codes. With 10 segments the arrays begin at 14, 36, 56 and 76 bytes
        // into the subtable.
        const size_t ends = map4 + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                     ranges = deltas + 2 * segments;
        for (size_t i = 0; i < segments; ++i)
        {
            // Segments are sorted by end code, so the first whose end reaches c is the one
            // candidate. If its start lies above c, the code falls in a gap and has no glyph.
            if (c > static_cast<uint32_t>(u16(ends + 2 * i))) continue;
            const auto start = static_cast<uint32_t>(u16(starts + 2 * i));
            if (c < start) return 0;
            const int rangeOffset = u16(ranges + 2 * i);
            // Without a range offset the glyph is code plus delta modulo 65536, which lets a delta
            // act as a negative number: code 65 with delta 65507 makes 65572, and the mask leaves
            // 36.
            if (rangeOffset == 0)
                return static_cast<int>((c + static_cast<uint32_t>(u16(deltas + 2 * i))) & 0xFFFF);
            // The range offset counts from the position of its own entry in the array, not from
            // the start of the subtable, so the entry's address is part of the sum.
            const size_t at = ranges + 2 * i + static_cast<size_t>(rangeOffset) + 2 * (c - start);
            const int g = u16(at);
            // A zero read from the glyph array means "no glyph" and must stay zero; adding the
            // delta would turn it into some unrelated glyph.
            return g == 0 ? 0 : static_cast<int>((static_cast<uint32_t>(g) + u16(deltas + 2 * i)) & 0xFFFF);
        }
        return 0;
    }

    // Gives the width in font units; callers scale it by size / unitsPerEm.
    float advance(int glyph) const
    {
        // A face may store fewer metric records than it has glyphs, and the glyphs past the end
        // share the last record's advance. The min() applies that rule.
        const int index = std::min(glyph, metrics - 1);
        return static_cast<float>(u16(offsets.at("hmtx") + 4 * static_cast<size_t>(index)));
    }

    /** Appends the glyph's contours transformed by (a b; c d) + (dx, dy) from font units,
        flattened so that a chord strays at most about `tolerance` transformed units. */
    void outline(int glyph, std::vector<Polygon>& out, float tolerance, float a = 1, float b = 0, float c = 0,
                 float d = 1, float dx = 0, float dy = 0, int depth = 0) const
    {
        // Stops on an index outside the face, and on nesting deeper than eight levels, so that a
        // composite glyph that contains itself cannot recurse without end.
        if (glyph < 0 || glyph >= glyphs || depth > 8) return;
        const size_t loca = offsets.at("loca");
        // The table holds one offset per glyph plus a final one, and a glyph's data ends where the
        // next begins. The short form stores halved offsets, so they are doubled here.
        const size_t start = longOffsets
                                 ? u32(loca + 4 * static_cast<size_t>(glyph))
                                 : 2 * static_cast<size_t>(u16(loca + 2 * static_cast<size_t>(glyph)));
        const size_t end = longOffsets
                               ? u32(loca + 4 * static_cast<size_t>(glyph) + 4)
                               : 2 * static_cast<size_t>(u16(loca + 2 * static_cast<size_t>(glyph) + 2));
        // Equal offsets mark a glyph without an outline, such as the space. Nothing is appended,
        // but the caller still moves its pen by the advance.
        if (end <= start) return;
        const size_t at = offsets.at("glyf") + start;
        // A negative contour count marks a composite glyph, built from other glyphs, and leads to
        // the loop below; zero or more marks a simple glyph with its own points.
        const int contours = s16(at);
        auto place = [&](float x, float y) { return PathPoint{a * x + c * y + dx, b * x + d * y + dy}; };
        if (contours < 0)
        {
            // Skips the contour count and the four 16-bit values of the bounding box, ten bytes
            // together.
            size_t p = at + 10;
            for (;;)
            {
                const int flags = u16(p), component = u16(p + 2);
                p += 4;
                float ox, oy;
                // The lowest flag bit selects 16-bit offsets over signed bytes. Each branch must
                // move p by exactly what it read, because the optional scale and the next
                // component follow without a marker.
                if (flags & 1)
                {
                    ox = static_cast<float>(s16(p));
                    oy = static_cast<float>(s16(p + 2));
                    p += 4;
                }
                else
                {
                    ox = static_cast<float>(static_cast<int8_t>(data[p]));
                    oy = static_cast<float>(static_cast<int8_t>(data[p + 1]));
                    p += 2;
                }
                float ca = 1, cb = 0, cc = 0, cd = 1;
                // Fixed point with 14 fractional bits: 16384 means 1.0 and 8192 means 0.5.
                auto f2dot14 = [&](size_t q) { return static_cast<float>(s16(q)) / 16384.0f; };
                // A component carries one uniform scale, separate x and y scales, a full 2 x 2
                // matrix, or none of these, in which case the identity set above remains.
                if (flags & 0x08)
                {
                    ca = cd = f2dot14(p);
                    p += 2;
                }
                else if (flags & 0x40)
                {
                    ca = f2dot14(p);
                    cd = f2dot14(p + 2);
                    p += 4;
                }
                else if (flags & 0x80)
                {
                    ca = f2dot14(p);
                    cb = f2dot14(p + 2);
                    cc = f2dot14(p + 4);
                    cd = f2dot14(p + 6);
                    p += 8;
                }
                // Component offsets are x, y values here (the faces we embed use no point matching).
                const PathPoint o = place(ox, oy);
                // Multiplies the matrices so that the component's own scale applies first and the
                // outer transform second; the offset has already gone through place(). An outer
                // scale of 0.5 around a component scaled by 0.5 passes 0.25 down.
                outline(component, out, tolerance, a * ca + c * cb, b * ca + d * cb, a * cc + c * cd,
                        b * cc + d * cd, o.x, o.y, depth + 1);
                // Flag 0x20 announces another component right after this one. The loop has no
                // other exit.
                if ((flags & 0x20) == 0) break;
            }
            return;
        }
        // Each entry is the index of a contour's last point, counted over the whole glyph, so the
        // last entry plus one is the number of points. Ends of 3 and 7 mean two contours of four
        // points.
        std::vector<int> ends(static_cast<size_t>(contours));
        for (int i = 0; i < contours; ++i)
            ends[static_cast<size_t>(i)] = u16(at + 10 + 2 * static_cast<size_t>(i));
        const int points = contours > 0 ? ends.back() + 1 : 0;
        size_t p = at + 10 + 2 * static_cast<size_t>(contours);
        // Jumps over the hinting instructions: a 16-bit length, then that many bytes. They are not
        // interpreted here.
        p += 2 + u16(p);
        std::vector<uint8_t> flags;
        flags.reserve(static_cast<size_t>(points));
        while (static_cast<int>(flags.size()) < points)
        {
            // Flags are run-length packed: bit 8 says the next byte counts further copies. A flag
            // followed by 3 stands for four points.
            const uint8_t f = data[p++];
            flags.push_back(f);
            if (f & 8)
                for (int r = data[p++]; r > 0; --r) flags.push_back(f);
        }
        std::vector<float> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
        // Decodes one axis as a running sum of differences. With the short bit set, one byte gives
        // the size and the other bit its sign (set means plus); without it, the other bit means
        // "same as before" when set, and a signed 16-bit difference follows when clear.
        auto coordinates = [&](std::vector<float>& v, uint8_t shortBit, uint8_t sameBit)
        {
            int value = 0;
            for (int i = 0; i < points; ++i)
            {
                const uint8_t f = flags[static_cast<size_t>(i)];
                if (f & shortBit)
                {
                    const int delta = data[p++];
                    value += (f & sameBit) ? delta : -delta;
                }
                else if ((f & sameBit) == 0)
                {
                    value += s16(p);
                    p += 2;
                }
                v[static_cast<size_t>(i)] = static_cast<float>(value);
            }
        };
        // All x values are stored before all y values and both calls advance the shared p, so
        // these two calls cannot be swapped.
        coordinates(xs, 2, 16);
        coordinates(ys, 4, 32);

        int first = 0;
        for (int contour = 0; contour < contours; ++contour)
        {
            const int last = ends[static_cast<size_t>(contour)];
            const int n = last - first + 1;
            // A single point encloses no area. The contour is dropped, but `first` must still move
            // on or the later contours would read the wrong points.
            if (n < 2)
            {
                first = last + 1;
                continue;
            }
            // Fetches a point by its index within the contour, wrapped round at both ends and
            // already transformed, together with whether it lies on the curve.
            auto pt = [&](int i)
            {
                const size_t k = static_cast<size_t>(first + ((i % n) + n) % n);
                return std::pair<PathPoint, bool>{place(xs[k], ys[k]), (flags[k] & 1) != 0};
            };
            // Start on an on-curve point, or between the first two when every point is off-curve.
            int s = 0;
            while (s < n && !pt(s).second) ++s;
            PathPoint startPoint;
            // With no on-curve point at all, the format implies one halfway between neighbouring
            // controls. Starting between points 0 and 1 with s = 0 makes the walk visit 1, 2, ...
            // and finally 0, whose curve is closed after the loop.
            if (s == n)
            {
                const PathPoint p0 = pt(0).first, p1 = pt(1).first;
                startPoint = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
                s = 0;
            }
            else
                startPoint = pt(s).first;
            Polygon poly{startPoint};
            PathPoint current = startPoint, control{};
            bool haveControl = false;
            // Appends a quadratic curve from `current` through the control `via` to `to`, as short
            // chords. The start point is not added because it is already the polygon's last point.
            auto quad = [&](PathPoint via, PathPoint to)
            {
                // The second difference measures how strongly the curve bends. A chord over 1/n of
                // the curve strays by that length / (4 n²), which solved for n gives the step
                // count: a length of 20 at tolerance 0.2 needs sqrt(20 / 0.8) = 5 chords. The cap
                // of 32 bounds the cost of very large curves.
                const float ddx = current.x - 2 * via.x + to.x, ddy = current.y - 2 * via.y + to.y;
                const int steps = std::clamp(
                    static_cast<int>(std::ceil(std::sqrt(std::hypot(ddx, ddy) / (4 * tolerance)))), 1, 32);
                for (int k = 1; k <= steps; ++k)
                {
                    const float t = static_cast<float>(k) / static_cast<float>(steps), u = 1 - t;
                    poly.push_back({u * u * current.x + 2 * u * t * via.x + t * t * to.x,
                                    u * u * current.y + 2 * u * t * via.y + t * t * to.y});
                }
                current = to;
            };
            // Runs to n inclusive, so the walk ends on the point it started from and the contour
            // closes with the proper curve or straight piece.
            for (int k = 1; k <= n; ++k)
            {
                const auto [point, on] = pt(s + k);
                if (on)
                {
                    // A pending control point makes this piece a curve; otherwise the two on-curve
                    // points are joined by a straight line.
                    if (haveControl)
                        quad(control, point);
                    else
                        poly.push_back(current = point);
                    haveControl = false;
                }
                else
                {
                    // Two control points in a row imply an on-curve point midway between them. The
                    // first curve ends there and the new control starts the next one.
                    if (haveControl) quad(control, {(control.x + point.x) / 2, (control.y + point.y) / 2});
                    control = point;
                    haveControl = true;
                }
            }
            // Reached with a control pending when every point was off-curve: the last control
            // still needs its curve back to the implied start.
            if (haveControl) quad(control, startPoint);
            out.push_back(std::move(poly));
            first = last + 1;
        }
    }

    // The em size divides every text size; 1000 is a placeholder that load() overwrites with the
    // face's own value.
    float unitsPerEm = 1000, ascender = 0;

private:
    // Font files are big-endian, so the high byte comes first. A read past the end gives 0 instead
    // of touching memory outside the buffer, and the wider readers below inherit that.
    int u16(size_t at) const { return at + 1 < data.size() ? (data[at] << 8) | data[at + 1] : 0; }
    // Reinterprets the 16 bits as two's complement: 0xFFFF becomes -1.
    int s16(size_t at) const { return static_cast<int16_t>(static_cast<uint16_t>(u16(at))); }
    uint32_t u32(size_t at) const
    {
        return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2));
    }

    std::vector<uint8_t> data;
    // Table tag to byte offset from the start of the file.
    std::map<std::string, size_t> offsets;
    // Absolute position of the chosen character map in `data`; 0 until load() has found one.
    size_t map4 = 0;
    bool longOffsets = false;
    // The number of full advance records and the number of glyphs. They can differ, which
    // advance() takes into account.
    int metrics = 1, glyphs = 0;
};

/** The faces the pictures use, loaded once before any picture is drawn. */
struct Faces
{
    Font book, medium, semi, light;
};
// Points at an object local to main, set before the drawing threads start and left unchanged while
// they run, so it is read without a lock.
const Faces* gFaces = nullptr;

// ---------------------------------------------------------------------------------------
// Coverage of filled polygons: exact area accumulation per pixel (non-zero winding for the
// well-formed outlines of fonts), then a running sum along each row.

class Coverage
{
public:
    // Each row has two columns more than the picture: an edge also writes to the pixel right of
    // the one it crosses, and whatever lies beyond the right side is gathered there.
    Coverage(int width, int height)
        : w(width), h(height), acc(static_cast<size_t>(width + 2) * static_cast<size_t>(height), 0.0f)
    {
    }

    // Adds one closed contour; the modulo joins the last point to the first, so callers need not
    // repeat it. Several contours may be added before finish(), and those wound the opposite way
    // cut holes.
    void polygon(const Polygon& poly)
    {
        for (size_t i = 0; i < poly.size(); ++i) line(poly[i], poly[(i + 1) % poly.size()]);
    }

    /** Coverage 0..1 of pixel (x, y); call finish() first. */
    float at(int x, int y) const
    {
        return acc[static_cast<size_t>(y) * static_cast<size_t>(w + 2) + static_cast<size_t>(x)];
    }

    // Turns the stored differences into coverage in place, so it must run exactly once, after the
    // last polygon() and before the first at(). A second run would sum the sums.
    void finish()
    {
        for (int y = 0; y < h; ++y)
        {
            float sum = 0;
            float* row = &acc[static_cast<size_t>(y) * static_cast<size_t>(w + 2)];
            for (int x = 0; x < w + 2; ++x)
            {
                // After this addition the sum is the signed area of the shape over pixel x. The
                // absolute value makes the winding direction irrelevant, and the minimum keeps
                // overlapping contours of the same direction at full cover.
                sum += row[x];
                row[x] = std::min(1.0f, std::fabs(sum));
            }
        }
    }

    int w, h;

private:
    // Rows outside the picture are independent and can be dropped. Columns cannot: an edge left of
    // the picture still fills all pixels to its right, so its share is put into column 0.
    void add(int y, int x, float v)
    {
        if (y < 0 || y >= h) return;
        x = std::clamp(x, 0, w + 1);
        acc[static_cast<size_t>(y) * static_cast<size_t>(w + 2) + static_cast<size_t>(x)] += v;
    }

    // Records how one edge changes the coverage along each row it crosses. Within a row the shares
    // written sum to the edge's signed height there, so beyond the edge the running sum holds that
    // height, until the opposite edge of the shape takes it away again.
    void line(PathPoint p0, PathPoint p1)
    {
        // A horizontal edge covers no height and so changes nothing; it would also divide by zero
        // in the slope below.
        if (std::fabs(p0.y - p1.y) < 1e-6f) return;
        float dir = 1;
        // The walk goes down the rows, so an upward edge is flipped and its direction is kept as
        // the sign of its shares.
        if (p0.y > p1.y)
        {
            std::swap(p0, p1);
            dir = -1;
        }
        const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        float x = p0.x;
        const int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
        // An edge that begins above the picture is moved along its slope to where it meets row 0.
        // Starting at y = -2 with slope 0.5, x grows by 1.
        if (p0.y < 0) x -= p0.y * dxdy;
        const int yEnd = std::min(h, static_cast<int>(std::ceil(p1.y)));
        for (int y = yStart; y < yEnd; ++y)
        {
            // The height of the edge inside this row, at most 1 and less in the rows where it
            // starts or ends.
            const float dy =
                std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
            const float xNext = x + dxdy * dy;
            const float d = dy * dir;
            const float x0 = std::min(x, xNext), x1 = std::max(x, xNext);
            const float x0Floor = std::floor(x0), x1Ceil = std::ceil(x1);
            const int x0i = static_cast<int>(x0Floor), x1i = static_cast<int>(x1Ceil);
            // The edge stays within one pixel column. The mean distance from the column's left
            // side decides the split: a full-height vertical edge at x = 2.25 adds 0.75 to pixel 2
            // and 0.25 to pixel 3, so the running sum reads 0.75, 1, 1 and so on.
            if (x1i <= x0i + 1)
            {
                const float xmf = 0.5f * (x + xNext) - x0Floor;
                add(y, x0i, d - d * xmf);
                add(y, x0i + 1, d * xmf);
            }
            else
            {
                // A flat edge crosses several columns in one row. Coverage grows by s per whole
                // column, with a small triangle at either end. From x = 0.5 to 2.5 over a full row
                // the shares are 0.0625, 0.4375, 0.4375 and 0.0625, which sum to 1.
                const float s = 1.0f / (x1 - x0);
                const float x0f = x0 - x0Floor;
                const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
                const float x1f = x1 - x1Ceil + 1;
                const float am = 0.5f * s * x1f * x1f;
                add(y, x0i, d * a0);
                if (x1i == x0i + 2)
                    add(y, x0i + 1, d * (1 - a0 - am));
                else
                {
                    // Coverage reached by the end of the second column, as a part of d. The
                    // columns between add s apiece, and a2 is the level before the last whole
                    // column, so the remainder written there brings the total to exactly d.
                    const float a1 = s * (1.5f - x0f);
                    add(y, x0i + 1, d * (a1 - a0));
                    for (int xi = x0i + 2; xi < x1i - 1; ++xi) add(y, xi, d * s);
                    const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
                    add(y, x1i - 1, d * (1 - a2 - am));
                }
                add(y, x1i, d * am);
            }
            // The edge enters the next row where it left this one.
            x = xNext;
        }
    }

    std::vector<float> acc;
};

// ---------------------------------------------------------------------------------------
// Canvas

enum class Align
{
    left,
    centre,
    right
};

// A picture in straight-alpha float RGBA, rows from the top down. Drawing calls take 1x units and
// the scale s turns them into device pixels, so one drawing routine serves both resolutions.
// Shapes reach the pixels through paint() or composite(), which keep to the clip box, and end in
// blend(); later shapes lie over earlier ones.
class Canvas
{
public:
    // Width and height are device pixels, already multiplied by the scale; the canvas starts fully
    // transparent.
    Canvas(int width, int height, float scale)
        : w(width), h(height), s(scale),
          px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f)
    {
        // The clip members start as an empty box, so without this call nothing could be drawn.
        clearClip();
    }

    /** Limits drawing to a box in 1x units (a sprite's frame). */
    void clip(float x0, float y0, float x1, float y1)
    {
        // Edges are rounded to the nearest pixel, so two frames that share a border also share the
        // pixel edge and neither overlap nor leave a gap. A new clip replaces the former one
        // instead of being intersected with it.
        cx0 = std::max(0, static_cast<int>(std::lround(x0 * s)));
        cy0 = std::max(0, static_cast<int>(std::lround(y0 * s)));
        cx1 = std::min(w, static_cast<int>(std::lround(x1 * s)));
        cy1 = std::min(h, static_cast<int>(std::lround(y1 * s)));
    }
    void clearClip()
    {
        cx0 = cy0 = 0;
        cx1 = w;
        cy1 = h;
    }

    // Lays a colour over one pixel with the usual "over" rule for straight alpha. It does no
    // bounds check: x and y must lie in the canvas, which the callers' clip limits ensure.
    void blend(int x, int y, Colour src, float coverage)
    {
        const float a = std::clamp(src.a * coverage, 0.0f, 1.0f);
        if (a <= 0.0f) return;
        float* d = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        // Full cover replaces the pixel outright, which also spares the division.
        if (a >= 1.0f)
        {
            d[0] = src.r;
            d[1] = src.g;
            d[2] = src.b;
            d[3] = 1.0f;
            return;
        }
        // The old pixel counts by its own alpha times what the new colour lets through.
        // Half-opaque white over opaque black gives 0.5 grey at alpha 1; over an empty pixel
        // `keep` is 0, so the new colour stays pure and takes on no dark rim.
        const float outA = a + d[3] * (1.0f - a);
        if (outA <= 0.0f) return;
        const float keep = d[3] * (1.0f - a);
        d[0] = (src.r * a + d[0] * keep) / outA;
        d[1] = (src.g * a + d[1] * keep) / outA;
        d[2] = (src.b * a + d[2] * keep) / outA;
        d[3] = outA;
    }

    /** Paints coverage(x, y) of colour(x, y) over the box; all in 1x units. */
    template <typename CoverageFn, typename Paint>
    void paint(float x0, float y0, float x1, float y1, CoverageFn coverage, Paint colour)
    {
        // The box is widened by one pixel per side because anti-aliased edges reach half a pixel
        // beyond the shape. A box smaller than the shape would cut it off, since coverage is not
        // evaluated outside.
        const int ix0 = std::max(cx0, static_cast<int>(std::floor(x0 * s)) - 1);
        const int iy0 = std::max(cy0, static_cast<int>(std::floor(y0 * s)) - 1);
        const int ix1 = std::min(cx1, static_cast<int>(std::ceil(x1 * s)) + 1);
        const int iy1 = std::min(cy1, static_cast<int>(std::ceil(y1 * s)) + 1);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x)
            {
                // Coverage and colour are sampled at the pixel's centre, converted back to 1x
                // units: at scale 2, pixel 3 stands for 1.75.
                const float ux = (static_cast<float>(x) + 0.5f) / s, uy = (static_cast<float>(y) + 0.5f) / s;
                const float c = coverage(ux, uy);
                if (c <= 0.0f) continue;
                blend(x, y, colour(ux, uy), c);
            }
    }

    /** Coverage from a signed distance (negative inside), in 1x units. */
    float edge(float distance) const { return std::clamp(0.5f - distance * s, 0.0f, 1.0f); }

    /** Signed distance to a rounded box. */
    static float boxDistance(float px_, float py_, float x, float y, float rw, float rh, float radius)
    {
        // The radius is held to half the shorter side, so a request that is too large ends in a
        // semicircle.
        radius = std::min({radius, rw / 2, rh / 2});
        // Measures how far the point lies beyond an inner box shrunk by the radius. In a 10 x 10
        // box with radius 2, a point 2 above its top middle has qx = -3 and qy = 4, and 4 - 2
        // gives the distance 2.
        const float qx = std::fabs(px_ - (x + rw / 2)) - (rw / 2 - radius);
        const float qy = std::fabs(py_ - (y + rh / 2)) - (rh / 2 - radius);
        // Unless the point is past the inner box on both axes, a flat side is nearest; the line
        // below handles the corner arcs.
        if (qx <= 0 || qy <= 0) return std::max(qx, qy) - radius;
        return std::sqrt(qx * qx + qy * qy) - radius;
    }

    // The lambda runs inside paint() before this returns, and its captures by value include the
    // box; `edge` needs `this` for the scale.
    template <typename Paint> void roundRect(float x, float y, float rw, float rh, float radius, Paint colour)
    {
        paint(
            x, y, x + rw, y + rh,
            [=, this](float px_, float py_) { return edge(boxDistance(px_, py_, x, y, rw, rh, radius)); },
            colour);
    }
    void roundRect(float x, float y, float rw, float rh, float radius, Colour c)
    {
        roundRect(x, y, rw, rh, radius, flat(c));
    }

    /** A rounded box's outline of the given thickness, inside its bounds. */
    void outline(float x, float y, float rw, float rh, float radius, float thickness, Colour c)
    {
        paint(
            x, y, x + rw, y + rh,
            [=, this](float px_, float py_)
            {
                // The band is the box minus the same box shrunk by the thickness. Taking the
                // smaller of the two covers keeps both borders of the line anti-aliased.
                const float d = boxDistance(px_, py_, x, y, rw, rh, radius);
                return std::min(edge(d), 1.0f - edge(d + thickness));
            },
            flat(c));
    }

    /** A soft shadow or glow around a rounded box: alpha falls off over `spread`. */
    void shadow(float x, float y, float rw, float rh, float radius, float spread, Colour c)
    {
        paint(
            x - spread, y - spread, x + rw + spread, y + rh + spread,
            [=](float px_, float py_)
            {
                // Inside the box the cover is full, so a shadow has to be drawn before the shape
                // that lies on it. Outside it falls off with the square: with spread 8, a point 4
                // away gets 0.5² = 0.25. The spread must be above zero.
                const float d = boxDistance(px_, py_, x, y, rw, rh, radius);
                if (d <= 0) return 1.0f;
                const float t = 1.0f - d / spread;
                return t <= 0 ? 0.0f : t * t;
            },
            flat(c));
    }

    template <typename Paint> void circle(float cx, float cy, float r, Paint colour)
    {
        paint(
            cx - r, cy - r, cx + r, cy + r,
            [=, this](float x, float y) { return edge(std::hypot(x - cx, y - cy) - r); }, colour);
    }
    void circle(float cx, float cy, float r, Colour c) { circle(cx, cy, r, flat(c)); }

    // The radius runs along the middle of the band, with half the thickness on either side, so the
    // outer rim lies at r + thickness / 2.
    void ring(float cx, float cy, float r, float thickness, Colour c)
    {
        paint(
            cx - r - thickness, cy - r - thickness, cx + r + thickness, cy + r + thickness,
            [=, this](float x, float y)
            { return edge(std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2); },
            flat(c));
    }

    /** An arc of a ring from angle a0 to a1 (radians, 0 = up, clockwise), with round ends. */
    template <typename Paint>
    void arc(float cx, float cy, float r, float thickness, float a0, float a1, Paint colour)
    {
        // The ends may come in either order; a bipolar knob turned left of centre passes its angle
        // second although it is the smaller one.
        if (a1 < a0) std::swap(a0, a1);
        // Centres of the two round ends. Sine gives x and minus cosine gives y because 0 points up
        // while y grows downwards.
        const float ex0 = cx + std::sin(a0) * r, ey0 = cy - std::cos(a0) * r;
        const float ex1 = cx + std::sin(a1) * r, ey1 = cy - std::cos(a1) * r;
        paint(
            cx - r - thickness, cy - r - thickness, cx + r + thickness, cy + r + thickness,
            [=, this](float x, float y)
            {
                // Swapped arguments give 0 for up and positive angles clockwise, between -pi and
                // pi. The angles passed in must stay in that range too: an arc across the
                // straight-down direction cannot be expressed.
                const float angle = std::atan2(x - cx, cy - y);
                float d;
                // Within the sweep the distance is taken from the ring's middle line; outside it,
                // from the nearer end point, which forms the round cap.
                if (angle >= a0 && angle <= a1)
                    d = std::fabs(std::hypot(x - cx, y - cy) - r);
                else
                    d = std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1));
                return edge(d - thickness / 2);
            },
            colour);
    }
    void arc(float cx, float cy, float r, float thickness, float a0, float a1, Colour c)
    {
        arc(cx, cy, r, thickness, a0, a1, flat(c));
    }

    template <typename Paint> void line(float x0, float y0, float x1, float y1, float thickness, Paint colour)
    {
        // The lower limit on the squared length lets a line of no length come out as a round dot
        // instead of dividing by zero; the centred joystick cell draws its stick that way.
        const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
        paint(
            std::min(x0, x1) - thickness, std::min(y0, y1) - thickness, std::max(x0, x1) + thickness,
            std::max(y0, y1) + thickness,
            [=, this](float x, float y)
            {
                // Projects the point onto the segment and clamps to its ends, so the distance
                // beyond an end is measured from that end and the line gets round caps.
                const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
                return edge(std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - thickness / 2);
            },
            colour);
    }
    void line(float x0, float y0, float x1, float y1, float thickness, Colour c)
    {
        line(x0, y0, x1, y1, thickness, flat(c));
    }

    /** A filled polygon in 1x units. */
    void polygon(const Polygon& points, Colour c)
    {
        // Finds the bounds so that the coverage buffer need only span the shape. They start
        // inverted, so the polygon must have at least one point.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const PathPoint& p : points)
        {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Device position of the buffer's corner, one pixel outside the shape. The points are
        // shifted by it below, and composite() adds it back.
        const int ox = static_cast<int>(std::floor(x0 * s)) - 1,
                  oy = static_cast<int>(std::floor(y0 * s)) - 1;
        Coverage cover(static_cast<int>(std::ceil(x1 * s)) - ox + 2,
                       static_cast<int>(std::ceil(y1 * s)) - oy + 2);
        Polygon device;
        for (const PathPoint& p : points)
            device.push_back({p.x * s - static_cast<float>(ox), p.y * s - static_cast<float>(oy)});
        cover.polygon(device);
        cover.finish();
        composite(cover, ox, oy, flat(c));
    }

    void triangle(float ax, float ay, float bx, float by, float cx, float cy, Colour c)
    {
        polygon({{ax, ay}, {bx, by}, {cx, cy}}, c);
    }

    /** Width of a text in 1x units. */
    static float textWidth(const Font& font, const std::string& t, float size, float tracking = 0)
    {
        // Takes the text one byte at a time as a character code, so captions must stay within
        // single-byte characters. Tracking lies between letters, not after the last: six letters
        // with tracking 10 gain 50. The max() keeps an empty text at zero extra.
        float width = 0;
        for (char ch : t) width += font.advance(font.glyphOf(static_cast<unsigned char>(ch)));
        return width * size / font.unitsPerEm +
               tracking * static_cast<float>(std::max<size_t>(1, t.size()) - 1);
    }

    /** A line of text with its baseline at y; x is its left edge, centre or right edge. */
    template <typename Paint>
    void text(const Font& font, const std::string& t, float x, float baseline, float size, Paint colour,
              Align align = Align::left, float tracking = 0)
    {
        // The width includes the tracking, so centring and right alignment match what is drawn.
        const float width = textWidth(font, t, size, tracking);
        if (align == Align::centre) x -= width / 2;
        if (align == Align::right) x -= width;
        // Device pixels per font unit: size 12.5 at scale 2 in a face of 1000 units per em gives
        // 0.025.
        const float k = size * s / font.unitsPerEm;
        const int ox = static_cast<int>(std::floor(x * s)) - 2;
        // The buffer begins 1.1 sizes above the baseline and is 1.5 sizes high, which leaves about
        // 0.4 for descenders. Parts of a glyph beyond these rows are dropped.
        const int oy = static_cast<int>(std::floor((baseline - size * 1.1f) * s)) - 2;
        Coverage cover(static_cast<int>(std::ceil(width * s)) + 6,
                       static_cast<int>(std::ceil(size * 1.5f * s)) + 4);
        float pen = x * s - static_cast<float>(ox);
        const float base = baseline * s - static_cast<float>(oy);
        std::vector<Polygon> contours;
        for (char ch : t)
        {
            const int g = font.glyphOf(static_cast<unsigned char>(ch));
            contours.clear();
            // The vertical scale is negative because font outlines grow upwards and pictures
            // downwards. Since the transform already yields device pixels, the tolerance of 0.2 is
            // a fifth of a pixel at either resolution.
            font.outline(g, contours, 0.2f, k, 0, 0, -k, pen, base);
            for (const Polygon& p : contours) cover.polygon(p);
            pen += font.advance(g) * k + tracking * s;
        }
        // The whole line of text shares one buffer and is blended once, so translucent text does
        // not darken where neighbouring glyphs touch.
        cover.finish();
        composite(cover, ox, oy, colour);
    }
    void text(const Font& font, const std::string& t, float x, float baseline, float size, Colour c,
              Align align = Align::left, float tracking = 0)
    {
        text(font, t, x, baseline, size, flat(c), align, tracking);
    }

    bool writePng(const fs::path& path) const;

    int w, h;
    float s;
    std::vector<float> px;

private:
    // Transfers a finished buffer to the canvas, limited to the overlap of the buffer and the clip
    // box. The colour is asked for in the canvas's own 1x coordinates, so a gradient's y0 and y1
    // are given as positions in the picture, not relative to the text.
    template <typename Paint> void composite(const Coverage& cover, int ox, int oy, Paint colour)
    {
        for (int y = std::max(cy0, oy); y < std::min(cy1, oy + cover.h); ++y)
            for (int x = std::max(cx0, ox); x < std::min(cx1, ox + cover.w); ++x)
            {
                const float c = cover.at(x - ox, y - oy);
                if (c <= 0.0f) continue;
                blend(x, y, colour((static_cast<float>(x) + 0.5f) / s, (static_cast<float>(y) + 0.5f) / s),
                      c);
            }
    }

    // The clip box in device pixels; the upper limits are exclusive.
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
};

/** Draws frame f of a sprite whose frames are `frameHeight` high, clipped to that frame;
    the drawing takes the frame's top as its y origin through the given y0. */
template <typename Draw> void frames(Canvas& c, int count, float frameWidth, float frameHeight, Draw draw)
{
    // Gives the drawing its frame number and top edge. The clip is what lets a drawing run past
    // its frame on purpose, as tabs and keys do to hide a rounded end; without it they would paint
    // into the neighbouring frame.
    for (int f = 0; f < count; ++f)
    {
        const float y0 = frameHeight * static_cast<float>(f);
        c.clip(0, y0, frameWidth, y0 + frameHeight);
        draw(f, y0);
    }
    c.clearClip();
}

// ---------------------------------------------------------------------------------------
// PNG

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    // PNG numbers are big-endian, so the top byte goes out first whatever the machine's own order.
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data.
void chunk(std::ofstream& f, const char* type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> head;
    putU32(head, static_cast<uint32_t>(data.size()));
    f.write(reinterpret_cast<const char*>(head.data()), 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // zlib's crc32 restarts from its initial value when handed a null pointer, which an empty
    // vector may supply. Skipping the call keeps the checksum of the type for the empty IEND
    // chunk.
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    f.write(type, 4);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    std::vector<uint8_t> tail;
    putU32(tail, static_cast<uint32_t>(crc));
    f.write(reinterpret_cast<const char*>(tail.data()), 4);
}

bool Canvas::writePng(const fs::path& path) const
{
    // RGBA, 8 bits; each row takes the filter with the smallest sum of residues (the usual
    // heuristic); fully transparent pixels are written as transparent black.
    const size_t rowBytes = static_cast<size_t>(w) * 4, stride = rowBytes + 1;
    // Converted to bytes in a pass of its own because the filters below predict from finished
    // neighbour bytes, including those of the row above.
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // Clamps and rounds to the nearest of 256 levels: 0.5 becomes 128.
        const auto byte = [&](size_t k)
        { return static_cast<uint8_t>(std::lround(std::clamp(px[i + k], 0.0f, 1.0f) * 255.0f)); };
        const uint8_t alpha = byte(3);
        for (size_t k = 0; k < 3; ++k) pixels[i + k] = alpha == 0 ? 0 : byte(k);
        pixels[i + 3] = alpha;
    }
    // Each stored row is one byte longer than its pixels: the number of its filter comes first.
    std::vector<uint8_t> raw(stride * static_cast<size_t>(h));
    // `zero` stands in for the row above the first one, which the format defines as zeros; `trial`
    // holds the filter being tried.
    std::vector<uint8_t> zero(rowBytes, 0), trial(rowBytes);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = &pixels[rowBytes * static_cast<size_t>(y)];
        const uint8_t* up = y > 0 ? row - rowBytes : zero.data();
        uint8_t* out = &raw[stride * static_cast<size_t>(y)];
        // The -1 means no filter has been tried, so filter 0 is accepted first. Later ones must be
        // strictly cheaper, which leaves ties with the lower number.
        long best = -1;
        for (uint8_t filter = 0; filter <= 4; ++filter)
        {
            long cost = 0;
            for (size_t i = 0; i < rowBytes; ++i)
            {
                // Neighbours are taken four bytes back so that red is predicted from red and alpha
                // from alpha; the first pixel of a row has zeros to its left.
                const int left = i >= 4 ? row[i - 4] : 0, above = up[i], corner = i >= 4 ? up[i - 4] : 0;
                int predictor = 0;
                if (filter == 1) predictor = left;
                if (filter == 2) predictor = above;
                if (filter == 3) predictor = (left + above) / 2;
                if (filter == 4)
                {
                    // The Paeth rule: predict left + above - corner and take the neighbour nearest
                    // to it, preferring left, then above. With left 100, above 110 and corner 105
                    // the estimate is 105, so the corner is chosen.
                    const int p = left + above - corner, pa = std::abs(p - left), pb = std::abs(p - above),
                              pc = std::abs(p - corner);
                    predictor = pa <= pb && pa <= pc ? left : pb <= pc ? above : corner;
                }
                // The difference wraps modulo 256, and a decoder undoes it with the same wrap.
                const auto residue = static_cast<uint8_t>(row[i] - predictor);
                trial[i] = residue;
                // Counts a residue by its distance from zero as a signed value, so 255 costs 1
                // like a difference of -1 does.
                cost += residue < 128 ? residue : 256 - residue;
            }
            if (best < 0 || cost < best)
            {
                best = cost;
                out[0] = filter;
                std::copy(trial.begin(), trial.end(), out + 1);
            }
        }
    }
    // compressBound gives the worst-case size. compress2 then overwrites packedSize with the real
    // one, and the buffer is cut to it before it becomes the IDAT chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // Compression comes before the file is opened, so a failure here leaves no partial picture
    // behind.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::ofstream f(path, std::ios::binary);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    f.write(reinterpret_cast<const char*>(signature), 8);
    std::vector<uint8_t> ihdr;
    putU32(ihdr, static_cast<uint32_t>(w));
    putU32(ihdr, static_cast<uint32_t>(h));
    // Eight bits per channel, colour type 6 (RGBA), the standard compression and filter methods,
    // not interlaced. The pixel loop above produces exactly this layout.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(f, "IHDR", ihdr);
    chunk(f, "IDAT", packed);
    chunk(f, "IEND", {});
    // A file that could not be opened leaves the stream in its failed state through all the
    // writes, so this one test at the end reports it.
    return static_cast<bool>(f);
}

// ---------------------------------------------------------------------------------------
// Shared pieces of the panel

const Font& book()
{
    // The four accessors read through gFaces and may be called once main has set it, hence from
    // drawing code and not from static initialisers.
    return gFaces->book;
}
const Font& medium()
{
    return gFaces->medium;
}
const Font& semi()
{
    return gFaces->semi;
}
const Font& light()
{
    return gFaces->light;
}

/** Paints only the rows y0..y1 of whatever `draw` paints (a highlight or shadow line along a
    shape's top or bottom edge). */
template <typename Draw> void rows(Canvas& c, float x0, float y0, float x1, float y1, Draw draw)
{
    // Uses the canvas's single clip box and clears it afterwards. Called inside frames(), it
    // therefore also ends the limit to that frame: shapes drawn later in the same frame have to
    // keep within it by themselves.
    c.clip(x0, y0, x1, y1);
    draw();
    c.clearClip();
}

/** A raised plate: a soft shadow below, a vertical gradient, a light top edge, a dark foot. */
void plate(Canvas& c, float x, float y, float w, float h, float r)
{
    // The shadow sits 3 units lower than the plate and has to come first, because the plate covers
    // its solid middle.
    c.shadow(x, y + 3, w, h, r, 8, withAlpha(kBlack, 0.35f));
    c.roundRect(x, y, w, h, r, vertical(kPanelTop, kPanel, y, y + h));
    // Repeats the full shape but lets one row of it through, so the light edge follows the rounded
    // corners; a plain line would stick out past them. The dark foot below works the same way.
    rows(c, x, y, x + w, y + 1, [&] { c.roundRect(x, y, w, h, r, withAlpha(rgb(0xffffff), 0.09f)); });
    rows(c, x, y + h - 1, x + w, y + h, [&] { c.roundRect(x, y, w, h, r, withAlpha(kBlack, 0.5f)); });
}

/** A sunken well: dark floor, a shadow falling from its top edge, a light lower lip. */
void recess(Canvas& c, float x, float y, float w, float h, float r, Colour floor = kRecess)
{
    c.roundRect(x, y, w, h, r, floor);
    // The shadow strip is 10 units deep, or as deep as a lower well allows. The gradient still
    // runs over the full 10, so in a shallow well it is cut off, not squeezed.
    c.roundRect(x, y, w, std::min(h, 10.0f), r,
                vertical(withAlpha(kBlack, 0.45f), withAlpha(kBlack, 0.0f), y, y + 10));
    rows(c, x, y + h - 1, x + w, y + h, [&] { c.roundRect(x, y, w, h, r, withAlpha(rgb(0xffffff), 0.07f)); });
}

/** A flat-headed screw with its slot. */
void screw(Canvas& c, float cx, float cy, float angle)
{
    // A dark disc slightly larger than the head and shifted to the lower right serves as its
    // shadow; the slot then runs through the centre at the given angle, 3 units to either side.
    c.circle(cx + 0.5f, cy + 1, 4.6f, withAlpha(kBlack, 0.5f));
    c.circle(cx, cy, 4.2f, vertical(rgb(0x5a5e65), rgb(0x26282c), cy - 4, cy + 4));
    c.line(cx - std::cos(angle) * 3, cy - std::sin(angle) * 3, cx + std::cos(angle) * 3,
           cy + std::sin(angle) * 3, 1.1f, withAlpha(kBlack, 0.8f));
}

// ---------------------------------------------------------------------------------------
// The background, at the editor's base size 1800 x 1200. The regions the script fills:
//   top panel      8..1792 x 8..242; the logo top left, category lock and output type below it
//                  (x 20..590, y 130..230)
//   top screen     604, 92, 594 x 120, under dark glass in a bezel
//   mode buttons   1338, 167, 352 x 44, in a sunken well captioned MODE
//   page tabs      x 998 + 86 i, y 248, 86 x 35 (drawn by the tabs); their glows above at y 228
//   main screen    100, 282, 1598 x 687: the timbre list 100..480, the parameter view 480..1698
//   master volume  1708..1790 x 282..969, a pane of the same window, captioned MASTER
//   lower frame    983..1192: controllers x 20..330 x 985..1145, ribbon 120, 1150, 172 x 20 in
//                  its bed, keyboard 338, 1001, 1386 x 185 in a felt-lined slot

void drawBackground(Canvas& c)
{
    // Paints from back to front: ground, plates, wells, then contents. The picture holds just the
    // fixed parts; controls with states have pictures of their own and are laid on top by the
    // editor.
    c.roundRect(0, 0, 1800, 1200, 0, vertical(rgb(0x27292d), rgb(0x141517), 0, 1200));

    // Top panel: logo, then the top screen and the mode buttons.
    plate(c, 8, 8, 1784, 234, 10);
    c.text(semi(), "VORTAN", 42, 86, 46, vertical(kBright, rgb(0xaab6bf), 50, 86), Align::left, 10);
    c.text(book(), "MUSIC WORKSTATION", 45, 110, 12.5f, kSilver, Align::left, 4.6f);
    c.roundRect(45, 120, 36, 2, 1, kAccent);
    // A dark line with a faint light one right below reads as a groove. Centres at half units make
    // a line of thickness 1 fill exactly one pixel row at 1x: 134.5 covers 134 to 135.
    c.line(30, 134.5f, 578, 134.5f, 1, withAlpha(kBlack, 0.35f));
    c.line(30, 135.5f, 578, 135.5f, 1, withAlpha(rgb(0xffffff), 0.05f));

    // The well leaves 12 units around the screen on all sides: 604 - 592 on the left and 1210 -
    // 1198 on the right. Moving the screen means moving both, and the two glass layers below as
    // well.
    recess(c, 592, 80, 618, 144, 9, rgb(0x0b0c0d));
    c.roundRect(604, 92, 594, 120, 3, vertical(rgb(0x121c25), rgb(0x0a1016), 92, 212));
    c.roundRect(604, 92, 594, 50, 3,
                vertical(withAlpha(rgb(0xffffff), 0.04f), withAlpha(rgb(0xffffff), 0.0f), 92, 142));
    c.outline(604, 92, 594, 120, 3, 1, withAlpha(kBlack, 0.8f));

    c.text(medium(), "MODE", 1339, 155, 11, kMidGrey, Align::left, 2.6f);
    // Leaves 6 units around the row of mode buttons, whose widths 91 + 85 + 85 + 91 add up to the
    // 352 given in the table of regions.
    recess(c, 1332, 161, 364, 56, 7, rgb(0x0c0d0e));

    // The display window: main screen and master pane, one bezel around both.
    c.shadow(94, 276, 1702, 699, 9, 6, withAlpha(kBlack, 0.4f));
    // The bezel spans 94 to 1796 and 276 to 975, 6 units around both panes together; the strip
    // from 1698 to 1708 between them shows the bezel itself.
    c.roundRect(94, 276, 1702, 699, 9, rgb(0x0a0a0b));
    c.roundRect(100, 282, 380, 687, 3, kScreenList);
    c.roundRect(480, 282, 1218, 687, 3, vertical(kScreen, rgb(0x151618), 282, 969));
    c.line(480.5f, 282, 480.5f, 969, 1, kLine);
    c.roundRect(1708, 282, 82, 687, 3, kScreenList);
    // Gives both panes the same shadow under their top edge; the comparison with 1000 merely tells
    // the wide main pane from the narrow master pane.
    for (const float x : {100.0f, 1708.0f})
    {
        const float w = x < 1000 ? 1598.0f : 82.0f;
        c.roundRect(x, 282, w, 8, 3, vertical(withAlpha(kBlack, 0.4f), withAlpha(kBlack, 0.0f), 282, 290));
    }
    c.outline(100, 282, 1598, 687, 3, 1, withAlpha(rgb(0xffffff), 0.035f));
    c.outline(1708, 282, 82, 687, 3, 1, withAlpha(rgb(0xffffff), 0.035f));
    c.text(medium(), "MASTER", 1749, 270, 11, kSilver, Align::centre, 2.2f);

    // Lower frame: controllers, ribbon and keyboard.
    plate(c, 8, 983, 1784, 209, 10);
    // Two thin outlines, the light one set one unit inside the dark one, make the engraved frame
    // around the controllers.
    c.outline(18, 989, 314, 154, 8, 1, withAlpha(kBlack, 0.35f));
    c.outline(19, 990, 312, 152, 7, 1, withAlpha(rgb(0xffffff), 0.04f));
    recess(c, 116, 1146, 180, 28, 6, rgb(0x0b0c0d));
    c.roundRect(120, 1150, 172, 20, 3, vertical(rgb(0x2a2c31), rgb(0x1c1e21), 1150, 1170));
    // Fine ridges every 4 units, from 124 to 288, across the ribbon bed that spans 120 to 292. The
    // brighter mark after the loop sits at its middle, 120 + 172 / 2 = 206.
    for (int i = 1; i < 43; ++i)
        c.line(120 + 4.0f * static_cast<float>(i), 1152, 120 + 4.0f * static_cast<float>(i), 1168, 1,
               withAlpha(kBlack, 0.18f));
    c.line(206, 1151, 206, 1169, 1.2f, withAlpha(kSilver, 0.5f));
    c.text(medium(), "RIBBON", 108, 1164, 10, kMidGrey, Align::right, 1.8f);

    // The slot runs 6 units past the keyboard at either side, from 332 to 1730 around keys from
    // 338 to 1724. The red strip starts above the keys and ends 3 units below their top at 1001,
    // so the keys cover its lower rim.
    recess(c, 332, 993, 1398, 197, 5, rgb(0x080809));
    c.roundRect(334, 995, 1394, 9, 2, vertical(rgb(0x5e1b20), rgb(0x2c0b0e), 995, 1004));

    // The slot angle is derived from the position, so the four screws are turned differently yet
    // come out the same on each run: 0.67 radians at the top left, 4.73 at the bottom right.
    for (const auto& [x, y] :
         {std::pair{22.0f, 22.0f}, {1778.0f, 22.0f}, {22.0f, 1178.0f}, {1778.0f, 1178.0f}})
        screw(c, x, y, 0.6f + x * 0.001f + y * 0.002f);
}

// ---------------------------------------------------------------------------------------
// Page tabs, glow, section headers and buttons

void drawTab(Canvas& c, const std::string& caption)
{
    // The shape is 44 high in a frame of 35, so the frame's clip cuts off its lower corners and
    // the tab stands square on the screen below.
    frames(c, 3, 86, 35,
           [&](int f, float y0)
           {
               const bool on = f == 1, hovered = f == 2;
               const Colour top = on ? rgb(0x2c3a47) : hovered ? rgb(0x35383e) : rgb(0x2a2c31);
               // The lit tab fades into kScreen, the colour at the top of the main screen's
               // gradient, so tab and page look like one surface.
               const Colour bottom = on ? kScreen : hovered ? rgb(0x27292e) : rgb(0x1f2124);
               c.roundRect(1, y0 + 2, 84, 44, 6, vertical(top, bottom, y0 + 2, y0 + 35));
               c.outline(1, y0 + 2, 84, 44, 6, 1, withAlpha(on ? kAccent : rgb(0xffffff), on ? 0.3f : 0.07f));
               // The lit tab has an accent bar along its top. The others get a dark line at the
               // foot instead, which sets them apart from the screen; on the lit tab it would
               // break the join.
               if (on)
                   c.roundRect(10, y0 + 2, 66, 2, 1, kAccent);
               else
                   c.line(1, y0 + 34.5f, 85, y0 + 34.5f, 1, withAlpha(kBlack, 0.6f));
               // Captions longer than five letters, FILTER and IFX/MFX among the tabs, are set
               // with tighter tracking.
               c.text(medium(), caption, 43, y0 + 23, 12.5f,
                      on        ? kText
                      : hovered ? rgb(0xc6ced4)
                                : kSilver,
                      Align::centre, caption.size() > 5 ? 0.6f : 1.4f);
           });
}

void drawTabGlow(Canvas& c)
{
    c.paint(
        0, 0, 86, 20,
        [](float x, float y)
        {
            // Distance in an ellipse centred on the middle of the bottom edge, 42 wide to each
            // side and 20 high. Halfway up the middle d is 0.5, so the cover is 0.25 and, with the
            // paint's 0.7, the alpha 0.175.
            const float dx = (x - 43) / 42, dy = (20 - y) / 20, d = std::sqrt(dx * dx + dy * dy);
            return d < 1 ? (1 - d) * (1 - d) : 0.0f;
        },
        flat(withAlpha(kAccent, 0.7f)));
    c.roundRect(12, 18.6f, 62, 1.4f, 0.7f, withAlpha(kAccent, 0.9f));
}

/** A section header 120 x 30 whose ends are rounded, or cut square where `left` / `right`
    push the shape past the picture's edge. Shading lies only in the outer 8 rows and the
    middle is flat, so the header slices (borders up to 8 by 12) and tiles to any size. */
void drawSection(Canvas& c, float left, float width)
{
    const Colour top = rgb(0x363940), middle = rgb(0x2c2f34), bottom = rgb(0x24262a);
    // A width that runs past the 120 units pushes a rounded end out of the picture, which leaves
    // that end square. With left = -10 and width 130 the left corners vanish and the right ones
    // stay.
    c.roundRect(
        left, 0, width, 30, 4,
        [=](float, float y) {
            // The three bands join without a step: the upper mix reaches `middle` at y = 8 and the
            // lower one starts from it at 22.
            return y < 8 ? mix(top, middle, y / 8) : y > 22 ? mix(middle, bottom, (y - 22) / 8) : middle;
        });
    rows(c, 0, 0, 120, 1, [&] { c.roundRect(left, 0, width, 30, 4, withAlpha(rgb(0xffffff), 0.1f)); });
    rows(c, 0, 29, 120, 30, [&] { c.roundRect(left, 0, width, 30, 4, withAlpha(kBlack, 0.55f)); });
}

/** Normal, highlighted (hovered or pressed: the accent), and the calm look of a header's
    button (also the pressed look where a script counts the frames the other way). */
void drawCloseButton(Canvas& c)
{
    frames(c, 3, 24, 24,
           [&](int f, float y0)
           {
               const float cy = y0 + 12;
               // Frame 1 takes the accent as its ground with a near-black cross; the other frames
               // keep a light cross on a dark ground. The thin rim is left out on the accent.
               const Colour ground = f == 1 ? kAccent : f == 2 ? rgb(0x2b2e33) : rgb(0x33363c);
               const Colour cross = f == 1 ? rgb(0x0b1620) : f == 2 ? kText : kSilver;
               c.circle(12, cy, 10, ground);
               if (f != 1) c.ring(12, cy, 9.5f, 1, withAlpha(rgb(0xffffff), 0.07f));
               c.line(8.3f, cy - 3.7f, 15.7f, cy + 3.7f, 1.8f, cross);
               c.line(15.7f, cy - 3.7f, 8.3f, cy + 3.7f, 1.8f, cross);
           });
}

/** One mode button of the row: normal, pressed, lit. */
void drawModeButton(Canvas& c, float w, const std::string& caption)
{
    frames(c, 3, w, 44,
           [&](int f, float y0)
           {
               const bool pressed = f == 1, lit = f == 2;
               // A pressed button's face starts lower and is shorter by the same amount, so its
               // foot stays at y0 + 39 while the top, the lamp and the caption move down 1.5
               // units.
               const float sink = pressed ? 1.5f : 0.0f;
               c.roundRect(2, y0 + 3, w - 4, 39, 4, withAlpha(kBlack, 0.85f));
               c.roundRect(2, y0 + 2 + sink, w - 4, 37 - sink, 4,
                           vertical(pressed ? rgb(0x2b2e33) : rgb(0x3c3f45),
                                    pressed ? rgb(0x1f2124) : rgb(0x26282c), y0 + 2, y0 + 39));
               rows(c, 0, y0 + 2 + sink, w, y0 + 3 + sink,
                    [&]
                    { c.roundRect(2, y0 + 2 + sink, w - 4, 37 - sink, 4, withAlpha(rgb(0xffffff), 0.12f)); });
               c.roundRect(2, y0 + 35, w - 4, 4, 4, withAlpha(kBlack, pressed ? 0.1f : 0.25f));
               // The lamp is 18 wide, so half of that is taken from the middle. Both button widths
               // go through the same formula.
               const float lx = w / 2 - 9, ly = y0 + 9 + sink;
               // The glow is solid inside its box, so it goes under the lamp, which is drawn next.
               if (lit) c.shadow(lx, ly, 18, 3, 1.5f, 6, withAlpha(kAccent, 0.35f));
               c.roundRect(lx, ly, 18, 3, 1.5f, lit ? kAccent : rgb(0x11151a));
               c.text(medium(), caption, w / 2, y0 + 30 + sink, 11.5f,
                      lit       ? kText
                      : pressed ? rgb(0x98a1a8)
                                : rgb(0xc0c7cd),
                      Align::centre, 1.2f);
           });
}

/** The assignable switches: off, off hovered, pressed, on. */
void drawSwitch(Canvas& c, const std::string& caption)
{
    frames(c, 4, 48, 20,
           [&](int f, float y0)
           {
               const bool hovered = f == 1, pressed = f == 2, on = f == 3;
               const float sink = pressed ? 1.0f : 0.0f;
               c.roundRect(1, y0 + 1.5f, 46, 18, 4, withAlpha(kBlack, 0.85f));
               // As with the mode buttons, the sink is added to the top and taken from the height,
               // so the foot stays at y0 + 18 in all four frames.
               c.roundRect(1, y0 + 1 + sink, 46, 17 - sink, 4,
                           vertical(hovered   ? rgb(0x44474e)
                                    : pressed ? rgb(0x2b2e33)
                                              : rgb(0x3a3d43),
                                    hovered   ? rgb(0x2c2e33)
                                    : pressed ? rgb(0x1f2124)
                                              : rgb(0x25272b),
                                    y0 + 1, y0 + 18));
               rows(c, 0, y0 + 1 + sink, 48, y0 + 2 + sink,
                    [&]
                    { c.roundRect(1, y0 + 1 + sink, 46, 17 - sink, 4, withAlpha(rgb(0xffffff), 0.12f)); });
               // The glow's box is the square around the lamp: 6.4 + 2.6 = 9 and 7.4 + 2.6 = 10
               // are the lamp's centre. It has to precede the lamp.
               if (on) c.shadow(6.4f, y0 + 7.4f, 5.2f, 5.2f, 2.6f, 4, withAlpha(kAccent, 0.3f));
               // The lamp shows three states: full accent when on, the deep accent while pressed,
               // dark otherwise. It sinks half as far as the face does.
               c.circle(9, y0 + 10 + sink * 0.5f, 2.6f, on ? kAccent : pressed ? kAccentDeep : rgb(0x11151a));
               c.text(medium(), caption, 28.5f, y0 + 14.2f + sink, 10.5f, on ? kText : kSilver, Align::centre,
                      1.0f);
           });
}

void drawCheckbox(Canvas& c)
{
    frames(c, 3, 22, 22,
           [&](int f, float y0)
           {
               // The checked frame is drawn entirely here and returns early, because its filled
               // box has no outline. The two strokes of the tick share the point (9.8, 14.2),
               // where their round ends merge.
               if (f == 2)
               {
                   c.roundRect(3, y0 + 3, 16, 16, 3, kAccent);
                   c.line(6.8f, y0 + 11.2f, 9.8f, y0 + 14.2f, 2.1f, rgb(0x0b1620));
                   c.line(9.8f, y0 + 14.2f, 15.4f, y0 + 7.8f, 2.1f, rgb(0x0b1620));
                   return;
               }
               c.roundRect(3, y0 + 3, 16, 16, 3, f == 1 ? rgb(0x272a2e) : rgb(0x151618));
               c.outline(3, y0 + 3, 16, 16, 3, 1, f == 1 ? kSilver : kGrey);
           });
}

void drawKeyIcon(Canvas& c)
{
    frames(c, 3, 16, 16,
           [&](int f, float y0)
           {
               const Colour k = f == 0 ? kMidGrey : f == 1 ? kBright : kAccent;
               // All three frames share one shape and differ in colour alone. The two dividers
               // begin below the small filled keys, which are centred on them at x = 6 and 10.
               c.outline(1.5f, y0 + 3, 13, 10, 1.5f, 1.2f, k);
               c.line(6, y0 + 8.5f, 6, y0 + 12.5f, 1, k);
               c.line(10, y0 + 8.5f, 10, y0 + 12.5f, 1, k);
               c.roundRect(4.6f, y0 + 3.5f, 2.8f, 5.4f, 0.5f, k);
               c.roundRect(8.6f, y0 + 3.5f, 2.8f, 5.4f, 0.5f, k);
           });
}

/** A plain field, even along its width so that it slices and tiles without seams. */
void drawField(Canvas& c, Colour top, Colour bottom, Colour topEdge, Colour bottomEdge)
{
    // Radius 0 and colours that change with y alone make all columns of the picture alike, apart
    // from the anti-aliasing at its ends. That is what lets it stretch or tile along its width.
    c.roundRect(0, 0, 40, 28, 0, vertical(top, bottom, 0, 28));
    c.roundRect(0, 0, 40, 1, 0, topEdge);
    c.roundRect(0, 27, 40, 1, 0, bottomEdge);
}

// ---------------------------------------------------------------------------------------
// Knobs: 128 frames from the minimum (top) to the maximum

constexpr float kKnobStart = -135.0f * kPi / 180.0f, kKnobSweep = 270.0f * kPi / 180.0f;

/** A value ring around a clear centre (the knob prints its value there, under the picture). */
void drawRingKnob(Canvas& c, float size, bool bipolar)
{
    // Sizes are proportions of the frame, so the 70-unit panel ring and the 40-unit style knob
    // share this routine. At 70 the radius is 26.95 and the band 4.34 thick.
    const float r = size * 0.385f, thickness = size * 0.062f;
    frames(c, 128, size, size,
           [&](int f, float y0)
           {
               const float cx = size / 2, cy = y0 + size / 2;
               // Frame 0 points to -135 degrees and frame 127 to +135. With an even number of
               // frames none is exactly centred: 63 and 64 lie about 1.06 degrees left and right
               // of the top.
               const float angle = kKnobStart + kKnobSweep * static_cast<float>(f) / 127.0f;
               c.ring(cx, cy, r + thickness * 1.4f, size * 0.014f, withAlpha(rgb(0xffffff), 0.05f));
               c.arc(cx, cy, r, thickness, kKnobStart, kKnobStart + kKnobSweep, rgb(0x2b2d32));
               // A bipolar ring fills from the top towards the value, to either side; arc() puts
               // the two angles in order when the value lies on the left.
               const float from = bipolar ? 0.0f : kKnobStart;
               // At the minimum of a plain ring the arc has no length and would still leave a
               // round accent dot, so it is skipped there. The bipolar ring's closest frames are
               // 0.0185 radians from the top, above this limit.
               if (std::fabs(angle - from) > 0.01f) c.arc(cx, cy, r, thickness, from, angle, kAccent);
               if (bipolar)
                   c.line(cx, cy - r - thickness, cx, cy - r + thickness, size * 0.02f,
                          withAlpha(kSilver, 0.7f));
               // The marker is drawn last so that it covers the round end of the value arc.
               c.circle(cx + std::sin(angle) * r, cy - std::cos(angle) * r, thickness * 0.85f, kBright);
           });
}

/** The assignable panel knob: skirt with an accent notch, shaded cap, pointer. */
void drawPanelKnob(Canvas& c, float size)
{
    // The radii below are fixed numbers, so `size` sets just the frame and its centre. The knob
    // reaches 28 units from the centre and fits a frame of 57; other sizes would need the radii
    // adapted too.
    frames(c, 128, size, size,
           [&](int f, float y0)
           {
               const float cx = size / 2, cy = y0 + size / 2;
               const float angle = kKnobStart + kKnobSweep * static_cast<float>(f) / 127.0f;
               // Unit vector of the pointer. Minus cosine makes angle 0 point up, because y grows
               // downwards.
               const float sx = std::sin(angle), sy = -std::cos(angle);
               c.paint(
                   cx - 28, cy - 28, cx + 28, cy + 28,
                   [=](float x, float y)
                   {
                       // The shadow's centre is shifted to the lower right. It is solid up to 25
                       // units and fades out linearly over the next 3.
                       const float d = std::hypot(x - cx - 0.8f, y - cy - 1.6f);
                       return d < 25 ? 1.0f : d < 28 ? (28 - d) / 3 : 0.0f;
                   },
                   flat(withAlpha(kBlack, 0.5f)));
               c.circle(cx, cy, 25, vertical(rgb(0x3b3e44), rgb(0x131416), cy - 25, cy + 25));
               c.ring(cx, cy, 24.5f, 1, withAlpha(rgb(0xffffff), 0.06f));
               c.circle(cx, cy, 19.5f, withAlpha(kBlack, 0.45f));
               c.circle(cx, cy, 18.5f,
                        [=](float x, float y)
                        {
                            // The light centre lies up and to the left of the knob's. The distance
                            // over 30 is the share of the dark tone, and mix() clamps it at the
                            // far side.
                            const float d = std::hypot(x - (cx - 6), y - (cy - 7)) / 30.0f;
                            return mix(rgb(0x555a62), rgb(0x1c1d20), d);
                        });
               c.ring(cx, cy, 18.3f, 0.8f, withAlpha(rgb(0xffffff), 0.08f));
               // The accent notch spans 20.5 to 24 and so lies on the skirt, outside the cap of
               // radius 18.5; the pointer below, from 6.5 to 15.5, lies on the cap. Both follow
               // the same direction.
               c.line(cx + sx * 20.5f, cy + sy * 20.5f, cx + sx * 24, cy + sy * 24, 2.2f, kAccent);
               c.line(cx + sx * 6.5f, cy + sy * 6.5f, cx + sx * 15.5f, cy + sy * 15.5f, 2.6f, kBright);
           });
}

// ---------------------------------------------------------------------------------------
// Keyboard keys: released above, pressed below

/** A white key 32 wide; the black key left of it (width cutLeft, 0 for none) lies under it,
    so its upper part is cut out there. */
void drawWhiteKey(Canvas& c, float cutLeft)
{
    frames(c, 2, 32, 185,
           [&](int f, float y0)
           {
               const bool pressed = f == 1;
               // The visible front of the key: 9 units when released and 5 when pressed, as a
               // lowered key shows less of it.
               const float lip = pressed ? 5.0f : 9.0f;
               // Cover of the key's outline, shared by the three paints below so that their
               // shading stops at the cut-out too. The box begins 8 units above the frame, so the
               // clip removes its upper corners and just the lower two look rounded.
               auto face = [=, &c](float x, float y)
               {
                   float cover = c.edge(Canvas::boxDistance(x, y, 0.5f, y0 - 8, 31, 193 - 0.5f, 3));
                   // The cut box starts outside the picture and ends at cutLeft + 1 and 122 units
                   // down, which leaves a narrow gap beside the black key. For a cut of 8 the key
                   // is missing up to x = 9.
                   if (cutLeft > 0)
                       cover = std::min(cover, 1.0f - c.edge(Canvas::boxDistance(x, y, -10, y0 - 10,
                                                                                 cutLeft + 11, 132, 1.5f)));
                   return cover;
               };
               c.paint(0, y0, 32, y0 + 185, face,
                       [=](float, float y)
                       {
                           // Below this line lies the front, shaded on its own scale over the lip;
                           // above it the top surface brightens slowly over the whole length of
                           // the key.
                           const float front = y0 + 185 - lip;
                           if (y > front) return mix(rgb(0xd6d4ce), rgb(0xb3b0aa), (y - front) / lip);
                           return mix(rgb(pressed ? 0xdad8d2 : 0xeeede9), rgb(pressed ? 0xe8e7e2 : 0xfbfaf7),
                                      (y - y0) / 185);
                       });
               // The shadow under the key slot reaches deeper and is stronger on a pressed key: 26
               // units at 0.32 against 12 at 0.22.
               const float shade = pressed ? 26.0f : 12.0f;
               c.paint(0, y0, 32, y0 + shade, face,
                       [=](float, float y)
                       { return withAlpha(kBlack, (pressed ? 0.32f : 0.22f) * (1 - (y - y0) / shade)); });
               // Darkens the last units on the right, from x = 28 to full strength at 31, so that
               // neighbouring keys stay apart visually.
               c.paint(28, y0, 32, y0 + 185, face,
                       [=](float x, float)
                       { return withAlpha(rgb(0x6a665f), 0.25f * std::clamp((x - 28) / 3, 0.0f, 1.0f)); });
           });
}

/** A black key 18 wide with 120 of its 241 rows per frame (120.5 at double resolution). */
void drawBlackKey(Canvas& c)
{
    // The 241 rows are split on a whole device pixel: floor(120.5) = 120 rows at 1x, and 241 of
    // 482 rows at double resolution, which is 120.5 units. A plain half would fall between pixel
    // rows at 1x.
    const float half = std::floor(241 * c.s / 2) / c.s;
    for (int f = 0; f < 2; ++f)
    {
        const bool pressed = f == 1;
        const float y0 = half * static_cast<float>(f), top = pressed ? 112.0f : 104.0f;
        c.clip(0, y0, 18, y0 + half);
        // The body starts above the frame so that its upper corners are cut away. Its gradient
        // begins close to where the top surface ends, so the light part shows up as the key's
        // front edge.
        c.roundRect(0.5f, y0 - 6, 17, 126 - 0.5f, 2.5f,
                    vertical(rgb(0x3a3c40), rgb(0x0d0d0e), y0 + top - 4, y0 + 120));
        // The top surface ends at y0 + top, 104 units down when released and 112 when pressed,
        // which shortens the visible front of the pressed key.
        c.roundRect(
            2.5f, y0 - 6, 13, top + 6, 1.8f,
            vertical(rgb(pressed ? 0x101112 : 0x151618), rgb(pressed ? 0x19191b : 0x222326), y0, y0 + top));
        c.roundRect(4, y0 + 4, 1.2f, top - 12, 0.6f, withAlpha(rgb(0xffffff), pressed ? 0.04f : 0.08f));
        if (pressed)
            c.roundRect(0.5f, y0, 17, 14, 0,
                        vertical(withAlpha(kBlack, 0.5f), withAlpha(kBlack, 0.0f), y0, y0 + 14));
    }
    c.clearClip();
}

// ---------------------------------------------------------------------------------------
// Joystick: 33 x 33 cells of 78 x 93, the stick's top moving with the bend (columns, left to
// right) and with controller 1 (up, row 0) or controller 2 (down, row 32)

void drawJoystick(Canvas& c)
{
    for (int row = 0; row < 33; ++row)
        for (int col = 0; col < 33; ++col)
        {
            // Columns follow the bend and rows the controllers, so the cell for a position lies at
            // (78 col, 93 row). The clip keeps each cell's shapes out of its neighbours.
            const float x0 = 78.0f * static_cast<float>(col), y0 = 93.0f * static_cast<float>(row);
            c.clip(x0, y0, x0 + 78, y0 + 93);
            const float bx = x0 + 39, by = y0 + 50;
            // Index 16 of 0..32 is the centre. The stick's top moves up to 17 units sideways and
            // 20 vertically: column 0 gives -17, column 32 gives +17 and row 0 gives -20, upwards.
            const float tx = bx + static_cast<float>(col - 16) / 16 * 17,
                        ty = by + static_cast<float>(row - 16) / 16 * 20;
            c.circle(bx, by + 1.5f, 31.5f, withAlpha(kBlack, 0.5f));
            c.circle(bx, by, 31, vertical(rgb(0x2a2c31), rgb(0x141517), by - 31, by + 31));
            c.ring(bx, by, 30.5f, 1, withAlpha(rgb(0xffffff), 0.06f));
            c.circle(bx, by, 24, vertical(rgb(0x050506), rgb(0x121315), by - 24, by + 24));
            c.circle(bx, by, 10, rgb(0x1e2023));
            c.line(bx, by, tx, ty, 7,
                   [=](float x, float y)
                   {
                       // Signed distance of the point from the stick's axis, by a cross product
                       // over the stick's length. Divided by the thickness of 7 and shifted by
                       // 0.5, it runs from 0 to 1 across the stick and shades it like a cylinder.
                       // In the centred cell the length is 0, and max() prevents the division by
                       // it.
                       const float across = ((x - bx) * (ty - by) - (y - by) * (tx - bx)) /
                                            std::max(1.0f, std::hypot(tx - bx, ty - by));
                       return mix(rgb(0x8a9099), rgb(0x2a2c30), across / 7 + 0.5f);
                   });
            // Drawn after the stick, so that the shadow falls on it and the cap then hides its
            // end.
            c.circle(tx + 1.2f, ty + 2.4f, 13.8f, withAlpha(kBlack, 0.45f));
            c.circle(tx, ty, 13,
                     [=](float x, float y) {
                         return mix(rgb(0x737a84), rgb(0x17181b),
                                    std::hypot(x - (tx - 4.5f), y - (ty - 5.5f)) / 19);
                     });
            c.ring(tx, ty, 12.6f, 0.8f, withAlpha(rgb(0xffffff), 0.07f));
            c.circle(tx - 4.5f, ty - 5.5f, 3.8f, withAlpha(rgb(0xffffff), 0.13f));
        }
    c.clearClip();
}

// ---------------------------------------------------------------------------------------
// Browser cards, about picture, small icons

void drawBankGround(Canvas& c, uint32_t hue)
{
    // The card leaves 8 units free on all sides of its 511 x 391 picture. The gradient runs
    // diagonally with x + y; the far corner reaches 886 / 1100, about 0.8, so the card's hue never
    // gives way entirely to the dark tone.
    c.roundRect(8, 8, 495, 375, 18,
                [&](float x, float y) { return mix(rgb(hue), rgb(0x101216), (x + y) / 1100.0f); });
    c.outline(8, 8, 495, 375, 18, 1.5f, withAlpha(rgb(0xffffff), 0.08f));
    for (int i = 0; i < 6; ++i)
        c.line(30, 300 + static_cast<float>(i) * 12, 481, 290 + static_cast<float>(i) * 12, 2,
               withAlpha(rgb(0xffffff), 0.05f));
}

void drawBankCard(Canvas& c, const std::string& label, uint32_t hue)
{
    drawBankGround(c, hue);
    // The hyphen counts: OPB-A and INT-A have five characters and get the large size, USER-A has
    // six and gets the smaller one.
    c.text(semi(), label, 255.5f, 224, label.size() > 5 ? 74.0f : 84.0f, kBright, Align::centre, 4);
    c.text(book(), "BANK", 255.5f, 120, 20, withAlpha(kText, 0.7f), Align::centre, 8);
}

void drawAbout(Canvas& c)
{
    c.roundRect(0, 0, 1000, 625, 0,
                [](float x, float y) { return mix(rgb(0x2b2e34), rgb(0x0c0d0f), (x * 0.3f + y) / 900.0f); });
    // Five arcs around one centre near the lower right corner, with radii from 420 to 556 and
    // alpha falling from 0.12 to 0.04. The parts outside the picture are cut off by the canvas.
    for (int i = 0; i < 5; ++i)
        c.arc(820, 700, 420 + 34.0f * static_cast<float>(i), 1.2f, -1.75f, -0.2f,
              withAlpha(kAccent, 0.12f - 0.02f * static_cast<float>(i)));
    c.text(light(), "VORTAN", 500, 300, 118, vertical(kBright, rgb(0xaab6bf), 210, 300), Align::centre, 22);
    c.text(book(), "MUSIC WORKSTATION", 500, 350, 21, kSilver, Align::centre, 9);
    c.roundRect(440, 378, 120, 2, 1, kAccent);
    c.text(medium(), "ZORV", 500, 560, 15, kMidGrey, Align::centre, 7);
}

// Ten corners, 36 degrees apart, alternate between the two radii, starting with an outer one at
// the top; that makes five points.
Polygon star(float cx, float cy, float outer, float inner)
{
    Polygon p;
    for (int k = 0; k < 10; ++k)
    {
        const float a = static_cast<float>(k) * kPi / 5, r = k % 2 == 0 ? outer : inner;
        p.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
    }
    return p;
}

void drawGear(Canvas& c)
{
    Polygon teeth;
    for (int k = 0; k < 32; ++k)
    {
        // Corners come in pairs: two on the outer radius, then two on the inner. The 32 corners,
        // 11.25 degrees apart, thus form 8 flat-topped teeth.
        const float a = static_cast<float>(k) * kPi / 16, r = (k / 2) % 2 == 0 ? 10.5f : 7.8f;
        teeth.push_back({12 + std::sin(a) * r, 12 - std::cos(a) * r});
    }
    c.polygon(teeth, kSilver);
    // The hub is painted in a dark tone, not cut out, so it stays dark on whatever ground the gear
    // is laid.
    c.circle(12, 12, 3.6f, rgb(0x1b1c1f));
}

// One entry of the picture list. Width and height are in 1x units and include all frames; `twin`
// asks main for a second file at double resolution, drawn by the same function on a canvas of
// scale 2.
struct Picture
{
    std::string name; // file name without ".png"
    int width, height;
    bool twin;
    std::function<void(Canvas&)> draw;
};

// Builds the list of skin pictures. Nothing is drawn here: main calls the draw functions later, on
// several threads, so they may read shared data but not change it. The order of the list becomes
// the order of the image table in the generated source.
std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    auto add = [&](std::string name, int w, int h, bool twin, std::function<void(Canvas&)> draw) {
        list.push_back({std::move(name), w, h, twin, std::move(draw)});
    };
    // Small arrows: 8 x 7 pointing down or up, 7 x 8 pointing left; large ones 24 x 16.
    auto down = [](float w, float h, Colour k)
    { return [=](Canvas& c) { c.triangle(0.5f, 1, w - 0.5f, 1, w / 2, h - 0.5f, k); }; };
    auto up = [](float w, float h, Colour k)
    { return [=](Canvas& c) { c.triangle(0.5f, h - 1, w - 0.5f, h - 1, w / 2, 0.5f, k); }; };
    auto left = [](Colour k) { return [=](Canvas& c) { c.triangle(6.5f, 0.5f, 6.5f, 7.5f, 1, 4, k); }; };

    add("ribbon_pointer", 12, 20, true,
        [](Canvas& c)
        {
            c.shadow(4.5f, 2, 3, 16, 1.5f, 3.5f, withAlpha(kAccent, 0.35f));
            c.roundRect(4.5f, 2, 3, 16, 1.5f, kAccent);
            c.roundRect(5.5f, 3, 1, 14, 0.5f, withAlpha(rgb(0xffffff), 0.6f));
        });
    add("Vortan_About", 1000, 625, false, drawAbout);
    add("Vortan_ArrowDown_L", 24, 16, true, down(24, 16, kText));
    add("Vortan_ArrowDown_S", 8, 7, true, down(8, 7, kText));
    add("Vortan_ArrowDown_S_2", 8, 7, true, down(8, 7, kAccentText));
    add("Vortan_ArrowLeft_S", 7, 8, true, left(kText));
    add("Vortan_ArrowLeft_S_0", 7, 8, true, left(kMidGrey));
    add("Vortan_ArrowLeft_S_1", 7, 8, true, left(kBright));
    add("Vortan_ArrowLeft_S_2", 7, 8, true, left(kAccentText));
    add("Vortan_ArrowUp_L", 24, 16, true, up(24, 16, kText));
    add("Vortan_ArrowUp_S", 8, 7, true, up(8, 7, kText));

    const std::pair<const char*, uint32_t> banks[] = {
        {"OPBA", 0x7a3b2e}, {"OPBB", 0x7a5a2e}, {"OPBC", 0x6f7a2e}, {"OPBD", 0x3b7a2e}, {"OPBE", 0x2e7a5a},
        {"OPBF", 0x2e6a7a}, {"OPBG", 0x2e3f7a}, {"OPBH", 0x502e7a}, {"OPBI", 0x7a2e6a}, {"GM", 0x5a5f6a},
        {"INTA", 0x8a4a1c}, {"INTB", 0x1c5a8a}, {"INTC", 0x2a7a4a}, {"INTD", 0x7a2a4a}, {"INTE", 0x6a6a2a}};
    for (const auto& [id, hue] : banks)
    {
        const std::string raw = id;
        // Four-letter names get a hyphen before the last letter, so OPBA is captioned OPB-A; GM
        // stays as it is. The file name keeps the form without a hyphen.
        const std::string label = raw.size() == 4 ? raw.substr(0, 3) + "-" + raw.substr(3) : raw;
        const uint32_t colour = hue;
        // The GM card is blank in the middle: the browser writes "BANK" and the bank's name
        // there in two lines.
        if (label == "GM")
            add("Vortan_Bank_GM", 511, 391, false, [colour](Canvas& c) { drawBankGround(c, colour); });
        else
            add(std::string("Vortan_Bank_") + id, 511, 391, false,
                [label, colour](Canvas& c) { drawBankCard(c, label, colour); });
        // Places the shadow in the list right after the last of these banks. It is 40 units larger
        // than a card both ways, which leaves 20 on each side when centred under one.
        if (label == "INT-E")
            add("Vortan_Bank_Shadow", 551, 431, false,
                [](Canvas& c)
                {
                    // Two translucent plates, the second 8 units smaller on each side, give the
                    // shadow a softer rim: alpha 0.35 at the edge and 1 - 0.65² = 0.58 where both
                    // overlap.
                    c.roundRect(4, 4, 543, 423, 30, withAlpha(kBlack, 0.35f));
                    c.roundRect(12, 12, 527, 407, 24, withAlpha(kBlack, 0.35f));
                });
    }
    for (const char* id : {"USERA", "USERB", "USERC", "USERD"})
    {
        const std::string raw = id;
        // The same hyphen rule for five-letter names: USERA becomes USER-A.
        const std::string label = raw.substr(0, 4) + "-" + raw.substr(4);
        add(std::string("Vortan_Bank_") + id, 511, 391, false,
            [label](Canvas& c) { drawBankCard(c, label, 0x3a3f4a); });
    }

    add("Vortan_BG", 1800, 1200, true, drawBackground);
    // Three frames stacked: normal, hovered, on; the centre is flat for a nine-slice of 10.
    add("Vortan_Button", 120, 96, true,
        [](Canvas& c)
        {
            frames(c, 3, 120, 32,
                   [&](int f, float y0)
                   {
                       c.roundRect(1, y0 + 1, 118, 30, 4,
                                   f == 0   ? rgb(0x2c2f34)
                                   : f == 1 ? rgb(0x373a40)
                                            : rgb(0x1b4f73));
                       // The light top line comes before the outline, so the outline stays intact
                       // over it.
                       rows(c, 0, y0 + 1, 120, y0 + 2,
                            [&] {
                                c.roundRect(1, y0 + 1, 118, 30, 4,
                                            withAlpha(rgb(0xffffff), f == 2 ? 0.2f : 0.09f));
                            });
                       c.outline(1, y0 + 1, 118, 30, 4, 1,
                                 f == 2 ? withAlpha(kAccent, 0.85f) : withAlpha(kBlack, 0.55f));
                   });
        });
    // Opaque white on purpose: whoever lays it over a button sets the opacity.
    add("Vortan_Button_Highlight", 120, 32, true,
        [](Canvas& c) { c.roundRect(1, 1, 118, 30, 5, rgb(0xffffff)); });
    const std::pair<float, const char*> modes[] = {
        {91, "BROWSER"}, {85, "COMBI"}, {85, "PROG"}, {91, "GLOBAL"}};
    // File names count from 1 while the array counts from 0. The list's width serves both as the
    // picture's width and as the width the button is drawn for, so they cannot drift apart.
    for (int i = 0; i < 4; ++i)
    {
        const auto [w, caption] = modes[i];
        add("Vortan_Buttons3D_" + std::to_string(i + 1), static_cast<int>(w), 132, true,
            [w = w, caption = std::string(caption)](Canvas& c) { drawModeButton(c, w, caption); });
    }
    add("Vortan_Checkbox", 22, 66, true, drawCheckbox);
    add("Vortan_Close_Button", 24, 72, true, drawCloseButton);
    add("Vortan_Favorite_Star_Off", 24, 24, false,
        [](Canvas& c) { c.polygon(star(12, 12.8f, 10.5f, 4.4f), kGrey); });
    add("Vortan_Favorite_Star_On", 24, 24, false,
        [](Canvas& c) { c.polygon(star(12, 12.8f, 10.5f, 4.4f), rgb(0xf2c230)); });
    add("Vortan_Gear", 24, 24, true, drawGear);
    // Sizes are 33 x 78 and 33 x 93. That is about 7.9 million pixels, and with 16 bytes per pixel
    // in Canvas some 126 MB while it is drawn; a double-resolution twin would take four times as
    // much.
    add("Vortan_Joystick", 2574, 3069, false, drawJoystick);
    // White keys and the width of the black key left of each that lies under it.
    const std::pair<const char*, float> whites[] = {{"A", 8}, {"B", 12}, {"C", 0}, {"D", 7}};
    for (const auto& [k, cut] : whites)
        add(std::string("Vortan_Kbd_") + k, 32, 370, true, [cut = cut](Canvas& c) { drawWhiteKey(c, cut); });
    add("Vortan_Kbd_DSharp-ASharp", 18, 241, true, drawBlackKey);
    add("Vortan_Kbd_E", 32, 370, true, [](Canvas& c) { drawWhiteKey(c, 11); });
    add("Vortan_Kbd_E_IN", 32, 370, true, [](Canvas& c) { drawWhiteKey(c, 0); });
    add("Vortan_Kbd_F", 32, 370, true, [](Canvas& c) { drawWhiteKey(c, 0); });
    add("Vortan_Kbd_FSharp-CSharp", 18, 241, true, drawBlackKey);
    add("Vortan_Kbd_G", 32, 370, true, [](Canvas& c) { drawWhiteKey(c, 6); });
    add("Vortan_Kbd_GSharp", 18, 241, true, drawBlackKey);
    add("Vortan_Key_Icon", 16, 48, true, drawKeyIcon);
    // Strip heights are 128 times the frame height, 128 x 70 = 8960 here and 128 x 57 = 7296 for
    // the panel knob, and must change together with the size passed to the drawing.
    add("Vortan_Knob", 70, 8960, true, [](Canvas& c) { drawRingKnob(c, 70, false); });
    add("Vortan_Knob_3D", 57, 7296, true, [](Canvas& c) { drawPanelKnob(c, 57); });
    add("Vortan_Knob_BiPolar", 70, 8960, true, [](Canvas& c) { drawRingKnob(c, 70, true); });
    // The ground of a track's two level bars (left at y 2, right at y 8, 267 x 4 each).
    add("Vortan_LevelMeter_BG", 271, 14, true,
        [](Canvas& c)
        {
            c.roundRect(0, 0, 271, 14, 3, rgb(0x0c0d0e));
            c.outline(0, 0, 271, 14, 3, 1, kLine);
            for (const float y : {2.0f, 8.0f})
            {
                c.roundRect(2, y, 267, 4, 1, rgb(0x050506));
                // Nine fine marks split each 267-unit bar into tenths of 26.7.
                for (int tick = 1; tick < 10; ++tick)
                    c.roundRect(2 + 26.7f * static_cast<float>(tick), y, 0.6f, 4, 0, rgb(0x141518));
            }
        });
    add("Vortan_Meter", 12, 120, true,
        [](Canvas& c)
        {
            c.roundRect(1, 1, 10, 118, 2, rgb(0x0c0d0e));
            for (int i = 0; i < 23; ++i)
            {
                // The 23 segments are 4 high at a pitch of 5, from y = 3 down to 117. The shade
                // runs from the lightest at the top (t = 0) to the deep accent at the bottom (t =
                // 1).
                const float y = 3 + 5.0f * static_cast<float>(i), t = static_cast<float>(i) / 22.0f;
                c.roundRect(3, y, 6, 4, 0.8f, mix(rgb(0xbfe6ff), kAccentDeep, t));
            }
        });
    add("Vortan_Section_VW", 120, 30, true, [](Canvas& c) { drawSection(c, 0, 120); });
    // Starts 10 units left of the picture but still ends at 120, so just the left end is square.
    // The right variant does the reverse, running from 0 to 130.
    add("Vortan_Section_VW_Cutoff_Left", 120, 30, true, [](Canvas& c) { drawSection(c, -10, 130); });
    add("Vortan_Section_VW_Cutoff_Right", 120, 30, true, [](Canvas& c) { drawSection(c, 0, 130); });
    add("Vortan_Selector_Dark", 40, 28, true,
        [](Canvas& c) { drawField(c, rgb(0x121315), rgb(0x17181b), rgb(0x0a0a0b), rgb(0x2c2e32)); });
    add("Vortan_Selector_Light", 40, 28, true,
        [](Canvas& c) { drawField(c, rgb(0x2f3237), rgb(0x26292d), rgb(0x40444b), rgb(0x17181a)); });
    add("Vortan_SW1", 48, 80, true, [](Canvas& c) { drawSwitch(c, "SW1"); });
    add("Vortan_SW2", 48, 80, true, [](Canvas& c) { drawSwitch(c, "SW2"); });
    const std::pair<const char*, const char*> tabs[] = {
        {"Amp", "AMP"}, {"Arp", "ARP"}, {"Easy", "EASY"}, {"Filter", "FILTER"}};
    for (const auto& [name, caption] : tabs)
        add(std::string("Vortan_Tabs_") + name, 86, 105, true,
            [caption = std::string(caption)](Canvas& c) { drawTab(c, caption); });
    add("Vortan_Tabs_Glow", 86, 20, true, drawTabGlow);
    const std::pair<const char*, const char*> moreTabs[] = {
        {"IFX", "IFX/MFX"}, {"LFO", "LFO"}, {"Osc", "OSC"}, {"Pitch", "PITCH"}};
    for (const auto& [name, caption] : moreTabs)
        add(std::string("Vortan_Tabs_") + name, 86, 105, true,
            [caption = std::string(caption)](Canvas& c) { drawTab(c, caption); });
    add("Vortan_Track", 8, 120, true,
        [](Canvas& c)
        {
            c.roundRect(2, 1, 4, 118, 2, rgb(0x0a0a0b));
            c.outline(1.5f, 0.5f, 5, 119, 2.5f, 0.8f, withAlpha(rgb(0xffffff), 0.06f));
        });
    return list;
}

// The three control-style images of the generated parameter UI, kept apart from the skin's
// registry: a knob strip of 128 frames, a two-frame switch and a slider strip of 128 frames,
// frames stacked top to bottom, at one resolution only.
std::vector<Picture> stylePictures()
{
    // These go through the same drawing and writing as the skin but end up in a table of their
    // own; main tells them apart by which list they came from.
    std::vector<Picture> list;
    list.push_back({"Smooth Knob Medium", 40, 5120, false, [](Canvas& c) { drawRingKnob(c, 40, false); }});
    list.push_back({"Toggle Switch 2 Way", 32, 64, false,
                    [](Canvas& c)
                    {
                        frames(c, 2, 32, 32,
                               [&](int f, float y0)
                               {
                                   c.roundRect(4, y0 + 9, 24, 14, 7, f == 1 ? kAccent : rgb(0x3a3f4a));
                                   c.circle(f == 1 ? 21.0f : 11.0f, y0 + 16, 5.5f, kBright);
                               });
                    }});
    list.push_back({"Vertical Slider", 16, 5120, false,
                    [](Canvas& c)
                    {
                        frames(c, 128, 16, 40,
                               [&](int f, float y0)
                               {
                                   // Frame 0 is the minimum. The thumb's top then lies at y0 + 31
                                   // and climbs 28 units to y0 + 3 at the maximum, so the 6-unit
                                   // thumb stays within the groove from 3 to 37.
                                   const float t = static_cast<float>(f) / 127.0f;
                                   c.roundRect(6.5f, y0 + 3, 3, 34, 1.5f, rgb(0x0b0c0f));
                                   const float thumb = y0 + 3 + (1.0f - t) * 28.0f;
                                   // The filled part reaches from the middle of the thumb down to
                                   // the foot of the groove and is drawn before the thumb, which
                                   // hides its upper end.
                                   c.roundRect(6.5f, thumb + 3, 3, y0 + 37 - thumb - 3, 1.5f, kAccent);
                                   c.roundRect(2, thumb, 12, 6, 2, kBright);
                               });
                    }});
    return list;
}

std::string escaped(const fs::path& path)
{
    std::string out;
    for (char c : path.string())
    {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

} // namespace

// Runs in a fixed order: load the faces, draw and write the pictures, then write the source that
// embeds the finished files. Returns 2 for wrong arguments, 1 for a failure and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: vortan_image_gen <output folder> <fonts folder> <ui script>\n");
        return 2;
    }
    const fs::path out = argv[1], fonts = argv[2], script = argv[3];
    // Creates the output folder along with its images subfolder; opening a file for writing does
    // not create folders.
    fs::create_directories(out / "images");

    Faces faces;
    const std::pair<Font*, const char*> faceFiles[] = {{&faces.book, "Jost-400-Book.ttf"},
                                                       {&faces.medium, "Jost-500-Medium.ttf"},
                                                       {&faces.semi, "Jost-600-Semi.ttf"},
                                                       {&faces.light, "Jost-300-Light.ttf"}};
    for (const auto& [face, file] : faceFiles)
        if (!face->load(fonts / file))
        {
            std::fprintf(stderr, "vortan_image_gen: could not read the face %s\n", (fonts / file).c_str());
            return 1;
        }
    // Must precede the drawing: captions read the faces through this pointer. `faces` lives until
    // main ends, longer than the threads that use it.
    gFaces = &faces;

    // A file to embed and the key it gets in its generated table.
    struct Entry
    {
        std::string key;
        fs::path file;
    };
    // One PNG to produce. `picture` points into the two lists below, which are const and outlive
    // the jobs, so the pointers stay valid.
    struct Job
    {
        const Picture* picture;
        int scale;
        bool style;
        fs::path file;
    };
    const std::vector<Picture> skin = pictures(), styles = stylePictures();
    std::vector<Job> jobs;
    // A picture with a twin yields two jobs in a row, scale 1 and scale 2; the second file carries
    // "@2x" in its name.
    for (const auto* list : {&skin, &styles})
        for (const Picture& p : *list)
            for (int scale = 1; scale <= (p.twin ? 2 : 1); ++scale)
                jobs.push_back({&p, scale, list == &styles,
                                out / "images" / (p.name + (scale == 2 ? "@2x" : "") + ".png")});

    // The pictures are independent: draw them on a few threads, the largest first.
    std::vector<size_t> order(jobs.size());
    // Sorts indexes, not the jobs themselves: `jobs` has to keep the order of the lists because
    // the tables are built from it later.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Taking the big pictures first keeps one of them from starting last and running alone while
    // the other threads are idle. The area counts device pixels: the background at double
    // resolution, with 8.64 million, comes before the joystick with 7.9 million.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b)
                     {
                         auto area = [&](size_t i)
                         {
                             return static_cast<long>(jobs[i].picture->width) * jobs[i].picture->height *
                                    jobs[i].scale * jobs[i].scale;
                         };
                         return area(a) > area(b);
                     });
    std::atomic<size_t> next{0};
    // A failed write does not stop the run, so one run reports all the files that could not be
    // written. The flag is looked at after the threads have been joined.
    std::atomic<bool> failed{false};
    auto work = [&]
    {
        // fetch_add hands out each position once, even when threads ask at the same moment. A
        // thread ends when it draws a number past the last job.
        for (size_t i; (i = next.fetch_add(1)) < order.size();)
        {
            const Job& job = jobs[order[i]];
            // Each job has its own canvas, so the threads share nothing they write to except the
            // two atomics.
            Canvas canvas(job.picture->width * job.scale, job.picture->height * job.scale,
                          static_cast<float>(job.scale));
            job.picture->draw(canvas);
            if (!canvas.writePng(job.file))
            {
                std::fprintf(stderr, "vortan_image_gen: could not write %s\n", job.file.c_str());
                failed = true;
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
    // The upper limit of 4 also bounds how many canvases are in memory at once.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    // Counts from 1 because the main thread works too; with one thread the pool stays empty and
    // work() below does everything.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The join has to come before `failed` is read, and before the pool is destroyed, since
    // destroying a running std::thread ends the program.
    for (std::thread& t : pool) t.join();
    // Stops before the source is written, so that it cannot refer to pictures that are missing.
    if (failed) return 1;

    std::vector<Entry> images, styleImages, fontEntries;
    // Follows the order of `jobs`, not the order of drawing, so the tables do not depend on how
    // the threads were scheduled. Absolute paths let the assembler find the files from whatever
    // folder the generated source is built in.
    for (const Job& job : jobs)
        (job.style ? styleImages : images)
            .push_back(
                {zorv::vortan::foldResourceName(job.file.filename().string(), true), fs::absolute(job.file)});
    // Embeds each file ending in .ttf in the folder, which may be more than the four faces used
    // for captions. The ending is compared exactly, so an upper-case one is passed over.
    for (const auto& entry : fs::directory_iterator(fonts))
        if (entry.path().extension() == ".ttf")
            fontEntries.push_back({zorv::vortan::foldResourceName(entry.path().filename().string(), false),
                                   fs::absolute(entry.path())});
    // A directory is listed in no particular order; sorting by key makes repeated runs write the
    // same table.
    std::sort(fontEntries.begin(), fontEntries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });

    // The embedding source: every file is pulled into read-only data by the assembler, each
    // followed by one NUL byte (the script is read as a NUL-terminated text).
    std::ofstream src(out / "ResourceData.cpp");
    src << "// Generated by vortan_image_gen: the embedded resources.\n#include "
           "\"plugin/ResourceRegistry.h\"\n\n";
    // One counter for all kinds of resource, so the labels stay unique within the generated file.
    int n = 0;
    // Writes the assembly that pulls in one file and the declarations for its two labels, and
    // returns the start label for the table. The end label stands before the added zero byte, so
    // the size computed from the labels leaves that byte out.
    auto embed = [&](const Entry& e)
    {
        const std::string label = "vortan_resource_" + std::to_string(n++);
        src << "__asm__(\".section .rodata\\n.balign 16\\n.hidden " << label << "\\n"
            << label << ":\\n.incbin \\\"" << escaped(e.file) << "\\\"\\n.hidden " << label << "_end\\n"
            << label << "_end:\\n.byte 0\\n.previous\\n\");\n";
        // C linkage keeps the names unmangled, so that they match the labels in the assembly text.
        src << "extern \"C\" const char " << label << "[], " << label << "_end[];\n";
        return label;
    };
    std::vector<std::pair<std::string, std::string>> imageLabels, styleLabels, fontLabels;
    // The embedding comes before the tables because an initialiser in a table can name a label
    // only after its declaration.
    for (const Entry& e : images) imageLabels.emplace_back(e.key, embed(e));
    for (const Entry& e : styleImages) styleLabels.emplace_back(e.key, embed(e));
    for (const Entry& e : fontEntries) fontLabels.emplace_back(e.key, embed(e));
    const std::string scriptLabel = embed({"vortan_ui_js", fs::absolute(script)});

    // Writes the definition of one lookup function, which returns its table and stores the number
    // of entries in `count`. The number is written as a constant taken from the same list as the
    // entries.
    auto table = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& labels)
    {
        // A function-local table: initialised on first use, whatever the order of static
        // initialisation between translation units.
        src << "\nconst zorv::vortan::ResourceEntry* zorv::vortan::resource_data::" << name
            << "(int& count)\n{\n"
            << "    static const ResourceEntry entries[] = {\n";
        // The size is left as the difference of two labels, worked out when the program is built,
        // so it fits the embedded file without being recorded here.
        for (const auto& [key, label] : labels)
            src << "        {\"" << key << "\", " << label << ", static_cast<int>(" << label << "_end - "
                << label << ")},\n";
        src << "    };\n    count = " << labels.size() << ";\n    return entries;\n}\n";
    };
    table("images", imageLabels);
    table("styleImages", styleLabels);
    table("fonts", fontLabels);
    // The script has a table of its own with a single entry, in the same form as the others.
    table("scripts", {{"vortan_ui_js", scriptLabel}});
    std::printf("vortan_image_gen: %zu images, %zu style images, %zu fonts, 1 script\n", images.size(),
                styleImages.size(), fontEntries.size());
    return src ? 0 : 1;
}
