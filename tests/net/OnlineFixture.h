#pragma once
// A reference online service on 127.0.0.1 and a server interface configured for it, with short
// time limits so that stalls end quickly.

#include "data/Course.h"
#include "net/ServerInterface.h"
#include "services/ArchiveFile.h"
#include "support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace nettest {

constexpr int kTag = 7;

inline OnlineConfig configFor(const qbtest::ReferenceServer& server)
{
    OnlineConfig config;
    config.host = qbtest::ReferenceServer::host();
    config.httpsPort = server.httpsPort();
    config.ftpPort = server.ftpPort();
    config.caFile = server.caFile();
    config.connectTimeoutSeconds = 5;
    config.callTimeoutSeconds = 3;
    return config;
}

// Standard output and standard error of a stretch of code, flushed.
class CapturedOutput {
  public:
    CapturedOutput()
    {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    // Ends the capture (once).
    void finish()
    {
        if (done_)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        out_ = testing::internal::GetCapturedStdout();
        err_ = testing::internal::GetCapturedStderr();
        done_ = true;
    }
    ~CapturedOutput() { finish(); }
    const std::string& out()
    {
        finish();
        return out_;
    }
    const std::string& err()
    {
        finish();
        return err_;
    }

  private:
    bool done_ = false;
    std::string out_;
    std::string err_;
};

// A course record named name with two buoys and two highscores, written to folder.
inline bool writeCourse(const std::string& folder, const std::string& name, CourseStruct* out = nullptr)
{
    CourseStruct c;
    c.course_name = name;
    c.terrain_name = "test7";
    c.course_type = 1;
    c.rating = 3;
    c.best_playername = "Vandel Rook";
    c.best_time = 61000;
    c.height_diff = 412.7f;
    c.course_length = 1500.2f;
    c.total_runs = 4;
    c.rev_num = 2;
    c.buoys.addBuoyAt(10.f, 400.f, -20.f, 0.f);
    c.buoys.addBuoyAt(110.f, 5.f, 220.f, 0.f);
    c.num_buoys = 2;
    c.highscores.insert("Orla Venn", 70000, 10, 0, false);
    c.highscores.insert("Tam Brisk", 65000, 12, 0, false);
    c.num_highscores = 2;
    if (out)
        *out = c;
    return writeArchiveFile<CourseStruct>(folder + name + ".qbc", c);
}

} // namespace nettest
