/*
 * Keeps held notes in press order with their velocities, and the latest controller values, in
 * atomics that can be read without a lock. A note change makes heldSequence_ odd before it touches
 * the lists and even afterwards, which lets readHeldNotes detect a copy taken during a change.
 * That scheme relies on one thread at a time changing notes. Controller changes set bits that
 * takeChangedControllers collects and clears.
 */
#include "plugin/PerformanceState.h"

#include <algorithm>
#include <bit>

namespace zorv::vortan
{

PerformanceState::PerformanceState()
{
    for (auto& k : heldKeys_) k.store(0);
    for (auto& v : heldVelocities_) v.store(0);
    for (auto& c : controllerValues_) c.store(0);
    for (auto& c : changedControllers_) c.store(0);
}

int PerformanceState::findHeld(int key) const
{
    const int count = heldCount_.load();
    for (int i = 0; i < count; ++i)
        if (heldKeys_[static_cast<size_t>(i)].load() == key) return i;
    return -1;
}

void PerformanceState::noteOn(int key, int velocity)
{
    lastNoteOn.store(key);
    const int at = findHeld(key);
    heldSequence_.fetch_add(1);
    // A key already held takes the new velocity but keeps its place, and heldChangeCount does not
    // move.
    if (at >= 0)
    {
        heldVelocities_[static_cast<size_t>(at)].store(velocity);
        heldSequence_.fetch_add(1);
        return;
    }
    const int count = heldCount_.load();
    // When the list is full the note is not added, though lastNoteOn has already taken it.
    if (count < static_cast<int>(heldKeys_.size()))
    {
        heldKeys_[static_cast<size_t>(count)].store(key);
        heldVelocities_[static_cast<size_t>(count)].store(velocity);
        // Raised after the slot is filled, so a reader going by the count does not meet an
        // unwritten slot.
        heldCount_.store(count + 1);
        heldChangeCount.fetch_add(1);
    }
    heldSequence_.fetch_add(1);
}

void PerformanceState::noteOff(int key)
{
    const int at = findHeld(key);
    if (at < 0) return;
    // The later notes move down one place, so the list keeps the order of the presses.
    heldSequence_.fetch_add(1);
    const int count = heldCount_.load();
    // Releasing 60 from 60, 64, 67 leaves 64, 67 and a count of 2; the old last slot keeps its
    // value but lies beyond the count.
    for (int i = at; i + 1 < count; ++i)
    {
        heldKeys_[static_cast<size_t>(i)].store(heldKeys_[static_cast<size_t>(i + 1)].load());
        heldVelocities_[static_cast<size_t>(i)].store(heldVelocities_[static_cast<size_t>(i + 1)].load());
    }
    heldCount_.store(count - 1);
    heldChangeCount.fetch_add(1);
    heldSequence_.fetch_add(1);
}

void PerformanceState::allNotesOff()
{
    heldSequence_.fetch_add(1);
    heldCount_.store(0);
    heldChangeCount.fetch_add(1);
    heldSequence_.fetch_add(1);
}

PerformanceState::HeldNotes PerformanceState::readHeldNotes() const
{
    HeldNotes copy;
    // The limit keeps a reader from spinning without end; after 64 tries the last copy is returned
    // even if a change overlapped it.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        const unsigned before = heldSequence_.load();
        copy.count = std::min(heldCount_.load(), static_cast<int>(copy.notes.size()));
        for (int i = 0; i < copy.count; ++i)
        {
            copy.notes[static_cast<size_t>(i)] = heldKeys_[static_cast<size_t>(i)].load();
            copy.velocities[static_cast<size_t>(i)] = heldVelocities_[static_cast<size_t>(i)].load();
        }
        // An odd number means a change was under way at the start, a different one that a change
        // came during the copy.
        if ((before & 1u) == 0 && heldSequence_.load() == before) break;
    }
    return copy;
}

void PerformanceState::setControllerValue(int controller, int value)
{
    if (controller < 0 || controller >= kControllerCount || value < 0 || value > 127) return;
    const auto c = static_cast<size_t>(controller);
    // Repeating the current value sets no bit, so it is not reported as a change.
    if (controllerValues_[c].exchange(value, std::memory_order_acq_rel) == value) return;
    // Set after the value is stored, so whoever takes the bit can read that value or a newer one.
    // Controller 70 is bit 6 of word 1.
    changedControllers_[c / 64].fetch_or(uint64_t{1} << (c % 64), std::memory_order_release);
}

PerformanceState::ControllerSet PerformanceState::takeChangedControllers()
{
    ControllerSet taken;
    for (size_t word = 0; word < changedControllers_.size(); ++word)
    {
        // Most blocks change nothing: a word is only taken (an exchange) when it holds a change.
        if (changedControllers_[word].load(std::memory_order_acquire) == 0) continue;
        // Each pass removes the lowest set bit: binary 1010 in word 0 yields controllers 1 and 3.
        for (uint64_t bits = changedControllers_[word].exchange(0, std::memory_order_acq_rel); bits != 0;
             bits &= bits - 1)
            taken.set(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
    }
    return taken;
}

int PerformanceState::getControllerValue(int controller) const
{
    if (controller < 0 || controller >= kControllerCount) return -2;
    return controllerValues_[static_cast<size_t>(controller)].load(std::memory_order_acquire);
}

const std::atomic<int>* PerformanceState::getHeldNotes(int& count) const
{
    // The returned array is live and may change while it is read; readHeldNotes gives a copy
    // instead.
    count = heldCount_.load();
    return heldKeys_.data();
}

const std::atomic<int>* PerformanceState::getHeldVelocities(int& count) const
{
    count = heldCount_.load();
    return heldVelocities_.data();
}

} // namespace zorv::vortan
