#include "net/OnlineConfig.h"

#include "platform/Platform.h"
#include "services/Settings.h"

#include <gtest/gtest.h>

// Defaults without settings; each online_* key overrides its value; a relative CA file is found
// beside the executable, an absolute one stays.
TEST(OnlineConfig, ReadsTheOnlineKeysWithTheirDefaults)
{
    const OnlineConfig defaults = OnlineConfig::fromSettings(nullptr);
    EXPECT_FALSE(defaults.enabled());
    EXPECT_EQ(defaults.httpsPort, 443);
    EXPECT_EQ(defaults.ftpPort, 21);
    EXPECT_EQ(defaults.caFile, executableDirectory() + "morrowik.pem");
    EXPECT_EQ(defaults.connectTimeoutSeconds, 10);
    EXPECT_EQ(defaults.callTimeoutSeconds, 60);
    EXPECT_EQ(defaults.maxAnswerBytes, 16u << 20);
    EXPECT_EQ(defaults.maxFileBytes, 8u << 20);
    // The update key is the one installed with the program, never one in the working directory.
    EXPECT_EQ(defaults.updatePublicKey, executableDirectory() + "update_key.pem");
    EXPECT_EQ(defaults.maxUpdateArchiveBytes, 256u << 20);
    EXPECT_EQ(executableDirectory().back(), '/');

    Settings settings;
    settings.set("online_host", "127.0.0.1");
    settings.set("online_https_port", 8443);
    settings.set("online_ftp_port", 2121);
    settings.set("online_ca_file", "/etc/quelby/ca.pem");
    settings.set("online_connect_timeout", 3);
    settings.set("online_call_timeout", 7);
    settings.set("online_max_answer", 1000);
    settings.set("online_max_file", 2000);
    settings.set("update_public_key", "/etc/quelby/update.pem");
    settings.set("update_max_archive", 4096);
    const OnlineConfig c = OnlineConfig::fromSettings(&settings);
    EXPECT_TRUE(c.enabled());
    EXPECT_EQ(c.servletUrl(), "https://127.0.0.1:8443/quelby/servlet/RpcServlet");
    EXPECT_EQ(c.ftpBaseUrl(), "ftp://127.0.0.1:2121/");
    EXPECT_EQ(c.caFile, "/etc/quelby/ca.pem");
    EXPECT_EQ(c.connectTimeoutSeconds, 3);
    EXPECT_EQ(c.callTimeoutSeconds, 7);
    EXPECT_EQ(c.maxAnswerBytes, 1000u);
    EXPECT_EQ(c.maxFileBytes, 2000u);
    EXPECT_EQ(c.updatePublicKey, "/etc/quelby/update.pem");
    EXPECT_EQ(c.maxUpdateArchiveBytes, 4096u);
    Settings relative;
    relative.set("update_public_key", "keys/update.pem");
    EXPECT_EQ(OnlineConfig::fromSettings(&relative).updatePublicKey, executableDirectory() + "keys/update.pem");
}

// A host that would change the URL (a path, user info, a query) leaves the service off.
TEST(OnlineConfig, RefusesHostsThatWouldChangeTheUrl)
{
    for (const char* host : {"evil.example/x", "user@host", "host?x", "ho st", "[::1", "host:99"}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(isUsableHostName(host));
        Settings settings;
        settings.set("online_host", host);
        EXPECT_FALSE(OnlineConfig::fromSettings(&settings).enabled());
    }
    for (const char* host : {"127.0.0.1", "localhost", "online.quelby-rider.test", "[::1]"})
        EXPECT_TRUE(isUsableHostName(host)) << host;
}
