/*
 * Builds the online service's configuration from the player's settings and forms the service's
 * base addresses from it. Each value starts at its default and is replaced only by a setting that
 * passes its check, so a missing or unusable entry does no more than keep the default.
 */
#include "net/OnlineConfig.h"

#include "platform/Platform.h"
#include "services/Settings.h"
#include "utils/Log.h"

#include <cctype>

namespace {

const char* const kServletPath = "/quelby/servlet/RpcServlet";

std::string hostInUrl(const std::string& host, int port)
{
    return host + ":" + std::to_string(port);
}

// Zero and negative values are ignored too: libcurl reads a zero timeout as its own default or as
// no limit at all.
void readSeconds(const Settings& settings, const char* key, long& out)
{
    int value = 0;
    if (settings.getInt(key, value) && value > 0)
        out = value;
}

void readBytes(const Settings& settings, const char* key, std::size_t& out)
{
    int value = 0;
    if (settings.getInt(key, value) && value > 0)
        out = static_cast<std::size_t>(value);
}

void readPort(const Settings& settings, const char* key, int& out)
{
    int value = 0;
    if (settings.getInt(key, value) && value > 0 && value < 65536)
        out = value;
}

} // namespace

// The name is pasted into URLs, so characters such as "/", "@" or a bare ":" must not get through,
// as they would change which host or port the URL means.
bool isUsableHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    // An IPv6 address in brackets, such as "[::1]": the first character outside the permitted set
    // must be the closing bracket at the very end.
    if (host.front() == '[')
        return host.back() == ']' && host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    return true;
}

OnlineConfig OnlineConfig::fromSettings(const Settings* settings)
{
    OnlineConfig config;
    if (settings) {
        std::string host;
        if (settings->getString("online_host", host) && !host.empty()) {
            if (isUsableHostName(host))
                config.host = host;
            else
                logMessage(LOG_ERROR, "online_host \"%s\" is not a host name; the online service stays off",
                           host.c_str());
        }
        readPort(*settings, "online_https_port", config.httpsPort);
        readPort(*settings, "online_ftp_port", config.ftpPort);
        settings->getString("online_ca_file", config.caFile);
        readSeconds(*settings, "online_connect_timeout", config.connectTimeoutSeconds);
        readSeconds(*settings, "online_call_timeout", config.callTimeoutSeconds);
        readBytes(*settings, "online_max_answer", config.maxAnswerBytes);
        readBytes(*settings, "online_max_file", config.maxFileBytes);
        settings->getString("update_public_key", config.updatePublicKey);
        int maxArchive = 0;
        if (settings->getInt("update_max_archive", maxArchive) && maxArchive > 0)
            config.maxUpdateArchiveBytes = static_cast<std::uint64_t>(maxArchive);
    }
    // The working directory may be anywhere the player starts the game from; a CA bundle found
    // there could be anybody's, so a relative name means the one installed with the program.
    // The same holds, all the more, for the key that decides which updates may run.
    for (std::string* path : {&config.caFile, &config.updatePublicKey})
        if (!path->empty() && path->front() != '/')
            *path = executableDirectory() + *path;
    return config;
}

std::string OnlineConfig::servletUrl() const
{
    return "https://" + hostInUrl(host, httpsPort) + kServletPath;
}

std::string OnlineConfig::ftpBaseUrl() const
{
    return "ftp://" + hostInUrl(host, ftpPort) + "/";
}
