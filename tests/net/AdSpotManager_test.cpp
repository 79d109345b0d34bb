// The advertising layer without GL: the content cache and its seed, the spots, the forced
// impressions the worker stores, the connection's answer and the shut-down.

#include "net/AdContentStore.h"
#include "net/AdSpotManager.h"
#include "net/AdWorker.h"
#include "utils/Log.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <thread>

namespace {

// A seed folder: its index and stand-in picture bytes (the store does not decode them).
struct Seed {
    qbtest::TempDir dir;
    // The trailing slash is part of what openCache is given as the seed folder.
    std::string folder() const { return dir.path() + "/"; }
    // Returns void because the ASSERT macros need it. A failure in here ends only this function,
    // not the test that called it.
    void write(const std::string& index)
    {
        ASSERT_TRUE(qbtest::writeFile(dir.file("seed.txt"), index));
        ASSERT_TRUE(qbtest::writeFile(dir.file("a.png"), "picture-a"));
        ASSERT_TRUE(qbtest::writeFile(dir.file("b.png"), "picture-b"));
    }
};

// Two contents after a heading line that counts as none. The first is for zone 4 and media code
// 5121200, with id 4001, picture a.png, sizes 0.5 to 80, a deflection of 60 and a minimum time of
// 5.
const char* const kIndex = "# zone mediaCode id picture MinSize MaxSize Deflection MinTime\n"
                           "4 5121200 4001 a.png 0.5 80 60 5\n"
                           "16 16010900 16001 b.png 0 100 180.0 0\n";

using qbtest::LogCapture;

// Seed and cache live in separate folders, so a test can change the seed and open the same cache
// again. The manager is declared last and therefore released before the folders are removed. Tests
// call open() first unless they need a special seed or cache.
struct AdLayer : ::testing::Test {
    Seed seed;
    qbtest::TempDir cache;
    RefPtr<AdSpotManager> manager = new AdSpotManager;
    void open(const std::string& index = kIndex)
    {
        seed.write(index);
        ASSERT_TRUE(manager->openCache(cache.file("adcache.db"), seed.folder()));
        // A fixed screen of 800 x 600, or 480000 pixels, which the size percentages of the
        // impressions are worked out from.
        manager->setScreenSizeSource([](int& w, int& h) {
            w = 800;
            h = 600;
        });
    }
};

} // namespace

TEST_F(AdLayer, TheSeedFillsTheCacheOnceAndTheCacheKeepsIt)
{
    open();
    EXPECT_TRUE(manager->hasContent(4, 5121200, "0"));
    EXPECT_TRUE(manager->hasContent(16, 16010900, "0"));
    // Zone 4 and code 16010900 both occur in the seed but not on one line; content is found only
    // by the pair.
    EXPECT_FALSE(manager->hasContent(4, 16010900, "0"));
    EXPECT_FALSE(manager->hasContent(1, 3041200, "0"));
    // Ends the first manager's work before the store below opens the same cache file.
    manager->shutdown();

    // A second start reads the cache; a changed seed does not replace what it holds.
    ASSERT_TRUE(qbtest::writeFile(seed.dir.file("seed.txt"), "1 3041200 9 a.png 0 0 0 0\n"));
    AdContentStore store;
    ASSERT_TRUE(store.open(cache.file("adcache.db"), seed.folder()));
    EXPECT_EQ(store.contentCount(), 2u);
    const AdContent* flag = store.find(4, 5121200);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->id, 4001);
    EXPECT_EQ(flag->picture, "picture-a");
    // The second argument is the fallback, so "x" would come back if the property had been lost on
    // the way through the cache.
    EXPECT_EQ(flag->property("Deflection", "x"), "60");
    EXPECT_EQ(store.find(1, 3041200), nullptr);
}

TEST_F(AdLayer, BrokenSeedLinesAndPicturesOutsideTheSeedFolderAreSkipped)
{
    LogCapture log;
    // Only the first line is good. The second leaves the seed folder, the third names a picture
    // that does not exist, the fourth has a word for its id and the fifth has seven fields instead
    // of eight.
    open("4 5121200 1 a.png 0 0 0 0\n"
         "4 4081200 2 ../secret.png 0 0 0 0\n"
         "16 2041200 3 missing.png 0 0 0 0\n"
         "1 3041200 four a.png 0 0 0 0\n"
         "16 16010900 5 b.png 0 0 0\n");
    EXPECT_TRUE(manager->hasContent(4, 5121200, "0"));
    for (auto pair : {std::make_pair(4, 4081200), std::make_pair(16, 2041200), std::make_pair(1, 3041200),
                      std::make_pair(16, 16010900)})
        EXPECT_FALSE(manager->hasContent(pair.first, pair.second, "0")) << pair.first << " " << pair.second;
    const std::string text = log.text();
    for (const char* line :
         {"seed line 2 is broken", "seed line 3 is broken", "seed line 4 is broken", "seed line 5 is broken"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// FIFOs in place of the seed list or of a picture are skipped: start-up never waits for a writer.
TEST_F(AdLayer, FifosInPlaceOfTheSeedListOrAPictureAreSkipped)
{
    {
        LogCapture log;
        ASSERT_EQ(::mkfifo(seed.dir.file("seed.txt").c_str(), 0600), 0);
        // A missing seed list is no error: the cache opens and is simply empty.
        EXPECT_TRUE(manager->openCache(cache.file("adcache.db"), seed.folder()));
        EXPECT_FALSE(manager->hasContent(4, 5121200, "0"));
        EXPECT_NE(log.text().find("seed.txt is not a regular file; it is ignored"), std::string::npos) << log.text();
    }
    // A cache of its own, so nothing the first manager did can show up in the second one's
    // answers.
    qbtest::TempDir otherCache;
    RefPtr<AdSpotManager> second = new AdSpotManager;
    // The FIFO has to go before the seed is written, since opening a FIFO for writing would wait
    // for a reader.
    std::remove(seed.dir.file("seed.txt").c_str());
    seed.write(kIndex);
    // mkfifo fails on a path that already exists, so the picture just written is removed first.
    std::remove(seed.dir.file("a.png").c_str());
    ASSERT_EQ(::mkfifo(seed.dir.file("a.png").c_str(), 0600), 0);
    LogCapture log;
    EXPECT_TRUE(second->openCache(otherCache.file("adcache.db"), seed.folder()));
    EXPECT_FALSE(second->hasContent(4, 5121200, "0"));
    // One unusable picture costs only its own line; the other content is still taken in.
    EXPECT_TRUE(second->hasContent(16, 16010900, "0"));
    EXPECT_NE(log.text().find("a.png is not a regular file; it is ignored"), std::string::npos) << log.text();
}

TEST_F(AdLayer, ADamagedCacheIsReportedAndServesNothing)
{
    LogCapture log;
    seed.write(kIndex);
    // A file full of one repeated byte is no database, so opening it must fail and not start an
    // empty cache in its place.
    ASSERT_TRUE(qbtest::writeFile(cache.file("adcache.db"), std::string(4096, '\x5a')));
    EXPECT_FALSE(manager->openCache(cache.file("adcache.db"), seed.folder()));
    EXPECT_FALSE(manager->hasContent(4, 5121200, "0"));
    EXPECT_NE(log.text().find("AdContentStore: the content cache"), std::string::npos) << log.text();
    // The layer still runs: spots are made, impressions are dropped quietly.
    RefPtr<AdSpot> spot = manager->addInfoSpot(54, 16010900, 16);
    spot->forceImpression(1, 800, 600, 0);
    // The worker still runs and finishes its job, although the impression has nowhere to go.
    EXPECT_TRUE(manager->flushWorker(5000));
    EXPECT_TRUE(manager->storedImpressions().empty());
    manager->removeSpot(spot.get());
}

TEST_F(AdLayer, ConnectFailsWithoutAServiceAndContentStillComes)
{
    open();
    LogCapture log;
    // No service was set in this test, so connect has nothing to reach and reports the error
    // through its return value and the log.
    EXPECT_EQ(manager->connect(), AdSpotManager::kErrorConnecting);
    EXPECT_NE(log.text().find("AdSpotManager::connect() connect failed: error connecting to session server"),
              std::string::npos)
        << log.text();
    EXPECT_TRUE(manager->hasContent(4, 5121200, "0"));
    EXPECT_STREQ(AdSpotManager::resultText(0), "call was successful");
    EXPECT_STREQ(AdSpotManager::resultText(-12), "RadialSDK is not initialized");
    // Codes outside the known ones, here -13 and 1, give an empty text and not a null pointer,
    // which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(AdSpotManager::resultText(-13), "");
    EXPECT_STREQ(AdSpotManager::resultText(1), "");
}

TEST_F(AdLayer, InfoSpotsReadTheContentPropertiesWithTheirDefaults)
{
    open("4 5121200 4001 a.png 0.5 80 60 5\n");
    RefPtr<AdSpot> withInfo = manager->addInfoSpot(52, 5121200, 4);
    EXPECT_TRUE(withInfo->content.hasContent);
    EXPECT_EQ(withInfo->content.contentId, 4001);
    EXPECT_FLOAT_EQ(withInfo->content.minSize, 0.5f);
    EXPECT_FLOAT_EQ(withInfo->content.maxSize, 80.0f);
    // The limit is kept as the cosine of the angle: the seed's 60 degrees become 0.5. The cosine
    // is rounded, hence the tolerance.
    EXPECT_NEAR(withInfo->content.deflectionLimit, 0.5f, 1e-5f);
    EXPECT_EQ(withInfo->content.minTime, 5);
    EXPECT_EQ(withInfo->content.cellId, 52);
    EXPECT_EQ(withInfo->content.zone, 4);
    // An info spot takes over the properties only; no texture is made for it.
    EXPECT_EQ(withInfo->content.textureName, 0u);

    // Without content the spot keeps its construction values and is listed all the same.
    RefPtr<AdSpot> without = manager->addInfoSpot(54, 16010900, 16);
    EXPECT_FALSE(without->content.hasContent);
    EXPECT_EQ(without->content.contentId, 0);
    EXPECT_EQ(manager->getSpots().size(), 2u);
    // Both spots are listed, but info spots have no name, and they must not be entered under the
    // empty one either.
    EXPECT_FALSE(manager->hasName(""));
    manager->removeSpot(withInfo.get());
    manager->removeSpot(without.get());
    EXPECT_TRUE(manager->getSpots().empty());
}

TEST_F(AdLayer, RemovingASpotDropsItsNameSoItsPictureIsNeverServedAgain)
{
    open();
    RefPtr<AdSpot> first = manager->addSpot("/media/cal/material/cloth.png", 52, 5121200, 4);
    ASSERT_TRUE(manager->hasName("/media/cal/material/cloth.png"));
    // The manager gives up the spot here while the test's own RefPtr still holds it.
    manager->removeSpot(first.get());
    EXPECT_FALSE(manager->hasName("/media/cal/material/cloth.png"));
    EXPECT_EQ(manager->getContent("/media/cal/material/cloth.png", true), nullptr);
    EXPECT_EQ(manager->getContent("/media/unknown.png", true), nullptr);

    // A name entered twice names the newer spot; removing the older one leaves it.
    RefPtr<AdSpot> a = manager->addSpot("n", 52, 5121200, 4);
    RefPtr<AdSpot> b = manager->addSpot("n", 52, 5121200, 4);
    manager->removeSpot(a.get());
    EXPECT_TRUE(manager->hasName("n"));
    // Both spots used the name "n", so the list is compared as well: it must hold exactly the
    // newer one.
    EXPECT_EQ(manager->getSpots(), std::vector<AdSpot*>{b.get()});
    manager->removeSpot(b.get());
}

TEST(AdTexture, PicturesBecomeSquaresOfAPowerOfTwoUpTo512)
{
    struct Case {
        int w, h, edge;
    };
    // The longer side is rounded up to a power of two and capped at 512: 65 x 3 gives 128, 300 x
    // 200 gives 512, and 1000 x 800 would need 1024 but gets 512. An empty picture still gives an
    // edge of 1.
    for (const Case& c : {Case{300, 200, 512}, Case{40, 20, 64}, Case{1000, 800, 512}, Case{64, 64, 64}, Case{1, 1, 1},
                          Case{65, 3, 128}, Case{0, 0, 1}})
        EXPECT_EQ(AdSpotManager::textureEdge(c.w, c.h), c.edge) << c.w << " x " << c.h;
}

TEST_F(AdLayer, AForcedImpressionIsStoredByTheWorkerWithItsSecondsAndSize)
{
    open();
    RefPtr<AdSpot> loader = manager->addSpot("/media/advert.png", 58, 16010900, 16);
    RefPtr<AdSpot> bonus = manager->addInfoSpot(54, 16010900, 16);
    LogCapture log;
    // Taken before the first report, as the earliest time stamp an impression may carry.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    loader->forceImpression(450, 512, 512, 0);  // a loading screen shown 450 ms
    bonus->forceImpression(1, 800, 600, 0);     // a bonus: the whole screen
    loader->forceImpression(3999, 400, 300, 7); // whole seconds, size in percent
    // The impressions are stored on the worker's thread; reading them back without waiting could
    // find fewer than three.
    ASSERT_TRUE(manager->flushWorker(5000));
    const std::vector<AdImpression> stored = manager->storedImpressions();
    ASSERT_EQ(stored.size(), 3u);
    // Milliseconds are cut down to whole seconds but never below 1: 450 gives 1, while 3999 gives
    // 3 further down.
    EXPECT_EQ(stored[0].duration, 1);
    EXPECT_EQ(stored[0].cellId, 58);
    EXPECT_EQ(stored[0].zone, 16);
    EXPECT_EQ(stored[0].contentId, 0) << "a picture spot has no content id before its picture loaded";
    // 512 x 512 is 262144 of 480000 pixels, or 54.6 percent, and the fraction is cut off.
    EXPECT_EQ(stored[0].text, "Size=54&Deflection=0");
    EXPECT_GE(stored[0].timeStamp, before);
    EXPECT_EQ(stored[1].duration, 1);
    // Unlike the picture spot, the info spot knows its content id as soon as it is added.
    EXPECT_EQ(stored[1].contentId, 16001);
    EXPECT_EQ(stored[1].text, "Size=100&Deflection=0");
    EXPECT_EQ(stored[2].duration, 3);
    // 400 x 300 is 120000 of 480000 pixels, exactly 25 percent; the 7 is the last argument of the
    // report.
    EXPECT_EQ(stored[2].text, "Size=25&Deflection=7");
    // The log names the duration in seconds as it is stored, not the milliseconds that were passed
    // in.
    EXPECT_NE(log.text().find("AdSpotManager::forceImpression(1)"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("AdSpotManager::forceImpression(3)"), std::string::npos) << log.text();
    manager->removeSpot(loader.get());
    manager->removeSpot(bonus.get());
}

TEST(AdContentStoreTest, TextsAreStoredVerbatimThroughBoundValues)
{
    qbtest::TempDir dir;
    AdContentStore store;
    // An empty seed folder name: the store opens without any content, which is enough for
    // impressions.
    ASSERT_TRUE(store.open(dir.file("c.db"), ""));
    AdImpression m;
    m.zone = 4;
    // The quote and bracket would end the value and start a new statement if the text were pasted
    // into the SQL.
    m.text = "Size=1'); DROP TABLE impression; --\"quoted\" 'single'";
    ASSERT_TRUE(store.storeImpression(m));
    m.text = "second";
    // A second store shows that the table is still there after the first text.
    ASSERT_TRUE(store.storeImpression(m));
    const std::vector<AdImpression> back = store.impressions();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].text, "Size=1'); DROP TABLE impression; --\"quoted\" 'single'");
    EXPECT_EQ(back[1].text, "second");
}

TEST_F(AdLayer, ImpressionsFromTheMainThreadAreAllStoredAndShutdownEndsTheWorker)
{
    open();
    RefPtr<AdSpot> spot = manager->addInfoSpot(54, 16010900, 16);
    constexpr int kReports = 50;
    for (int i = 0; i < kReports; ++i)
        spot->forceImpression(i * 10, 80, 60, 0);
    // There is deliberately no flush before this: the shut-down itself has to work off what is
    // still queued.
    manager->shutdown();
    EXPECT_TRUE(manager->isShutDown());
    // Everything queued before the shut-down was stored; later reports are refused.
    EXPECT_EQ(manager->storedImpressions().size(), static_cast<size_t>(kReports));
    AdImpression late;
    // The return value tells the caller that the report was not taken; the count above must not
    // depend on it.
    EXPECT_FALSE(manager->reportImpression(late));
    manager->removeSpot(spot.get());
}

TEST(AdWorkerTest, AWorkerThatDoesNotStopInTimeIsLetGo)
{
    // Static: the let-go thread may still look at them after a failing check returns.
    static std::atomic<bool> release;
    static std::atomic<int> ran;
    // Statics keep their values when the test is repeated in one process, so both are set again at
    // the start.
    release = false;
    ran = 0;
    {
        AdWorker worker;
        // The first job holds the worker until release is set, so the second stays in the queue
        // behind it.
        ASSERT_TRUE(worker.post([&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
        }));
        ASSERT_TRUE(worker.post([&] { ++ran; }));
        // Gives up after 20 ms, since the first job cannot end yet.
        EXPECT_FALSE(worker.flush(20));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(worker.stop(50));
        // The stop was given 50 ms. The bound is much wider to allow for a busy machine and only
        // shows that the stop did not wait for the job.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_FALSE(worker.post([] {})) << "no jobs after the stop";
    }
    // The let-go thread finishes its queue on its own.
    release = true;
    // Waits up to about a second for both jobs. The worker object is already gone by now, so the
    // thread has to manage without it.
    for (int i = 0; i < 500 && ran < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(ran, 2);
}

TEST(AdImpressionQueue, BatchesLeaveOnlyWhenDeletedAndTheQueueKeepsTheNewest)
{
    qbtest::TempDir dir;
    AdContentStore store;
    ASSERT_TRUE(store.open(dir.file("adcache.db"), ""));
    LogCapture log;
    AdImpression m;
    m.zone = 4;
    m.cellId = 52;
    // Stores one impression more than the queue holds, with durations counting from 1. The oldest,
    // duration 1, is pushed out, so the queue then starts at 2.
    for (int i = 1; i <= AdContentStore::kMaxQueuedImpressions + 1; ++i) {
        m.duration = i;
        ASSERT_TRUE(store.storeImpression(m));
    }
    std::vector<AdImpression> all = store.impressions();
    ASSERT_EQ(all.size(), static_cast<size_t>(AdContentStore::kMaxQueuedImpressions));
    EXPECT_EQ(all.front().duration, 2);
    EXPECT_EQ(all.back().duration, AdContentStore::kMaxQueuedImpressions + 1);
    m.duration = 0;
    // This one pushes out duration 2, which is why the batch below starts at 3.
    ASSERT_TRUE(store.storeImpression(m)); // still full: no second line
    const std::string text = log.text();
    // The first and last place of the message are the same only if it occurs once. They are also
    // equal when it is missing, so the next check is needed too.
    EXPECT_EQ(text.find("impression queue is full"), text.rfind("impression queue is full")) << text;
    EXPECT_NE(text.find("impression queue is full"), std::string::npos) << text;

    // A batch is the oldest rows; they go only when deleted.
    int64_t last = 0;
    // Sets last to mark the end of the batch, which the deletion below then takes. The 100 rows
    // have durations 3 to 102.
    std::vector<AdImpression> batch = store.oldestImpressions(100, last);
    ASSERT_EQ(batch.size(), 100u);
    EXPECT_EQ(batch.front().duration, 3);
    // Fetching a batch removes nothing, so impressions survive if sending them fails.
    EXPECT_EQ(store.impressions().size(), static_cast<size_t>(AdContentStore::kMaxQueuedImpressions));
    ASSERT_TRUE(store.deleteImpressionsUpTo(last));
    EXPECT_EQ(store.impressions().size(), static_cast<size_t>(AdContentStore::kMaxQueuedImpressions - 100));
    // With durations 3 to 102 deleted, the oldest row left is 103, so the deletion took exactly
    // the batch.
    EXPECT_EQ(store.oldestImpressions(1, last).front().duration, 103);
}
