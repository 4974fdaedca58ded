#pragma once

// A run of voice lanes as the renderer's kernels take it: one voice group (four lanes) or
// two neighbouring groups (eight lanes), their state copied out of the groups, rendered
// over samples in which none of them is due for a control update and no event lands,
// then copied back. The four-lane kernel uses SSE2 (every x86-64 processor has it); the
// eight-lane kernel AVX2 where the processor running it has AVX2, else two four-lane
// halves in SSE2.

#include "engine/core/VoiceTypes.h"

#include <cstdint>

namespace zorv::vortan
{

struct LaneRun
{
    static constexpr int kMaxLanes = 8;

    /** Two buses that lanes play into during a run (an output pair, or a send's two
        buses), with the lanes that do. Lanes sharing the buses are summed in registers
        first: one write per bus and sample. */
    struct BusPair
    {
        float* first;
        float* second;
        int lanes;
    };
    /** The distinct pairs of one kind among the lanes (only the first `count` are set). */
    struct BusPairs
    {
        BusPair pair[kMaxLanes];
        int count = 0;
        void add(float* first, float* second, int lane)
        {
            for (int k = 0; k < count; ++k)
                if (pair[k].first == first)
                {
                    pair[k].lanes |= 1 << lane;
                    return;
                }
            pair[count++] = {first, second, 1 << lane};
        }
    };

    /** A lane passed its end (or its loop end) at `sample`: wrap it into the loop or end
        it (silence()). Works on the lanes' values spilled to `p`, `f` and `n`. */
    using PassEnd = void (*)(void* context, LaneRun& run, int passed, unsigned sample, int32_t* p, int32_t* f,
                             int32_t* n);

    int width = 4;
    int alive = 0, reading = 0;                // lane bits
    int threePoint = 0, band = 0, reverse = 0; // lane bits
    int kinds = 0;                             // the filter kernel (see the kernels)
    bool clamp = false;                        // reads near the edges of the wave memory
    bool steady = false;                       // filter ramps within 0..1 and input gain within 1/2

    // Where each lane reads: its sample words, and the start of the one load per sample
    // that holds every word the interpolation needs away from the edges of the wave memory.
    // At the edges each word is read on its own, held inside low..high.
    const int16_t* wave[kMaxLanes] = {};
    const int16_t* load[kMaxLanes] = {};
    alignas(32) int32_t low[kMaxLanes] = {};
    alignas(32) int32_t high[kMaxLanes] = {};
    alignas(32) int32_t dir[kMaxLanes] = {};

    alignas(32) int32_t position[kMaxLanes] = {};
    alignas(32) int32_t fraction[kMaxLanes] = {};
    alignas(32) int32_t increment[kMaxLanes] = {};
    alignas(32) int32_t end[kMaxLanes] = {};
    // The filter states and the ramps are set for every lane of the run's width by whoever
    // sets up the run (left uninitialised here: a run is set up for every few hundred samples).
    alignas(32) float filter[4][kMaxLanes]; // [stage][lane]
    alignas(32) int32_t rampCurrent[kRampCount][kMaxLanes];
    alignas(32) int32_t rampStep[kRampCount][kMaxLanes];
    alignas(32) int32_t rampTarget[kRampCount][kMaxLanes];

    BusPairs outputs, sends1, sends2;
    PassEnd passEnd = nullptr;
    void* context = nullptr;

    /** Sets the loads for the kernel's reads (three-point: four words, else two). */
    void aim()
    {
        for (int l = 0; l < width; ++l)
            if ((reading & (1 << l)) != 0) load[l] = wave[l] + (dir[l] > 0 ? 0 : (threePoint != 0 ? -3 : -1));
    }
    /** A lane whose voice ended: it reads zeros from here on and no longer sounds. */
    void silence(int l);
};

/** Renders a run of four lanes (SSE2). */
void renderLaneRun4(LaneRun& run, unsigned from, unsigned to);
/** Renders a run of eight lanes (AVX2); only where wideLanesAvailable(). */
void renderLaneRun8(LaneRun& run, unsigned from, unsigned to);
/** Renders a run of eight lanes as two halves of four (SSE2). */
void renderLaneRun8Sse2(LaneRun& run, unsigned from, unsigned to);
/** Renders a run of one lane with fused multiply-adds (FMA); only where wideLanesAvailable(). */
void renderLaneRun1Wide(LaneRun& run, unsigned from, unsigned to);
/** The final clip stage of a bus (AVX2); only where wideLanesAvailable(). */
void clipBusWide(float* out, unsigned frames);
/** Whether this processor has AVX2 and FMA and eight-lane runs are allowed. */
bool wideLanesAvailable();
/** Allows or forbids eight-lane runs (tests compare both; allowed by default). */
void allowWideLanes(bool allowed);
/** Allows or forbids one-lane runs for a group with one voice sounding, which otherwise
    renders in four lanes (tests compare both; allowed by default). */
void allowOneLaneRuns(bool allowed);

} // namespace zorv::vortan
