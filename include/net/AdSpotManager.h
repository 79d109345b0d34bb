#pragma once
// The advertising spots and the layer behind them: content per advertising zone from the local
// content cache (AdContentStore), impressions stored by the one worker thread (AdWorker). Content
// questions are answered from memory; nothing here waits for the disk or the worker, except
// shutdown and the two calls meant for tests. Sending impressions to a service comes with the
// online services: until then connect fails and the cache serves its content.
//
// The hub creates the manager, opens the cache, connects at start-up and shuts it down at the
// end; the advertising loader asks it for pictures by name; the advert flags, the bonuses and the
// loading screen make spots. Main thread only (but the worker's jobs).

#include "net/AdContentStore.h"
#include "net/AdService.h"
#include "net/AdSpot.h"
#include "net/AdTrackingView.h"
#include "net/AdWorker.h"
#include "utils/Referenced.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Texture2;
struct AdServiceState;

class AdSpotManager : public Referenced {
  public:
    // Result codes of the layer's operations.
    static constexpr int kSuccess = 0;
    static constexpr int kErrorConnecting = -2;
    static constexpr int kErrorCommunication = -6;
    static constexpr int kErrorNoContent = -8;
    static constexpr int kErrorCache = -9;
    // The time shutdown waits for the worker.
    static constexpr int kShutdownWaitMs = 5000;
    // Seconds between the tracking's requests to send queued impressions and fetch content.
    static constexpr int kPumpSeconds = 60;

    AdSpotManager();
    // Shuts down when that has not happened.
    ~AdSpotManager() override;

    // Opens the content cache at cachePath, filled from seedDir (ending in "/") on first use, and
    // starts the worker. False (logged) when the cache cannot be used: no content then.
    bool openCache(const std::string& cachePath, const std::string& seedDir);

    // Opens the session with the advertising service. No service is configured:
    // kErrorConnecting, logged "AdSpotManager::connect() connect failed: error connecting to
    // session server", and impressions wait in the cache. With a service the session opens on
    // the worker (kSuccess here, the outcome logged there), which then sends the queued
    // impressions and fetches the content the spots asked for. Content always comes from the
    // cache.
    int connect();
    // The advertising service to reach (before connect; copied for the worker).
    void setService(const AdServiceConfig& config);
    // Asks the worker to open the session if it is not open, send the queued impressions and
    // fetch the wanted content. Also done by the tracking every kPumpSeconds while a service is
    // configured. Never waits.
    void pumpService();
    // Content the worker fetched since, into the memory the look-ups read. Main thread.
    void takeDeliveredContent();
    // The text of a result code ("" for an unknown code).
    static const char* resultText(int code);

    // True when the cache holds content for the zone and media code. Memory only.
    bool hasContent(int zone, int mediaCode, const std::string& text) const;
    // A spot whose picture getContent(name) answers, listed and entered under the name (a name
    // entered before now names the new spot).
    RefPtr<AdSpot> addSpot(const std::string& name, int cellId, int mediaCode, int zone);
    // A spot without a picture whose content information is read at once; listed, no name.
    RefPtr<AdSpot> addInfoSpot(int cellId, int mediaCode, int zone);
    // The picture of the named spot as a texture (square, power-of-two edge of at most 512), or
    // null (no such name, no content, a picture that does not decode; logged). Needs GL.
    Texture2* getContent(const std::string& name, bool mipmaps);
    // Takes every occurrence of the spot out of the list and drops its name entry, so a released
    // spot is never served again. The caller still holds the spot.
    void removeSpot(AdSpot* spot);

    // Stores one impression through the worker (AdSpot::forceImpression uses it). False once shut
    // down.
    bool reportImpression(const AdImpression& impression);

    // The per-tick measurement: for every tracked spot, whether the player sees it now (facing
    // the camera closely enough, a corner in the frustum, at least MinSize percent of the screen).
    // A seeing period starts when a spot becomes seen and ends, through reportImpression(spot),
    // when it no longer is. Allocates nothing; logs only when a period starts or is reported.
    void updateTracking(const AdTrackingView& view);
    // Ends the spot's seeing period; a period of at least MinTime seconds is logged and queued.
    void reportImpression(AdSpot& spot);
    // Ends every running seeing period as reportImpression(spot) does (the game pauses).
    void endSeeingPeriods();
    // The seconds clock of the periods (seconds since 1970); tests install their own.
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    int64_t now() const;
    // Screen size in pixels for the impressions' size (the hub installs the window's).
    void setScreenSizeSource(std::function<void(int&, int&)> source) { screenSize_ = std::move(source); }
    void getScreenSize(int& width, int& height) const;

    // Stops the worker, waiting at most kShutdownWaitMs; the cache closes with the manager.
    void shutdown();
    bool isShutDown() const { return !worker_; }

    const std::vector<AdSpot*>& getSpots() const { return spots_; }
    bool hasName(const std::string& name) const { return names_.count(name) != 0; }

    // For tests: waits for the worker (at most timeoutMs), and the stored impressions read on it.
    bool flushWorker(int timeoutMs);
    std::vector<AdImpression> storedImpressions();

    // The edge of the square texture a picture of w x h is scaled to.
    static int textureEdge(int width, int height);

  private:
    struct NameEntry {
        int mediaCode;
        int zone;
        AdSpot* spot;
    };
    // Content information into the spot's record.
    static void readContentInfo(const AdContent& content, AdSpot& spot);
    // The (zone, media code) pairs the service is asked for.
    void want(int zone, int mediaCode) const;

    std::shared_ptr<AdContentStore> store_;
    std::unique_ptr<AdWorker> worker_;
    std::vector<AdSpot*> spots_;
    std::map<std::string, NameEntry> names_;
    std::function<void(int&, int&)> screenSize_;
    std::function<int64_t()> clock_;
    // What the worker's service jobs share with the main thread (null: no service).
    std::shared_ptr<AdServiceState> service_;
    int64_t nextPump_ = 0;
};
