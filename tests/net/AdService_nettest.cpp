// The advertising layer's worker against the reference service on 127.0.0.1: impressions sent in
// batches and kept while the service is away, content fetched into the cache, and content the
// layer must refuse (a wrong signature, a huge header, an oversized picture, a property that is
// no number) leaving the cache as it was.

#include "net/AdPictures.h"
#include "net/AdSpotManager.h"
#include "support/LogCapture.h"
#include "support/ReferenceServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFlagZone = 4, kFlagMediaCode = 5121200;

size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct AdServiceTest : ::testing::Test {
    qbtest::ReferenceServer server;
    qbtest::TempDir dir;
    RefPtr<AdSpotManager> manager = new AdSpotManager;

    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        // The local seed: the flag's stand-in content, id 4001.
        ASSERT_TRUE(qbtest::writeFile(dir.file("seed.txt"), "4 5121200 4001 a.png 0 0 180.0 0\n"));
        ASSERT_TRUE(qbtest::writeFile(dir.file("a.png"), adtest::pngPicture(8, 8)));
        ASSERT_TRUE(manager->openCache(dir.file("adcache.db"), dir.path() + "/"));
        manager->setScreenSizeSource([](int& w, int& h) {
            w = 800;
            h = 600;
        });
        manager->setService(config());
    }
    void TearDown() override { manager->shutdown(); }

    AdServiceConfig config() const
    {
        AdServiceConfig c;
        c.host = qbtest::ReferenceServer::host();
        c.port = server.httpsPort();
        c.caFile = server.caFile();
        c.identifier = "ORBELLO-TEST";
        c.connectTimeoutSeconds = 5;
        c.callTimeoutSeconds = 3;
        return c;
    }
    // The service's content table: the flag's zone served with the given picture as id 9001.
    void serve(const std::string& picture)
    {
        ASSERT_TRUE(qbtest::writeFile(server.storeDir() + "/ads/flag.png", picture));
        ASSERT_TRUE(qbtest::writeFile(server.storeDir() + "/ads/content.json",
                                      R"({"identifier": "ORBELLO-TEST", "content": [{"zone": 4, )"
                                      R"("media_code": 5121200, "id": 9001, "picture": "flag.png", "MinSize": "0", )"
                                      R"("MaxSize": "0", "Deflection": "180.0", "MinTime": "2"}]})"));
    }
    void force(int count)
    {
        RefPtr<AdSpot> spot = manager->addInfoSpot(54, 16010900, 16);
        for (int i = 0; i < count; ++i)
            spot->forceImpression(1000, 400, 300, 0);
        manager->removeSpot(spot.get());
    }
    std::string received() const { return qbtest::readFile(server.storeDir() + "/ads/impressions.jsonl"); }
};

} // namespace

TEST_F(AdServiceTest, QueuedImpressionsArriveInOneBatchAndLeaveTheQueue)
{
    serve(adtest::pngPicture(8, 8));
    force(5); // before the session: they wait in the cache
    ASSERT_TRUE(manager->flushWorker(5000));
    EXPECT_EQ(manager->storedImpressions().size(), 5u);

    qbtest::LogCapture log;
    EXPECT_EQ(manager->connect(), AdSpotManager::kSuccess);
    ASSERT_TRUE(manager->flushWorker(20000));
    EXPECT_TRUE(manager->storedImpressions().empty());
    EXPECT_EQ(countOf(server.requestLogText(), "Ads.reportImpressions"), 1u) << server.requestLogText();
    EXPECT_EQ(countOf(received(), "\"cell_id\": 54"), 5u) << received();
    EXPECT_NE(received().find("\"text\": \"Size=25&Deflection=0\""), std::string::npos) << received();
    EXPECT_NE(log.text().find("AdSpotManager::connect() connection established"), std::string::npos) << log.text();
    // The identifier travels but is never written down.
    EXPECT_EQ(server.requestLogText().find("ORBELLO-TEST"), std::string::npos);
    EXPECT_EQ(log.text().find("ORBELLO-TEST"), std::string::npos);

    // With the session open a new impression goes at once.
    force(1);
    ASSERT_TRUE(manager->flushWorker(20000));
    EXPECT_TRUE(manager->storedImpressions().empty());
    EXPECT_EQ(countOf(received(), "\"cell_id\": 54"), 6u);
}

TEST_F(AdServiceTest, ImpressionsStayWhileTheServiceIsAwayAndGoWhenItReturns)
{
    serve(adtest::pngPicture(8, 8));
    ASSERT_TRUE(server.setModes(R"({"*": "http_500"})"));
    force(3);
    manager->connect();
    ASSERT_TRUE(manager->flushWorker(20000));
    EXPECT_EQ(manager->storedImpressions().size(), 3u);

    // Session open, then the batch is refused: nothing leaves the queue.
    ASSERT_TRUE(server.setModes(R"({"Ads.reportImpressions": "fault"})"));
    manager->pumpService();
    ASSERT_TRUE(manager->flushWorker(20000));
    EXPECT_EQ(manager->storedImpressions().size(), 3u);

    ASSERT_TRUE(server.setModes(""));
    manager->pumpService();
    ASSERT_TRUE(manager->flushWorker(20000));
    EXPECT_TRUE(manager->storedImpressions().empty());
    EXPECT_EQ(countOf(received(), "\"cell_id\": 54"), 3u);
}

TEST_F(AdServiceTest, AWrongIdentifierOpensNoSession)
{
    serve(adtest::pngPicture(8, 8));
    AdServiceConfig wrong = config();
    wrong.identifier = "SOMEONE-ELSE";
    manager->setService(wrong);
    qbtest::LogCapture log;
    force(2);
    manager->connect();
    ASSERT_TRUE(manager->flushWorker(20000));
    EXPECT_EQ(manager->storedImpressions().size(), 2u);
    EXPECT_NE(log.text().find("AdSpotManager::connect() connect failed: error connecting to session server"),
              std::string::npos)
        << log.text();
}

TEST_F(AdServiceTest, GoodContentReplacesTheCachedContent)
{
    serve(adtest::pngPicture(300, 200));
    manager->connect(); // the pairs the cache holds are asked for without a spot asking
    ASSERT_TRUE(manager->flushWorker(20000));
    manager->takeDeliveredContent();
    RefPtr<AdSpot> spot = manager->addInfoSpot(52, kFlagMediaCode, kFlagZone);
    EXPECT_EQ(spot->content.contentId, 9001);
    EXPECT_EQ(spot->content.minTime, 2);
    manager->removeSpot(spot.get());

    // Kept in the cache file: a new manager over it starts with the served content.
    manager->shutdown();
    RefPtr<AdSpotManager> again = new AdSpotManager;
    ASSERT_TRUE(again->openCache(dir.file("adcache.db"), dir.path() + "/"));
    RefPtr<AdSpot> kept = again->addInfoSpot(52, kFlagMediaCode, kFlagZone);
    EXPECT_EQ(kept->content.contentId, 9001);
    again->removeSpot(kept.get());
    again->shutdown();
}

TEST_F(AdServiceTest, RefusedContentLeavesTheCacheUnchanged)
{
    serve(adtest::pngPicture(8, 8));
    EXPECT_TRUE(manager->hasContent(kFlagZone, kFlagMediaCode, "0"));
    for (const char* kind : {"bad_signature", "huge_header", "oversize", "bad_property"}) {
        qbtest::LogCapture log;
        ASSERT_TRUE(
            server.setModes(std::string(R"({"Ads.getContent": {"mode": "ad_picture", "kind": ")") + kind + "\"}}"));
        manager->pumpService();
        ASSERT_TRUE(manager->flushWorker(20000));
        manager->takeDeliveredContent();
        RefPtr<AdSpot> spot = manager->addInfoSpot(52, kFlagMediaCode, kFlagZone);
        EXPECT_EQ(spot->content.contentId, 4001) << kind;
        manager->removeSpot(spot.get());
        EXPECT_NE(log.text().find("AdSpotManager::getContent(): "), std::string::npos) << kind << "\n" << log.text();
    }
}
