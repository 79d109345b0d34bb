/*
 * Times the processor work on data exchanged with the online service, with no network traffic. A
 * course list is written once as XML-RPC text, then each iteration runs it through a client with a
 * canned post, the answer check and the record reader. The Base64 benchmarks share one generated 1
 * MiB buffer, built before timing starts.
 */
#include "net/Base64.h"
#include "net/ServerInterface.h"
#include "net/XmlRpcClient.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A client whose post hands back a fixed body: only the parser is measured.
class CannedClient : public XmlRpcClient {
  public:
    // The body is kept by reference, so the caller's string must outlive the client; a temporary
    // would leave body_ dangling.
    explicit CannedClient(const std::string& body)
        : XmlRpcClient("https://127.0.0.1:9/quelby/servlet/RpcServlet", "", TransferLimits()), body_(body)
    {
    }
    bool setupConnection() override { return true; }
    bool doPost() override
    {
        // Copied afresh for each post, so the parser gets the full text again; this copy counts in
        // the timing.
        _response = body_;
        return true;
    }

  private:
    const std::string& body_;
};

// The service's answer to the course list with n records, as its XML-RPC writer lays it out.
std::string courseListBody(int n)
{
    std::string body = "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n<value><array><data>\n"
                       "<value><string>1</string></value>\n";
    for (int r = 0; r < n; ++r) {
        // Records follow one another in one flat array with no separator, so a wrong element count
        // would shift every later record. Plain elements hold r * 100 + e: element 5 of record 3
        // is "305".
        for (int e = 0; e < ServerInterface::kCourseRecordElements; ++e) {
            std::string text = std::to_string(r * 100 + e);
            if (e == 2)
                text = "Course " + std::to_string(r);
            else if (e == 13)
                text = "test7";
            else if (e == 16 || e == 17)
                text = "";
            body += "<value><string>" + text + "</string></value>\n";
        }
    }
    return body + "</data></array></value>\n</param>\n</params>\n</methodResponse>\n";
}

// Parsing a 1000-record course list: decoding the answer, checking it and reading the records.
void BM_ParseCourseList1000(benchmark::State& state)
{
    const std::string body = courseListBody(1000);
    for (auto _ : state) {
        // Client and result are new in each iteration, so their construction and destruction are
        // timed too.
        CannedClient client(body);
        XmlRpc::XmlRpcValue result;
        client.execute("Server.getAvailableCourseFiles", XmlRpc::XmlRpcValue(), result);
        ServerInterface::Answer answer;
        ServerInterface::answerFrom("Server.getAvailableCourseFiles", result, 256, answer);
        std::vector<CourseStruct> courses;
        ServerInterface::readCourseRecords(answer, courses);
        benchmark::DoNotOptimize(courses.data());
        // A parse that drops records would look faster, so a wrong count fails the benchmark.
        if (courses.size() != 1000)
            state.SkipWithError("records lost");
    }
}
BENCHMARK(BM_ParseCourseList1000)->Unit(benchmark::kMillisecond);

std::string courseFileBytes()
{
    std::string bytes(1u << 20, '\0');
    // Repeatable bytes: 131 is odd, so 256 successive steps reach every byte value, zero included,
    // and i / 977 shifts the pattern as it goes. At i = 977 the sum is 127988, stored as 244.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return bytes;
}

void BM_Base64Encode1MiB(benchmark::State& state)
{
    const std::string bytes = courseFileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(base64Encode(bytes));
}
BENCHMARK(BM_Base64Encode1MiB)->Unit(benchmark::kMillisecond);

void BM_Base64Decode1MiB(benchmark::State& state)
{
    // Encoded ahead of the loop, so only decoding is timed. The 1 MiB is the decoded size; the
    // text is about a third longer.
    const std::string text = base64Encode(courseFileBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(base64Decode(text));
}
BENCHMARK(BM_Base64Decode1MiB)->Unit(benchmark::kMillisecond);

} // namespace
