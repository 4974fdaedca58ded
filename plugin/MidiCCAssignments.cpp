/*
 * Keeps a table from controller to parameter key and queues the keys whose binding changed. A
 * binding arrives through assign or, once a key is armed, through a learning handleController
 * call; both end in bindLocked under writeMutex_. Lookups read the atomic entries without that
 * lock. Queued keys wait until deliverPendingChanges passes them to the callback, so binding does
 * not run the callback itself.
 */
#include "plugin/MidiCCAssignments.h"

#include <algorithm>
#include <vector>

namespace zorv::vortan
{

MidiCCAssignments::MidiCCAssignments()
{
    for (auto& entry : controllerToParameter_) entry.store(kNone);
}

void MidiCCAssignments::reset(int numberOfParameters)
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    // The first positive count stays in force; later counts are ignored.
    if (size_ == 0 && numberOfParameters > 0) size_ = numberOfParameters;
    for (auto& entry : controllerToParameter_) entry.store(kNone);
}

void MidiCCAssignments::assign(int key, int controller)
{
    if (key < 0 || key >= size_) return;
    if (controller == kArm)
    {
        // Arming replaces a key armed earlier and leaves the table as it is.
        armedParameter_.store(key);
        return;
    }
    if (controller < kNone || controller > 127) return;
    std::lock_guard<std::mutex> lock(writeMutex_);
    bindLocked(key, controller);
}

// The caller must hold writeMutex_. With controller 7 on key 3 and controller 10 on key 5, binding
// key 5 to 7 queues key 3, empties entry 10, puts 5 in entry 7 and queues key 5.
void MidiCCAssignments::bindLocked(int key, int controller)
{
    if (controller != kNone)
    {
        // The controller's key loses it (the entry takes the new key below).
        const int previousOwner = controllerToParameter_[static_cast<size_t>(controller)].load();
        if (previousOwner >= 0 && previousOwner != key) notify(previousOwner);
    }
    const int previousController = getAssignedCC(key);
    // Cleared before the store below: when a key is bound again to its own controller, the
    // opposite order would erase the binding.
    if (previousController >= 0) controllerToParameter_[static_cast<size_t>(previousController)].store(kNone);
    if (controller != kNone) controllerToParameter_[static_cast<size_t>(controller)].store(key);
    notify(key);
}

int MidiCCAssignments::handleController(int controller, bool learn)
{
    if (controller < 0 || controller > 127) return kNone;
    if (learn && armedParameter_.load() >= 0)
    {
        // The audio thread never waits for the message thread: when the editor is changing
        // the table right now, learning waits for the next controller message.
        std::unique_lock<std::mutex> lock(writeMutex_, std::try_to_lock);
        // Read again because assign arms without the lock. The exchange disarms only if this same
        // key is still armed, so a key armed in between stays armed.
        int armed = armedParameter_.load();
        if (lock.owns_lock() && armed >= 0 && armedParameter_.compare_exchange_strong(armed, kNone))
            bindLocked(armed, controller);
    }
    return controllerToParameter_[static_cast<size_t>(controller)].load();
}

int MidiCCAssignments::getAssignedCC(int key) const
{
    if (key < 0 || key >= size_) return kNone;
    for (size_t cc = 0; cc < controllerToParameter_.size(); ++cc)
        if (controllerToParameter_[cc].load() == key) return static_cast<int>(cc);
    return kNone;
}

std::unordered_map<int, int> MidiCCAssignments::getAssignments() const
{
    std::unordered_map<int, int> result;
    for (size_t cc = 0; cc < controllerToParameter_.size(); ++cc)
    {
        const int key = controllerToParameter_[cc].load();
        if (key >= 0) result[key] = static_cast<int>(cc);
    }
    return result;
}

void MidiCCAssignments::setChangeCallback(ChangeCallback callback)
{
    changeCallback_ = std::move(callback);
}

void MidiCCAssignments::notify(int key)
{
    if (!pending_.push(key)) pendingOverflow_.store(true, std::memory_order_release);
}

void MidiCCAssignments::deliverPendingChanges()
{
    std::vector<int> keys;
    int key = 0;
    while (pending_.pop(key)) keys.push_back(key);
    if (pendingOverflow_.exchange(false, std::memory_order_acq_rel))
    {
        keys.resize(static_cast<size_t>(size_));
        for (int k = 0; k < size_; ++k) keys[static_cast<size_t>(k)] = k;
    }
    // Each key once, in key order.
    std::sort(keys.begin(), keys.end());
    // unique drops neighbouring repeats only, so the sort must come first.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const int changed : keys)
        if (changeCallback_) changeCallback_(changed);
}

} // namespace zorv::vortan
