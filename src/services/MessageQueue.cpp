#include "services/MessageQueue.h"

#include "utils/Assert.h"

#include <algorithm>
#include <atomic>

MessageQueue::MessageQueue() : owner_(std::this_thread::get_id()) {}

MessageQueue::~MessageQueue()
{
    subscribers_.clear();
    MessageList left;
    {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        left.swap(inbox_);
    }
    // Released outside the lock: a message destructor may post again.
}

void MessageQueue::post(GSMessage* message, bool immediate)
{
    if (!message)
        return;
    if (immediate && std::this_thread::get_id() == owner_) {
        dispatch(message);
        return;
    }
    RefPtr<GSMessage> held(message);
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inbox_.push_back(std::move(held));
}

void MessageQueue::flush()
{
    QB_ASSERT(std::this_thread::get_id() == owner_);
    QB_ASSERT(!flushing_);
    flushing_ = true;
    // Messages stay referenced until the whole flush is over, as receivers may keep a plain
    // pointer to one they saw earlier in the same flush.
    MessageList delivered;
    for (;;) {
        MessageList batch;
        {
            std::lock_guard<std::mutex> lock(inboxMutex_);
            batch.swap(inbox_);
        }
        if (batch.empty())
            break;
        for (auto it = batch.begin(); it != batch.end(); ++it) {
            dispatch(it->get());
            // Take in what was posted during this delivery, so it follows the current entry
            // in posting order within this flush.
            std::lock_guard<std::mutex> lock(inboxMutex_);
            batch.splice(batch.end(), inbox_);
        }
        delivered.splice(delivered.end(), batch);
    }
    flushing_ = false;
    delivered.clear();
}

void MessageQueue::dispatch(GSMessage* message)
{
    QB_ASSERT(std::this_thread::get_id() == owner_);
    ++dispatchDepth_;
    // A subscriber removed while this runs leaves a null entry behind (erasing it could pull
    // the list node from under the walk); entries added meanwhile are reached by it.
    for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
        if (!*it)
            continue;
        // Held for the call: a subscriber may remove itself (and so drop the list's reference).
        RefPtr<MessageSubscriber> current = *it;
        current->receive(message);
    }
    if (--dispatchDepth_ == 0 && removedWhileDispatching_)
        compactSubscribers();
}

void MessageQueue::addSubscriber(MessageSubscriber* subscriber)
{
    if (!subscriber)
        return;
    subscribers_.emplace_back(subscriber);
    // Only the new tail can form a new adjacent pair, and it is the later of the two, so the
    // entry a running dispatch stands on is never the one erased.
    subscribers_.unique();
}

void MessageQueue::removeSubscriber(MessageSubscriber* subscriber)
{
    if (!subscriber)
        return;
    if (dispatchDepth_ > 0) {
        for (auto& s : subscribers_)
            if (s.get() == subscriber)
                s.reset();
        removedWhileDispatching_ = true;
        return;
    }
    subscribers_.remove_if([subscriber](const RefPtr<MessageSubscriber>& s) { return s.get() == subscriber; });
}

void MessageQueue::compactSubscribers()
{
    subscribers_.remove_if([](const RefPtr<MessageSubscriber>& s) { return !s; });
    removedWhileDispatching_ = false;
}

size_t MessageQueue::pendingCount() const
{
    std::lock_guard<std::mutex> lock(inboxMutex_);
    return inbox_.size();
}

size_t MessageQueue::subscriberCount() const
{
    return static_cast<size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                             [](const RefPtr<MessageSubscriber>& s) { return !!s; }));
}

namespace {
std::atomic<MessageQueue*> g_current{nullptr};
} // namespace

MessageQueue* MessageQueue::current()
{
    return g_current.load();
}

void MessageQueue::setCurrent(MessageQueue* queue)
{
    g_current.store(queue);
}
