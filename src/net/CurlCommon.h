#pragma once
// What every transfer handle of the online client gets: TLS verification against the
// configured CA bundle, time limits, a capped receive buffer and a trace that never shows a
// password. Private to src/net.

#include "net/XmlRpcClient.h"

#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace netcurl {

// Peer and host verification on against caFile (and nothing else), connection and whole-call
// time limits, no signals (worker threads).
void applySecureOptions(CURL* curl, const std::string& caFile, const TransferLimits& limits);

// True when caFile is a readable regular file. Checked before any transfer: the library would
// otherwise fail only after connecting, or with some builds fall back to its own bundle.
bool caFileUsable(const std::string& caFile);

// A receive buffer that refuses to grow past its limit (the transfer then fails).
struct CappedSink {
    std::string* out = nullptr;
    std::size_t limit = 0;
    bool overflow = false;
};
// WRITEFUNCTION / HEADERFUNCTION for a CappedSink.
std::size_t appendCapped(char* data, std::size_t size, std::size_t count, void* sink);

// DEBUGFUNCTION that prints the library's trace on standard error with the argument of every
// "PASS" command written as "***".
int redactingTrace(CURL* curl, curl_infotype type, char* data, std::size_t size, void* unused);

// The text of a trace line as redactingTrace prints it (tested on its own).
std::string redactTraceLine(const std::string& line);

// path with every segment between "/" escaped for a URL ("/" kept).
std::string escapeUrlPath(const std::string& path);

} // namespace netcurl
