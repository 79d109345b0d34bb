/*
 * Pins down how the highscore list ranks, limits and reports its entries. The last argument of
 * insert() chooses the order: false ranks by shortest time, true by most points. insert() returns
 * an index from 0, or -1 when it refuses, while getPlace() counts from 1.
 */
#include "data/HighscoreManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Walks the list from best to worst, so a test can compare the whole ranking at once.
std::vector<std::string> order(const HighscoreManager& m)
{
    std::vector<std::string> names;
    for (const HighscoreStruct& e : m)
        names.push_back(e.userid);
    return names;
}

} // namespace

TEST(HighscoreManager, TimeOrderRanksNewerEqualFirst)
{
    HighscoreManager m;
    EXPECT_EQ(m.insert("A", 5000, 0, 3, false), 0);
    EXPECT_EQ(m.insert("B", 4000, 0, 3, false), 0);
    EXPECT_EQ(m.getPlace("A"), 2);
    // C ties with B at 4000 and goes in front of it, so it gets index 0.
    EXPECT_EQ(m.insert("C", 4000, 0, 3, false), 0);
    EXPECT_EQ(m.insert("D", 6000, 0, 3, false), 3);
    EXPECT_EQ(order(m), (std::vector<std::string>{"C", "B", "A", "D"}));
}

TEST(HighscoreManager, PointsOrder)
{
    HighscoreManager m;
    m.insert("A", 0, 300, 0, true);
    EXPECT_EQ(m.insert("B", 0, 500, 0, true), 0);
    EXPECT_EQ(m.insert("C", 0, 300, 0, true), 1);
    EXPECT_EQ(order(m), (std::vector<std::string>{"B", "C", "A"}));
}

TEST(HighscoreManager, RefusedEntriesChangeNothing)
{
    HighscoreManager m;
    m.insert("A", 100, 0, 0, false);
    struct Case {
        int ms, pts;
    };
    // An entry needs a time or points, and neither may be negative; one bad value is enough for
    // refusal, whichever order is used.
    for (const Case c : {Case{0, 0}, Case{-1, 50}, Case{100, -1}}) {
        EXPECT_EQ(m.insert("X", c.ms, c.pts, 0, false), -1);
        EXPECT_EQ(m.insert("X", c.ms, c.pts, 0, true), -1);
    }
    EXPECT_EQ(m.getCount(), 1);
    // A points-only entry in time order and a time-only entry in points order are valid.
    EXPECT_GE(m.insert("P", 0, 10, 0, false), 0);
}

TEST(HighscoreManager, FullListKeepsHundred)
{
    HighscoreManager m;
    // Times rise from 10 to 1000, so each entry lands at the end, at index i - 1.
    for (int i = 1; i <= 100; ++i)
        ASSERT_EQ(m.insert("P" + std::to_string(i), i * 10, 0, 0, false), i - 1);
    EXPECT_EQ(m.getMaxEntries(), 100);
    EXPECT_EQ(m.insert("Slow", 5000, 0, 0, false), -1);
    EXPECT_EQ(m.getCount(), 100);
    // 995 fits between P99 at 990 and P100 at 1000, so it takes index 99 and pushes P100 out.
    EXPECT_EQ(m.insert("Fast", 995, 0, 0, false), 99);
    EXPECT_EQ(m.getCount(), 100);
    EXPECT_EQ(m.getPlace("P100"), -1); // dropped
    EXPECT_EQ(m.getPlace("Fast"), -1); // place 100 is not reported
    EXPECT_EQ(m.getPlace("P1"), 1);
    EXPECT_EQ(m.getPlace("p1"), -1); // case matters
    EXPECT_EQ(m.getPlace("P99"), 99);
    m.popFront();
    // Removing the best entry moves the rest up by one place.
    EXPECT_EQ(m.getPlace("P2"), 1);
    m.clear();
    EXPECT_EQ(m.getCount(), 0);
}

TEST(HighscoreManager, PrintLines)
{
    HighscoreManager m;
    m.insert("Ann", 1234, 56, 0, false);
    ::testing::internal::CaptureStdout();
    m.print();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " userid Ann millisec 1234 points 56\n");
    HighscoreStruct d;
    EXPECT_EQ(d.userid, "DefaultPlayer");
    EXPECT_EQ(d.millisec, 0);
    EXPECT_EQ(d.points, 0);
}
