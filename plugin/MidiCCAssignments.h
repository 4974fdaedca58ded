#pragma once

// The MIDI-learn table: which controller drives which parameter key. Changed from the audio
// thread (learning) and the message thread (the editor's menu, a full state load); every
// entry is atomic. It holds one entry per controller, not per key: at most 128 of the tens of
// thousands of keys have a controller. A change only queues the keys it touched, which costs
// the audio thread nothing (posting a message would lock and write to a socket); they are
// handed to the change callback on the message thread by whoever polls them, the editor's
// timer.

#include "engine/params/BoundedQueue.h"

#include <array>
#include <atomic>
#include <functional>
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

    /** The first call sets the number of keys; every call unbinds every controller. */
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
    int size_ = 0;
    // Keys changed since the last delivery; a bind touches two at most, so a delivery every
    // editor tick never finds it full. When it was, every key is delivered.
    BoundedQueue<int, 512> pending_;
    std::atomic<bool> pendingOverflow_{false};
    std::mutex writeMutex_; // serialises writers: a controller has one key, a key one controller
    ChangeCallback changeCallback_;
};

} // namespace zorv::vortan
