/*
 * Posts counted fake messages to a queue and checks who receives them, in what order, and which
 * references remain. A message posted with false waits for flush(); one posted with true is
 * delivered at once on the main thread, but waits for the flush when it comes from another thread.
 * Recorders append to a shared log, so one list shows the order across subscribers. The count of
 * living messages is shared by all the tests here, so each test has to bring it back to zero.
 */
#include "services/MessageQueue.h"

#include "utils/Assert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Atomic because worker threads create messages while the main thread destroys delivered ones.
std::atomic<int> g_messagesAlive{0};

class MsgTest_Ping : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgTest_Ping)
    explicit MsgTest_Ping(int id, int thread = 0) : id_(id), thread_(thread) { ++g_messagesAlive; }
    ~MsgTest_Ping() override { --g_messagesAlive; }
    int id_;
    int thread_;
};

class MsgTest_Other : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgTest_Other)
    MsgTest_Other() { ++g_messagesAlive; }
    ~MsgTest_Other() override { --g_messagesAlive; }
};

// A fake listener: records "name:id" for every Ping and runs an optional reaction.
class Recorder : public MessageSubscriber {
  public:
    Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void receive(GSMessage* m) override
    {
        // as gives null for a message of another class, which is logged as "?". The entry is
        // written before the reaction runs, so a delivery nested inside the reaction appears after
        // it in the log.
        if (auto* ping = m->as<MsgTest_Ping>())
            log_->push_back(name_ + ":" + std::to_string(ping->id_));
        else
            log_->push_back(name_ + ":?");
        if (onReceive)
            onReceive(m);
    }
    std::function<void(GSMessage*)> onReceive;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Members are destroyed in reverse order: the recorders' handles, then the queue with its own
// references, then the log. The log therefore outlives every recorder that points to it.
struct QueueFixture : ::testing::Test {
    std::vector<std::string> log;
    MessageQueue queue;
    RefPtr<Recorder> a{new Recorder("a", &log)};
    RefPtr<Recorder> b{new Recorder("b", &log)};
    void TearDown() override
    {
        // Reactions can capture locals of the test body by reference, so they are dropped once the
        // body has ended.
        a->onReceive = nullptr;
        b->onReceive = nullptr;
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(GSMessage, IsTypeMatchesTheExactClassOnly)
{
    RefPtr<GSMessage> ping(new MsgTest_Ping(1));
    EXPECT_TRUE(ping->isType(typeid(MsgTest_Ping)));
    EXPECT_FALSE(ping->isType(typeid(MsgTest_Other)));
    // Even the base class does not match, because the comparison is with the exact class and not
    // with its ancestors.
    EXPECT_FALSE(ping->isType(typeid(GSMessage)));
    EXPECT_EQ(ping->as<MsgTest_Other>(), nullptr);
    EXPECT_EQ(ping->param_, 0);
}

TEST_F(QueueFixture, FlushDeliversMessagesInPostingOrderToSubscribersInAdditionOrder)
{
    queue.addSubscriber(a.get());
    queue.addSubscriber(b.get());
    // The message starts with a count of 0 and the queue takes it over; the zero count of living
    // messages after the flush shows that the queue also frees it.
    queue.post(new MsgTest_Ping(1), false);
    queue.post(new MsgTest_Ping(2), false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.pendingCount(), 2u);
    queue.flush();
    EXPECT_EQ(log, (Log{"a:1", "b:1", "a:2", "b:2"}));
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(g_messagesAlive, 0);
}

TEST_F(QueueFixture, MessagePostedDuringFlushFollowsInTheSameFlush)
{
    queue.addSubscriber(a.get());
    queue.addSubscriber(b.get());
    // Ping 3 is posted while Ping 2 still waits, so it joins the end: 1, 2, 3. The check on the id
    // keeps Ping 3 from posting again.
    a->onReceive = [&](GSMessage* m) {
        if (m->as<MsgTest_Ping>()->id_ == 1)
            queue.post(new MsgTest_Ping(3), false);
    };
    queue.post(new MsgTest_Ping(1), false);
    queue.post(new MsgTest_Ping(2), false);
    queue.flush();
    EXPECT_EQ(log, (Log{"a:1", "b:1", "a:2", "b:2", "a:3", "b:3"}));
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(g_messagesAlive, 0);
}

TEST_F(QueueFixture, ImmediatePostInsideFlushGoesAheadOfQueuedMessages)
{
    queue.addSubscriber(a.get());
    a->onReceive = [&](GSMessage* m) {
        if (m->as<MsgTest_Ping>()->id_ == 1) {
            // The handle brings the count to 1, and it must still be 1 after the post. Delivery is
            // nested inside that of Ping 1, so 9 is logged before the waiting 2.
            RefPtr<GSMessage> now(new MsgTest_Ping(9));
            queue.post(now.get(), true);
            EXPECT_EQ(now->getRefCount(), 1); // no reference taken by the queue
        }
    };
    queue.post(new MsgTest_Ping(1), false);
    queue.post(new MsgTest_Ping(2), false);
    queue.flush();
    EXPECT_EQ(log, (Log{"a:1", "a:9", "a:2"}));
}

TEST_F(QueueFixture, ImmediatePostWithoutSubscribersLeavesTheSendersCount)
{
    auto* m = new MsgTest_Ping(1);
    queue.post(m, true);
    EXPECT_EQ(m->getRefCount(), 0);
    EXPECT_EQ(queue.pendingCount(), 0u);
    // The count stayed at 0 and nothing was queued, so the message still belongs to the sender,
    // who has to delete it.
    delete m;
}

TEST_F(QueueFixture, DeliveredMessagesLiveUntilTheEndOfTheFlush)
{
    queue.addSubscriber(a.get());
    GSMessage* first = nullptr;
    int aliveAtSecond = -1;
    a->onReceive = [&](GSMessage* m) {
        if (!first)
            first = m;
        else
            aliveAtSecond = g_messagesAlive;
    };
    queue.post(new MsgTest_Ping(1), false);
    queue.post(new MsgTest_Other(), false); // nobody understands it: released without effect
    queue.flush();
    // Both messages still exist during the second delivery, so the first is not released right
    // after its own. A receiver may therefore keep a plain pointer until the flush ends, but not
    // beyond.
    EXPECT_EQ(aliveAtSecond, 2);
    EXPECT_EQ(log, (Log{"a:1", "a:?"}));
    EXPECT_EQ(g_messagesAlive, 0);
}

// A new entry is merged only when it equals the last one. Adding a, b, b, a drops the second b but
// keeps the final a, as b is then last, so a receives each message twice.
TEST_F(QueueFixture, AddingDuplicatesMergesOnlyAdjacentEntries)
{
    struct Case {
        const char* name;
        std::vector<Recorder*> adds;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"again last", {a.get(), a.get()}, {"a:1"}},
        {"again after another", {a.get(), b.get(), a.get()}, {"a:1", "b:1", "a:1"}},
        {"pair repeated", {a.get(), b.get(), b.get(), a.get()}, {"a:1", "b:1", "a:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        MessageQueue q;
        for (Recorder* r : c.adds)
            q.addSubscriber(r);
        q.post(new MsgTest_Ping(1), false);
        q.flush();
        EXPECT_EQ(log, c.expected);
    }
    EXPECT_EQ(a->getRefCount(), 1); // every queue released what it held
}

TEST_F(QueueFixture, RemoveTakesEveryEntryAndItsReference)
{
    queue.addSubscriber(a.get());
    queue.addSubscriber(b.get());
    queue.addSubscriber(a.get());
    // One reference belongs to the fixture and two to the queue, one for each entry of a. Removal
    // takes both entries, which leaves 1.
    EXPECT_EQ(a->getRefCount(), 3);
    queue.removeSubscriber(a.get());
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(queue.subscriberCount(), 1u);
    queue.post(new MsgTest_Ping(1), false);
    queue.flush();
    EXPECT_EQ(log, (Log{"b:1"}));
}

TEST_F(QueueFixture, SubscriberRemovingItselfDuringDeliveryIsSafe)
{
    auto* self = new Recorder("s", &log); // only the queue holds it
    queue.addSubscriber(self);
    queue.addSubscriber(b.get());
    // This drops the queue's entry for the recorder while its own receive is still running. The
    // rest of the delivery must not be disturbed: b still gets Ping 1, and only b gets Ping 2.
    self->onReceive = [&](GSMessage*) { queue.removeSubscriber(self); };
    queue.post(new MsgTest_Ping(1), false);
    queue.post(new MsgTest_Ping(2), false);
    queue.flush();
    EXPECT_EQ(log, (Log{"s:1", "b:1", "b:2"}));
    EXPECT_EQ(queue.subscriberCount(), 1u);
}

TEST(MessageQueue, DestructionReleasesSubscribersAndQueuedMessages)
{
    std::vector<std::string> log;
    RefPtr<Recorder> r(new Recorder("r", &log));
    {
        MessageQueue q;
        q.addSubscriber(r.get());
        q.post(new MsgTest_Ping(1), false);
        EXPECT_EQ(r->getRefCount(), 2);
    }
    EXPECT_EQ(r->getRefCount(), 1);
    EXPECT_EQ(g_messagesAlive, 0);
    // Destroying the queue frees the waiting message without delivering it.
    EXPECT_TRUE(log.empty());
}

TEST(MessageQueueDeathTest, FlushFromInsideReceiveIsFatal)
{
    // The nested flush() must end the process. The lambda keeps the several statements out of the
    // macro's argument, and the expected text is matched against the child's standard error.
    auto run = [] {
        std::vector<std::string> log;
        MessageQueue q;
        RefPtr<Recorder> r(new Recorder("r", &log));
        r->onReceive = [&](GSMessage*) { q.flush(); };
        q.addSubscriber(r.get());
        q.post(new MsgTest_Ping(1), false);
        q.flush();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(qb::kFatalExitCode), "flushing_");
}

TEST(MessageQueue, ImmediatePostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    std::vector<std::string> log;
    MessageQueue q;
    RefPtr<Recorder> r(new Recorder("r", &log));
    std::thread::id deliveredOn;
    r->onReceive = [&](GSMessage*) { deliveredOn = std::this_thread::get_id(); };
    q.addSubscriber(r.get());
    // Joining first makes sure that the post has finished, so the empty log proves that the
    // message was deferred and not merely late.
    std::thread([&] { q.post(new MsgTest_Ping(7), true); }).join();
    EXPECT_TRUE(log.empty());
    q.flush();
    EXPECT_EQ(log, (Log{"r:7"}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(g_messagesAlive, 0);
}

// Worker threads post while the main thread flushes, and a receiver posts follow-ups during
// the flush. Every message must arrive exactly once, each thread's in its posting order.
TEST(MessageQueue, PostsFromSeveralThreadsDuringFlushesAreNeitherLostNorDoubled)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    constexpr int kFollowUpThread = kThreads; // follow-ups posted by the receiver
    MessageQueue q;
    // One row per worker plus row 4 for the follow-ups. Rows are filled only inside flush(), which
    // runs on the main thread, so they need no lock.
    std::vector<std::vector<int>> seen(kThreads + 1);
    struct Counter : MessageSubscriber {
        MessageQueue* q;
        std::vector<std::vector<int>>* seen;
        void receive(GSMessage* m) override
        {
            auto* p = m->as<MsgTest_Ping>();
            (*seen)[p->thread_].push_back(p->id_);
            // Thread 0's ids 0, 10, up to 2990 each cause one follow-up, 300 in all. Follow-ups
            // carry thread number 4, so they cause no more.
            if (p->thread_ == 0 && p->id_ % 10 == 0)
                q->post(new MsgTest_Ping(p->id_, kFollowUpThread), false);
        }
    };
    RefPtr<Counter> counter(new Counter);
    counter->q = &q;
    counter->seen = &seen;
    q.addSubscriber(counter.get());

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                q.post(new MsgTest_Ping(i, t), false);
            // Lowered only after the thread's last post, so a value of 0 means that every worker
            // message has been posted, though not necessarily delivered.
            --running;
        });
    while (running > 0)
        q.flush();
    for (auto& t : threads)
        t.join();
    // A worker can post its last messages after the loop's final flush has ended and before
    // running is read again; this flush delivers them.
    q.flush();

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    ASSERT_EQ(seen[kFollowUpThread].size(), static_cast<size_t>(kPerThread / 10));
    // Thread 0's messages arrive in order, so their follow-ups do too: entry i holds i * 10.
    for (int i = 0; i < kPerThread / 10; ++i)
        ASSERT_EQ(seen[kFollowUpThread][i], i * 10);
    EXPECT_EQ(q.pendingCount(), 0u);
    EXPECT_EQ(g_messagesAlive, 0);
}
