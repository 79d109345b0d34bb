/*
 * Lets a test turn a piece of XML into a library, pick objects out of it by name or id, compare
 * vectors and rotations with a tolerance, and inspect what was logged. The usual path is lib() to
 * wrap the body, load() to parse it, then the finders on the result. The finders return the
 * pointers held in the library's lists, not copies.
 */
#pragma once
// Helpers of the physics reader tests: loading a text, capturing the log, finding objects.

#include "physic/collada/PhysicsReader.h"
#include "support/TestSupport.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace readertest {

inline std::unique_ptr<nxml::Library> load(const std::string& text)
{
    // The loader hands over a raw pointer; wrapping it at once makes the test its owner.
    return std::unique_ptr<nxml::Library>(nxml::loadLibraryFromText(text.c_str(), "test.pml"));
}

// Wraps library children in a physics library element.
inline std::string lib(const std::string& body)
{
    return "<library type=\"physics\">" + body + "</library>";
}

// Returns the first match in list order, or nullptr when no model has that name.
inline nxml::Model* model(nxml::Library& l, const char* name)
{
    for (int i = 0; i < l.models.count(); ++i)
        if (l.models[i]->name == name)
            return l.models[i];
    return nullptr;
}

// Searches the bodies of one model after another, so if two models use the same id, the body in
// the earlier model is returned.
inline nxml::RigidBody* body(nxml::Library& l, const char* id)
{
    for (int m = 0; m < l.models.count(); ++m)
        for (int b = 0; b < l.models[m]->bodies.count(); ++b)
            if (l.models[m]->bodies[b]->id == id)
                return l.models[m]->bodies[b];
    return nullptr;
}

inline nxml::Joint* joint(nxml::Library& l, const char* name)
{
    for (int m = 0; m < l.models.count(); ++m)
        for (int j = 0; j < l.models[m]->joints.count(); ++j)
            if (l.models[m]->joints[j]->name == name)
                return l.models[m]->joints[j];
    return nullptr;
}

// The tolerance is absolute and applies to each component by itself. A NaN fails the comparison
// and so gives a failure, which prints both vectors.
inline ::testing::AssertionResult near(const nxml::Vec3& a, const nxml::Vec3& b, float eps = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The sign of the dot product decides whether b is negated first. For (0, 0, 0, 1) and (0, 0, 0,
// -1) the dot product is -1, so s is -1 and the w difference is 1 - 1 = 0.
inline ::testing::AssertionResult near(const nxml::Quat& a, const nxml::Quat& b, float eps = 1e-5f)
{
    // q and -q are the same rotation
    float s = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    if (std::fabs(a.x - s * b.x) <= eps && std::fabs(a.y - s * b.y) <= eps && std::fabs(a.z - s * b.z) <= eps &&
        std::fabs(a.w - s * b.w) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Sends the log to a temporary file for the test's life.
struct LogFixture : ::testing::Test {
    qbtest::TempDir dir;
    // A fatal failure here makes googletest skip the test body, so no test goes on to examine a
    // log that could not be opened.
    void SetUp() override { ASSERT_TRUE(Logger::instance().reopen(dir.file("log"))); }
    std::string log() { return qbtest::readFile(dir.file("log")); }
    int count(const std::string& needle)
    {
        std::string text = log();
        int n = 0;
        // The search resumes one character after the last hit, so overlapping matches count too:
        // "aa" occurs twice in "aaa".
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }
};

} // namespace readertest
