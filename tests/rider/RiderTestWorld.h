/*
 * Replaces the rider's global services with functions that read the members of a TestWorld at the
 * moment of the call. A test therefore steers the code by assigning members such as ground, dt or
 * configName, even between two updates. What the rider sends out is collected in the HUD lists and
 * the posted messages, while LogCapture and count() turn the log into something to check. The
 * services are one shared table, so only one world may live at a time, and it has to be created
 * before the code that uses them.
 */
#pragma once
// The rider's tests: a world of their own behind the rider's services (entities by name, an
// optional ground, the update interval, a rider configuration, posted messages, HUD lines), put
// in place for one test and taken back after it.

#include "entity/AbstractEntity.h"
#include "mesh/Cal3DObject.h"
#include "rider/RiderConfiguration.h"
#include "rider/RiderServices.h"
#include "services/MessageQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ridertest {

class FakeConfiguration : public RiderConfiguration {
  public:
    int getUnlocked(int category) const override { return category == kCategoryBoard ? board : 0; }
    void addFreestyleScore(int points) override { freestyle += points; }
    int getTotalHeightMeters() const override { return height; }
    int getGlobalBonus() const override { return bonus; }
    int getHelibaseRange() const override { return helibase; }
    void setHelibaseRange(int r) override { helibase = r; }
    int getSongRange() const override { return songs; }
    void setSongRange(int r) override { songs = r; }
    int getBoardRange() const override { return boards; }
    // An index past the last board is ignored without notice: with 11 boards 10 is stored, while
    // 11 leaves the old value.
    void setBoardRange(int r) override
    {
        if (r < boardCount)
            boards = r;
    }

    int board = 3;
    int freestyle = 0;
    int height = 0;
    int bonus = 0;
    int helibase = 0, songs = 0, boards = 0;
    int boardCount = 11;
};

class RecordingHud : public RiderHud {
  public:
    void setMessageText(const std::string& text) override { messages.push_back(text); }
    void showTrickText(const std::string& text, int milliseconds) override
    {
        tricks.push_back(text + " " + std::to_string(milliseconds));
    }
    std::vector<std::string> messages;
    // "text milliseconds" of every trick text.
    std::vector<std::string> tricks;
};

class TestWorld {
  public:
    TestWorld()
    {
        RiderServices& s = riderServices();
        s.physics = [this] { return physics; };
        s.findEntity = [this](const std::string& name) -> AbstractEntity* {
            // Uses find() because operator[] would add an empty entry for each unknown name.
            auto it = entities.find(name);
            return it == entities.end() ? nullptr : it->second;
        };
        s.hasTerrain = [this] { return bool(ground); };
        s.groundHeight = [this](float x, float z, float& h) {
            // The height is set to 0 even when there is no ground; the normal and surface
            // functions leave their outputs untouched in that case.
            h = 0.0f;
            if (!ground)
                return false;
            h = ground(x, z);
            return true;
        };
        s.groundNormal = [this](float, float, Point3D& n) {
            if (!ground)
                return false;
            // The normal points straight up whatever the shape of ground, so a sloping height
            // function does not tilt it.
            n = Point3D(0, 1, 0);
            return true;
        };
        s.surfaceType = [this](float, float, int& kind, float& share) {
            if (!ground)
                return false;
            kind = surfaceKind;
            share = surfaceShare;
            return true;
        };
        s.updateInterval = [this] { return dt; };
        s.gameTicks = [] { return 0; };
        s.setupConfigName = [this] { return configName; };
        s.findConfiguration = [this](const std::string& name) -> RiderConfiguration* {
            // A configuration is found only if the test switched it on and the name matches; the
            // pointer refers to the world's own member.
            return hasConfiguration && name == configName ? &configuration : nullptr;
        };
        // Messages are kept in the order of posting and not delivered to anyone.
        s.postMessage = [this](GSMessage* m) { posted.emplace_back(m); };
        s.loadModel = [this](const std::string& name) { return loadModel ? loadModel(name) : RefPtr<Cal3DObject>(); };
        s.makeAnimPlayer = [](Cal3DObject*) -> RiderAnimPlayer* { return nullptr; };
        s.jukebox = []() -> JukeboxEngine* { return nullptr; };
        s.physicsDebugView = [] { return false; };
        s.hud = &hud;
    }
    // The body runs before the members are destroyed, so the services let go of them while they
    // still exist.
    ~TestWorld() { resetRiderServices(); }
    // The services hold this object's address, which a copy would not take over.
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Picks the messages of one type, in posting order. The pointers stay valid only while posted
    // keeps the messages.
    template <class M> std::vector<M*> postedOf()
    {
        std::vector<M*> out;
        for (auto& m : posted)
            if (M* typed = m->as<M>())
                out.push_back(typed);
        return out;
    }

    PhysicEngine* physics = nullptr;
    // Plain pointers: the test itself must keep the entities alive.
    std::map<std::string, AbstractEntity*> entities;
    std::function<float(float, float)> ground;
    int surfaceKind = 0;
    float surfaceShare = 1.0f;
    int dt = 8;
    std::string configName = "player";
    bool hasConfiguration = false;
    FakeConfiguration configuration;
    std::vector<RefPtr<GSMessage>> posted;
    std::function<RefPtr<Cal3DObject>(const std::string&)> loadModel;
    RecordingHud hud;
};

// What the log wrote (to standard error) while the scope lived.
class LogCapture {
  public:
    // The test library allows one capture of standard error at a time, so a second LogCapture may
    // start only after take() on the first.
    LogCapture() { testing::internal::CaptureStderr(); }
    // The first call ends the capture and stores the text; later calls return the same text,
    // without anything logged since.
    std::string take()
    {
        if (!taken_) {
            text_ = testing::internal::GetCapturedStderr();
            taken_ = true;
        }
        return text_;
    }
    // Ends the capture also when a failed ASSERT leaves the test before take().
    ~LogCapture() { take(); }

  private:
    bool taken_ = false;
    std::string text_;
};

// Counts occurrences that do not overlap: "aa" is found once in "aaa". The searched text must not
// be empty, as the position would then never advance.
inline int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

} // namespace ridertest
