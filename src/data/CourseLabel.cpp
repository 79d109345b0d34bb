/*
 * Keeps one process-wide label factory behind a mutex; makeCourseLabel() returns null while none
 * is set.
 */
#include "data/CourseLabel.h"

#include <mutex>

namespace {
std::mutex g_mutex;
CourseLabelFactory& factory()
{
    static CourseLabelFactory f;
    return f;
}
} // namespace

void setCourseLabelFactory(CourseLabelFactory f)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    factory() = std::move(f);
}

std::unique_ptr<CourseLabel> makeCourseLabel()
{
    CourseLabelFactory f;
    {
        // Only the copying is locked, so the factory may itself call these functions without a
        // deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        f = factory();
    }
    return f ? f() : nullptr;
}
