#pragma once
// Where the online service is and how long and how much the client waits for it, read from the
// settings file ("online_*" keys). Read once on the main thread and copied into the server
// interface, so worker threads never touch the settings.

#include <cstddef>
#include <cstdint>
#include <string>

class Settings;

struct OnlineConfig {
    // Empty: no service; every call fails at once with one log line.
    std::string host;
    int httpsPort = 443;
    int ftpPort = 21;
    // CA bundle the service's certificate is verified against (absolute after fromSettings).
    std::string caFile = "morrowik.pem";
    long connectTimeoutSeconds = 10;
    // Longest time one call or one transfer may take as a whole.
    long callTimeoutSeconds = 60;
    // Largest answer body of one call.
    std::size_t maxAnswerBytes = 16u << 20;
    // Largest file moved (tracks, replays, courses).
    std::size_t maxFileBytes = 8u << 20;
    // PEM file of the public key that game updates are signed for (absolute after
    // fromSettings). Without a readable key every update is refused.
    std::string updatePublicKey = "update_key.pem";
    // Largest update archive fetched.
    std::uint64_t maxUpdateArchiveBytes = 256u << 20;

    // The defaults overridden by the settings' online_host, online_https_port, online_ftp_port,
    // online_ca_file, online_connect_timeout, online_call_timeout, online_max_answer and
    // online_max_file, and update_public_key and update_max_archive. A relative CA file or key
    // name is resolved beside the executable (not in the working directory). A host with characters that could change
    // the URL is refused (logged) and leaves the service off. settings may be null (defaults only).
    static OnlineConfig fromSettings(const Settings* settings);

    bool enabled() const { return !host.empty(); }
    // "https://host:port/quelby/servlet/RpcServlet"
    std::string servletUrl() const;
    // "ftp://host:port/"
    std::string ftpBaseUrl() const;
};

// True when host may be put into a URL: letters, digits, '.', '-', or a bracketed IPv6 address.
bool isUsableHostName(const std::string& host);
