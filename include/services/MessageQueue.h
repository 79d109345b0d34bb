#pragma once
// Events between subsystems. A sender allocates a message (a class derived directly from
// GSMessage, reference count 0) and posts it; from then on the queue owns it. Listeners
// (MessageSubscriber) are registered by the hub and the editor; each asks a delivered message
// whether it is of the class it expects (isType) and reacts.
//
// Threads: post() may be called from any thread. Delivery always happens on the thread that
// created the queue (the main thread), in flush() or, for immediate posts made on that thread,
// at once. Subscribers are added and removed on the main thread only.

#include "utils/Referenced.h"

#include <list>
#include <mutex>
#include <thread>
#include <typeinfo>

class GSMessage : public Referenced {
  public:
    // True when the message is exactly of the class described by type (not a base of it).
    virtual bool isType(const std::type_info& type) const = 0;

    template <class M> bool is() const { return isType(typeid(M)); }
    // The message as M when it is exactly an M, else null.
    template <class M> M* as() { return is<M>() ? static_cast<M*>(this) : nullptr; }

    // Free for the sender's use; the queue never reads it.
    int param_ = 0;
};

// Declares the exact-class test inside a message class:
//   class MsgFR_TreeHit : public GSMessage { public: QB_MESSAGE_TYPE(MsgFR_TreeHit) ... };
#define QB_MESSAGE_TYPE(Class)                                                                                         \
    bool isType(const std::type_info& type) const override                                                             \
    {                                                                                                                  \
        return typeid(Class) == type;                                                                                  \
    }

class MessageSubscriber : public Referenced {
  public:
    virtual void receive(GSMessage* message) = 0;
};

class MessageQueue {
  public:
    // The constructing thread becomes the delivering (main) thread.
    MessageQueue();
    // Releases every subscriber and every message still queued.
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The running game's queue, which the hub sets while it runs; null before and after. Any
    // thread may read it.
    static MessageQueue* current();
    static void setCurrent(MessageQueue* queue);

    // immediate on the main thread: delivered at once (also in the middle of a flush, ahead of
    // queued messages); the queue takes no reference, so the message keeps the count the sender
    // gave it. Otherwise (and for every post from another thread, which must not deliver on
    // its own thread) the message is queued with a reference for the next flush.
    void post(GSMessage* message, bool immediate);

    // Delivers the queued messages in posting order, each to every subscriber. Messages posted
    // while the flush runs are delivered in the same flush, behind the ones already queued.
    // All messages delivered are released when the flush ends. Main thread only; not
    // re-entrant (a flush from inside receive() is a fatal error).
    void flush();

    // receive(message) on every subscriber in the order they were added.
    void dispatch(GSMessage* message);

    // Appends the subscriber (the list holds a reference), then merges adjacent duplicate
    // entries: adding the subscriber that is already last changes nothing, while adding one
    // that sits elsewhere in the list makes it receive each message twice.
    void addSubscriber(MessageSubscriber* subscriber);
    // Removes every entry of the subscriber, releasing those references. Safe from inside
    // receive(): a subscriber removed during a delivery receives nothing further.
    void removeSubscriber(MessageSubscriber* subscriber);

    // Messages waiting for the next flush.
    size_t pendingCount() const;
    size_t subscriberCount() const;

  private:
    using MessageList = std::list<RefPtr<GSMessage>>;

    void compactSubscribers();

    std::thread::id owner_;
    mutable std::mutex inboxMutex_;
    MessageList inbox_; // posted, not yet taken by a flush (guarded by inboxMutex_)
    std::list<RefPtr<MessageSubscriber>> subscribers_;
    int dispatchDepth_ = 0; // > 0 while receive() calls run
    bool removedWhileDispatching_ = false;
    bool flushing_ = false;
};
