#pragma once
// The course calls of a game without an online service: not alive, no version, no courses, and
// every download fails, all at once.

#include "net/CourseService.h"

class OfflineCourseService : public CourseService {
  public:
    bool isAlive(const std::string&, int) override { return false; }
    int getServerVersion(std::string& version, const std::string&, int) override
    {
        version.clear();
        return 1;
    }
    using CourseService::getAvailableCourseFiles;
    int getAvailableCourseFiles(std::vector<CourseStruct>& courses, const std::string&, int,
                                std::string* failure) override
    {
        courses.clear();
        if (failure)
            *failure = "no online service is configured";
        return 0;
    }
    // 1 is the service's failure.
    int getBinaryCourseFiles(const std::string&, const std::vector<std::string>&, const std::string&, int) override
    {
        return 1;
    }
};
