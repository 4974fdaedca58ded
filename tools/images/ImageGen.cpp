// Draws the editor's pictures at their pixel sizes (and their double-resolution twins) as
// PNG files, and writes the source file that embeds them, the fonts and the UI script into
// the program: vortan_image_gen <output folder> <fonts folder> <ui script>
//
// Plain C++ and zlib: a small canvas with anti-aliased shapes (signed distance functions),
// gradients and a 5 x 7 block font for the bank labels.

#include "plugin/ResourceNames.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// ---------------------------------------------------------------------------------------
// Canvas

struct Colour
{
    float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(uint32_t hex, float alpha = 1.0f)
{
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

Colour mix(Colour a, Colour b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

class Canvas
{
public:
    Canvas(int width, int height, float scale)
        : w(width), h(height), s(scale), px(static_cast<size_t>(width) * height * 4, 0.0f)
    {
    }

    /** Paints coverage(x, y) of colour(x, y) over the box (in 1x units); both take 1x units. */
    template <typename Coverage, typename Paint>
    void paint(float x0, float y0, float x1, float y1, Coverage coverage, Paint colour)
    {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0 * s)) - 1);
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0 * s)) - 1);
        const int ix1 = std::min(w, static_cast<int>(std::ceil(x1 * s)) + 1);
        const int iy1 = std::min(h, static_cast<int>(std::ceil(y1 * s)) + 1);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x)
            {
                const float ux = (static_cast<float>(x) + 0.5f) / s, uy = (static_cast<float>(y) + 0.5f) / s;
                const float c = coverage(ux, uy);
                if (c <= 0.0f) continue;
                Colour src = colour(ux, uy);
                const float a = std::clamp(src.a * c, 0.0f, 1.0f);
                float* d = &px[(static_cast<size_t>(y) * w + x) * 4];
                const float outA = a + d[3] * (1.0f - a);
                if (outA <= 0.0f) continue;
                d[0] = (src.r * a + d[0] * d[3] * (1.0f - a)) / outA;
                d[1] = (src.g * a + d[1] * d[3] * (1.0f - a)) / outA;
                d[2] = (src.b * a + d[2] * d[3] * (1.0f - a)) / outA;
                d[3] = outA;
            }
    }

    /** Coverage from a signed distance (negative inside), in 1x units. */
    float edge(float distance) const { return std::clamp(0.5f - distance * s, 0.0f, 1.0f); }

    void fill(Colour c)
    {
        paint(
            0, 0, static_cast<float>(w) / s, static_cast<float>(h) / s, [](float, float) { return 1.0f; },
            [c](float, float) { return c; });
    }

    template <typename Paint> void roundRect(float x, float y, float rw, float rh, float radius, Paint colour)
    {
        const float cx = x + rw / 2, cy = y + rh / 2, hx = rw / 2 - radius, hy = rh / 2 - radius;
        paint(
            x, y, x + rw, y + rh,
            [=, this](float px_, float py_)
            {
                const float qx = std::fabs(px_ - cx) - hx, qy = std::fabs(py_ - cy) - hy;
                const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                return edge(outside + std::min(std::max(qx, qy), 0.0f) - radius);
            },
            colour);
    }
    void roundRect(float x, float y, float rw, float rh, float radius, Colour c)
    {
        roundRect(x, y, rw, rh, radius, [c](float, float) { return c; });
    }

    template <typename Paint> void circle(float cx, float cy, float r, Paint colour)
    {
        paint(
            cx - r, cy - r, cx + r, cy + r,
            [=, this](float x, float y) { return edge(std::hypot(x - cx, y - cy) - r); }, colour);
    }
    void circle(float cx, float cy, float r, Colour c)
    {
        circle(cx, cy, r, [c](float, float) { return c; });
    }

    void ring(float cx, float cy, float r, float thickness, Colour c)
    {
        paint(
            cx - r - thickness, cy - r - thickness, cx + r + thickness, cy + r + thickness,
            [=, this](float x, float y)
            { return edge(std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2); },
            [c](float, float) { return c; });
    }

    /** An arc of a ring from angle a0 to a1 (radians, 0 = up, clockwise). */
    void arc(float cx, float cy, float r, float thickness, float a0, float a1, Colour c)
    {
        if (a1 < a0) std::swap(a0, a1);
        paint(
            cx - r - thickness, cy - r - thickness, cx + r + thickness, cy + r + thickness,
            [=, this](float x, float y)
            {
                const float angle = std::atan2(x - cx, cy - y);
                if (angle < a0 || angle > a1) return 0.0f;
                return edge(std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2);
            },
            [c](float, float) { return c; });
    }

    void line(float x0, float y0, float x1, float y1, float thickness, Colour c)
    {
        const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
        paint(
            std::min(x0, x1) - thickness, std::min(y0, y1) - thickness, std::max(x0, x1) + thickness,
            std::max(y0, y1) + thickness,
            [=, this](float x, float y)
            {
                const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
                return edge(std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - thickness / 2);
            },
            [c](float, float) { return c; });
    }

    void triangle(float ax, float ay, float bx, float by, float cx, float cy, Colour c)
    {
        auto side = [](float px_, float py_, float x0, float y0, float x1, float y1)
        {
            const float ex = x1 - x0, ey = y1 - y0, l = std::max(1e-6f, std::hypot(ex, ey));
            return ((px_ - x0) * ey - (py_ - y0) * ex) / l;
        };
        const float orient = side(cx, cy, ax, ay, bx, by) > 0 ? 1.0f : -1.0f;
        paint(
            std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
            [=, this](float x, float y)
            {
                const float d =
                    std::max({-orient * side(x, y, ax, ay, bx, by), -orient * side(x, y, bx, by, cx, cy),
                              -orient * side(x, y, cx, cy, ax, ay)});
                return edge(d);
            },
            [c](float, float) { return c; });
    }

    /** Text in the 5 x 7 block font; cell is the size of one dot. */
    void text(const std::string& t, float x, float y, float cell, Colour c);

    bool writePng(const fs::path& path) const;

    int w, h;
    float s;
    std::vector<float> px;
};

// 5 x 7 glyphs, one row per byte (bit 4 = left column).
struct Glyph
{
    char c;
    std::array<uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
};

void Canvas::text(const std::string& t, float x, float y, float cell, Colour c)
{
    for (char ch : t)
    {
        for (const Glyph& g : kFont)
        {
            if (g.c != ch) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if ((g.rows[static_cast<size_t>(row)] >> (4 - col)) & 1)
                        roundRect(x + static_cast<float>(col) * cell, y + static_cast<float>(row) * cell,
                                  cell * 0.92f, cell * 0.92f, cell * 0.2f, c);
        }
        x += cell * 6;
    }
}

// ---------------------------------------------------------------------------------------
// PNG

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void chunk(std::ofstream& f, const char* type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> head;
    putU32(head, static_cast<uint32_t>(data.size()));
    f.write(reinterpret_cast<const char*>(head.data()), 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    f.write(type, 4);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    std::vector<uint8_t> tail;
    putU32(tail, static_cast<uint32_t>(crc));
    f.write(reinterpret_cast<const char*>(tail.data()), 4);
}

bool Canvas::writePng(const fs::path& path) const
{
    // RGBA, 8 bits, every row with the "Sub" filter.
    const size_t stride = static_cast<size_t>(w) * 4 + 1;
    std::vector<uint8_t> raw(stride * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = &raw[stride * static_cast<size_t>(y)];
        row[0] = 1;
        uint8_t previous[4] = {0, 0, 0, 0};
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
            {
                const float v = px[(static_cast<size_t>(y) * w + x) * 4 + static_cast<size_t>(k)];
                const auto byte = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
                row[1 + static_cast<size_t>(x) * 4 + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(byte - previous[k]);
                previous[k] = byte;
            }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::ofstream f(path, std::ios::binary);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    f.write(reinterpret_cast<const char*>(signature), 8);
    std::vector<uint8_t> ihdr;
    putU32(ihdr, static_cast<uint32_t>(w));
    putU32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(f, "IHDR", ihdr);
    chunk(f, "IDAT", packed);
    chunk(f, "IEND", {});
    return static_cast<bool>(f);
}

// ---------------------------------------------------------------------------------------
// The pictures

const Colour kPanel = rgb(0x1c1f26), kPanelLight = rgb(0x2a2e38), kAccent = rgb(0xe0702a),
             kText = rgb(0xe8e6e1);

void drawKnobStrip(Canvas& c, float size, int kind)
{
    // 128 frames from the minimum to the maximum, top to bottom.
    const float r = size * 0.40f;
    for (int frame = 0; frame < 128; ++frame)
    {
        const float cx = size / 2, cy = size / 2 + size * static_cast<float>(frame);
        const float t = static_cast<float>(frame) / 127.0f;
        const float angle = (-135.0f + 270.0f * t) * 3.14159265f / 180.0f;
        c.arc(cx, cy, r + size * 0.05f, size * 0.035f, -2.356f, 2.356f, rgb(0x3a3f4a));
        if (kind == 1)
            c.arc(cx, cy, r + size * 0.05f, size * 0.035f, 0.0f, angle, kAccent);
        else
            c.arc(cx, cy, r + size * 0.05f, size * 0.035f, -2.356f, angle, kAccent);
        c.circle(cx, cy, r * 0.86f,
                 [&](float x, float y)
                 {
                     return mix(rgb(kind == 2 ? 0x6b707c : 0x4a4f5a), rgb(0x15171c),
                                ((y - cy) + (x - cx) * 0.3f) / (2 * r) + 0.5f);
                 });
        if (kind == 2) c.ring(cx, cy, r * 0.86f, size * 0.02f, rgb(0x8a909c, 0.6f));
        c.line(cx + std::sin(angle) * r * 0.25f, cy - std::cos(angle) * r * 0.25f,
               cx + std::sin(angle) * r * 0.78f, cy - std::cos(angle) * r * 0.78f, size * 0.05f, kText);
    }
}

void drawKey(Canvas& c, float kw, float kh, bool black, bool pressedLook)
{
    if (black)
    {
        c.roundRect(0, -4, kw, kh + 4, 2.5f,
                    [&](float, float y) { return mix(rgb(0x3a3d44), rgb(0x08090b), y / kh); });
        c.roundRect(kw * 0.18f, kh * 0.82f, kw * 0.64f, kh * 0.12f, 1.5f, rgb(0x4a4e57, 0.8f));
        return;
    }
    c.roundRect(0.5f, -4, kw - 1, kh + 3.5f, 3.0f,
                [&](float, float y) {
                    return mix(rgb(pressedLook ? 0xd8d6d0 : 0xf4f2ee), rgb(pressedLook ? 0xb8b5ae : 0xdcd9d2),
                               y / kh);
                });
    c.line(kw - 0.5f, 0, kw - 0.5f, kh, 1.0f, rgb(0x8f8c86, 0.7f));
}

void drawTab(Canvas& c, float tw, float th, int icon)
{
    c.roundRect(2, 2, tw - 4, th - 4, 8, [&](float, float y) { return mix(kPanelLight, kPanel, y / th); });
    c.ring(tw / 2, th * 0.42f, tw * 0.24f, 2.0f, rgb(0x5a606c));
    const float cx = tw / 2, cy = th * 0.42f, r = tw * 0.16f;
    switch (icon)
    {
    case 0: // amp: a rising envelope
        c.line(cx - r, cy + r * 0.6f, cx - r * 0.4f, cy - r * 0.7f, 2.5f, kText);
        c.line(cx - r * 0.4f, cy - r * 0.7f, cx + r * 0.3f, cy, 2.5f, kText);
        c.line(cx + r * 0.3f, cy, cx + r, cy + r * 0.6f, 2.5f, kText);
        break;
    case 1: // arp: steps
        for (int i = 0; i < 4; ++i)
            c.roundRect(cx - r + static_cast<float>(i) * r * 0.5f,
                        cy + r * 0.5f - static_cast<float>(i) * r * 0.35f, r * 0.4f, r * 0.3f, 1, kText);
        break;
    case 2:
        c.circle(cx, cy, r * 0.5f, kText);
        break;
    case 3: // filter: a low-pass curve
        c.line(cx - r, cy - r * 0.3f, cx + r * 0.2f, cy - r * 0.3f, 2.5f, kText);
        c.line(cx + r * 0.2f, cy - r * 0.3f, cx + r, cy + r * 0.7f, 2.5f, kText);
        break;
    case 4: // ifx: a square
        c.roundRect(cx - r * 0.6f, cy - r * 0.6f, r * 1.2f, r * 1.2f, 2, kText);
        break;
    case 5: // lfo: a triangle wave
        c.line(cx - r, cy, cx - r * 0.5f, cy - r * 0.6f, 2.5f, kText);
        c.line(cx - r * 0.5f, cy - r * 0.6f, cx + r * 0.5f, cy + r * 0.6f, 2.5f, kText);
        c.line(cx + r * 0.5f, cy + r * 0.6f, cx + r, cy, 2.5f, kText);
        break;
    case 6: // osc: a saw
        c.line(cx - r, cy + r * 0.6f, cx, cy - r * 0.6f, 2.5f, kText);
        c.line(cx, cy - r * 0.6f, cx, cy + r * 0.6f, 2.5f, kText);
        c.line(cx, cy + r * 0.6f, cx + r, cy - r * 0.6f, 2.5f, kText);
        break;
    default: // pitch: an arrow up
        c.triangle(cx, cy - r * 0.8f, cx - r * 0.6f, cy, cx + r * 0.6f, cy, kText);
        c.line(cx, cy, cx, cy + r * 0.8f, 2.5f, kText);
        break;
    }
    c.roundRect(tw * 0.25f, th * 0.80f, tw * 0.5f, 4, 2, rgb(0x5a606c));
}

void drawBankGround(Canvas& c, uint32_t hue)
{
    c.roundRect(8, 8, 495, 375, 18,
                [&](float x, float y) { return mix(rgb(hue), rgb(0x101216), (x + y) / 1100.0f); });
    for (int i = 0; i < 6; ++i)
        c.line(30, 300 + static_cast<float>(i) * 12, 481, 290 + static_cast<float>(i) * 12, 2,
               rgb(0xffffff, 0.06f));
}

void drawBankCard(Canvas& c, const std::string& label, uint32_t hue)
{
    drawBankGround(c, hue);
    const float cell = label.size() > 4 ? 11.0f : 14.0f;
    const float width = static_cast<float>(label.size()) * cell * 6 - cell;
    c.text(label, (511 - width) / 2, 150, cell, kText);
}

struct Picture
{
    std::string name; // file name without ".png"
    int width, height;
    bool twin;
    std::function<void(Canvas&)> draw;
};

std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    auto add = [&](std::string name, int w, int h, bool twin, std::function<void(Canvas&)> draw) {
        list.push_back({std::move(name), w, h, twin, std::move(draw)});
    };
    auto arrow = [](int direction, bool large, Colour colour)
    {
        return [=](Canvas& c)
        {
            const float w = large ? 24 : 12, h = large ? 16 : 8;
            const float side = direction == 2 ? h : w, across = direction == 2 ? w : h;
            (void)side;
            (void)across;
            if (direction == 0) c.triangle(1, 1, w - 1, 1, w / 2, h - 1, colour);     // down
            if (direction == 1) c.triangle(1, h - 1, w - 1, h - 1, w / 2, 1, colour); // up
            if (direction == 2) c.triangle(7, 1, 7, 11, 1, 6, colour);                // left (8 x 12)
        };
    };

    add("Ribbon_Pointer", 24, 24, true, [](Canvas& c) { c.triangle(2, 4, 22, 4, 12, 20, kAccent); });
    add("Vortan_About", 1000, 625, false,
        [](Canvas& c)
        {
            c.fill(rgb(0x101216));
            c.roundRect(0, 0, 1000, 625, 0,
                        [](float x, float y)
                        { return mix(rgb(0x2a2e38), rgb(0x0b0c0f), (x * 0.3f + y) / 900.0f); });
            c.text("VORTAN", 245, 200, 20, kText);
            c.text("ZORV", 420, 420, 8, kAccent);
            c.line(200, 390, 800, 390, 2, rgb(0xe0702a, 0.7f));
        });
    add("Vortan_ArrowDown_L", 24, 16, true, arrow(0, true, kText));
    add("Vortan_ArrowDown_S", 12, 8, true, arrow(0, false, kText));
    add("Vortan_ArrowDown_S_2", 12, 8, true, arrow(0, false, kAccent));
    add("Vortan_ArrowLeft_S", 8, 12, true, arrow(2, false, kText));
    add("Vortan_ArrowLeft_S_0", 8, 12, true, arrow(2, false, rgb(0x6a707c)));
    add("Vortan_ArrowLeft_S_1", 8, 12, true, arrow(2, false, kText));
    add("Vortan_ArrowLeft_S_2", 8, 12, true, arrow(2, false, kAccent));
    add("Vortan_ArrowUp_L", 24, 16, true, arrow(1, true, kText));
    add("Vortan_ArrowUp_S", 12, 8, true, arrow(1, false, kText));

    const std::pair<const char*, uint32_t> banks[] = {
        {"OPBA", 0x7a3b2e}, {"OPBB", 0x7a5a2e}, {"OPBC", 0x6f7a2e}, {"OPBD", 0x3b7a2e}, {"OPBE", 0x2e7a5a},
        {"OPBF", 0x2e6a7a}, {"OPBG", 0x2e3f7a}, {"OPBH", 0x502e7a}, {"OPBI", 0x7a2e6a}, {"GM", 0x5a5f6a},
        {"INTA", 0x8a4a1c}, {"INTB", 0x1c5a8a}, {"INTC", 0x2a7a4a}, {"INTD", 0x7a2a4a}, {"INTE", 0x6a6a2a}};
    for (const auto& [id, hue] : banks)
    {
        const std::string raw = id;
        const std::string label = raw.size() == 4 ? raw.substr(0, 3) + "-" + raw.substr(3) : raw;
        const uint32_t colour = hue;
        // The GM card is blank in the middle: the browser writes "BANK" and the bank's name
        // there in two lines.
        if (label == "GM")
            add("Vortan_Bank_GM", 511, 391, false, [colour](Canvas& c) { drawBankGround(c, colour); });
        else
            add(std::string("Vortan_Bank_") + id, 511, 391, false,
                [label, colour](Canvas& c) { drawBankCard(c, label, colour); });
        if (label == "INT-E")
            add("Vortan_Bank_Shadow", 551, 431, false,
                [](Canvas& c)
                {
                    c.roundRect(4, 4, 543, 423, 30, rgb(0x000000, 0.35f));
                    c.roundRect(12, 12, 527, 407, 24, rgb(0x000000, 0.35f));
                });
    }
    for (const char* id : {"USERA", "USERB", "USERC", "USERD"})
    {
        const std::string raw = id;
        const std::string label = raw.substr(0, 4) + "-" + raw.substr(4);
        add(std::string("Vortan_Bank_") + id, 511, 391, false,
            [label](Canvas& c) { drawBankCard(c, label, 0x3a3f4a); });
    }

    add("Vortan_BG", 1800, 1200, true,
        [](Canvas& c)
        {
            c.roundRect(0, 0, 1800, 1200, 0,
                        [](float, float y) { return mix(rgb(0x22252d), rgb(0x0e0f12), y / 1200.0f); });
            c.roundRect(20, 20, 1760, 110, 10, kPanelLight);
            c.roundRect(20, 150, 1760, 640, 12, rgb(0x181a20));
            c.roundRect(20, 810, 1760, 370, 12, rgb(0x181a20));
            for (int i = 0; i < 9; ++i)
                c.line(40, 170 + 70.0f * static_cast<float>(i), 1760, 170 + 70.0f * static_cast<float>(i), 1,
                       rgb(0xffffff, 0.03f));
            c.text("VORTAN", 48, 52, 6, kText);
            c.roundRect(300, 45, 4, 60, 2, kAccent);
        });
    // Three frames stacked: normal, hovered or pressed, on.
    add("Vortan_Button", 120, 96, true,
        [](Canvas& c) {
            const uint32_t tops[3] = {0x3a3f4a, 0x4a505c, 0xf08a44}, bottoms[3] = {0x22252c, 0x30343d, 0xb8561c};
            for (int frame = 0; frame < 3; ++frame)
            {
                const float top = 32.0f * static_cast<float>(frame);
                c.roundRect(1, top + 1, 118, 30, 6, [&, frame, top](float, float y) {
                    return mix(rgb(tops[frame]), rgb(bottoms[frame]), (y - top) / 32);
                });
            }
        });
    add("Vortan_Button_Highlight", 120, 32, true,
        [](Canvas& c) {
            c.roundRect(1, 1, 118, 30, 6,
                        [](float, float y) { return mix(rgb(0xf08a44), rgb(0xb8561c), y / 32); });
        });
    for (int i = 1; i <= 4; ++i)
        add("Vortan_Buttons3D_" + std::to_string(i), 48, 96, true,
            [i](Canvas& c)
            {
                // Two frames: off above, on below.
                for (int frame = 0; frame < 2; ++frame)
                {
                    const float y0 = 48.0f * static_cast<float>(frame);
                    c.roundRect(4, y0 + 4, 40, 40, 8,
                                [=](float, float y)
                                { return mix(rgb(0x4a4f5a), rgb(0x1a1c21), (y - y0) / 48); });
                    const Colour lamp = frame == 1 ? kAccent : rgb(0x3a2a20);
                    c.roundRect(14, y0 + 10, 20, 4, 2, lamp);
                    for (int dot = 0; dot < i; ++dot)
                        c.circle(14 + 6.5f * static_cast<float>(dot), y0 + 34, 2, kText);
                }
            });
    // Three frames stacked: off, pressed, on.
    add("Vortan_CheckBox", 20, 60, true,
        [](Canvas& c)
        {
            c.roundRect(2, 2, 16, 16, 3, rgb(0x3a3f4a));
            c.roundRect(2, 22, 16, 16, 3, rgb(0x5a606c));
            c.roundRect(2, 42, 16, 16, 3, kAccent);
            c.line(6, 50, 9, 54, 2.2f, kText);
            c.line(9, 54, 15, 46, 2.2f, kText);
        });
    // Three frames stacked: normal, hovered or pressed, on (the header tab shows the third).
    add("Vortan_Close_Button", 24, 72, true,
        [](Canvas& c)
        {
            const uint32_t grounds[3] = {0x3a3f4a, 0x5a606c, 0x474e54};
            for (int frame = 0; frame < 3; ++frame)
            {
                const float y0 = 24.0f * static_cast<float>(frame);
                c.circle(12, y0 + 12, 11, rgb(grounds[frame]));
                c.line(8, y0 + 8, 16, y0 + 16, 2.2f, kText);
                c.line(16, y0 + 8, 8, y0 + 16, 2.2f, kText);
            }
        });
    auto star = [](bool on)
    {
        return [on](Canvas& c)
        {
            const float cx = 12, cy = 12.5f;
            for (int k = 0; k < 5; ++k)
            {
                const float a = static_cast<float>(k) * 1.2566f, b = a + 0.6283f;
                c.triangle(cx, cy, cx + std::sin(a) * 11, cy - std::cos(a) * 11, cx + std::sin(b) * 4.5f,
                           cy - std::cos(b) * 4.5f, on ? rgb(0xf2c230) : rgb(0x5a606c));
                c.triangle(cx, cy, cx + std::sin(a) * 11, cy - std::cos(a) * 11,
                           cx + std::sin(a - 0.6283f) * 4.5f, cy - std::cos(a - 0.6283f) * 4.5f,
                           on ? rgb(0xf2c230) : rgb(0x5a606c));
            }
        };
    };
    add("Vortan_Favorite_Star_Off", 24, 24, false, star(false));
    add("Vortan_Favorite_Star_On", 24, 24, false, star(true));
    add("Vortan_Gear", 24, 24, true,
        [](Canvas& c)
        {
            for (int k = 0; k < 8; ++k)
            {
                const float a = static_cast<float>(k) * 0.7854f;
                c.line(12 + std::sin(a) * 6, 12 - std::cos(a) * 6, 12 + std::sin(a) * 10,
                       12 - std::cos(a) * 10, 3.5f, kText);
            }
            c.circle(12, 12, 7, kText);
            c.circle(12, 12, 3, rgb(0x1c1f26));
        });
    add("Vortan_Joystick", 2574, 3069, false,
        [](Canvas& c)
        {
            const float cx = 1287, cy = 1700;
            c.circle(cx, cy, 1200,
                     [&](float x, float y)
                     { return mix(rgb(0x3a3f4a), rgb(0x0d0e11), std::hypot(x - cx, y - cy + 400) / 1600); });
            c.ring(cx, cy, 1150, 18, rgb(0x5a606c));
            c.roundRect(cx - 90, 500, 180, 1200, 90,
                        [&](float x, float)
                        { return mix(rgb(0x8a909c), rgb(0x2a2e38), (x - cx + 90) / 180); });
            c.circle(cx, 520, 330,
                     [&](float x, float y)
                     { return mix(rgb(0x6a707c), rgb(0x15171c), std::hypot(x - cx + 120, y - 400) / 500); });
        });
    const char* white[] = {"A", "B", "C", "D"};
    for (const char* k : white)
        add(std::string("Vortan_Kbd_") + k, 32, 370, true,
            [](Canvas& c) { drawKey(c, 32, 370, false, false); });
    add("Vortan_Kbd_DsharpAsharp", 18, 241, true, [](Canvas& c) { drawKey(c, 18, 241, true, false); });
    add("Vortan_Kbd_E", 32, 370, true, [](Canvas& c) { drawKey(c, 32, 370, false, false); });
    add("Vortan_Kbd_E_In", 32, 370, true, [](Canvas& c) { drawKey(c, 32, 370, false, true); });
    add("Vortan_Kbd_F", 32, 370, true, [](Canvas& c) { drawKey(c, 32, 370, false, false); });
    add("Vortan_Kbd_FsharpCsharp", 18, 241, true, [](Canvas& c) { drawKey(c, 18, 241, true, false); });
    add("Vortan_Kbd_G", 32, 370, true, [](Canvas& c) { drawKey(c, 32, 370, false, false); });
    add("Vortan_Kbd_Gsharp", 18, 241, true, [](Canvas& c) { drawKey(c, 18, 241, true, false); });
    // Three frames stacked: off, pressed, on (listening for a played key).
    add("Vortan_Key_Icon", 16, 48, true,
        [](Canvas& c)
        {
            const Colour looks[3] = {rgb(0x8a909c), kText, kAccent};
            for (int frame = 0; frame < 3; ++frame)
            {
                const float y0 = 16.0f * static_cast<float>(frame);
                c.circle(5, y0 + 8, 4, looks[frame]);
                c.circle(5, y0 + 8, 1.6f, rgb(0x1c1f26));
                c.line(8, y0 + 8, 15, y0 + 8, 2, looks[frame]);
                c.line(13, y0 + 8, 13, y0 + 11, 2, looks[frame]);
            }
        });
    add("Vortan_Knob", 70, 8960, true, [](Canvas& c) { drawKnobStrip(c, 70, 0); });
    add("Vortan_Knob_3D", 57, 7296, true, [](Canvas& c) { drawKnobStrip(c, 57, 2); });
    add("Vortan_Knob_Bipolar", 70, 8960, true, [](Canvas& c) { drawKnobStrip(c, 70, 1); });
    add("Vortan_LevelMeter_BG", 12, 120, true,
        [](Canvas& c) { c.roundRect(1, 1, 10, 118, 3, rgb(0x0b0c0f)); });
    add("Vortan_Meter", 12, 120, true,
        [](Canvas& c)
        {
            c.roundRect(2, 2, 8, 116, 2,
                        [](float, float y) { return mix(rgb(0xe04a2a), rgb(0x3ac060), (y - 10) / 60); });
        });
    add("Vortan_Section_VW", 400, 40, true,
        [](Canvas& c)
        {
            c.roundRect(0, 0, 400, 40, 8,
                        [](float x, float) { return mix(rgb(0x2a2e38), rgb(0x1a1c22), x / 400); });
            c.roundRect(12, 18, 376, 4, 2, rgb(0xe0702a, 0.6f));
        });
    add("Vortan_Section_VW_Cutoff_Left", 40, 40, true,
        [](Canvas& c) { c.roundRect(0, 0, 48, 40, 8, rgb(0x2a2e38)); });
    add("Vortan_Section_VW_Cutoff_Right", 40, 40, true,
        [](Canvas& c) { c.roundRect(-8, 0, 48, 40, 8, rgb(0x2a2e38)); });
    add("Vortan_Selector_Dark", 160, 24, true,
        [](Canvas& c)
        {
            c.roundRect(1, 1, 158, 22, 5, rgb(0x14161a));
            c.triangle(144, 9, 152, 9, 148, 15, kText);
        });
    // A plain field that stretches: the item displays draw their own arrow.
    add("Vortan_Selector_Light", 160, 24, true, [](Canvas& c) { c.roundRect(1, 1, 158, 22, 5, rgb(0x4a4f5a)); });
    for (int i = 1; i <= 2; ++i)
        add("Vortan_SW" + std::to_string(i), 40, 60, true,
            [i](Canvas& c)
            {
                for (int frame = 0; frame < 2; ++frame)
                {
                    const float y0 = 30.0f * static_cast<float>(frame);
                    c.roundRect(4, y0 + 3, 32, 24, 5, frame == 1 ? kAccent : rgb(0x3a3f4a));
                    c.text(i == 1 ? "1" : "2", 17.5f, y0 + 10, 1.5f, kText);
                }
            });
    const char* tabs[] = {"Amp", "Arp", "Easy", "Filter"};
    for (int i = 0; i < 4; ++i)
        add(std::string("Vortan_Tabs_") + tabs[i], 86, 105, true, [i](Canvas& c) { drawTab(c, 86, 105, i); });
    add("Vortan_Tabs_Glow", 86, 20, true,
        [](Canvas& c)
        {
            c.roundRect(6, 6, 74, 8, 4, rgb(0xe0702a, 0.5f));
            c.roundRect(16, 8, 54, 4, 2, rgb(0xf2a060, 0.9f));
        });
    const char* moreTabs[] = {"IFX", "LFO", "Osc", "Pitch"};
    for (int i = 0; i < 4; ++i)
        add(std::string("Vortan_Tabs_") + moreTabs[i], 86, 105, true,
            [i](Canvas& c) { drawTab(c, 86, 105, i + 4); });
    add("Vortan_Track", 8, 120, true, [](Canvas& c) { c.roundRect(2, 2, 4, 116, 2, rgb(0x0b0c0f)); });
    return list;
}

// The three control-style images of the generated parameter UI, kept apart from the skin's
// registry: a knob strip of 128 frames, a two-frame switch and a slider strip of 128 frames,
// frames stacked top to bottom, at one resolution only.
std::vector<Picture> stylePictures()
{
    std::vector<Picture> list;
    list.push_back({"Smooth Knob Medium", 40, 5120, false, [](Canvas& c) { drawKnobStrip(c, 40, 0); }});
    list.push_back({"Toggle Switch 2 Way", 32, 64, false,
                    [](Canvas& c)
                    {
                        for (int frame = 0; frame < 2; ++frame)
                        {
                            const float y0 = 32.0f * static_cast<float>(frame);
                            c.roundRect(4, y0 + 9, 24, 14, 7, frame == 1 ? kAccent : rgb(0x3a3f4a));
                            c.circle(frame == 1 ? 21.0f : 11.0f, y0 + 16, 5.5f, kText);
                        }
                    }});
    list.push_back({"Vertical Slider", 16, 5120, false,
                    [](Canvas& c)
                    {
                        for (int frame = 0; frame < 128; ++frame)
                        {
                            const float y0 = 40.0f * static_cast<float>(frame);
                            const float t = static_cast<float>(frame) / 127.0f;
                            c.roundRect(6.5f, y0 + 3, 3, 34, 1.5f, rgb(0x0b0c0f));
                            const float thumb = y0 + 3 + (1.0f - t) * 28.0f;
                            c.roundRect(6.5f, thumb + 3, 3, y0 + 37 - thumb - 3, 1.5f, kAccent);
                            c.roundRect(2, thumb, 12, 6, 2, kText);
                        }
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

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: vortan_image_gen <output folder> <fonts folder> <ui script>\n");
        return 2;
    }
    const fs::path out = argv[1], fonts = argv[2], script = argv[3];
    fs::create_directories(out / "images");

    struct Entry
    {
        std::string key;
        fs::path file;
    };
    std::vector<Entry> images, styleImages, fontEntries;
    const std::vector<Picture> skin = pictures(), styles = stylePictures();
    for (const auto* list : {&skin, &styles})
    for (const Picture& p : *list)
        for (int scale = 1; scale <= (p.twin ? 2 : 1); ++scale)
        {
            Canvas canvas(p.width * scale, p.height * scale, static_cast<float>(scale));
            p.draw(canvas);
            const std::string fileName = p.name + (scale == 2 ? "@2x" : "") + ".png";
            const fs::path file = out / "images" / fileName;
            if (!canvas.writePng(file))
            {
                std::fprintf(stderr, "vortan_image_gen: could not write %s\n", file.c_str());
                return 1;
            }
            (list == &skin ? images : styleImages)
                .push_back({zorv::vortan::foldResourceName(fileName, true), fs::absolute(file)});
        }
    for (const auto& entry : fs::directory_iterator(fonts))
        if (entry.path().extension() == ".ttf")
            fontEntries.push_back({zorv::vortan::foldResourceName(entry.path().filename().string(), false),
                                   fs::absolute(entry.path())});
    std::sort(fontEntries.begin(), fontEntries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });

    // The embedding source: every file is pulled into read-only data by the assembler, each
    // followed by one NUL byte (the script is read as a NUL-terminated text).
    std::ofstream src(out / "ResourceData.cpp");
    src << "// Generated by vortan_image_gen: the embedded resources.\n#include "
           "\"plugin/ResourceRegistry.h\"\n\n";
    int n = 0;
    auto embed = [&](const Entry& e)
    {
        const std::string label = "vortan_resource_" + std::to_string(n++);
        src << "__asm__(\".section .rodata\\n.balign 16\\n.hidden " << label << "\\n"
            << label << ":\\n.incbin \\\"" << escaped(e.file) << "\\\"\\n.hidden " << label << "_end\\n"
            << label << "_end:\\n.byte 0\\n.previous\\n\");\n";
        src << "extern \"C\" const char " << label << "[], " << label << "_end[];\n";
        return label;
    };
    std::vector<std::pair<std::string, std::string>> imageLabels, styleLabels, fontLabels;
    for (const Entry& e : images) imageLabels.emplace_back(e.key, embed(e));
    for (const Entry& e : styleImages) styleLabels.emplace_back(e.key, embed(e));
    for (const Entry& e : fontEntries) fontLabels.emplace_back(e.key, embed(e));
    const std::string scriptLabel = embed({"vortan_ui_js", fs::absolute(script)});

    auto table = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& labels)
    {
        // A function-local table: initialised on first use, whatever the order of static
        // initialisation between translation units.
        src << "\nconst zorv::vortan::ResourceEntry* zorv::vortan::resource_data::" << name
            << "(int& count)\n{\n"
            << "    static const ResourceEntry entries[] = {\n";
        for (const auto& [key, label] : labels)
            src << "        {\"" << key << "\", " << label << ", static_cast<int>(" << label << "_end - "
                << label << ")},\n";
        src << "    };\n    count = " << labels.size() << ";\n    return entries;\n}\n";
    };
    table("images", imageLabels);
    table("styleImages", styleLabels);
    table("fonts", fontLabels);
    table("scripts", {{"vortan_ui_js", scriptLabel}});
    std::printf("vortan_image_gen: %zu images, %zu style images, %zu fonts, 1 script\n", images.size(),
                styleImages.size(), fontEntries.size());
    return src ? 0 : 1;
}
