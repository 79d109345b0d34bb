#pragma once
// The advertising service as the layer's worker reaches it: XML-RPC over verified HTTPS (the
// online transport's XmlRpcClient, so the same certificate checks, time-outs and answer caps
// apply). Three calls, each with the identifier first:
//   "Ads.connect"           (identifier, application 23, the ten media codes) -> {result}
//   "Ads.getContent"        (identifier, zone, media code)
//                           -> {result, content id, picture (base64), MinSize, MaxSize,
//                               Deflection, MinTime}
//   "Ads.reportImpressions" (identifier, count, then per impression zone, cell id, content id,
//                            duration, time stamp, text) -> {result, count accepted}
// Results are the layer's codes (0 success, negative failures). Used on the worker thread only;
// the configuration is copied in, so nothing here reads the settings.

#include "net/AdContentStore.h"

#include <cstddef>
#include <string>
#include <vector>

class Settings;

struct AdServiceConfig {
    static constexpr int kDefaultPort = 17475;
    // Empty: no service; connect answers "error connecting" and impressions stay queued.
    std::string host;
    int port = kDefaultPort;
    // Configuration of the service, never logged.
    std::string identifier;
    // CA bundle and limits of the online transport (online_ca_file, online_*_timeout).
    std::string caFile;
    long connectTimeoutSeconds = 10;
    long callTimeoutSeconds = 60;

    // ads_host, ads_port and ads_identifier, with the online service's CA file and time-outs.
    // A host that could change the URL is refused (logged) and leaves the service off.
    static AdServiceConfig fromSettings(const Settings* settings);
    bool enabled() const { return !host.empty(); }
    // "https://host:port/quelby/servlet/RpcServlet"
    std::string url() const;
};

// The checks content from the network passes before it is stored or decoded: a PNG or JPEG
// signature, header dimensions of at most kMaxEdge x kMaxEdge, at most kMaxBytes, and the four
// properties readable as numbers. False with the reason in why.
struct AdContentCheck {
    static constexpr std::size_t kMaxBytes = 4194304; // the content buffer
    static constexpr int kMaxEdge = 4096;

    static bool picture(const std::string& bytes, std::string& why);
    static bool properties(const AdContent& content, std::string& why);
};

class AdServiceClient {
  public:
    static constexpr int kMaxBatch = 100;

    explicit AdServiceClient(const AdServiceConfig& config) : config_(config) {}

    // The session check: 0 when the service accepts the identifier; otherwise a failure code
    // (-2 without a service or when it cannot be reached).
    int connect(const int* mediaCodes, int count);
    // The content of (zone, media code) into out (id, picture bytes, properties): 0 when the
    // service delivered content that passed AdContentCheck; -8 for no content; -6 for a failed
    // or malformed answer; -7 for a refused picture (logged with the reason).
    int getContent(int zone, int mediaCode, AdContent& out);
    // Sends up to kMaxBatch impressions; true only when the service accepted all of them.
    bool reportImpressions(const std::vector<AdImpression>& batch);

  private:
    AdServiceConfig config_;
};
