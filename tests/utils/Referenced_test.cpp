/*
 * Exercises intrusive reference counting: RefPtr raises and lowers a count stored in the object,
 * and the last release either deletes the object or hands it to the installed delete handler.
 * Objects count their destructions through a pointer to a local integer, which makes lifetimes
 * observable. The handler is shared by the whole process, so the test that installs one removes it
 * again.
 */
#include "utils/Referenced.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Copies share the deaths pointer, so a copy's destruction is counted as well.
struct Tracked : Referenced {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
    RefPtr<Tracked> child;
};

// Only records the object it is asked to delete; whoever installs it must then delete that object.
struct RecordingHandler : Referenced::DeleteHandler {
    explicit RecordingHandler(std::vector<Referenced*>* seen, int* deaths = nullptr) : seen_(seen), deaths_(deaths) {}
    ~RecordingHandler() override
    {
        if (deaths_)
            ++*deaths_;
    }
    void requestDelete(Referenced* object) override { seen_->push_back(object); }
    std::vector<Referenced*>* seen_;
    int* deaths_;
};

} // namespace

TEST(Referenced, LastReleaseDeletesAndCopiesStartAtZero)
{
    int deaths = 0;
    auto* t = new Tracked(&deaths);
    EXPECT_EQ(t->getRefCount(), 0);
    {
        RefPtr<Tracked> a(t);
        RefPtr<Tracked> b = a;
        EXPECT_EQ(t->getRefCount(), 2);
        Tracked copy(*t);
        EXPECT_EQ(copy.getRefCount(), 0);
        a.reset();
        EXPECT_FALSE(a);
        EXPECT_EQ(t->getRefCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 2); // the stack copy and the shared object
}

TEST(Referenced, ReleaseBelowZeroThrows2325)
{
    int deaths = 0;
    Tracked t(&deaths);
    try {
        t.release();
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 2325);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(RefPtr, AssignmentTakesTheNewObjectBeforeReleasingTheOld)
{
    int deaths = 0;
    auto* parent = new Tracked(&deaths);
    auto* child = new Tracked(&deaths);
    parent->child = child;
    RefPtr<Tracked> p(parent);
    // The child is kept alive only through the parent that this assignment lets go of.
    p = p->child.get();
    // The child went from 1 to 2 when taken, then back to 1 as the dying parent dropped its
    // member. Releasing the parent first would have destroyed the child before it was taken.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(p.get(), child);
    EXPECT_EQ(child->getRefCount(), 1);

    // Assigning the held pointer again changes nothing.
    p = child;
    EXPECT_EQ(child->getRefCount(), 1);
    RefPtr<Tracked> q(child);
    p = q;
    EXPECT_EQ(child->getRefCount(), 2);
    p = nullptr;
    q = RefPtr<Tracked>();
    EXPECT_EQ(deaths, 2);
}

TEST(Referenced, DeleteHandlerDecidesAndIsOwned)
{
    std::vector<Referenced*> seen;
    int handlerDeaths = 0;
    int deaths = 0;
    auto* first = new RecordingHandler(&seen, &handlerDeaths);
    Referenced::setDeleteHandler(first);
    Referenced::setDeleteHandler(first); // same handler: kept
    EXPECT_EQ(handlerDeaths, 0);
    EXPECT_EQ(Referenced::getDeleteHandler(), first);

    auto* t = new Tracked(&deaths);
    {
        RefPtr<Tracked> p(t);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], t);
    EXPECT_EQ(deaths, 0); // the handler did not delete it

    Referenced::setDeleteHandler(new RecordingHandler(&seen));
    EXPECT_EQ(handlerDeaths, 1);
    // Must happen before seen goes out of scope, since the handler holds a pointer to it.
    Referenced::setDeleteHandler(nullptr);
    delete t;
    EXPECT_EQ(deaths, 1);
}

TEST(Referenced, CountsStayExactUnderConcurrentUse)
{
    int deaths = 0;
    RefPtr<Tracked> shared(new Tracked(&deaths));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each pass adds two references and drops two. The outer pointer keeps the count above
            // zero throughout, so after the joins exactly 1 must remain.
            for (int i = 0; i < 20000; ++i) {
                RefPtr<Tracked> local = shared;
                RefPtr<Tracked> other(local);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared->getRefCount(), 1);
    shared.reset();
    EXPECT_EQ(deaths, 1);
}
