#pragma once
// The four calls of the online service the launcher's course window makes (on its worker
// thread). ServerInterface implements them against the service; a window without a service
// gets failures at once.

#include "data/CourseStruct.h"

#include <string>
#include <vector>

class CourseService {
  public:
    virtual ~CourseService() = default;

    // True exactly when the service answers that it is available.
    virtual bool isAlive(const std::string& sessionKey, int clientTag) = 0;
    // The service's version text into version (empty after a failed call); returns 1.
    virtual int getServerVersion(std::string& version, const std::string& sessionKey, int clientTag) = 0;
    // The service's course records into courses (emptied first); returns the service's status
    // (0 after a failed call). failure (when given) gets why the call failed, empty when the
    // service's answer was read.
    virtual int getAvailableCourseFiles(std::vector<CourseStruct>& courses, const std::string& sessionKey,
                                        int clientTag, std::string* failure) = 0;
    int getAvailableCourseFiles(std::vector<CourseStruct>& courses, const std::string& sessionKey, int clientTag)
    {
        return getAvailableCourseFiles(courses, sessionKey, clientTag, nullptr);
    }
    // Downloads each named course to folder + name + ".qbc". Returns 1 when any download
    // failed (or the list is empty), else the service's status of the last one: 1 always
    // means failure.
    virtual int getBinaryCourseFiles(const std::string& folder, const std::vector<std::string>& courseNames,
                                     const std::string& sessionKey, int clientTag) = 0;
};
