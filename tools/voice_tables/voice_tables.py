#!/usr/bin/env python3
"""Builds the voice-control tables that are known only by a few points or by their
shape, plus the ones that follow from a formula, and writes them as C++ source.

Every given point is kept exactly; between the points the tables follow a monotone
piecewise-cubic curve (in the log domain where the quantity is exponential by nature).

Usage: voice_tables.py engine/core/ControlTablesShaped.cpp && clang-format -i that file
"""

import math
import sys


def pchip(xs, ys):
    """Monotone cubic Hermite interpolant through (xs, ys); returns f(x)."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    if n == 2:
        m = [d[0], d[0]]
    else:
        for i in range(1, n - 1):
            if d[i - 1] * d[i] <= 0:
                m[i] = 0.0
            else:
                w1 = 2 * h[i] + h[i - 1]
                w2 = h[i] + 2 * h[i - 1]
                m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
        m[0] = d[0]
        m[-1] = d[-1]

    def f(x):
        if x <= xs[0]:
            return ys[0]
        if x >= xs[-1]:
            return ys[-1]
        i = 0
        while xs[i + 1] < x:
            i += 1
        t = (x - xs[i]) / h[i]
        t2, t3 = t * t, t * t * t
        return ((2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h[i] * m[i]
                + (-2 * t3 + 3 * t2) * ys[i + 1] + (t3 - t2) * h[i] * m[i + 1])

    return f


def through_points(points, size, log_domain=False):
    xs = sorted(points)
    ys = [points[x] for x in xs]
    if log_domain:
        f = pchip(xs, [math.log(y) for y in ys])
        out = [int(round(math.exp(f(i)))) for i in range(size)]
    else:
        f = pchip(xs, ys)
        out = [int(round(f(i))) for i in range(size)]
    for x, y in points.items():
        out[x] = y
    return out


# ---- velocity and after-touch curves ---------------------------------------------------
CURVE_INPUTS = [0, 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127]
VELOCITY_POINTS = [
    [1, 1, 3, 4, 6, 10, 13, 16, 19, 22, 26, 30, 37, 48, 64, 86, 107, 127],
    [1, 1, 4, 7, 10, 13, 17, 21, 25, 30, 37, 45, 55, 68, 82, 98, 114, 127],
    [1, 1, 5, 9, 13, 19, 24, 30, 37, 45, 53, 62, 74, 85, 95, 106, 116, 127],
    [1, 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127],
    [1, 2, 10, 20, 28, 39, 52, 63, 71, 79, 87, 95, 102, 108, 113, 118, 124, 127],
    [1, 3, 15, 26, 39, 55, 70, 81, 89, 96, 103, 109, 114, 118, 122, 125, 127, 127],
    [1, 2, 20, 36, 49, 63, 74, 82, 87, 93, 97, 101, 104, 108, 112, 117, 125, 127],
    [1, 3, 31, 48, 60, 70, 77, 83, 88, 93, 97, 101, 104, 108, 112, 117, 126, 127],
]
AFTER_TOUCH_POINTS = [
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 11, 24, 43, 64, 85, 108, 127],
    [0, 0, 0, 0, 1, 4, 8, 14, 20, 28, 36, 50, 63, 77, 92, 105, 117, 127],
    [0, 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127],
    [0, 2, 16, 32, 48, 63, 73, 81, 86, 92, 97, 103, 108, 112, 116, 120, 123, 127],
    [0, 3, 24, 48, 68, 84, 95, 103, 109, 112, 114, 117, 119, 121, 122, 124, 125, 127],
]
AFTER_TOUCH_STAIRS = {
    6: [(0, 1), (5, 5), (10, 5), (16, 6), (21, 6), (26, 6), (32, 5), (37, 6), (42, 5), (48, 4), (53, 6),
        (58, 6), (64, 6), (69, 7), (74, 6), (80, 6), (85, 5), (90, 5), (95, 5), (101, 5), (106, 6),
        (111, 5), (116, 5), (122, 5), (127, 1)],
    7: [(0, 1), (10, 10), (21, 12), (32, 11), (42, 11), (53, 11), (64, 12), (74, 12), (85, 12), (95, 10),
        (106, 10), (116, 9), (127, 7)],
}
AFTER_TOUCH_8 = [
    0, 28, 79, 31, 9, 87, 6, 123, 29, 86, 51, 5, 39, 8, 65, 42, 3, 98, 7, 65, 104, 12, 39, 86, 54, 107,
    111, 82, 97, 41, 105, 98, 76, 114, 127, 76, 5, 43, 92, 124, 61, 105, 45, 4, 1, 57, 42, 14, 55, 4, 121,
    5, 125, 4, 35, 114, 104, 2, 54, 101, 113, 58, 114, 2, 15, 7, 105, 2, 1, 15, 10, 120, 54, 72, 40, 37, 38,
    70, 55, 16, 43, 20, 42, 74, 80, 2, 18, 15, 3, 120, 98, 111, 53, 6, 18, 7, 25, 8, 14, 25, 123, 9, 85,
    22, 70, 18, 52, 67, 107, 67, 54, 18, 5, 64, 7, 45, 112, 8, 49, 39, 87, 65, 42, 19, 54, 36, 19, 127]


def curve(points):
    table = through_points(dict(zip(CURVE_INPUTS, points)), 128)
    for i in range(1, 128):  # non-decreasing by construction; guard the rounding
        table[i] = max(table[i], table[i - 1])
    return table


def stairs(runs):
    out = []
    for level, count in runs:
        out += [level] * count
    assert len(out) == 128
    return out


# Velocity curve 4 and after-touch curve 3 are identities by rule (velocity 0 reads 1), not
# curves through their points: a fitted curve strays between the points (velocities 2 to 5
# came out one lower).
VELOCITY_IDENTITY = 3
AFTER_TOUCH_IDENTITY = 2


def velocity_curves():
    tables = [curve(p) for p in VELOCITY_POINTS]
    tables[VELOCITY_IDENTITY] = [1] + list(range(1, 128))
    return tables


def after_touch_curves():
    tables = [curve(p) for p in AFTER_TOUCH_POINTS]
    tables[AFTER_TOUCH_IDENTITY] = list(range(128))
    tables.append(stairs(AFTER_TOUCH_STAIRS[6]))
    tables.append(stairs(AFTER_TOUCH_STAIRS[7]))
    tables.append(AFTER_TOUCH_8)
    return tables


# ---- falling-rate table ------------------------------------------------------------------
# Each row multiplies a falling segment's position once per update. Along a row the
# exponent doubles from one modulation point to the next (r_j = 2^(-a x 2^j)); the
# exponent a of the first point falls with the time value, smoothly in the log domain.
FALLING_ROWS = {
    0: [38968, 23170, 8192, 1024, 16, 0, 0, 0],
    1: [39630, 23964, 8763, 1171, 20, 0, 0, 0],
    50: [64401, 63287, 61115, 56992, 49563, 37483, 21438, 7013],
    99: [65529, 65523, 65511, 65486, 65436, 65336, 65137, 64742],
}


def falling_rate():
    a0 = {t: -math.log2(row[0] / 65536.0) for t, row in FALLING_ROWS.items()}
    f = pchip(sorted(a0), [math.log(a0[t]) for t in sorted(a0)])
    rows = []
    for t in range(100):
        if t in FALLING_ROWS:
            rows.append(FALLING_ROWS[t])
            continue
        a = math.exp(f(t))
        rows.append([min(65535, int(round(65536.0 * 2.0 ** (-a * 2 ** j)))) for j in range(8)])
    return rows


# ---- pitch ----------------------------------------------------------------------------------
def pitch_ratio():
    return [int(round(65536.0 * 2.0 ** ((i - 164) / 12.0))) for i in range(224)]


def fine_pitch():
    return [int(round(65536.0 * (2.0 ** (f / 3072.0) - 1.0))) for f in range(256)]


INTENSITY_POINTS = {1: 2, 12: 31, 24: 63, 50: 131, 60: 256, 99: 2254, 127: 3689}


def intensity_curve():
    """Index x + 128 for x in -128..127; odd except for its lowest entry."""
    pos = through_points(INTENSITY_POINTS, 128, log_domain=True)
    pos[0] = 0
    out = [0] * 256
    for x in range(128):
        out[128 + x] = pos[x]
        if x > 0:
            out[128 - x] = -pos[x]
    out[0] = -3741
    return out


def stretch():
    """Cents by note index n = note + 12 (0..139)."""
    wobble = [1, 0, 1, -1, 0, 1, 0, 0, 1, -1, 1, 0, 1, 0, 1]  # n 62..76
    out = []
    for n in range(140):
        if n <= 3:
            v = -12
        elif n < 53:
            v = min(-12 + n // 4, -1)  # one cent more every four notes
        elif n <= 61:
            v = 0
        elif n <= 76:
            v = wobble[n - 62]
        elif n >= 138:
            v = 15
        else:
            v = int(round(1 + 14 * ((n - 76) / 62.0) ** 1.6))
        out.append(v)
    return out


# ---- LFOs -----------------------------------------------------------------------------------
LFO_FREQUENCY_POINTS = dict(list(enumerate([15, 20, 26, 33, 41, 50, 60, 71, 84, 99])) +
                            [(45, 2392), (54, 3492)] +
                            list(zip(range(88, 100), [9547, 9771, 9997, 10226, 10457, 11010, 12233,
                                                      13763, 15729, 18350, 22020, 27525])))


def lfo_frequency():
    return through_points(LFO_FREQUENCY_POINTS, 100, log_domain=True)


def lfo_fade():
    table = through_points({1: 8940, 2: 7658, 99: 96}, 100, log_domain=True)
    table[0] = 65535
    return table


def sine_quarter():
    return [int(round(32768.0 * math.sin(math.pi * i / 128.0))) for i in range(64)]


def exponential_lfo():
    return [int(round(-32767 + 65534 * (i / 127.0) ** 2)) for i in range(128)]


def guitar_lfo():
    """A plucked bump: 0 at both ends, 22204 at entry 120 and its peak 27716 at 135."""
    p = math.log(22204 / 27716.0) / math.log(120 / 135.0)
    out = []
    for i in range(256):
        if i <= 135:
            v = 27716 * (i / 135.0) ** p
        else:
            v = 27716 * ((255 - i) / 120.0) ** p
        out.append(int(round(v)))
    out[120], out[135], out[0], out[255] = 22204, 27716, 0, 0
    return out


def pan_position():
    return [0] + [int(math.floor(32766 * (n - 1) / 126.0 + 0.5)) for n in range(1, 128)]


# ---- output -------------------------------------------------------------------------------
def emit(name, ctype, values, per_line=16):
    lines = [f"const {ctype} {name}[{len(values)}] = {{"]
    for r in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[r:r + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def emit2(name, ctype, rows, per_line=16):
    lines = [f"const {ctype} {name}[{len(rows)}][{len(rows[0])}] = {{"]
    for row in rows:
        body = []
        for r in range(0, len(row), per_line):
            body.append(", ".join(str(v) for v in row[r:r + per_line]))
        lines.append("    {" + ",\n     ".join(body) + "},")
    lines.append("};")
    return "\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "ControlTablesShaped.cpp"
    parts = [
        "// Generated by tools/voice_tables/voice_tables.py; do not edit by hand.",
        "",
        '#include "engine/core/ControlTables.h"',
        "",
        "namespace zorv::vortan::tables",
        "{",
        "",
        emit2("kVelocityCurves", "uint8_t", velocity_curves()),
        emit2("kAfterTouchCurves", "uint8_t", after_touch_curves()),
        emit2("kFallingRate", "uint16_t", falling_rate(), 8),
        emit("kPitchRatio", "uint32_t", pitch_ratio(), 8),
        emit("kFinePitch", "uint16_t", fine_pitch()),
        emit("kIntensityCurve", "int16_t", intensity_curve()),
        emit("kStretchTuning", "int8_t", stretch()),
        emit("kLfoFrequency", "uint16_t", lfo_frequency()),
        emit("kLfoFade", "uint16_t", lfo_fade()),
        emit("kSineQuarter", "uint16_t", sine_quarter()),
        emit("kExponentialLfo", "int16_t", exponential_lfo()),
        emit("kGuitarLfo", "uint16_t", guitar_lfo()),
        emit("kPanPosition", "uint16_t", pan_position()),
        "",
        "} // namespace zorv::vortan::tables",
        "",
    ]
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(parts[:6]) + "\n" + "\n\n".join(parts[6:]))


if __name__ == "__main__":
    main()
