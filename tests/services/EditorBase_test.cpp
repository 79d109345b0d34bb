// Objects that hear every message of a queue for their lifetime.

#include "services/EditorBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Note : public GSMessage {
  public:
    explicit Note(int n) { param_ = n; }
    QB_MESSAGE_TYPE(Note)
};

// Writes "name:number" to a log shared by several listeners, so the order of the entries shows the
// order of delivery. The log is held by reference and must outlive the listener.
struct Listener : EditorBase {
    Listener(MessageQueue& q, std::vector<std::string>& log, std::string name)
        : EditorBase(q), log(log), name(std::move(name))
    {
    }
    void onMessage(GSMessage& m) override
    {
        // The entry is written before the possible delete, because name and log are members and
        // must not be touched once the object is gone.
        log.push_back(name + ":" + std::to_string(m.param_));
        if (deleteSelf)
            delete this;
    }
    std::vector<std::string>& log;
    std::string name;
    bool deleteSelf = false;
};

// Does not override onMessage, so it exercises the base class's own handling.
struct Silent : EditorBase {
    using EditorBase::EditorBase;
};

} // namespace

TEST(EditorBaseTest, ListenersHearMessagesInRegistrationOrderForTheirLifetimeOnly)
{
    MessageQueue queue;
    std::vector<std::string> log;
    {
        Listener a(queue, log, "a");
        Listener b(queue, log, "b");
        // With false the note waits for flush. With true, as below, it is delivered inside post
        // itself, so the log is checked without a flush.
        queue.post(new Note(1), false);
        queue.flush();
        EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
        RefPtr<Note> immediate(new Note(2));
        queue.post(immediate.get(), true);
        EXPECT_EQ(log.back(), "b:2");
    }
    // Both listeners left scope with the block, and their destruction alone has to unsubscribe
    // them.
    EXPECT_EQ(queue.subscriberCount(), 0u);
}

TEST(EditorBaseTest, AMessageDeliveredBeforeAListenerExistsIsNotSeenByIt)
{
    MessageQueue queue;
    std::vector<std::string> log;
    // One note is flushed and one delivered at once before the listener exists, so the later flush
    // has nothing left for it.
    queue.post(new Note(5), false);
    queue.flush();
    RefPtr<Note> immediate(new Note(4));
    queue.post(immediate.get(), true);
    Listener later(queue, log, "later");
    queue.flush();
    EXPECT_TRUE(log.empty());
    Silent ignoring(queue); // the base ignores every message
    queue.post(new Note(6), false);
    queue.flush();
    EXPECT_EQ(log, std::vector<std::string>{"later:6"});
}

TEST(EditorBaseTest, AListenerMayDeleteItselfWhileHandlingAMessage)
{
    MessageQueue queue;
    std::vector<std::string> log;
    // Allocated with new because it deletes itself during the flush; the pointer must not be used
    // after that.
    auto* first = new Listener(queue, log, "first");
    first->deleteSelf = true;
    Listener second(queue, log, "second");
    queue.post(new Note(7), false);
    queue.flush();
    // The second listener still gets message 7 although the first one left the subscribers in the
    // middle of its delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"first:7", "second:7"}));
    queue.post(new Note(8), false);
    queue.flush();
    EXPECT_EQ(log.back(), "second:8");
    EXPECT_EQ(queue.subscriberCount(), 1u);
}
