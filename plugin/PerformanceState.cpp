#include "plugin/PerformanceState.h"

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
    if (at >= 0)
    {
        heldVelocities_[static_cast<size_t>(at)].store(velocity);
        return;
    }
    const int count = heldCount_.load();
    if (count >= static_cast<int>(heldKeys_.size())) return;
    heldKeys_[static_cast<size_t>(count)].store(key);
    heldVelocities_[static_cast<size_t>(count)].store(velocity);
    heldCount_.store(count + 1);
    heldChangeCount.fetch_add(1);
}

void PerformanceState::noteOff(int key)
{
    const int at = findHeld(key);
    if (at < 0) return;
    const int last = heldCount_.load() - 1;
    heldKeys_[static_cast<size_t>(at)].store(heldKeys_[static_cast<size_t>(last)].load());
    heldVelocities_[static_cast<size_t>(at)].store(heldVelocities_[static_cast<size_t>(last)].load());
    heldCount_.store(last);
    heldChangeCount.fetch_add(1);
}

void PerformanceState::allNotesOff()
{
    heldCount_.store(0);
    heldChangeCount.fetch_add(1);
}

void PerformanceState::setControllerValue(int controller, int value)
{
    if (controller < 0 || controller >= kControllerCount || value < 0 || value > 127) return;
    const auto c = static_cast<size_t>(controller);
    if (controllerValues_[c].exchange(value, std::memory_order_acq_rel) == value) return;
    changedControllers_[c / 64].fetch_or(uint64_t{1} << (c % 64), std::memory_order_release);
}

PerformanceState::ControllerSet PerformanceState::takeChangedControllers()
{
    ControllerSet taken;
    for (size_t word = 0; word < changedControllers_.size(); ++word)
    {
        const uint64_t bits = changedControllers_[word].exchange(0, std::memory_order_acq_rel);
        for (size_t bit = 0; bit < 64; ++bit)
            if ((bits >> bit) & 1u) taken.set(word * 64 + bit);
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
    count = heldCount_.load();
    return heldKeys_.data();
}

const std::atomic<int>* PerformanceState::getHeldVelocities(int& count) const
{
    count = heldCount_.load();
    return heldVelocities_.data();
}

} // namespace zorv::vortan
