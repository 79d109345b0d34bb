/*
 * Checks the network messages in two settings: alone, for their kind and value, and in transit
 * through a queue or the global hub. The threaded test gives each notifier its own number, so a
 * lost or doubled delivery shows up as a count other than one. Progress messages mixed in are only
 * totalled.
 */
#include "net/NetMessages.h"

#include "core/GameEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts every notifier value it receives.
class CountingSubscriber : public MessageSubscriber {
  public:
    // Notifier values must lie in 0 to values - 1; at() throws for one outside that range.
    explicit CountingSubscriber(std::size_t values) : seen(values, 0) {}
    void receive(GSMessage* message) override
    {
        if (MsgNET_Notifier* n = message->as<MsgNET_Notifier>())
            ++seen.at(static_cast<std::size_t>(n->value_));
        else
            ++others;
    }
    std::vector<int> seen;
    int others = 0;
};

} // namespace

TEST(NetMessages, EachKindAnswersOnlyForItself)
{
    MsgNET_Notifier notifier(MsgNET_Notifier::kDownloadFinished);
    MsgNET_NewCoursesOnline courses(0);
    MsgNET_NetProgress progress(42.5f);
    EXPECT_TRUE(notifier.is<MsgNET_Notifier>());
    EXPECT_FALSE(notifier.is<MsgNET_NetProgress>());
    EXPECT_FALSE(notifier.is<MsgNET_NewCoursesOnline>());
    EXPECT_TRUE(courses.is<MsgNET_NewCoursesOnline>());
    EXPECT_FALSE(courses.is<MsgNET_Notifier>());
    EXPECT_TRUE(progress.is<MsgNET_NetProgress>());
    // The base type does not match either: is<> asks for the concrete kind.
    EXPECT_FALSE(progress.is<GSMessage>());
    EXPECT_EQ(notifier.value_, 4);
    EXPECT_EQ(courses.value_, 0);
    EXPECT_FLOAT_EQ(progress.value_, 42.5f);
    EXPECT_EQ(progress.getRefCount(), 0);
}

// A progress report from a download started before the game (from the launcher) posts nothing
// and never brings the hub into being.
TEST(NetMessages, ProgressBeforeTheHubPostsNothing)
{
    // Needs a process in which nothing has created the engine yet.
    ASSERT_FALSE(GameEngine::exists());
    postNetProgress(10.0f);
    postNetMessage(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFailed));
    EXPECT_FALSE(GameEngine::exists());
}

// Eight worker threads post 1000 messages each while the main thread keeps flushing: every
// message is delivered exactly once.
TEST(NetMessages, PostsFromWorkerThreadsDuringFlushesArriveExactlyOnce)
{
    constexpr int kThreads = 8;
    constexpr int kPosts = 1000;
    MessageQueue queue;
    RefPtr<CountingSubscriber> subscriber(new CountingSubscriber(kThreads * kPosts));
    queue.addSubscriber(subscriber.get());

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&queue, &running, t] {
            for (int i = 0; i < kPosts; ++i) {
                // Unique across threads: thread 3 at i = 250 posts 3250, and the range is 0 to
                // 7999.
                postNetMessageTo(queue, new MsgNET_Notifier(t * kPosts + i));
                // True for i = 0, 100, ... 900, so ten per thread and 80 in all.
                if (i % 100 == 0)
                    postNetMessageTo(queue, new MsgNET_NetProgress(static_cast<float>(i) / 10.0f));
            }
            // Comes after the thread's last post, so zero means that all posts are made.
            --running;
        });
    }
    while (running.load() > 0)
        queue.flush();
    for (std::thread& t : threads)
        t.join();
    // Picks up messages posted after the loop's last flush began.
    queue.flush();

    EXPECT_EQ(queue.pendingCount(), 0u);
    for (std::size_t v = 0; v < subscriber->seen.size(); ++v)
        ASSERT_EQ(subscriber->seen[v], 1) << "value " << v;
    EXPECT_EQ(subscriber->others, kThreads * kPosts / 100);
    queue.removeSubscriber(subscriber.get());
}
