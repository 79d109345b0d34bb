#include "OnlineFixture.h"

#include "data/CourseStruct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nettest::CapturedOutput;
using nettest::kTag;

namespace {

class ServerInterfaceTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start()) << server_.error();
        si_ = std::make_unique<ServerInterface>(nettest::configFor(server_));
    }
    const std::string& key() const { return server_.sessionKey(); }
    // The "answer" mode: method answers exactly these texts.
    void answer(const std::string& method, const std::vector<std::string>& texts)
    {
        std::string json = "{\"" + method + "\": {\"mode\": \"answer\", \"texts\": [";
        for (std::size_t i = 0; i < texts.size(); ++i)
            json += (i ? ",\"" : "\"") + texts[i] + "\"";
        ASSERT_TRUE(server_.setModes(json + "]}}"));
    }
    int countInLog(const std::string& what) const
    {
        int n = 0;
        for (const std::string& line : server_.requestLog())
            n += line.find(what) != std::string::npos;
        return n;
    }

    qbtest::ReferenceServer server_;
    std::unique_ptr<ServerInterface> si_;
    qbtest::TempDir dir_;
};

// A course-list answer of `size` texts: status "1", then records whose elements are numbers
// except the name ("Ridge"), the two file names (empty) and the birth day.
std::vector<std::string> courseListTexts(int size, const std::string& birthDay)
{
    std::vector<std::string> texts;
    for (int j = 0; j < size; ++j) {
        const int r = (j - 1) % ServerInterface::kCourseRecordElements;
        if (j == 0)
            texts.push_back("1");
        else if (r == 2)
            texts.push_back("Ridge");
        else if (r == 4)
            texts.push_back(birthDay);
        else if (r == 16 || r == 17)
            texts.push_back("");
        else
            texts.push_back(std::to_string(j));
    }
    return texts;
}

} // namespace

// The request carries the game's own headers and no default Accept value.
TEST_F(ServerInterfaceTest, SendsTheClientsHeaders)
{
    EXPECT_TRUE(si_->isAlive(key(), kTag));
    const std::string log = server_.requestLogText();
    EXPECT_NE(log.find("[\"User-Agent\", \"Quelby Client 0.01\"]"), std::string::npos) << log;
    EXPECT_NE(log.find("[\"Content-Type\", \"text/xml\"]"), std::string::npos) << log;
    EXPECT_EQ(log.find("\"Accept\""), std::string::npos) << log;
}

// Every status, version and login method against the service, each with the Part's result.
TEST_F(ServerInterfaceTest, StatusVersionAndLoginMethodsGiveTheServicesValues)
{
    std::string text;
    int count = -1;
    EXPECT_TRUE(si_->isAlive(key(), kTag));
    EXPECT_EQ(si_->getServerVersion(text, key(), kTag), 1);
    EXPECT_EQ(text, "Quelby Reference Service 1");
    ASSERT_TRUE(server_.setClientVersion(13));
    EXPECT_EQ(si_->getClientVersion(text, key(), kTag), 1);
    EXPECT_EQ(text, "13");
    EXPECT_EQ(si_->getReleaseVersion(text, key(), kTag), 1);
    EXPECT_EQ(text, "13");
    EXPECT_GT(si_->getServerTime(key(), kTag), 1000000000);
    EXPECT_EQ(si_->getRegisteredUserCount(count, key(), kTag), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(si_->getAvailableCourseCount(count, key(), kTag), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(si_->existsCourseName("Nowhere", key(), kTag), 0);
    std::string l1, l2, l3;
    EXPECT_EQ(si_->messageOfTheDay(l1, l2, l3, key(), kTag), 1);
    EXPECT_EQ(l1, "Welcome");
    EXPECT_EQ(si_->logClientAction(ServerInterface::kActionDownloaded, key(), kTag), 1);
    EXPECT_EQ(si_->logClientAction(3, key(), kTag), 0);

    std::string login = "old", password = "old";
    CapturedOutput output;
    EXPECT_EQ(si_->createFtpUser(login, password, key(), kTag), 1);
    EXPECT_NE(login, "old");
    EXPECT_GT(password.size(), 8u);
    EXPECT_EQ(si_->deleteFtpUser(login, password, key(), kTag), 1);
    EXPECT_EQ(si_->deleteFtpUser(login, password, key(), kTag), 0);
    EXPECT_NE(output.out().find("createFtpUser -->" + login + "\n"), std::string::npos) << output.out();
    EXPECT_NE(output.out().find("{1," + login + ",***}"), std::string::npos) << output.out();
    EXPECT_EQ(output.out().find(password), std::string::npos);
    EXPECT_EQ(output.err().find(password), std::string::npos);
}

// isAlive is true exactly for the text "1".
TEST_F(ServerInterfaceTest, IsAliveOnlyForExactlyOne)
{
    const struct {
        std::vector<std::string> texts;
        bool alive;
    } cases[] = {{{"1"}, true}, {{"1 "}, false}, {{"01"}, false}, {{""}, false}, {{}, false}, {{"1", "x"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.empty() ? "(none)" : c.texts[0]);
        answer("Server.isAlive", c.texts);
        EXPECT_EQ(si_->isAlive(key(), kTag), c.alive);
    }
}

// A record starts at every index 1 + 22n below size - 1; elements past the answer read as
// empty texts; "NULL" leaves the birth day alone and other values are sign-extended. A record
// whose name is missing (size 3) cannot become a file name and is not listed.
TEST_F(ServerInterfaceTest, CourseListSizesGiveTheirRecordCounts)
{
    const struct {
        int size;
        std::size_t records;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {24, 1}, {25, 1}, {26, 2}, {46, 2}, {47, 2}, {48, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        answer("Server.getAvailableCourseFiles", courseListTexts(c.size, "-5"));
        std::vector<CourseStruct> courses(3);
        si_->getAvailableCourseFiles(courses, key(), kTag);
        ASSERT_EQ(courses.size(), c.records);
        for (const CourseStruct& course : courses) {
            EXPECT_EQ(course.course_name, "Ridge");
            EXPECT_EQ(course.buoys.getNumBuoys(), 2);
        }
    }
    answer("Server.getAvailableCourseFiles", courseListTexts(24, "-5"));
    std::vector<CourseStruct> courses;
    EXPECT_EQ(si_->getAvailableCourseFiles(courses, key(), kTag), 1);
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].birth_day, -5);
    EXPECT_EQ(courses[0].course_id, 1);
    EXPECT_FLOAT_EQ(courses[0].buoys.getBuoy(0).posx, 6.f);
    EXPECT_FLOAT_EQ(courses[0].buoys.getBuoy(1).posz, 11.f);
    EXPECT_EQ(courses[0].rev_num, 22);
    EXPECT_EQ(courses[0].track_filename, "");

    answer("Server.getAvailableCourseFiles", courseListTexts(23, "NULL"));
    EXPECT_EQ(si_->getAvailableCourseFiles(courses, key(), kTag), 1);
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].birth_day, CourseStruct().birth_day);
}

// Names from the service that would become paths or URLs are refused, the record with them.
TEST_F(ServerInterfaceTest, CourseRecordsWithUnusableNamesAreNotListed)
{
    ASSERT_TRUE(nettest::writeCourse(dir_.path() + "/", "Hollow Line"));
    Course course;
    nettest::writeCourse(dir_.path() + "/", "Hollow Line", &course);
    ASSERT_EQ(si_->putCourseFiles(dir_.path() + "/", {&course}, key(), kTag), 2);
    const struct {
        const char* field;
        const char* name;
        std::size_t listed;
    } cases[] = {{"course_name", "../x", 0},          {"course_name", "a/b", 0},
                 {"track_filename", "../x.trl", 0},   {"replay_filename", "x.exe", 0},
                 {"track_filename", "Hollow.trl", 1}, {"replay_filename", "Hollow Line.qbr", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.name);
        ASSERT_TRUE(server_.setModes(std::string("{\"Server.getAvailableCourseFiles\": {\"mode\": \"bad_name\", "
                                                 "\"field\": \"") +
                                     c.field + "\", \"name\": \"" + c.name + "\"}}"));
        std::vector<CourseStruct> courses;
        EXPECT_EQ(si_->getAvailableCourseFiles(courses, key(), kTag), 1);
        EXPECT_EQ(courses.size(), c.listed);
    }
}

// Upload, list, download and free-ride update of a course, and its highscores, round trip.
TEST_F(ServerInterfaceTest, CoursesTravelToTheServiceAndBack)
{
    const std::string up = dir_.path() + "/up/";
    const std::string down = dir_.path() + "/down/";
    std::filesystem::create_directories(up);
    std::filesystem::create_directories(down);
    Course course;
    ASSERT_TRUE(nettest::writeCourse(up, "Hollow Line", &course));
    course.course_id = -1;
    EXPECT_EQ(si_->putCourseFiles(up, {&course}, key(), kTag), 2);
    EXPECT_TRUE(course.isPublic());
    EXPECT_GT(course.course_id, 0);
    EXPECT_EQ(si_->putCourseFiles(up, {}, key(), kTag), -1);

    std::vector<CourseStruct> courses;
    EXPECT_EQ(si_->getAvailableCourseFiles(courses, key(), kTag), 1);
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].course_name, "Hollow Line");
    EXPECT_EQ(courses[0].course_id, course.course_id);
    EXPECT_FLOAT_EQ(courses[0].buoys.getBuoy(0).posy, 400.f);
    EXPECT_FLOAT_EQ(courses[0].buoys.getBuoy(1).posx, 110.f);
    EXPECT_FLOAT_EQ(courses[0].height_diff, 412.f);

    EXPECT_EQ(si_->getBinaryCourseFiles(down, {"Hollow Line"}, key(), kTag), 0);
    EXPECT_EQ(qbtest::readFile(down + "Hollow Line.qbc"), qbtest::readFile(up + "Hollow Line.qbc"));
    EXPECT_EQ(si_->getBinaryCourseFiles(down, {"Nowhere"}, key(), kTag), 1);
    EXPECT_EQ(si_->getBinaryCourseFiles(down, {}, key(), kTag), 1);

    // A smaller height than the service's: the service's figures win and are written.
    course.height_diff = 100.f;
    course.best_playername = "Someone Else";
    EXPECT_EQ(si_->updateFreerideCourse(up, course, key(), kTag), 2);
    EXPECT_FLOAT_EQ(course.height_diff, 412.f);
    EXPECT_EQ(course.best_playername, "Vandel Rook");
    CourseStruct written;
    ASSERT_TRUE(readCourseFileAt(up + "Hollow Line.qbc", written));
    EXPECT_FLOAT_EQ(written.height_diff, 412.f);
    EXPECT_EQ(written.total_runs, course.total_runs);
    // A larger one: the service takes the client's (status 3), the course stays.
    course.height_diff = 900.f;
    EXPECT_EQ(si_->updateFreerideCourse(up, course, key(), kTag), 3);
    EXPECT_FLOAT_EQ(course.height_diff, 900.f);

    // Highscores: sent, merged by the service, and every entry restored.
    EXPECT_EQ(si_->updateHighscore(course, "Hollow Line", key(), kTag, "millisec"), 1);
    ASSERT_EQ(course.highscores.getCount(), 2);
    EXPECT_EQ(course.highscores.getEntries().front().userid, "Tam Brisk");
    EXPECT_EQ(course.highscores.getEntries().front().millisec, 65000);
    EXPECT_EQ(course.highscores.getEntries().front().points, 12);
}

// A course without buoys sends zeros for both buoy positions; a course whose file cannot be
// read is not sent at all.
TEST_F(ServerInterfaceTest, CourseUploadsWithoutBuoysOrWithoutAFile)
{
    const std::string folder = dir_.path() + "/";
    CourseStruct record;
    ASSERT_TRUE(nettest::writeCourse(folder, "Bare Slope", &record));
    Course bare;
    bare.assignRecord(record);
    bare.buoys = BuoyManager();
    EXPECT_EQ(si_->putCourseFiles(folder, {&bare}, key(), kTag), 2);
    std::string putLine;
    for (const std::string& line : server_.requestLog())
        if (line.find("Server.putCourseFiles") != std::string::npos)
            putLine = line;
    EXPECT_NE(putLine.find("[\"double\", 0.0], [\"double\", 0.0], [\"double\", 0.0], [\"double\", 0.0], "
                           "[\"double\", 0.0], [\"double\", 0.0]"),
              std::string::npos)
        << putLine;

    Course missing;
    missing.course_name = "Not Written";
    CapturedOutput output;
    EXPECT_EQ(si_->putCourseFiles(folder, {&missing}, key(), kTag), 0);
    EXPECT_EQ(si_->updateFreerideCourse(folder, missing, key(), kTag), 0);
    EXPECT_NE(output.out().find("error opening file: " + folder + "Not Written.qbc"), std::string::npos);
    EXPECT_EQ(countInLog("Server.putCourseFiles"), 1);
    EXPECT_EQ(countInLog("Server.updateFreerideCourse"), 0);
}

// A download replaces the local course only with a course: a refused status, an empty or
// non-course file, or a name that is no file name leave the good local file as it was.
TEST_F(ServerInterfaceTest, DownloadsNeverReplaceAGoodCourseWithGarbage)
{
    const std::string folder = dir_.path() + "/";
    Course course;
    ASSERT_TRUE(nettest::writeCourse(folder, "Hollow Line", &course));
    ASSERT_EQ(si_->putCourseFiles(folder, {&course}, key(), kTag), 2);
    const std::string good = qbtest::readFile(folder + "Hollow Line.qbc");
    ASSERT_TRUE(qbtest::writeFile(folder + "Hollow Line.qbc", good + "local"));
    const std::string local = good + "local";

    const struct {
        const char* what;
        std::string modes;
        std::string name;
    } cases[] = {
        {"status 1", R"({"Server.getBinaryCourseFiles": "status1_course"})", "Hollow Line"},
        {"empty file", R"({"Server.getBinaryCourseFiles": "empty_course"})", "Hollow Line"},
        {"not a course",
         R"({"Server.getBinaryCourseFiles": {"mode": "answer", "texts": ["1","x","1","Zm9vYmFy","6","0"]}})",
         "Hollow Line"},
        {"failed call", R"({"Server.getBinaryCourseFiles": "http_500"})", "Hollow Line"},
        {"path name", "", "../Hollow Line"},
        {"separator", "", "a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server_.setModes(c.modes));
        EXPECT_EQ(si_->getBinaryCourseFiles(folder, {c.name}, key(), kTag), 1);
        EXPECT_EQ(qbtest::readFile(folder + "Hollow Line.qbc"), local);
        EXPECT_FALSE(std::filesystem::exists(folder + "Hollow Line.qbc.download"));
    }
    ASSERT_TRUE(server_.setModes(""));
    EXPECT_EQ(si_->getBinaryCourseFiles(folder, {"Hollow Line"}, key(), kTag), 0);
    EXPECT_EQ(qbtest::readFile(folder + "Hollow Line.qbc"), good);
}

// The highscore list is replaced only by whole triples (none: the service has none), at most
// 200 entries; anything else keeps it and gives -1.
TEST_F(ServerInterfaceTest, HighscoresAreReplacedOnlyByWholeTriples)
{
    const struct {
        int elements;
        int result;
        int kept;
    } cases[] = {{1, -1, 2}, {2, -1, 2}, {4, -1, 2}, {603, -1, 2}, {700, -1, 2}, {0, 1, 0}, {3, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        Course course;
        nettest::writeCourse(dir_.path() + "/", "Scored", &course);
        std::vector<std::string> texts;
        for (int i = 0; i < c.elements; ++i)
            texts.push_back(i % 3 == 0 ? "Pell Arn" : "5000");
        answer("Server.updateHighscore", texts);
        EXPECT_EQ(si_->updateHighscore(course, "Scored", key(), kTag, "points"), c.result);
        EXPECT_EQ(course.highscores.getCount(), c.kept);
    }
}

// Without a service (no host) every call fails at once with a log line and reads as empty.
TEST(ServerInterfaceOffline, EveryCallFailsAtOnceWithoutAHost)
{
    ServerInterface si{OnlineConfig()};
    std::string text = "old";
    std::vector<CourseStruct> courses(2);
    qbtest::TempDir dir;
    EXPECT_FALSE(si.isAlive("key", kTag));
    EXPECT_EQ(si.getServerVersion(text, "key", kTag), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(si.getAvailableCourseFiles(courses, "key", kTag), 0);
    EXPECT_TRUE(courses.empty());
    EXPECT_EQ(si.getBinaryCourseFiles(dir.path() + "/", {"Ridge"}, "key", kTag), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Ridge.qbc"));
    EXPECT_FALSE(si.ftpGet(nullptr, "l", "p", "snowtracks/", dir.path() + "/", "Ridge.qbr", kTag, "key"));
}
