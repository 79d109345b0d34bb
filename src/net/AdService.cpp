/*
 * Talks to the advertising server with XML-RPC over HTTPS and checks what comes back before anyone
 * uses it. The client's calls pack their own arguments and go through one shared helper, which
 * puts the identifier in front and returns the answer as a list of elements read by position, the
 * first being a result code. Fetched content reaches the caller only after its picture header and
 * its numeric properties pass the checks. A call on a disabled configuration returns a failure
 * without touching the network.
 */
#include "net/AdService.h"

#include "net/Base64.h"
#include "net/OnlineConfig.h"
#include "net/ServerInterface.h"
#include "net/XmlRpcClient.h"
#include "services/Settings.h"
#include "utils/Log.h"

#include <cstdlib>
#include <cstring>

using XmlRpc::XmlRpcValue;

namespace {

constexpr int kApplication = 23;
// The negated codes index the texts of AdSpotManager::resultText (-8 gives the "no content" text),
// so both must change together.
constexpr int kSuccess = 0;
constexpr int kErrorConnecting = -2;
constexpr int kErrorCommunication = -6;
constexpr int kErrorBufferTooSmall = -7;
constexpr int kErrorNoContent = -8;
// An answer text may hold the base64 of the largest picture.
constexpr std::size_t kMaxAnswerText = AdContentCheck::kMaxBytes / 3 * 4 + 8;
// The order is part of the protocol: getContent stores answer elements 3 to 6 under these names by
// index.
const char* const kServicePropertyNames[] = {"MinSize", "MaxSize", "Deflection", "MinTime"};

// Needs four bytes from at on; the caller checks the size. Without the casts through unsigned
// char, a byte of 0x80 or more would sign-extend and spoil the upper bits. Bytes 00 00 02 00 give
// 512.
uint32_t bigEndian32(const std::string& b, std::size_t at)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The frame size of a JPEG: the first start-of-frame marker's height and width. False when the
// markers end (or run past the data) before one.
bool jpegSize(const std::string& b, uint32_t& w, uint32_t& h)
{
    // Skips the two-byte start-of-image marker, which picture() has already matched.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xff)
            return false;
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xff) { // fill byte
            // Moves one byte only, since the second 0xff may itself begin the real marker.
            ++at;
            continue;
        }
        const std::size_t length = (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
        // C4, C8 and CC lie within the range but are not frame headers: they stand for Huffman
        // tables, a reserved code and arithmetic coding conditions.
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            // Marker, length and precision take five bytes, height and width four more, so the
            // frame must hold nine.
            if (at + 9 > b.size())
                return false;
            h = (static_cast<unsigned char>(b[at + 5]) << 8) | static_cast<unsigned char>(b[at + 6]);
            w = (static_cast<unsigned char>(b[at + 7]) << 8) | static_cast<unsigned char>(b[at + 8]);
            return true;
        }
        // The length counts its own two bytes; a smaller value is malformed.
        if (length < 2)
            return false;
        // The marker is not part of the length: a segment of length 16 moves the position by 18.
        at += 2 + length;
    }
    return false;
}

bool isNumber(const std::string& text)
{
    if (text.empty() || text.size() > 32)
        return false;
    char* end = nullptr;
    // The text passes only if strtod consumes it to the end, so "12.5" is a number and "12px" is
    // not.
    std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

} // namespace

// ---- configuration --------------------------------------------------------------------------------

AdServiceConfig AdServiceConfig::fromSettings(const Settings* settings)
{
    AdServiceConfig config;
    const OnlineConfig online = OnlineConfig::fromSettings(settings);
    config.caFile = online.caFile;
    config.connectTimeoutSeconds = online.connectTimeoutSeconds;
    config.callTimeoutSeconds = online.callTimeoutSeconds;
    // Without settings the result keeps its default host, port and identifier.
    if (!settings)
        return config;
    std::string host;
    if (settings->getString("ads_host", host) && !host.empty()) {
        if (isUsableHostName(host))
            config.host = host;
        else
            logMessage(LOG_ERROR, "ads_host \"%s\" is not a host name; the advertising service stays off",
                       host.c_str());
    }
    int port = 0;
    // A missing or out-of-range port leaves the default in place.
    if (settings->getInt("ads_port", port) && port > 0 && port < 65536)
        config.port = port;
    settings->getString("ads_identifier", config.identifier);
    return config;
}

// The host goes in unescaped; fromSettings accepts one only after isUsableHostName.
std::string AdServiceConfig::url() const
{
    return "https://" + host + ":" + std::to_string(port) + "/quelby/servlet/RpcServlet";
}

// ---- content checks -------------------------------------------------------------------------------

bool AdContentCheck::picture(const std::string& b, std::string& why)
{
    // Judges by the header alone and decodes no pixels. On refusal, why holds the reason for the
    // log.
    if (b.size() > kMaxBytes) {
        why = "the picture is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    uint32_t w = 0, h = 0;
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    // A PNG has an 8-byte signature, a 4-byte chunk length, "IHDR" at 12, the width at 16 and the
    // height at 20, hence the minimum of 24 bytes.
    if (b.size() >= 24 && b.compare(0, 8, kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        w = bigEndian32(b, 16);
        h = bigEndian32(b, 20);
    } else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xff && static_cast<unsigned char>(b[1]) == 0xd8) {
        if (!jpegSize(b, w, h)) {
            why = "the JPEG picture has no frame header";
            return false;
        }
    } else {
        why = "the picture is neither PNG nor JPEG";
        return false;
    }
    // Compared as unsigned, so a PNG width of 0x80000000 counts as huge and not as negative.
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxEdge) || h > static_cast<uint32_t>(kMaxEdge)) {
        why = "the picture's size " + std::to_string(w) + " x " + std::to_string(h) + " is out of bounds";
        return false;
    }
    return true;
}

// A missing property passes, because the reader puts a default in its place; one that is present
// must be a number, and an empty text is not.
bool AdContentCheck::properties(const AdContent& c, std::string& why)
{
    for (const char* name : kServicePropertyNames) {
        auto it = c.properties.find(name);
        if (it != c.properties.end() && !isNumber(it->second)) {
            why = std::string("the property ") + name + " is not a number";
            return false;
        }
    }
    return true;
}

// ---- calls ----------------------------------------------------------------------------------------

namespace {

// One call with the identifier first; the checked answer texts, or ok false.
ServerInterface::Answer call(const AdServiceConfig& config, const char* method, const XmlRpcValue& own)
{
    ServerInterface::Answer answer;
    XmlRpcValue params;
    // Makes the value an array; from then on, assigning at index size() appends.
    params.setSize(0);
    params[0] = config.identifier;
    // A value that was never set is not valid and adds nothing, leaving the identifier alone.
    for (int i = 0; own.valid() && i < own.size(); ++i)
        params[params.size()] = own[i];
    TransferLimits limits;
    limits.connectTimeoutSeconds = config.connectTimeoutSeconds;
    limits.callTimeoutSeconds = config.callTimeoutSeconds;
    // Leaves 64 KiB beyond the largest text for the XML around it and the other elements.
    limits.maxAnswerBytes = kMaxAnswerText + 64 * 1024;
    XmlRpcValue result;
    {
        XmlRpcClient client(config.url(), config.caFile, limits);
        if (!client.execute(method, params, result))
            return answer;
    }
    ServerInterface::answerFrom(method, result, kMaxAnswerText, answer);
    return answer;
}

} // namespace

int AdServiceClient::connect(const int* mediaCodes, int count)
{
    if (!config_.enabled())
        return kErrorConnecting;
    XmlRpcValue own;
    own.setSize(2);
    own[0] = kApplication;
    XmlRpcValue codes;
    // Sizing first makes this an array even for a count of 0.
    codes.setSize(count);
    for (int i = 0; i < count; ++i)
        codes[i] = mediaCodes[i];
    own[1] = codes;
    const ServerInterface::Answer a = call(config_, "Ads.connect", own);
    if (!a.ok || a.size() < 1)
        return kErrorConnecting;
    // The server's own code is passed on, so the caller must compare it with kSuccess.
    return a.integer(0);
}

// Writes out only when it returns kSuccess; on every other path the caller's content is unchanged.
int AdServiceClient::getContent(int zone, int mediaCode, AdContent& out)
{
    if (!config_.enabled())
        return kErrorConnecting;
    XmlRpcValue own;
    own.setSize(2);
    own[0] = zone;
    own[1] = mediaCode;
    const ServerInterface::Answer a = call(config_, "Ads.getContent", own);
    if (!a.ok || a.size() < 1)
        return kErrorCommunication;
    // Negative codes pass through, positive ones become "no content": -4 stays -4, 3 turns into
    // -8.
    if (a.integer(0) != kSuccess)
        return a.integer(0) < 0 ? a.integer(0) : kErrorNoContent;
    // The seven elements are the code, the id, the picture and four properties.
    if (a.size() != 7) {
        logMessage(LOG_ERROR, "Ads.getContent: an answer of %d elements; content refused", a.size());
        return kErrorCommunication;
    }
    AdContent c;
    char* end = nullptr;
    c.id = std::strtoll(a.text(1).c_str(), &end, 10);
    // For an empty text, end already points at the terminator, so emptiness needs its own test.
    if (a.text(1).empty() || !end || *end != '\0') {
        logMessage(LOG_ERROR, "Ads.getContent: the content id is not a number; content refused");
        return kErrorCommunication;
    }
    c.picture = base64Decode(a.text(2));
    for (int i = 0; i < 4; ++i)
        c.properties[kServicePropertyNames[i]] = a.text(3 + i);
    std::string why;
    if (!AdContentCheck::picture(c.picture, why) || !AdContentCheck::properties(c, why)) {
        logMessage(LOG_ERROR, "Ads.getContent: content %d/%d refused: %s", zone, mediaCode, why.c_str());
        // Neither success nor "no content", so AdServiceState::fetchContent leaves the pair
        // unanswered and asks again at the next pump.
        return kErrorBufferTooSmall;
    }
    out = std::move(c);
    return kSuccess;
}

// Returns true only when the server confirms the whole batch; sendImpressions deletes queued
// entries on that answer. An empty batch gives false, so callers test for it first.
bool AdServiceClient::reportImpressions(const std::vector<AdImpression>& batch)
{
    if (!config_.enabled() || batch.empty() || batch.size() > static_cast<std::size_t>(kMaxBatch))
        return false;
    XmlRpcValue own;
    own.setSize(0);
    // The list is flat: the count, then six values per impression. Two impressions make 13
    // elements, 14 with the identifier.
    own[0] = static_cast<int>(batch.size());
    for (const AdImpression& m : batch) {
        own[own.size()] = m.zone;
        own[own.size()] = m.cellId;
        own[own.size()] = std::to_string(m.contentId); // 64 bits do not fit an XML-RPC int
        own[own.size()] = m.duration;
        own[own.size()] = std::to_string(m.timeStamp);
        own[own.size()] = m.text;
    }
    const ServerInterface::Answer a = call(config_, "Ads.reportImpressions", own);
    return a.ok && a.size() >= 2 && a.integer(0) == kSuccess && a.integer(1) == static_cast<int>(batch.size());
}
