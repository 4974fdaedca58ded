#pragma once

// The MIDI-learn table: which controller drives which parameter key. Changed from the audio
// thread (learning) and the message thread (the editor's menu, a full state load); every
// entry is atomic. The change callback always runs on the message thread, and never after
// the table is gone: notifications are flags per key delivered by an AsyncUpdater, which
// cancels a pending delivery when it is destroyed.

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zorv::vortan
{

class MidiCCAssignments : private juce::AsyncUpdater
{
public:
    using ChangeCallback = std::function<void(int parameterKey)>;
    static constexpr int kArm = -2;
    static constexpr int kNone = -1;

    MidiCCAssignments();
    ~MidiCCAssignments() override;

    /** The first call allocates the per-parameter table for numberOfParameters keys; every
        call sets that many entries (at most the allocated size) and every controller to -1. */
    void reset(int numberOfParameters);
    /** Controller -2 arms learning for key; -1 removes key's controller; 0..127 binds it,
        taking it from any other parameter. Keys outside the table are ignored. */
    void assign(int key, int controller);
    /** When learn is set and a parameter is armed, binds controller to it and disarms.
        Returns the key the controller belongs to, -1 for none. */
    int handleController(int controller, bool learn);
    int getAssignedCC(int key) const;
    int getArmedParameter() const { return armedParameter_.load(); }
    /** Key -> controller of every bound controller. */
    std::unordered_map<int, int> getAssignments() const;
    /** Message thread: stores the callback (empty clears it). */
    void setChangeCallback(ChangeCallback callback);
    int size() const { return size_; }

private:
    void bindLocked(int key, int controller);
    void notify(int key);
    void handleAsyncUpdate() override;

    std::atomic<int> armedParameter_{kNone};
    std::array<std::atomic<int>, 128> controllerToParameter_{};
    std::unique_ptr<std::atomic<int>[]> parameterToController_;
    std::unique_ptr<std::atomic<uint8_t>[]> pendingNotification_;
    int size_ = 0;
    std::atomic<bool> anyPending_{false};
    std::mutex writeMutex_; // serialises writers so the two tables stay in agreement
    ChangeCallback changeCallback_;
};

} // namespace zorv::vortan
