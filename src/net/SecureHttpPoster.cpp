/*
 * Sends a request as an HTTPS POST through libcurl and hands back the body of a 200 answer. init()
 * must succeed before post(): it creates the curl handle and the header list, which later posts
 * reuse until cleanup() frees them. post() collects the answer in members through size-capped
 * sinks and copies it to the caller only once every check has passed. Each failure leaves its text
 * in lastError_ and returns a code instead, with the caller's response string untouched.
 */
#include "CurlCommon.h"
#include "net/XmlRpcClient.h"

#include <curl/curl.h>

namespace {

CURL* handleOf(void* p)
{
    return static_cast<CURL*>(p);
}

} // namespace

SecureHttpPoster::~SecureHttpPoster()
{
    if (verbose_ && pLog_)
        *pLog_ << "SecureHttpPoster: cleaning up." << std::endl;
    cleanup();
}

bool SecureHttpPoster::init()
{
    if (verbose_ && pLog_)
        *pLog_ << "SecureHttpPoster: initializing curl and stuff." << std::endl;
    // Lets init() be called again without leaking the earlier handle and header list.
    cleanup();
    pCurl_ = curl_easy_init();
    if (!pCurl_) {
        lastError_ = "CURL not initialized.";
        return false;
    }
    curl_slist* headers = nullptr;
    // The empty Accept line keeps the library from sending its own default one.
    for (const char* line : {"Accept:", "User-Agent: Quelby Client 0.01", "Content-Type: text/xml"}) {
        // On failure curl_slist_append returns null and leaves the old list alive, so its result
        // goes into a separate variable; assigning it straight to headers would lose the list that
        // has to be freed.
        curl_slist* grown = curl_slist_append(headers, line);
        if (!grown) {
            curl_slist_free_all(headers);
            // The list is not yet in pHeaders_, so cleanup() releases only the handle and the list
            // is freed by hand above.
            cleanup();
            lastError_ = "CURL not initialized.";
            return false;
        }
        headers = grown;
    }
    pHeaders_ = headers;
    initialized_ = true;
    return true;
}

void SecureHttpPoster::cleanup()
{
    // The handle goes first because it may still refer to the header list. Both pointers are then
    // nulled, so a repeated call does nothing.
    if (pCurl_)
        curl_easy_cleanup(handleOf(pCurl_));
    pCurl_ = nullptr;
    if (pHeaders_)
        curl_slist_free_all(static_cast<curl_slist*>(pHeaders_));
    pHeaders_ = nullptr;
    initialized_ = false;
}

int SecureHttpPoster::fail(int code, const std::string& why)
{
    lastError_ = why;
    if (pLog_)
        *pLog_ << "HTTP Post failed: " << lastError_ << std::endl;
    return code;
}

int SecureHttpPoster::post(const std::string& request, std::string& response)
{
    CURL* curl = handleOf(pCurl_);
    if (!curl) {
        lastError_ = "CURL not initialized.";
        return kNotInitialized;
    }
    // Clears what the last post left, so a failure below cannot show an old answer or status.
    header_.clear();
    body_.clear();
    lastStatus_ = 0;
    // Never fall back to an unverified connection: without the CA bundle nothing is sent.
    if (!netcurl::caFileUsable(caFile_))
        return fail(kMissingCaFile, "the CA file \"" + caFile_ + "\" cannot be read; nothing was sent");

    // libcurl may fail without writing a text, and an empty buffer is how that is recognised
    // below.
    errorBuffer_[0] = '\0';
    netcurl::CappedSink bodySink{&body_, limits_.maxAnswerBytes};
    // Headers are few and short; the same cap keeps a hostile server from growing them forever.
    netcurl::CappedSink headerSink{&header_, limits_.maxAnswerBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this data, so request must stay unchanged until the transfer ends. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(pHeaders_));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, netcurl::appendCapped);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bodySink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, netcurl::appendCapped);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headerSink);
    curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
    netcurl::applySecureOptions(curl, caFile_, limits_);

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &lastStatus_);
    // Tested before the curl result, so that an oversized answer is reported as such and not as a
    // general transfer error.
    if (bodySink.overflow || headerSink.overflow) {
        body_.clear();
        return fail(kTooLarge, "the answer is larger than " + std::to_string(limits_.maxAnswerBytes) + " bytes");
    }
    if (result != CURLE_OK)
        return fail(result, errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result));
    // An error page is no answer, however well-formed its body.
    if (lastStatus_ != 200)
        return fail(kBadStatus, "HTTP status " + std::to_string(lastStatus_));

    response = body_;
    if (verbose_ && pLog_)
        *pLog_ << "Received HTTP Header:" << std::endl
               << header_ << "Received HTTP Body:" << std::endl
               << body_ << std::endl
               << std::endl;
    return 0;
}
