// The advertising service behind the spots: the session, the impressions sent in batches and the
// content fetched into the cache. All of it runs as jobs on the layer's worker; the main thread
// only posts jobs and, through takeDeliveredContent, takes over the content that arrived.
#include "net/AdSpotManager.h"

#include "utils/Log.h"

#include <atomic>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kApplicationMediaCodes[] = {5121200, 2041200, 3041200, 4081200, 16010900,
                                          1050100, 2040100, 2121200, 4080100, 16010900};

} // namespace

struct AdServiceState {
    explicit AdServiceState(const AdServiceConfig& config) : client(config) {}

    AdServiceClient client;  // worker only
    bool connected = false;  // worker only
    bool sendFailed = false; // worker only: one log line per outage
    // Pairs answered in this session (worker only): each is fetched once per session, not at
    // every pump.
    std::set<std::pair<int, int>> answered;

    std::mutex mutex; // guards the two below
    std::set<std::pair<int, int>> wanted;
    std::vector<std::pair<std::pair<int, int>, AdContent>> delivered;
    std::atomic<bool> hasDelivered{false};

    // ---- the jobs (worker thread) ----
    bool openSession()
    {
        if (connected)
            return true;
        const int result = client.connect(kApplicationMediaCodes, static_cast<int>(std::size(kApplicationMediaCodes)));
        connected = result == AdSpotManager::kSuccess;
        answered.clear();
        if (connected)
            logMessage(&LOG_PROGRESS, "AdSpotManager::connect() connection established");
        else
            logMessage(&LOG_PROGRESS, "AdSpotManager::connect() connect failed: %s", AdSpotManager::resultText(result));
        return connected;
    }

    // Batches until the queue is empty; a batch leaves the queue only once the service took it.
    void sendImpressions(AdContentStore& store)
    {
        for (;;) {
            int64_t lastSeq = 0;
            const std::vector<AdImpression> batch = store.oldestImpressions(AdServiceClient::kMaxBatch, lastSeq);
            if (batch.empty())
                return;
            if (!client.reportImpressions(batch)) {
                if (!sendFailed)
                    logMessage(&LOG_ERROR, "AdSpotManager: the advertising service did not take the impressions;"
                                           " they stay queued");
                sendFailed = true;
                connected = false; // the next pump opens the session again
                return;
            }
            sendFailed = false;
            store.deleteImpressionsUpTo(lastSeq);
        }
    }

    void fetchContent(AdContentStore& store)
    {
        std::set<std::pair<int, int>> pairs;
        {
            std::lock_guard<std::mutex> lock(mutex);
            pairs = wanted;
        }
        for (const auto& pair : pairs) {
            if (answered.count(pair))
                continue;
            AdContent content;
            const int result = client.getContent(pair.first, pair.second, content);
            // Content or "none" stands for the session; a failed transfer or refused content is
            // asked for again at the next pump.
            if (result == AdSpotManager::kSuccess || result == AdSpotManager::kErrorNoContent)
                answered.insert(pair);
            if (result != AdSpotManager::kSuccess) {
                // No content for a pair is normal; the cache keeps what it had either way.
                if (result != AdSpotManager::kErrorNoContent)
                    logMessage(&LOG_ERROR, "AdSpotManager::getContent(): %s", AdSpotManager::resultText(result));
                continue;
            }
            if (!store.storeContent(pair.first, pair.second, content)) {
                logMessage(&LOG_ERROR, "AdSpotManager: content %d/%d could not be stored", pair.first, pair.second);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex);
            delivered.emplace_back(pair, std::move(content));
            hasDelivered = true;
        }
    }
};

void AdSpotManager::setService(const AdServiceConfig& config)
{
    service_ = config.enabled() ? std::make_shared<AdServiceState>(config) : nullptr;
}

int AdSpotManager::connect()
{
    if (!service_ || !worker_ || worker_->isStopped()) {
        logMessage(&LOG_PROGRESS, "AdSpotManager::connect() connect failed: %s", resultText(kErrorConnecting));
        return kErrorConnecting;
    }
    // What the cache holds is refreshed too, so the spots made while the world loads can get
    // the service's pictures in this run, not only in the next.
    for (const auto& key : store_->contentKeys())
        want(key.first, key.second);
    nextPump_ = now() + kPumpSeconds;
    pumpService();
    return kSuccess;
}

void AdSpotManager::pumpService()
{
    if (!service_ || !worker_ || worker_->isStopped())
        return;
    std::shared_ptr<AdServiceState> service = service_;
    std::shared_ptr<AdContentStore> store = store_;
    worker_->post([service, store] {
        if (!service->openSession())
            return;
        service->sendImpressions(*store);
        service->fetchContent(*store);
    });
}

bool AdSpotManager::reportImpression(const AdImpression& impression)
{
    if (!worker_ || worker_->isStopped())
        return false;
    std::shared_ptr<AdContentStore> store = store_;
    std::shared_ptr<AdServiceState> service = service_;
    return worker_->post([store, service, impression] {
        store->storeImpression(impression);
        // Sent at once while the session is open; otherwise it waits for the next pump.
        if (service && service->connected)
            service->sendImpressions(*store);
    });
}

void AdSpotManager::want(int zone, int mediaCode) const
{
    if (!service_)
        return;
    std::lock_guard<std::mutex> lock(service_->mutex);
    service_->wanted.insert({zone, mediaCode});
}

void AdSpotManager::takeDeliveredContent()
{
    if (!service_ || !service_->hasDelivered)
        return;
    std::vector<std::pair<std::pair<int, int>, AdContent>> arrived;
    {
        std::lock_guard<std::mutex> lock(service_->mutex);
        arrived.swap(service_->delivered);
        service_->hasDelivered = false;
    }
    for (auto& a : arrived)
        store_->setContent(a.first.first, a.first.second, std::move(a.second));
}
