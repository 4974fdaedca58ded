// Designs the four 1,024-tap responses of the "Output Type" stages and writes them as C++ source.
//
// Each row keeps its main-lobe taps (33..45) exactly and has the free taps fitted so that the
// magnitude response, gain included, follows the stage's measured curve. The fit is a weighted
// least-squares problem on a dense logarithmic frequency grid: the complex target takes the
// wanted magnitude and the phase of the previous solution (alternating projections), the sum of
// all taps is held by a heavily weighted DC equation, the tail is kept small and smooth by
// penalties, and taps that would exceed their size limit are pinned at the limit.
//
// Build and run (from the repository root):
//   g++ -std=c++20 -O2 -o /tmp/output_type_design tools/output_type_design/OutputTypeDesign.cpp
//   /tmp/output_type_design engine/core/OutputTypeCoefficients.cpp
// It reports the fit on stderr and exits with 1 when a row misses its curve by more than 0.5 dB.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr int kTaps = 1024;
constexpr int kFirstGivenTap = 33;
constexpr int kGivenTaps = 13;
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

constexpr std::array<double, 23> kFrequencies = {10,   20,    30,    40,    50,    63,    80,   100,
                                                 125,  160,   200,   315,   500,   1000,  2000, 4000,
                                                 8000, 12000, 16000, 20000, 22000, 23000, 24000};

struct StageRow
{
    const char* name;
    double gain;
    std::array<double, kGivenTaps> given; // taps 33..45
    double sum;
    double limitBefore30;
    double limitBeyond100;
    std::array<double, 23> db; // magnitude with the gain, at kFrequencies
};

const std::array<StageRow, 4> kRows = {{
    {"type 1 left",
     0.94406086,
     {-0.020814, 0.026723, -0.036982, 0.092375, 1, 0.012996, -0.043278, 0.041746, -0.044232, 0.037089,
      -0.024744, 0.059298, -0.051415},
     -0.0823,
     0.0007,
     0.0075,
     {-17.6, -11.3, -6.6, -3.2, -0.8, 1.1,  2.3,  2.6,  2.5,  2.0,  1.6,  0.8,
      0.4,   0.1,   0.1,  0.1,  0.0,  -0.1, -0.2, -0.6, -1.0, -2.4, -31.5}},
    {"type 1 right",
     0.94406086,
     {-0.021785, 0.028452, -0.04007, 0.099621, 0.973409, 0.009241, -0.032544, 0.033465, -0.037619, 0.031744,
      -0.020302, 0.054547, -0.047288},
     -0.0808,
     0.0007,
     0.0075,
     {-17.8, -11.5, -6.7, -3.3, -1.0, 1.0,  2.1,  2.5,  2.3,  1.8,  1.5,  0.7,
      0.2,   0.0,   -0.1, -0.1, -0.2, -0.3, -0.5, -0.9, -1.2, -2.6, -52.6}},
    {"type 2 left",
     0.65313053,
     {0.121158, -0.243333, 0.999797, 0.894752, -0.345352, 0.222122, -0.173015, 0.131383, -0.113098, 0.135663,
      -0.087796, 0.067389, -0.06241},
     -0.1116,
     0.026,
     0.011,
     {-18.2, -11.7, -6.8, -3.4, -1.0, 0.9,  2.1,  2.5,  2.2,  1.8,  1.5, 0.7,
      0.3,   0.0,   -0.1, -0.1, -0.2, -0.2, -0.4, -0.5, -0.7, -1.7, -4.0}},
    {"type 2 right",
     0.65313053,
     {0.120658, -0.242877, 1, 0.891269, -0.344369, 0.221388, -0.172582, 0.131138, -0.113038, 0.135564,
      -0.087783, 0.067524, -0.06239},
     -0.1108,
     0.026,
     0.011,
     {-18.3, -11.8, -6.9, -3.4, -1.0, 0.9,  2.1,  2.5,  2.3,  1.8,  1.4, 0.7,
      0.2,   0.0,   -0.1, -0.1, -0.2, -0.3, -0.4, -0.5, -0.7, -1.7, -4.0}},
}};

double tapLimit(const StageRow& row, int k)
{
    if (k < 30) return row.limitBefore30;
    if (k > 800) return 0.0003;
    if (k > 400) return 0.0015;
    if (k > 100) return row.limitBeyond100;
    return 2.0; // main lobe and its ringing: no limit beyond the peak
}

// Monotone cubic interpolation (Fritsch-Carlson) of y over x.
class MonotoneCurve
{
public:
    MonotoneCurve(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y))
    {
        const size_t n = x_.size();
        std::vector<double> d(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) d[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
        m_.assign(n, 0.0);
        m_[0] = d[0];
        m_[n - 1] = d[n - 2];
        for (size_t i = 1; i + 1 < n; ++i)
        {
            if (d[i - 1] * d[i] <= 0.0) continue;
            const double h0 = x_[i] - x_[i - 1];
            const double h1 = x_[i + 1] - x_[i];
            const double w1 = 2.0 * h1 + h0;
            const double w2 = h1 + 2.0 * h0;
            m_[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i]);
        }
    }

    double operator()(double x) const
    {
        if (x <= x_.front()) return y_.front();
        if (x >= x_.back()) return y_.back();
        size_t i = 0;
        while (x_[i + 1] < x) ++i;
        const double h = x_[i + 1] - x_[i];
        const double t = (x - x_[i]) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * y_[i] + (t3 - 2 * t2 + t) * h * m_[i] +
               (-2 * t3 + 3 * t2) * y_[i + 1] + (t3 - t2) * h * m_[i + 1];
    }

private:
    std::vector<double> x_, y_, m_;
};

// Dense symmetric positive definite solve by Cholesky factorisation.
class Cholesky
{
public:
    explicit Cholesky(std::vector<double> a, int n) : n_(n), l_(std::move(a))
    {
        for (int j = 0; j < n_; ++j)
        {
            double* rj = &l_[static_cast<size_t>(j) * n_];
            double s = rj[j];
            for (int k = 0; k < j; ++k) s -= rj[k] * rj[k];
            rj[j] = std::sqrt(std::max(s, 1e-300));
            for (int i = j + 1; i < n_; ++i)
            {
                double* ri = &l_[static_cast<size_t>(i) * n_];
                double t = ri[j];
                for (int k = 0; k < j; ++k) t -= ri[k] * rj[k];
                ri[j] = t / rj[j];
            }
        }
    }

    std::vector<double> solve(std::vector<double> b) const
    {
        for (int i = 0; i < n_; ++i)
        {
            const double* ri = &l_[static_cast<size_t>(i) * n_];
            double t = b[i];
            for (int k = 0; k < i; ++k) t -= ri[k] * b[k];
            b[i] = t / ri[i];
        }
        for (int i = n_ - 1; i >= 0; --i)
        {
            double t = b[i];
            for (int k = i + 1; k < n_; ++k) t -= l_[static_cast<size_t>(k) * n_ + i] * b[k];
            b[i] = t / l_[static_cast<size_t>(i) * n_ + i];
        }
        return b;
    }

private:
    int n_;
    std::vector<double> l_;
};

// Locale-free fixed-point text of a number, for the design report.
std::string fixed(double value, int decimals)
{
    char buffer[48];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, res.ptr);
}

std::complex<double> response(const std::vector<double>& h, double hz)
{
    const double w = 2.0 * kPi * hz / kRate;
    std::complex<double> sum = 0.0;
    for (int k = 0; k < kTaps; ++k) sum += h[k] * std::polar(1.0, -w * k);
    return sum;
}

struct GridPoint
{
    double hz;
    double magnitude; // wanted |H| without the gain
    double weight;
};

std::vector<GridPoint> makeGrid(const StageRow& row)
{
    std::vector<double> lx, ly;
    for (size_t i = 0; i < kFrequencies.size(); ++i)
    {
        lx.push_back(std::log(kFrequencies[i]));
        ly.push_back(row.db[i]);
    }
    const MonotoneCurve curve(lx, ly);
    std::vector<GridPoint> grid;
    auto add = [&](double hz, double emphasis)
    {
        const double m = std::pow(10.0, curve(std::log(hz)) / 20.0) / row.gain;
        grid.push_back({hz, m, emphasis / std::max(m, 0.03)});
    };
    constexpr int kDense = 700;
    const double lo = std::log(10.0), hi = std::log(23000.0);
    for (int i = 0; i <= kDense; ++i) add(std::exp(lo + (hi - lo) * i / kDense), 1.0);
    for (int i = 1; i < 20; ++i) add(23000.0 + 50.0 * i, 0.05); // the steep top edge: loosely
    for (double hz : kFrequencies) add(hz, 15.0);
    return grid;
}

struct Design
{
    std::vector<double> taps;
    double worstDb = 0.0;
};

// `start`, when given, is a neighbouring design whose phase starts the fit.
Design designRow(const StageRow& row, const Design* start)
{
    const std::vector<GridPoint> grid = makeGrid(row);
    std::vector<double> h(kTaps, 0.0);
    std::vector<char> pinned(kTaps, 0);
    for (int i = 0; i < kGivenTaps; ++i)
    {
        h[kFirstGivenTap + i] = row.given[i];
        pinned[kFirstGivenTap + i] = 1;
    }

    // Toeplitz part of the normal equations: sum of w^2 cos(w d) over the grid.
    std::vector<double> r(kTaps, 0.0);
    for (const GridPoint& p : grid)
    {
        const double w = 2.0 * kPi * p.hz / kRate;
        for (int d = 0; d < kTaps; ++d) r[d] += p.weight * p.weight * std::cos(w * d);
    }
    const double dcWeight = 3000.0;

    // Penalties: size by region, smoothness of the tail.
    std::vector<double> sizePenalty(kTaps, 0.0);
    for (int k = 0; k < kTaps; ++k)
    {
        if (k < 30)
            sizePenalty[k] = 50.0 * r[0];
        else if (k <= 100)
            sizePenalty[k] = 1e-6 * r[0];
        else if (k <= 400)
            sizePenalty[k] = 1e-4 * r[0];
        else if (k <= 800)
            sizePenalty[k] = 1e-2 * r[0];
        else
            sizePenalty[k] = 1.0 * r[0];
    }
    const double smoothPenalty = 2e-2 * r[0];
    const int smoothFrom = 60;

    std::vector<std::complex<double>> target(grid.size());
    // Starting phase: that of the main lobe alone, turned by a second-order high-pass near 45 Hz.
    for (size_t i = 0; i < grid.size(); ++i)
    {
        const std::complex<double> lobe = response(h, grid[i].hz);
        const std::complex<double> s(0.0, grid[i].hz / 45.0);
        const std::complex<double> hp = s * s / (s * s + s / 0.9 + 1.0);
        target[i] = grid[i].magnitude * std::polar(1.0, std::arg(lobe) + std::arg(hp));
        if (start != nullptr)
            target[i] = grid[i].magnitude * std::polar(1.0, std::arg(response(start->taps, grid[i].hz)));
    }

    for (int round = 0; round < 12; ++round)
    {
        std::vector<int> freeTaps;
        for (int k = 0; k < kTaps; ++k)
            if (!pinned[k]) freeTaps.push_back(k);
        const int n = static_cast<int>(freeTaps.size());
        std::vector<double> a(static_cast<size_t>(n) * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[static_cast<size_t>(i) * n + j] =
                    r[std::abs(freeTaps[i] - freeTaps[j])] + dcWeight * dcWeight;
        std::vector<int> position(kTaps, -1);
        for (int i = 0; i < n; ++i)
        {
            position[freeTaps[i]] = i;
            a[static_cast<size_t>(i) * n + i] += sizePenalty[freeTaps[i]];
        }
        // Second differences h[k-1] - 2 h[k] + h[k+1] for k >= smoothFrom.
        for (int k = smoothFrom; k + 1 < kTaps; ++k)
        {
            const int idx[3] = {k - 1, k, k + 1};
            const double c[3] = {1.0, -2.0, 1.0};
            for (int u = 0; u < 3; ++u)
                for (int v = 0; v < 3; ++v)
                {
                    const int pu = position[idx[u]], pv = position[idx[v]];
                    if (pu >= 0 && pv >= 0)
                        a[static_cast<size_t>(pu) * n + pv] += smoothPenalty * c[u] * c[v];
                }
        }
        const Cholesky solver(a, n);

        for (int iteration = 0; iteration < 60; ++iteration)
        {
            std::vector<double> fixedPart(kTaps, 0.0);
            for (int k = 0; k < kTaps; ++k)
                if (pinned[k]) fixedPart[k] = h[k];
            std::vector<double> b(n, 0.0);
            for (size_t g = 0; g < grid.size(); ++g)
            {
                const std::complex<double> rest = target[g] - response(fixedPart, grid[g].hz);
                const double w = 2.0 * kPi * grid[g].hz / kRate;
                const double w2 = grid[g].weight * grid[g].weight;
                for (int i = 0; i < n; ++i)
                {
                    const double phi = w * freeTaps[i];
                    b[i] += w2 * (std::cos(phi) * rest.real() - std::sin(phi) * rest.imag());
                }
            }
            double fixedSum = 0.0;
            for (double v : fixedPart) fixedSum += v;
            for (int i = 0; i < n; ++i) b[i] += dcWeight * dcWeight * (row.sum - fixedSum);
            // Smoothness terms that touch pinned taps move to the right-hand side.
            for (int k = smoothFrom; k + 1 < kTaps; ++k)
            {
                const int idx[3] = {k - 1, k, k + 1};
                const double c[3] = {1.0, -2.0, 1.0};
                double pinnedPart = 0.0;
                for (int u = 0; u < 3; ++u)
                    if (position[idx[u]] < 0) pinnedPart += c[u] * h[idx[u]];
                if (pinnedPart == 0.0) continue;
                for (int u = 0; u < 3; ++u)
                    if (position[idx[u]] >= 0) b[position[idx[u]]] -= smoothPenalty * c[u] * pinnedPart;
            }
            const std::vector<double> x = solver.solve(b);
            for (int i = 0; i < n; ++i) h[freeTaps[i]] = x[i];
            for (size_t g = 0; g < grid.size(); ++g)
                target[g] = grid[g].magnitude * std::polar(1.0, std::arg(response(h, grid[g].hz)));
        }

        {
            double worst = 0.0;
            int pinnedCount = 0;
            for (int k = 0; k < kTaps; ++k) pinnedCount += pinned[k];
            for (size_t i = 0; i < kFrequencies.size(); ++i)
                worst = std::max(
                    worst, std::fabs(20.0 * std::log10(std::abs(response(h, kFrequencies[i])) * row.gain) -
                                     row.db[i]));
            std::cerr << "  round " << round << ": pinned " << pinnedCount << ", worst " << fixed(worst, 3)
                      << " dB\n";
        }
        bool changed = false;
        for (int k = 0; k < kTaps; ++k)
        {
            const double limit = tapLimit(row, k) * 0.98;
            if (!pinned[k] && std::fabs(h[k]) > limit)
            {
                h[k] = std::copysign(limit, h[k]);
                pinned[k] = 1;
                changed = true;
            }
        }
        if (!changed) break;
    }

    Design result;
    result.taps = h;
    for (size_t i = 0; i < kFrequencies.size(); ++i)
    {
        const double db = 20.0 * std::log10(std::abs(response(h, kFrequencies[i])) * row.gain);
        result.worstDb = std::max(result.worstDb, std::fabs(db - row.db[i]));
        std::cerr << row.name << " " << fixed(kFrequencies[i], 0) << " Hz: " << fixed(db, 2) << " dB (wanted "
                  << fixed(row.db[i], 1) << ")\n";
    }
    double sum = 0.0;
    for (double v : h) sum += v;
    std::cerr << row.name << ": sum " << fixed(sum, 5) << " (wanted " << fixed(row.sum, 4) << "), worst "
              << fixed(result.worstDb, 3) << " dB\n";
    return result;
}

std::string formatFloat(double value)
{
    char buffer[32];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    std::string text(buffer, res.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text + "f";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: output_type_design <output .cpp>\n";
        return 2;
    }
    std::vector<Design> designs;
    // The right row of a type starts from the phase of its left row: the two are close.
    for (size_t r = 0; r < kRows.size(); ++r)
        designs.push_back(designRow(kRows[r], r % 2 == 1 ? &designs[r - 1] : nullptr));

    std::ofstream out(argv[1]);
    out << "// The tap tables of the \"Output Type\" stages.\n"
           "// Generated by tools/output_type_design/OutputTypeDesign.cpp: do not edit by hand.\n\n"
           "#include \"engine/core/OutputTypeFilter.h\"\n\n"
           "namespace zorv::vortan\n{\n\n"
           "// clang-format off\n"
           "const float OutputTypeFilter::kCoefficients[kRows][kTaps] = {\n";
    for (size_t r = 0; r < kRows.size(); ++r)
    {
        out << "    // " << kRows[r].name << "\n    {";
        for (int k = 0; k < kTaps; ++k)
        {
            const bool given = k >= kFirstGivenTap && k < kFirstGivenTap + kGivenTaps;
            out << (k % 6 == 0 ? "\n        " : " ")
                << formatFloat(given ? kRows[r].given[k - kFirstGivenTap] : designs[r].taps[k])
                << (k + 1 < kTaps ? "," : "");
        }
        out << "},\n";
    }
    out << "};\n// clang-format on\n\n} // namespace zorv::vortan\n";
    for (const Design& d : designs)
        if (d.worstDb > 0.5) return 1;
    return 0;
}
