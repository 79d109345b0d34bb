// What the end of a run shows for its height metres, time and challenge record.
#include "data/GameInfo.h"
#include "game/RunBooking.h"

#include <gtest/gtest.h>

// Free runs above 100 height metres and every challenge show the statistics; a challenge is won
// only with strictly more height metres; the submit button follows the online state and is never
// offered for a lost challenge.
TEST(RunBooking, TheDisplayTable)
{
    struct Case {
        int height, record;
        bool online;
        bool statistics, won, submit;
        int overlay;
        const char* headline;
        const char* lines[4];
    } const cases[] = {
        {100, -1, true, false, true, false, -1, "", {"", "", "", ""}},
        {101,
         -1,
         true,
         true,
         true,
         true,
         5,
         "First Descent Successful",
         {"Statistics:", "Heightmeters: 101", "Time: 2 min 5 sec", "Score: 77"}},
        {101,
         -1,
         false,
         true,
         true,
         false,
         5,
         "First Descent Successful",
         {"Statistics:", "Heightmeters: 101", "Time: 2 min 5 sec", "Score: 77"}},
        {300,
         300,
         true,
         true,
         false,
         false,
         4,
         "YOU LOST",
         {"", "Current record is 300 by Kit Vale", "Your try is 300 Heightmeters", ""}},
        {301,
         300,
         true,
         true,
         true,
         true,
         3,
         "NEW HIGHSCORE",
         {"", "New Record: 301 Heightmeters", "Old Record was 300 by Kit Vale", ""}},
        {60,
         50,
         false,
         false,
         true,
         false,
         3,
         "NEW HIGHSCORE",
         {"", "New Record: 60 Heightmeters", "Old Record was 50 by Kit Vale", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " over " + std::to_string(c.record));
        const EndOfRunDisplay d = endOfRunDisplay(c.height, 125000, 77, c.record, "Kit Vale", c.online);
        EXPECT_EQ(d.challenge, c.record != -1);
        EXPECT_EQ(d.statistics, c.statistics);
        EXPECT_EQ(d.won, c.won);
        EXPECT_EQ(d.submitEnabled, c.submit);
        EXPECT_EQ(d.overlay, c.overlay);
        EXPECT_EQ(d.headline, c.headline);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.lines[i], c.lines[i]) << i;
    }
}

// The time line shows minutes within the hour and seconds; the height metres truncate.
TEST(RunBooking, TimeAndHeight)
{
    EXPECT_EQ(runTimeLine(0), "Time: 0 min 0 sec");
    EXPECT_EQ(runTimeLine(59999), "Time: 0 min 59 sec");
    EXPECT_EQ(runTimeLine(3600000 + 61000), "Time: 1 min 1 sec");
    FreerideGameInfo run;
    run.startPosition_ = Point3D(0.0f, 500.9f, 0.0f);
    run.lastPosition_ = Point3D(10.0f, 399.5f, 0.0f);
    EXPECT_EQ(runHeightMetres(run), 101);
    run.lastPosition_.y = 501.5f;
    EXPECT_EQ(runHeightMetres(run), 0);
}
