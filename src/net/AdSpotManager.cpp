/*
 * Registers advertising spots, fills them from cached content and turns their time on screen into
 * impressions. Adding or querying a spot also notes its zone and media code as wanted, which is
 * how the service learns what to fetch. openCache creates the worker, and until then impressions
 * are refused. Jobs hold the store by shared pointer, so it outlives the manager if one is still
 * running.
 */
#include "net/AdSpotManager.h"

#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Indexed by the negated result code, so the order is fixed.
const char* const kResultTexts[] = {
    "call was successful",
    "a socket error occured",
    "error connecting to session server",
    "the server did not recognize a packet",
    "one or more parameters to a function were invalid",
    "something bad happened internally",
    "a communication error occured(connection dropped?",
    "the buffer passed to getcontent was too small to fit the content",
    "a request for a non-existent content id occured, or a search revealed no content",
    "there was a problem with the local cache(disk read-protected or file corrupted)",
    "couldn't create a thread for background data transfer",
    "a transfer operation was cancelled by a callback function",
    "RadialSDK is not initialized",
};
constexpr int kLargestEdge = 512;
constexpr float kPi = 3.1415927f;

// A property as a number; the default text when the content has none (or an empty one).
std::string propertyOr(const AdContent& c, const char* name, const char* def)
{
    // An empty text needs the second test: atof would read it as 0, which for "Deflection" means 0
    // degrees and not the default 180.
    const std::string v = c.property(name, def);
    return v.empty() ? def : v;
}

} // namespace

// ---- spots ----------------------------------------------------------------------------------------

AdSpot::AdSpot(AdSpotManager* manager, int cellId, int zone) : manager_(manager)
{
    content.cellId = cellId;
    content.zone = zone;
}

AdSpot::~AdSpot() = default;

void AdSpot::forceImpression(int durationMs, int w, int h, int deflection)
{
    // Whole seconds, at least one: 400 ms count as 1, 2700 ms as 2.
    const int seconds = std::max(1, durationMs / 1000);
    int screenW = 0, screenH = 0;
    if (manager_)
        manager_->getScreenSize(screenW, screenH);
    // Integer arithmetic as the service expects; an unknown screen reports size 0.
    const long long screenArea = static_cast<long long>(screenW) * screenH;
    // Percentage of the screen covered: 320 x 240 on 640 x 480 gives 25. Widening w first keeps
    // the product and the factor 100 in 64 bits.
    const int size = screenArea > 0 ? static_cast<int>(static_cast<long long>(w) * h * 100 / screenArea) : 0;
    char text[256] = {0};
    std::snprintf(text, sizeof text, "Size=%d&Deflection=%d", size, deflection);
    AdImpression m;
    m.zone = content.zone & 0xffff; // the service keeps zones in 16 bits
    m.cellId = content.cellId;
    m.contentId = content.contentId;
    m.duration = seconds;
    m.timeStamp = static_cast<int64_t>(std::time(nullptr));
    m.text = text;
    // True means the job was posted, not that the service has the impression.
    if (manager_ && manager_->reportImpression(m))
        logMessage(&LOG_PROGRESS, "AdSpotManager::forceImpression(%d)", seconds);
}

// ---- the manager -----------------------------------------------------------------------------------

AdSpotManager::AdSpotManager() : store_(std::make_shared<AdContentStore>()) {}

AdSpotManager::~AdSpotManager()
{
    shutdown();
}

bool AdSpotManager::openCache(const std::string& cachePath, const std::string& seedDir)
{
    // On the first call no worker exists yet, so the file is opened without competition. A failed
    // open still gets a worker; the caller learns of it from the result.
    const bool ok = store_->open(cachePath, seedDir);
    // The worker owns the cache file from here on; the content read into memory stays shared.
    if (!worker_)
        worker_ = std::make_unique<AdWorker>();
    return ok;
}

const char* AdSpotManager::resultText(int code)
{
    const int i = -code;
    // Positive and unknown codes give an empty text, not null: -12 is the last with a text, -13
    // has none.
    return i >= 0 && i < static_cast<int>(std::size(kResultTexts)) ? kResultTexts[i] : "";
}

// Notes the pair as wanted even when content is cached.
bool AdSpotManager::hasContent(int zone, int mediaCode, const std::string&) const
{
    want(zone, mediaCode);
    return store_->find(zone, mediaCode) != nullptr;
}

RefPtr<AdSpot> AdSpotManager::addSpot(const std::string& name, int cellId, int mediaCode, int zone)
{
    RefPtr<AdSpot> spot(new AdSpot(this, cellId, zone));
    want(zone, mediaCode);
    // Reusing a name redirects it to the new spot, while the older one stays in spots_ until
    // removed. The content fields are filled later, when getContent makes the texture.
    names_[name] = NameEntry{mediaCode, zone, spot.get()};
    spots_.push_back(spot.get());
    return spot;
}

// Has no name, so getContent cannot reach it; its fields are read from the cache here. Without
// cached content the spot is still returned.
RefPtr<AdSpot> AdSpotManager::addInfoSpot(int cellId, int mediaCode, int zone)
{
    RefPtr<AdSpot> spot(new AdSpot(this, cellId, zone));
    want(zone, mediaCode);
    if (const AdContent* c = store_->find(zone, mediaCode))
        readContentInfo(*c, *spot);
    else
        logMessage(&LOG_PROGRESS, "AdSpotManager::addInfoSpot(): %s", resultText(kErrorNoContent));
    spots_.push_back(spot.get());
    return spot;
}

void AdSpotManager::readContentInfo(const AdContent& c, AdSpot& spot)
{
    spot.content.contentId = c.id;
    spot.content.minSize = static_cast<float>(std::atof(propertyOr(c, "MinSize", "0").c_str()));
    spot.content.maxSize = static_cast<float>(std::atof(propertyOr(c, "MaxSize", "0").c_str()));
    const float degrees = static_cast<float>(std::atof(propertyOr(c, "Deflection", "180.0").c_str()));
    // Kept as a cosine, so a wider angle is a smaller number: 60 degrees give 0.5, 180 give -1.
    spot.content.deflectionLimit = std::cos(degrees * kPi / 180.0f);
    spot.content.minTime = std::atoi(propertyOr(c, "MinTime", "0").c_str());
    spot.content.hasContent = true;
}

void AdSpotManager::removeSpot(AdSpot* spot)
{
    spots_.erase(std::remove(spots_.begin(), spots_.end(), spot), spots_.end());
    // Matches by spot, not by name, so a name since given to another spot survives.
    for (auto it = names_.begin(); it != names_.end();)
        it = it->second.spot == spot ? names_.erase(it) : std::next(it);
}

void AdSpotManager::getScreenSize(int& width, int& height) const
{
    // Zeroed first, because without a callback forceImpression relies on 0 for an unknown screen.
    width = height = 0;
    if (screenSize_)
        screenSize_(width, height);
}

void AdSpotManager::shutdown()
{
    // Makes a second call harmless, such as the destructor's after an explicit shutdown.
    if (!worker_)
        return;
    if (!worker_->stop(kShutdownWaitMs))
        logMessage(&LOG_ERROR, "AdSpotManager::shutdown(): the worker did not stop within %d ms", kShutdownWaitMs);
    worker_.reset();
}

bool AdSpotManager::flushWorker(int timeoutMs)
{
    return worker_ && worker_->flush(timeoutMs);
}

std::vector<AdImpression> AdSpotManager::storedImpressions()
{
    std::vector<AdImpression> out;
    if (!worker_)
        return store_->impressions();
    std::shared_ptr<AdContentStore> store = store_;
    // Shared with the job, which may still write to it after the wait below has timed out and this
    // method has returned.
    auto result = std::make_shared<std::vector<AdImpression>>();
    worker_->post([store, result] { *result = store->impressions(); });
    // Copied only once the job is known to be done; after a timeout the list comes back empty.
    if (worker_->flush(kShutdownWaitMs))
        out = *result;
    return out;
}

// The smallest power of two that covers the longer side, capped at 512: 300 x 200 gives 512, 64 x
// 20 gives 64, 2000 x 100 gives 512.
int AdSpotManager::textureEdge(int width, int height)
{
    const int largest = std::max(width, height);
    int edge = 1;
    while (edge < kLargestEdge && edge < largest)
        edge *= 2;
    return edge;
}
