// The advertising service in the running game: the reference service serves a picture for the
// sponsor flag beside the base camp (zone 4, "MinTime" 2); the game fetches it at start-up, checks
// it, caches it and dresses the flag with it. The camp's view holds the flag for a few seconds,
// then the rider's button turns the camera to the figure: the game logs the period's start and
// its report, and the service records one impression of cell 52 in zone 4.
// Picture: served_adverts_e2e_camp.png (the camp with the served magenta and green flag on the
// left).
#include "../net/AdPictures.h"
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qbtest::e2e::kLoadSeconds;
constexpr int kServedContentId = 9001;
const char* const kConfiguratorState = "GameStateManager: entering state: RiderConfig";
// The camp menu's "Rider: ..." row of an 800 x 600 game.
using qbtest::e2e::kMenuX;
using qbtest::e2e::kRiderY;

// A 64 x 64 PNG of magenta and green squares: nothing like the generated stand-ins.
std::string servedPicture()
{
    constexpr int kEdge = 64;
    std::vector<unsigned char> pixels(kEdge * kEdge * 3);
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * kEdge + x) * 3)];
            const bool magenta = ((x / 16) + (y / 16)) % 2 == 0;
            p[0] = magenta ? 230 : 20;
            p[1] = magenta ? 20 : 200;
            p[2] = magenta ? 200 : 40;
        }
    return adtest::pngOf(kEdge, kEdge, pixels);
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return static_cast<bool>(f);
}

std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The service's recorded impressions (one JSON object per line) of that cell.
std::vector<std::string> impressionsOfCell(const qbtest::ReferenceServer& server, int cell)
{
    std::vector<std::string> rows;
    const std::string text = readFile(server.storeDir() + "/ads/impressions.jsonl");
    const std::string key = "\"cell_id\": " + std::to_string(cell) + ",";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(key) != std::string::npos)
            rows.push_back(line);
        start = end + 1;
    }
    return rows;
}

// Pixels of the served picture's magenta in the picture's area (the generated stand-ins hold no
// magenta, nor does the camp).
int magentaPixels(const qbtest::Picture& p, int left, int top, int width, int height)
{
    int n = 0;
    for (int y = top; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            // By hue: the camp's haze pales the picture's colours.
            if (c[0] - c[1] >= 35 && c[2] - c[1] >= 25)
                ++n;
        }
    return n;
}

// A wait on the service's side, named for its failure.
::testing::AssertionResult pollAdverts(const std::string& what, const std::function<bool()>& done, double seconds)
{
    return qbtest::pollFor(what, done, seconds, 250);
}

} // namespace

TEST(ServedAdverts, TheFlagShowsTheServedPictureAndItsImpressionReachesTheService)
{
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_TRUE(writeFile(server.storeDir() + "/ads/flag.png", servedPicture()));
    ASSERT_TRUE(writeFile(server.storeDir() + "/ads/content.json",
                          R"({"content": [{"zone": 4, "media_code": 5121200, "id": 9001, "picture": "flag.png",
                               "MinSize": "0", "MaxSize": "0", "Deflection": "180.0", "MinTime": "2"}]})"));

    qbtest::GameProcess game;
    ASSERT_TRUE(server.addToGameSettings(
        game.binDir(), "ads_host=\"127.0.0.1\"\nads_port=" + std::to_string(server.httpsPort()) + "\n"));
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(qbtest::startAtCamp(game, kLoadSeconds)) << game.output();
    const std::string started = "Tracking: Start(" + std::to_string(kServedContentId) + ")";
    EXPECT_TRUE(game.waitForLog(started, 10.0)) << game.log();
    // The served picture reaches the flag's texture a few frames after its tracking starts; the
    // game tells nothing of that, so pictures are taken until the flag shows it. The flag stands
    // small at the left of the camp's view, below the title.
    qbtest::Picture camp;
    EXPECT_TRUE(qbtest::e2e::waitForPicture(
        "served_adverts_e2e_camp.png", camp,
        [](const qbtest::Picture& p) { return magentaPixels(p, 0, 300, 200, 150) >= 20; }, 30.0));
    EXPECT_GE(magentaPixels(camp, 0, 300, 200, 150), 20) << "the flag wears the served picture";

    // The rider's button turns the camera from the camp to the figure by the pad.
    qbtest::clickGame(kMenuX, kRiderY);
    ASSERT_TRUE(game.waitForLog(kConfiguratorState, 10.0)) << game.log();
    const std::string reported =
        "Tracking: report impression(" + std::to_string(kServedContentId) + "): Zone 4 | CellId 52 | Duration ";
    EXPECT_TRUE(game.waitForLog(reported, 10.0)) << game.log();
    EXPECT_TRUE(pollAdverts(
        "the impression of cell 52 at the service", [&] { return !impressionsOfCell(server, 52).empty(); }, 20.0))
        << server.requestLogText();

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0) << game.output();

    const std::string log = game.log();
    EXPECT_NE(log.find("AdSpotManager::connect() connection established"), std::string::npos) << log;
    EXPECT_EQ(log.find("AdSpotManager::getContent()"), std::string::npos) << "no refused or missing content";
    // One period of at least the served MinTime, reported once.
    const std::regex report("report impression\\(9001\\): Zone 4 \\| CellId 52 \\| Duration ([0-9]+) \\| TimeStamp");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, report)) << log;
    EXPECT_GE(std::stoi(m[1].str()), 2);
    EXPECT_EQ(qbtest::countOf(log, "): Zone 4 | CellId 52 |"), 1) << log;

    const std::vector<std::string> rows = impressionsOfCell(server, 52);
    ASSERT_EQ(rows.size(), 1u) << server.requestLogText();
    EXPECT_NE(rows[0].find("\"zone\": 4,"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("\"content_id\": 9001,"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("\"text\": \"Size="), std::string::npos) << rows[0];
    EXPECT_GE(qbtest::countOf(server.requestLogText(), "Ads.reportImpressions"), 1);
    // The identifier is configuration and never logged; none was set, and none is sent.
    EXPECT_EQ(log.find("ads_identifier"), std::string::npos);
}
