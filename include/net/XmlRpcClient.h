#pragma once
// One XML-RPC call over verified HTTPS. XmlRpcClient writes the request document, hands it to
// SecureHttpPoster, which posts it with the transfer library, and parses the answer into an
// XML-RPC value (the XmlRpc++ library's value type, its tag scanners and its log and error
// facilities). A client lives for one call: constructed, execute() once, destroyed. No retry,
// no persistent connection. Only the online-service code and its tests include this header.

#include <xmlrpcpp/XmlRpcValue.h>

#include <cstddef>
#include <ostream>
#include <string>

// What a transfer may take: it fails past any of these.
struct TransferLimits {
    long connectTimeoutSeconds = 10;
    long callTimeoutSeconds = 60;
    std::size_t maxAnswerBytes = 16u << 20;
};

class SecureHttpPoster {
  public:
    // post() results besides 0 and the transfer library's own codes.
    static constexpr int kNotInitialized = -1;
    static constexpr int kBadStatus = -2;     // an HTTP status other than 200
    static constexpr int kTooLarge = -3;      // the answer grew past maxAnswerBytes
    static constexpr int kMissingCaFile = -4; // nothing was sent

    SecureHttpPoster() = default;
    // "SecureHttpPoster: cleaning up." when verbose with a log stream; then cleanup().
    virtual ~SecureHttpPoster();
    SecureHttpPoster(const SecureHttpPoster&) = delete;
    SecureHttpPoster& operator=(const SecureHttpPoster&) = delete;

    void setUrl(const std::string& url) { url_ = url; }
    void setCaFile(const std::string& caFile) { caFile_ = caFile; }
    void setLimits(const TransferLimits& limits) { limits_ = limits; }
    void setVerbose(bool verbose) { verbose_ = verbose; }
    void setLogStream(std::ostream* log) { pLog_ = log; }
    bool isInitialized() const { return initialized_; }

    // A fresh transfer handle and the request headers (an empty "Accept:", "User-Agent: Quelby
    // Client 0.01", "Content-Type: text/xml"). False when the library gives no handle.
    bool init();
    // Posts request to the URL over HTTPS, the server verified against the CA file (peer and
    // host name). 0 with the body in response when the answer has status 200 and fits the
    // limit; otherwise one of the codes above or the library's error code, with the reason in
    // lastError() and "HTTP Post failed: " + the reason on the log stream.
    int post(const std::string& request, std::string& response);
    void cleanup();

    const std::string& lastError() const { return lastError_; }
    long lastStatus() const { return lastStatus_; }

  private:
    int fail(int code, const std::string& why);

    std::string url_;
    std::string caFile_;
    TransferLimits limits_;
    bool verbose_ = false;
    bool initialized_ = false;
    std::ostream* pLog_ = nullptr;
    std::string lastError_;
    long lastStatus_ = 0;
    std::string header_;
    std::string body_;
    void* pCurl_ = nullptr;
    char errorBuffer_[256] = {};
    void* pHeaders_ = nullptr;
};

class XmlRpcClient {
  public:
    // Deeper nesting than this (arrays and structs) is refused before decoding: the library's
    // decoder recurses once per level and a deep enough answer would overflow the stack. The
    // service answers with an array of texts, depth 1.
    static constexpr int kMaxNesting = 1;

    // Logs "XmlRpcClient new client: uri %s." at level 1.
    XmlRpcClient(const std::string& uri, const std::string& caFile, const TransferLimits& limits);
    virtual ~XmlRpcClient();
    XmlRpcClient(const XmlRpcClient&) = delete;
    XmlRpcClient& operator=(const XmlRpcClient&) = delete;

    // Releases the channel.
    virtual void close();

    // One remote call: the request from method and params (an array of the parameters, or one
    // value, or an invalid value for none), posted, the answer's single parameter decoded into
    // result. False on any failure (result then invalid); never throws.
    bool execute(const char* method, const XmlRpc::XmlRpcValue& params, XmlRpc::XmlRpcValue& result);

    // The steps of a call.
    virtual bool setupConnection();
    virtual bool generateRequest(const char* method, const XmlRpc::XmlRpcValue& params);
    virtual bool doPost();
    virtual bool parseResponse(XmlRpc::XmlRpcValue& result);

    const std::string& request() const { return _request; }
    const SecureHttpPoster& poster() const { return _poster; }
    // Why the last execute() failed, in a few words for the log ("the answer has no
    // methodResponse", the transfer's own reason, ...); empty after a call that succeeded.
    const std::string& failure() const { return _failure; }

  protected:
    int _connectionState = 0;
    std::string _uri;
    std::string _caFile;
    TransferLimits _limits;
    std::string _request;
    std::string _response;
    bool _executing = false;
    SecureHttpPoster _poster;
    std::string _failure;
};

// The deepest nesting of arrays and structs in xml from offset on (a text cannot hold a raw
// "<", so every "<array" or "<struct" is markup).
int xmlRpcNestingDepth(const std::string& xml, std::size_t offset);
