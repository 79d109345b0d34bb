#include "services/MainThreadTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Tasks run in the order posted, only when drained; one posted by a running task waits for the
// next drain.
TEST(MainThreadTasks, RunInOrderAtTheDrainAndTasksPostedMeanwhileWait)
{
    MainThreadTasks& tasks = MainThreadTasks::instance();
    tasks.drain();
    std::vector<int> ran;
    tasks.post([&] { ran.push_back(1); });
    tasks.post([&] {
        ran.push_back(2);
        tasks.post([&] { ran.push_back(3); });
    });
    tasks.post(nullptr);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(tasks.pending(), 2u);
    EXPECT_EQ(tasks.drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(tasks.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// Many threads post while the main thread drains: every task runs once, on the draining thread.
TEST(MainThreadTasks, ManyThreadsPostWhileTheMainThreadDrains)
{
    MainThreadTasks& tasks = MainThreadTasks::instance();
    tasks.drain();
    constexpr int kThreads = 4, kEach = 500;
    int ran = 0; // touched only by the draining thread
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                tasks.post([&] {
                    ++ran;
                    if (std::this_thread::get_id() != main)
                        offMain = true;
                });
        });
    std::size_t drained = 0;
    while (drained < std::size_t(kThreads * kEach))
        drained += tasks.drain();
    for (auto& w : workers)
        w.join();
    drained += tasks.drain();
    EXPECT_EQ(drained, std::size_t(kThreads * kEach));
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_FALSE(offMain);
}
