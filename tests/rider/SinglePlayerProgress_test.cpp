// Unlocks of base camps, boards and bonus songs from the rider configuration's totals.
#include "RiderTestWorld.h"

#include "mesh/MeshConfigManager.h"
#include "rider/SinglePlayerProgress.h"
#include "sound/BuiltInTracks.h"
#include "sound/JukeboxEngine.h"

#include <gtest/gtest.h>

using namespace ridertest;

namespace {

// Tests here share one pattern: set the totals in world.configuration, call init, call
// checkUnlocks, then compare both the posted messages and the counters written back to the
// configuration. The fixture is built anew for each test, so neither posted messages nor counters
// carry over from one test to the next.
class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        world.hasConfiguration = true;
        world.configuration.boards = 10; // every board: no board announcements
    }
    // Collects the first line of each SinglePlayerProgressMade message in posting order. Bonus
    // songs are announced by another message type, so they do not show up here.
    std::vector<std::string> headlines()
    {
        std::vector<std::string> out;
        for (auto* m : world.postedOf<SinglePlayerProgressMade>())
            out.push_back(m->line1);
        return out;
    }
    TestWorld world;
    SinglePlayerProgress progress;
};

TEST_F(ProgressTest, BaseCampsUnlockAboveTheirHeights)
{
    // The limit is exclusive: exactly 1500 opens nothing, 1501 opens the first camp. The height is
    // changed after init without a second init, so the check has to see the configuration's
    // current value.
    world.configuration.height = 1500;
    progress.init("player");
    progress.checkUnlocks();
    EXPECT_TRUE(world.posted.empty());
    world.configuration.height = 1501;
    progress.checkUnlocks();
    EXPECT_EQ(headlines(), (std::vector<std::string>{"New Base Camp Unlocked: SCIENCE BASE"}));
    EXPECT_EQ(world.configuration.helibase, 1);

    // From no camp at 2600, above both limits, a single check opens both camps in order and takes
    // helibase from 0 to 2. Boards differ: they open one per check.
    world.posted.clear();
    world.configuration.helibase = 0;
    world.configuration.height = 2600;
    progress.init("player");
    progress.checkUnlocks();
    EXPECT_EQ(headlines(), (std::vector<std::string>{"New Base Camp Unlocked: SCIENCE BASE",
                                                     "New Base Camp Unlocked: MILITARY BASE"}));
    auto made = world.postedOf<SinglePlayerProgressMade>();
    EXPECT_EQ(made[1]->line2, "Search the mountain for this facility");
    EXPECT_EQ(made[1]->line3, "to make this your new home base");
    EXPECT_EQ(world.configuration.helibase, 2);
}

TEST_F(ProgressTest, OneBoardPerCheck)
{
    world.configuration.boards = 1;
    progress.init("player");
    // 50000 points are enough for boards 2, 3 and 4 (10000, 25000 and 45000) but not for board 5
    // (60000). Starting from board 1, the first three checks open one board each and the fourth
    // opens none, hence three headlines from four calls.
    progress.freestyleScore = 50000.0f;
    for (int i = 0; i < 4; ++i)
        progress.checkUnlocks();
    EXPECT_EQ(headlines(), (std::vector<std::string>(3, "New Board Unlocked ")));
    EXPECT_EQ(world.configuration.boards, 4);

    world.posted.clear();
    world.configuration.boards = 0;
    progress.init("player");
    progress.freestyleScore = 0.0f;
    progress.checkUnlocks();
    EXPECT_EQ(world.configuration.boards, 1); // board 1 needs no points
}

TEST_F(ProgressTest, SongsUnlockUpToTheSeventh)
{
    world.configuration.bonus = 15;
    progress.init("player");
    progress.checkUnlocks();
    auto songs = world.postedOf<SinglePlayerProgressBonusSongUnlocked>();
    // The size is asserted, not just expected, because the next line indexes the first element.
    ASSERT_EQ(songs.size(), 1u);
    // The message numbers songs from 0 while the configuration counts the open ones, so the first
    // song is posted as 0 and leaves songs at 1.
    EXPECT_EQ(songs[0]->song, 0);
    EXPECT_EQ(world.configuration.songs, 1);

    world.posted.clear();
    // With seven songs already open, even a bonus far beyond the last count must post nothing.
    world.configuration.songs = 7;
    world.configuration.bonus = 100000;
    progress.checkUnlocks();
    EXPECT_TRUE(world.postedOf<SinglePlayerProgressBonusSongUnlocked>().empty());
}

TEST_F(ProgressTest, WithoutAConfigurationNothingUnlocks)
{
    // The height and bonus set below would open camps and songs if a configuration were present,
    // so the empty message list shows that the flag alone stops them.
    world.hasConfiguration = false;
    world.configuration.height = 5000;
    world.configuration.bonus = 1000;
    progress.init("player");
    progress.freestyleScore = 1e6f;
    progress.checkUnlocks();
    EXPECT_TRUE(world.posted.empty());
    EXPECT_EQ(progress.boardRange, 0);
}

// Each board opens at its free-style score, one per check: board 1 at once, board n not one
// point short of its score; nothing opens past the last board.
TEST_F(ProgressTest, EachBoardOpensAtItsScore)
{
    // Indexed by board - 1, so board 2 needs scores[1] = 10000.
    const int scores[] = {0, 10000, 25000, 45000, 60000, 90000, 125000, 165000, 200000, 300000};
    for (int board = 1; board <= 10; ++board) {
        SCOPED_TRACE(board);
        const int score = scores[board - 1];
        world.configuration.boards = board - 1;
        progress.init("player");
        // Board 1 needs 0 points, so there is no score just below it to try.
        if (score > 0) {
            // The scores are far below 2^24, so score - 1 is exact as a float and really lies one
            // point under the limit.
            progress.freestyleScore = float(score - 1);
            progress.checkUnlocks();
            EXPECT_EQ(world.configuration.boards, board - 1);
        }
        // Reaching the score exactly is enough, unlike the base camps, whose heights must be
        // exceeded.
        progress.freestyleScore = float(score);
        progress.checkUnlocks();
        EXPECT_EQ(world.configuration.boards, board);
    }
    // The loop above has posted an announcement for each board, so the list is emptied to let the
    // final check stand alone. The last pass left boards at 10.
    world.posted.clear();
    progress.freestyleScore = 1e9f;
    progress.checkUnlocks();
    EXPECT_EQ(world.configuration.boards, 10);
    EXPECT_TRUE(world.posted.empty());
}

// Each bonus song opens when the rider's bonus icons reach its count, not one icon short.
TEST_F(ProgressTest, EachSongOpensAtItsBonusCount)
{
    const int bonus[] = {15, 35, 60, 90, 125, 260, 300};
    for (int song = 1; song <= 7; ++song) {
        SCOPED_TRACE(song);
        // The songs before this one count as open already, so a check can only move the counter on
        // by the song under test. For song 3, songs starts at 2, stays there at 59 icons and
        // becomes 3 at 60.
        world.configuration.songs = song - 1;
        world.configuration.bonus = bonus[song - 1] - 1;
        progress.init("player");
        progress.checkUnlocks();
        EXPECT_EQ(world.configuration.songs, song - 1);
        world.configuration.bonus = bonus[song - 1];
        progress.checkUnlocks();
        EXPECT_EQ(world.configuration.songs, song);
    }
}

// The military base opens above 2500 height metres, the science base being open.
TEST_F(ProgressTest, TheSecondBaseCampOpensAboveItsHeight)
{
    world.configuration.helibase = 1;
    world.configuration.height = 2500;
    progress.init("player");
    progress.checkUnlocks();
    EXPECT_EQ(world.configuration.helibase, 1);
    world.configuration.height = 2501;
    progress.checkUnlocks();
    EXPECT_EQ(headlines(), (std::vector<std::string>{"New Base Camp Unlocked: MILITARY BASE"}));
    EXPECT_EQ(world.configuration.helibase, 2);
    world.configuration.height = 100000;
    progress.checkUnlocks();
    EXPECT_EQ(world.configuration.helibase, 2) << "no base camp after the second";
}

// A playlist file in a fresh folder, read by a jukebox (no sound: nothing plays).
struct JukeboxFixture {
    // Writes one playlist entry per line and closes the file before the jukebox is built on it, so
    // that buffered text has reached the file by then.
    explicit JukeboxFixture(const std::vector<std::string>& lines)
    {
        path = ::testing::TempDir() + "rider_progress_playlist.m3u";
        std::FILE* f = std::fopen(path.c_str(), "w");
        for (const std::string& l : lines)
            std::fprintf(f, "%s\n", l.c_str());
        std::fclose(f);
        jukebox.reset(new JukeboxEngine(path));
    }
    ~JukeboxFixture() { std::remove(path.c_str()); }
    std::string path;
    std::unique_ptr<JukeboxEngine> jukebox;
};

TEST(BonusSongRange, LocksTheSongsNotYetUnlockedOnlyInTheBuiltInList)
{
    std::vector<std::string> builtIn(snd::kBuiltInTracks, snd::kBuiltInTracks + snd::kBuiltInTrackCount);
    JukeboxFixture own({"mine1.ogg", "mine2.ogg"});
    // A player's own playlist gets 0 to 0 even with no song unlocked, the same range the built-in
    // list gets once all seven are open.
    applyBonusSongRange(*own.jukebox, 0, false);
    EXPECT_EQ(own.jukebox->getRangeStart(), 0);
    EXPECT_EQ(own.jukebox->getRangeStop(), 0);

    // Both fixtures use the same path, so building this one replaces the file written for own,
    // which is not used from here on.
    JukeboxFixture game(builtIn);
    const struct {
        // While songs are still locked, the range starts at 2 plus the number unlocked and stops
        // at 8: none unlocked gives 2 to 8, seven entries counting both ends, and six unlocked
        // leaves only entry 8. With all seven open it falls back to 0 to 0, which also shows that
        // the range set by the case before is cleared.
        int range, start, stop;
    } cases[] = {{0, 2, 8}, {1, 3, 8}, {6, 8, 8}, {7, 0, 0}};
    for (const auto& c : cases) {
        applyBonusSongRange(*game.jukebox, c.range, false);
        EXPECT_EQ(game.jukebox->getRangeStart(), c.start) << c.range;
        EXPECT_EQ(game.jukebox->getRangeStop(), c.stop) << c.range;
    }
}

} // namespace
