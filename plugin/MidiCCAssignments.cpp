#include "plugin/MidiCCAssignments.h"

namespace zorv::vortan
{

MidiCCAssignments::MidiCCAssignments()
{
    for (auto& entry : controllerToParameter_) entry.store(kNone);
}

void MidiCCAssignments::reset(int numberOfParameters)
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (!parameterToController_ && numberOfParameters > 0)
    {
        size_ = numberOfParameters;
        parameterToController_ = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(size_));
        pendingNotification_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(size_));
        for (int i = 0; i < size_; ++i) pendingNotification_[static_cast<size_t>(i)].store(0);
    }
    const int count = std::min(std::max(0, numberOfParameters), size_);
    for (int i = 0; i < count; ++i) parameterToController_[static_cast<size_t>(i)].store(kNone);
    for (auto& entry : controllerToParameter_) entry.store(kNone);
}

void MidiCCAssignments::assign(int key, int controller)
{
    if (key < 0 || key >= size_) return;
    if (controller == kArm)
    {
        armedParameter_.store(key);
        return;
    }
    if (controller < kNone || controller > 127) return;
    std::lock_guard<std::mutex> lock(writeMutex_);
    bindLocked(key, controller);
}

void MidiCCAssignments::bindLocked(int key, int controller)
{
    if (controller != kNone)
    {
        const int previousOwner = controllerToParameter_[static_cast<size_t>(controller)].load();
        if (previousOwner >= 0 && previousOwner != key)
        {
            parameterToController_[static_cast<size_t>(previousOwner)].store(kNone);
            notify(previousOwner);
        }
    }
    const int previousController = parameterToController_[static_cast<size_t>(key)].load();
    if (previousController >= 0) controllerToParameter_[static_cast<size_t>(previousController)].store(kNone);
    parameterToController_[static_cast<size_t>(key)].store(controller);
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
        int armed = armedParameter_.load();
        if (lock.owns_lock() && armed >= 0 && armedParameter_.compare_exchange_strong(armed, kNone))
            bindLocked(armed, controller);
    }
    return controllerToParameter_[static_cast<size_t>(controller)].load();
}

int MidiCCAssignments::getAssignedCC(int key) const
{
    if (key < 0 || key >= size_) return kNone;
    return parameterToController_[static_cast<size_t>(key)].load();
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
    pendingNotification_[static_cast<size_t>(key)].store(1);
    anyPending_.store(true, std::memory_order_release);
}

void MidiCCAssignments::deliverPendingChanges()
{
    if (!anyPending_.exchange(false, std::memory_order_acquire)) return;
    for (int key = 0; key < size_; ++key)
    {
        if (pendingNotification_[static_cast<size_t>(key)].exchange(0) == 0) continue;
        if (changeCallback_) changeCallback_(key);
    }
}

} // namespace zorv::vortan
