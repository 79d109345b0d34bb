#pragma once
// The reference online service (tools/onlineserver) for network tests: XML-RPC over HTTPS and
// FTP over TLS on 127.0.0.1, started by the test and stopped by its own process id.
//
//   qbtest::ReferenceServer server;            // fresh test CA and certificates, empty store
//   ASSERT_TRUE(server.start());               // ephemeral ports, read from the server's stdout
//   server.addToGameSettings(game.binDir());   // online_host, ports, CA file, session key
//   server.setModes(R"({"Server.isAlive": "fault"})");   // hostile modes, per call
//   ... server.requestLog() ...                 // one JSON line per request / FTP command
//   server.stop();                             // SIGTERM (also done by the destructor)
//
// The mode names are listed in tools/onlineserver/qbserver/modes.py.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace qbtest {

class ReferenceServer {
  public:
    // The session key the game sends by default.
    static constexpr const char* kDefaultSessionKey = "PLUMOX_VANTIC_GROWLER_HAVEN_TOQ_MIRA_92Z";

    struct Options {
        std::string sessionKey = kDefaultSessionKey;
        // Which certificate the server presents: "server" (test CA, 127.0.0.1 and localhost),
        // "other_server" (an unrelated CA) or "wrong_host" (test CA, another host name).
        std::string certificate = "server";
        // The game's version file; its value is the client version the service offers. Empty:
        // version 0 (or what setClientVersion stores).
        std::string versionFile;
        // Seeds the store with the three local-play courses on "test7" (course files written
        // by the game's course writer, with highscores), as scripts/serve does.
        bool seedCourses = false;
    };

    // The seeded course names, in the order the service lists them (largest height first).
    static const std::vector<std::string>& seededCourseNames();

    ReferenceServer();
    explicit ReferenceServer(Options options);
    ~ReferenceServer(); // stop()
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Makes the certificates (once), starts the process and waits up to timeoutSeconds for its
    // ports. False (with the reason in error()) when it could not be started.
    bool start(double timeoutSeconds = 10.0);
    // SIGTERM, then SIGKILL after 5 s; returns the exit status (0 for a clean stop), -1 when
    // it was not running, -2 when it died from a signal.
    int stop();
    bool running() const { return pid_ > 0; }

    int pid() const { return pid_; }
    int httpsPort() const { return httpsPort_; }
    int ftpPort() const { return ftpPort_; }
    static std::string host() { return "127.0.0.1"; }
    // "https://127.0.0.1:<port>/quelby/servlet/RpcServlet"
    std::string servletUrl() const;
    const std::string& sessionKey() const { return options_.sessionKey; }
    const std::string& error() const { return error_; }

    // Certificates: the test CA (the client's CA file) and the unrelated one.
    std::string caFile() const { return certDir() + "/ca.pem"; }
    std::string otherCaFile() const { return certDir() + "/other_ca.pem"; }
    std::string certDir() const { return dir_.path() + "/certs"; }
    // The store and its FTP root ("snowtracks/", "beta_update.zip").
    std::string storeDir() const { return dir_.path() + "/store"; }
    std::string ftpRoot() const { return storeDir() + "/ftp"; }

    // Writes the mode table (JSON); the server reads it on every request. "" serves normally.
    bool setModes(const std::string& json);
    // Stores the client version the service offers from the next call on.
    bool setClientVersion(int version);
    // The request log: one JSON object per line.
    std::vector<std::string> requestLog() const;
    std::string requestLogText() const;
    // Waits until the request log holds the text at least count times (the running game's
    // seconds, support/PollUntil.h); false on time-out.
    ::testing::AssertionResult waitForRequest(const std::string& text, double seconds, int count = 1) const;
    // What the server wrote on stderr.
    std::string errorOutput() const;

    // key=value lines for quelbyrider.cfg: online_host, online_https_port, online_ftp_port,
    // online_ca_file (absolute), online_session_key, and the launcher's course window key (the
    // same session key: the service knows no other).
    std::string settingsLines() const;
    // Those lines and the extra ones ("key=value\n" each) added to the end of the game's settings
    // file in its working directory (binDir/quelbyrider.cfg); false when it cannot be written.
    bool addToGameSettings(const std::string& binDir, const std::string& extraLines = "") const;

  private:
    bool makeCertificates();
    bool seed();

    Options options_;
    TempDir dir_;
    int pid_ = -1;
    int outFd_ = -1;
    int httpsPort_ = 0;
    int ftpPort_ = 0;
    std::string error_;
};

} // namespace qbtest
