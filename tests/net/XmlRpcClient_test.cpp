#include "net/XmlRpcClient.h"

#include <gtest/gtest.h>
#include <xmlrpcpp/XmlRpcUtil.h>

#include <sstream>
#include <string>

using XmlRpc::XmlRpcValue;

namespace {

// A client whose post hands back a fixed body: the request writer and the answer parser without
// a network.
class CannedClient : public XmlRpcClient {
  public:
    explicit CannedClient(std::string body)
        : XmlRpcClient("https://127.0.0.1:9/quelby/servlet/RpcServlet", "/nonexistent/ca.pem", TransferLimits()),
          body_(std::move(body))
    {
    }
    bool setupConnection() override { return true; }
    bool doPost() override
    {
        _response = body_;
        return true;
    }

  private:
    std::string body_;
};

const char* const kHead = "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>";

std::string answerWith(const std::string& value)
{
    return "<?xml version=\"1.0\"?>\n<methodResponse>\n<params>\n<param>\n" + value +
           "\n</param>\n</params>\n</methodResponse>\n";
}

std::string nestedArrays(int depth)
{
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<value><array><data>";
    body += "<value>1</value>";
    for (int i = 0; i < depth; ++i)
        body += "</data></array></value>";
    return answerWith(body);
}

} // namespace

// The request document byte for byte: a key and a tag, no parameters, and one non-array value.
TEST(XmlRpcClient, WritesTheRequestDocumentByteForByte)
{
    CannedClient client("");
    XmlRpcValue params;
    params[0] = std::string("KEY<&>");
    params[1] = 1;
    ASSERT_TRUE(client.generateRequest("Server.isAlive", params));
    EXPECT_EQ(client.request(), std::string(kHead) +
                                    "Server.isAlive</methodName>\r\n<params><param><value>KEY&lt;&amp;&gt;</value>"
                                    "</param><param><value><i4>1</i4></value></param></params></methodCall>\r\n");

    ASSERT_TRUE(client.generateRequest("Server.getServerTime", XmlRpcValue()));
    EXPECT_EQ(client.request(), std::string(kHead) + "Server.getServerTime</methodName>\r\n</methodCall>\r\n");
    EXPECT_EQ(client.request().find("<params>"), std::string::npos);

    ASSERT_TRUE(client.generateRequest("Server.x", XmlRpcValue(2.5)));
    EXPECT_EQ(client.request(), std::string(kHead) +
                                    "Server.x</methodName>\r\n<params><param><value><double>2.5</double></value>"
                                    "</param></params></methodCall>\r\n");
}

// What the parser makes of the answers a service may send: a fault and a body without a
// methodResponse fail with their messages (the body shown, cut with the whole line at 1023
// characters), an empty array is a size-0 result, and nesting deeper than an array of texts
// fails before the library's recursive decoder sees it (200 000 levels overflowed its stack).
TEST(XmlRpcClient, ParsesOrRefusesEachKindOfAnswer)
{
    const std::string longPage = "<html>" + std::string(3000, 'x') + "</html>";
    struct Case {
        const char* what;
        std::string body;
        bool ok;
        int size;
        const char* message;
    } cases[] = {
        {"texts",
         answerWith("<value><array><data><value><string>1</string></value><value>b</value></data>"
                    "</array></value>"),
         true, 2, nullptr},
        {"empty array", answerWith("<value><array><data></data></array></value>"), true, 0, nullptr},
        {"fault",
         "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name><value><int>4"
         "</int></value></member></struct></value></fault></methodResponse>",
         false, 0, "Invalid response - no param or fault tag"},
        {"no methodResponse", longPage, false, 0, "Invalid response - no methodResponse. Response:\n<html>xxx"},
        {"nested 200000", nestedArrays(200000), false, 0, "Invalid response value"},
        {"nested 2", nestedArrays(2), false, 0, "Invalid response value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CannedClient client(c.body);
        XmlRpcValue result;
        testing::internal::CaptureStderr();
        const bool ok = client.execute("Server.isAlive", XmlRpcValue(), result);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(result.valid(), c.ok);
        if (c.ok) {
            EXPECT_EQ(result.getType(), XmlRpcValue::TypeArray);
            EXPECT_EQ(result.size(), c.size);
        }
        if (c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << err.substr(0, 300);
        }
        if (c.body == longPage) {
            // The 3013-character page is cut with its line to the library's line length.
            EXPECT_LE(err.size(), 1024u);
            EXPECT_GE(err.size(), 1000u);
            EXPECT_EQ(err.find("</html>"), std::string::npos);
        }
    }
}

TEST(XmlRpcClient, MeasuresNestingWithoutDecoding)
{
    EXPECT_EQ(xmlRpcNestingDepth("<value>1</value>", 0), 0);
    EXPECT_EQ(xmlRpcNestingDepth("<array><data></data></array><array></array>", 0), 1);
    EXPECT_EQ(xmlRpcNestingDepth("<array><struct></struct></array>", 0), 2);
    EXPECT_EQ(xmlRpcNestingDepth(nestedArrays(1000), 0), 1000);
}

// Quiet at verbosity 0; at 5 the constructor, execute and completion lines reach standard output.
TEST(XmlRpcClient, LogsThroughTheLibraryAtItsVerbosity)
{
    const std::string body = answerWith("<value><array><data></data></array></value>");
    for (int verbosity : {0, 5}) {
        XmlRpc::setVerbosity(verbosity);
        testing::internal::CaptureStdout();
        {
            CannedClient client(body);
            XmlRpcValue result;
            EXPECT_TRUE(client.execute("Server.isAlive", XmlRpcValue(), result));
        }
        const std::string out = testing::internal::GetCapturedStdout();
        if (verbosity == 0) {
            EXPECT_EQ(out.find("XmlRpcClient"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find("XmlRpcClient new client: uri https://127.0.0.1:9"), std::string::npos) << out;
            EXPECT_NE(out.find("XmlRpcClient::execute: method Server.isAlive (_connectionState 0)."),
                      std::string::npos);
            EXPECT_NE(out.find("XmlRpcClient::execute: method Server.isAlive completed."), std::string::npos);
        }
    }
    XmlRpc::setVerbosity(0);
}

// Without a transfer handle the channel reports it and posts nothing.
TEST(SecureHttpPoster, RefusesToPostUninitialised)
{
    SecureHttpPoster poster;
    std::string response = "kept";
    EXPECT_EQ(poster.post("<x/>", response), SecureHttpPoster::kNotInitialized);
    EXPECT_EQ(poster.lastError(), "CURL not initialized.");
    EXPECT_EQ(response, "kept");
}
