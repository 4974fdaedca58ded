#pragma once

// The on-screen performance state: what the editor's keyboard, wheels and controller
// widgets request, what was last sent to the engine, and the notes currently held.
// The editor writes requests on the message thread; the audio thread reads them and keeps
// the held list. Nothing here allocates after construction or takes a lock: every value
// is atomic, and the changed controllers are bits of two atomic words.

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

namespace zorv::vortan
{

class PerformanceState
{
public:
    static constexpr int kControllerCount = 128;
    using ControllerSet = std::bitset<kControllerCount>;

    PerformanceState();

    // Requests (editor) and what was sent (audio thread).
    std::atomic<int> noteRequest{0}; // key + 256 x velocity, 0 for none
    std::atomic<int> noteSent{0};
    std::atomic<float> pitchRequest{0.0f}, pitchSent{0.0f}, pitchDisplay{0.0f};
    std::atomic<float> modRequest{0.0f}, modSent{0.0f}, modDisplay{0.0f};
    std::atomic<int> lastNoteOn{-1};
    std::atomic<int> heldChangeCount{0};

    void noteOn(int key, int velocity);
    void noteOff(int key);
    void allNotesOff();

    /** Ignored unless both are 0..127; a changed value marks the controller to be sent
        (value first, then the mark, so the audio block that takes the mark sends it). */
    void setControllerValue(int controller, int value);
    /** The controllers whose value changed since the last call, cleared on return. */
    ControllerSet takeChangedControllers();
    /** The stored value; -2 for a controller above 127. */
    int getControllerValue(int controller) const;

    /** The held keys and velocities in the order they were pressed; count receives their
        number. The audio thread may change the list while the caller reads these:
        readHeldNotes gives a consistent copy. */
    const std::atomic<int>* getHeldNotes(int& count) const;
    const std::atomic<int>* getHeldVelocities(int& count) const;

    struct HeldNotes
    {
        int count = 0;
        std::array<int, 128> notes{};
        std::array<int, 128> velocities{};
    };
    /** A copy of the held list taken while no change ran: read again whenever the list's
        sequence moved during the copy (a change in flight gives up after a few tries and
        returns the last copy, which is still made of notes that were held). */
    HeldNotes readHeldNotes() const;

private:
    int findHeld(int key) const;

    /** Odd while the audio thread changes the list; advanced before and after each change. */
    std::atomic<unsigned> heldSequence_{0};
    std::atomic<int> heldCount_{0};
    std::array<std::atomic<int>, 128> heldKeys_{};
    std::array<std::atomic<int>, 128> heldVelocities_{};

    std::array<std::atomic<int>, kControllerCount> controllerValues_{};
    std::array<std::atomic<uint64_t>, kControllerCount / 64> changedControllers_{};
};

} // namespace zorv::vortan
