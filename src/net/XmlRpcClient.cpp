/*
 * Sends XML-RPC calls through a transfer object and decodes the answers. execute drives one call:
 * it sets up the transfer if needed, writes the request into _request, posts it, and lets
 * parseResponse turn _response into the caller's value. A failure after the re-entry check leaves
 * its reason in _failure and comes back as false.
 */
#include "net/XmlRpcClient.h"

#include <xmlrpcpp/XmlRpcException.h>
#include <xmlrpcpp/XmlRpcUtil.h>

#include <cstdio>
#include <exception>
#include <iostream>

using XmlRpc::XmlRpcUtil;
using XmlRpc::XmlRpcValue;

namespace {

// Debian's build of the library reports errors to nobody; the client's parse failures belong on
// standard error, one line each (the library has already cut the text to its line length).
class StderrErrorHandler : public XmlRpc::XmlRpcErrorHandler {
  public:
    // The text goes through %s because it can quote a server's answer, where a percent sign must
    // not act as a format.
    void error(const char* message) override { std::fprintf(stderr, "%s\n", message); }
};

void installErrorHandler()
{
    // Static because the library keeps the pointer it is given and uses it for later errors.
    static StderrErrorHandler handler;
    // Installed once, by whichever call comes first (a thread-safe static initialisation).
    static const bool installed = (XmlRpc::XmlRpcErrorHandler::setErrorHandler(&handler), true);
    (void)installed;
}

} // namespace

XmlRpcClient::XmlRpcClient(const std::string& uri, const std::string& caFile, const TransferLimits& limits)
    : _uri(uri), _caFile(caFile), _limits(limits)
{
    installErrorHandler();
    XmlRpcUtil::log(1, "XmlRpcClient new client: uri %s.", uri.c_str());
}

XmlRpcClient::~XmlRpcClient() = default;

// Releases the transfer; a later execute sets it up again once the poster reports itself
// uninitialized.
void XmlRpcClient::close()
{
    XmlRpcUtil::log(4, "XmlRpcClient::close connection: %ld.", reinterpret_cast<long>(&_poster));
    _poster.cleanup();
}

bool XmlRpcClient::setupConnection()
{
    _poster.setUrl(_uri);
    _poster.setCaFile(_caFile);
    _poster.setLimits(_limits);
    _poster.setLogStream(&std::cerr);
    _poster.setVerbose(XmlRpc::getVerbosity() > 0);
    return _poster.init();
}

// Array params become one param element per entry, so [1, 2] is two arguments, and a single array
// argument has to be wrapped in an outer array. An invalid value omits the params element
// altogether. The method name goes in verbatim and must hold no XML markup.
bool XmlRpcClient::generateRequest(const char* method, const XmlRpcValue& params)
{
    std::string body = "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>";
    body += method;
    body += "</methodName>\r\n";
    if (params.valid()) {
        body += "<params>";
        if (params.getType() == XmlRpcValue::TypeArray) {
            for (int i = 0; i < params.size(); ++i)
                body += "<param>" + params[i].toXml() + "</param>";
        } else {
            body += "<param>" + params.toXml() + "</param>";
        }
        body += "</params>";
    }
    body += "</methodCall>\r\n";
    _request = std::move(body);
    return true;
}

bool XmlRpcClient::doPost()
{
    return _poster.post(_request, _response) == 0;
}

// Counts how deeply arrays and structs lie inside each other from offset on, without parsing. An
// opening tag raises the depth and a closing one lowers it, so an array holding a struct gives 2,
// while two structs side by side give 1.
int xmlRpcNestingDepth(const std::string& xml, std::size_t offset)
{
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = xml.find('<', offset); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml.compare(at, 6, "<array") == 0 || xml.compare(at, 7, "<struct") == 0) {
            if (++depth > deepest)
                deepest = depth;
        } else if (xml.compare(at, 7, "</array") == 0 || xml.compare(at, 8, "</struct") == 0) {
            --depth;
        }
    }
    return deepest;
}

bool XmlRpcClient::parseResponse(XmlRpcValue& result)
{
    // The shared cursor: each successful tag test moves it past the tag, so the value is decoded
    // from just behind param.
    int offset = 0;
    if (!XmlRpcUtil::findTag("<methodResponse>", _response, &offset)) {
        XmlRpcUtil::error("Error in XmlRpcClient::parseResponse: Invalid response - no methodResponse. Response:\n%s",
                          _response.c_str());
        _failure = "the answer has no methodResponse";
        return false;
    }
    // A fault is never handed to the caller: it fails here like any answer without a parameter.
    if (!XmlRpcUtil::nextTagIs("<params>", _response, &offset) ||
        !XmlRpcUtil::nextTagIs("<param>", _response, &offset)) {
        XmlRpcUtil::error("Error in XmlRpcClient::parseResponse: Invalid response - no param or fault tag. "
                          "Response:\n%s",
                          _response.c_str());
        _failure = "the answer has no parameter (or is a fault)";
        _response.clear();
        return false;
    }
    // The depth is checked first because fromXml recurses into nested values, and a deep answer
    // could exhaust the stack. Exactly kMaxNesting levels still pass.
    const bool tooDeep = xmlRpcNestingDepth(_response, static_cast<std::size_t>(offset)) > kMaxNesting;
    if (tooDeep || !result.fromXml(_response, &offset)) {
        XmlRpcUtil::error("Error in XmlRpcClient::parseResponse: Invalid response value. Response:\n%s",
                          _response.c_str());
        _failure = tooDeep ? "the answer's value is nested too deeply" : "the answer's value is malformed";
        result.clear();
        _response.clear();
        return false;
    }
    _response.clear();
    if (!result.valid())
        _failure = "the answer holds no value";
    return result.valid();
}

bool XmlRpcClient::execute(const char* method, const XmlRpcValue& params, XmlRpcValue& result)
{
    XmlRpcUtil::log(1, "XmlRpcClient::execute: method %s (_connectionState %d).", method, _connectionState);
    // Refuses a call made while another is running on this object, since both would share _request
    // and _response. The flag is a plain bool, so separate threads need their own lock.
    if (_executing)
        return false;
    // Resets the flag on every way out, early returns and exceptions included.
    struct Executing {
        bool& flag;
        explicit Executing(bool& f) : flag(f) { flag = true; }
        ~Executing() { flag = false; }
    } executing(_executing);

    // The library's value accessors throw on a type mismatch; no exception leaves a call.
    _failure.clear();
    try {
        if (!_poster.isInitialized() && !setupConnection()) {
            _failure = "the transfer could not be set up";
            return false;
        }
        if (!generateRequest(method, params)) {
            _failure = "the request could not be written";
            return false;
        }
        // Cleared only after the request is written, so params and result may be the same object,
        // and before the post, so a failed transfer leaves no stale value.
        result.clear();
        if (!doPost()) {
            _failure = _poster.lastError().empty() ? "the transfer failed" : _poster.lastError();
            return false;
        }
        if (!parseResponse(result)) {
            if (_failure.empty())
                _failure = "the answer could not be decoded";
            return false;
        }
    } catch (const XmlRpc::XmlRpcException& e) {
        XmlRpcUtil::error("Error in XmlRpcClient::execute: %s", e.getMessage().c_str());
        _failure = e.getMessage();
        result.clear();
        return false;
    } catch (const std::exception& e) {
        XmlRpcUtil::error("Error in XmlRpcClient::execute: %s", e.what());
        _failure = e.what();
        result.clear();
        return false;
    }
    XmlRpcUtil::log(1, "XmlRpcClient::execute: method %s completed.", method);
    _response.clear();
    return true;
}
