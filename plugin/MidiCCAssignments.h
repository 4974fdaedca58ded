#pragma once

// The MIDI-learn table: which controller drives which parameter key. Changed from the audio
// thread (learning) and the message thread (the editor's menu, a full state load); every
// entry is atomic. A change only raises a flag per key, which costs the audio thread
// nothing (posting a message would lock and write to a socket); the flags are handed to the
// change callback on the message thread by whoever polls them, the editor's timer.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zorv::vortan
{

class MidiCCAssignments
{
public:
    using ChangeCallback = std::function<void(int parameterKey)>;
    static constexpr int kArm = -2;
    static constexpr int kNone = -1;

    MidiCCAssignments();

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
    /** Message thread: calls the callback once for each key changed since the last call. */
    void deliverPendingChanges();
    int size() const { return size_; }

private:
    void bindLocked(int key, int controller);
    void notify(int key);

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
