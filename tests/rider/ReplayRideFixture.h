#pragma once
// A ride recorded and played back: the whole rider on a ground, steered by the player's control
// handler from scripted keys (steer and lean held, drift, jump and brake pressed and released)
// for kTicks ticks; a fresh world then plays the file back from its start block. The state
// after a tick (world matrix, board velocities, score) is kept as exact bits. A test may give its
// own ground, start and ticks.
#include "RiderGroundTest.h"

#include "game/Replay.h"
#include "input/AbstractKeyMapper.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "support/InputFakes.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace ridertest {

class ReplayRideTest : public RiderGroundTest {
  protected:
    static constexpr int kTicks = 1500;
    static constexpr float kPi = 3.14159265f;

    ReplayRideTest() : RiderGroundTest(0.25f) {}

    // The keys of tick i: left, then right with lean forward, then back.
    void scriptKeys(int i)
    {
        uint8_t state[AbstractInputHandler::kKeyStateSize] = {};
        auto hold = [&](const char* action) { state[mapper.getActionKey(action)] = 1; };
        if (i >= 100 && i < 300)
            hold("AKM_Left");
        if (i >= 450 && i < 700) {
            hold("AKM_Right");
            hold("AKM_Up");
        }
        if (i >= 900 && i < 1000)
            hold("AKM_Down");
        handler.setKeyState(state);
        // The buttons reach the ride as events, as the input engine hands them over before the
        // tick: drift held for 150 ticks, a jump pressed and released between two ticks, then a
        // short brake.
        auto button = [&](const char* action, bool down) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.keysym.sym = static_cast<SDLKey>(mapper.getActionKey(action));
            handler.onKeyboardEvent(event);
        };
        if (i == 1050 || i == 1200)
            button("AKM_Drift", i == 1050);
        if (i == 1250) {
            button("AKM_Jump", true);
            button("AKM_Jump", false);
        }
        if (i == 1300 || i == 1340)
            button("AKM_Brake", i == 1300);
    }

    // The state after the tick: world matrix, board velocities and score, as exact bits.
    std::string snapshot()
    {
        std::string s;
        auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
        const Matrix4& m = rider->getWorldMatrix();
        add(m.m, sizeof m.m);
        const Point3D v = rider->getBoardModel()->GetLinearVelocity();
        const Point3D w = rider->getBoardModel()->GetAngularVelocity();
        add(&v, sizeof v);
        add(&w, sizeof w);
        const int score = rider->getParams()->score().getScore();
        add(&score, sizeof score);
        return s;
    }

    // Where the ride begins: 1 m over the ground at 30 % of the field's depth, facing down.
    virtual void startPlace(Point3D& start, Matrix4& rotation)
    {
        const float z = 0.3f * field->getExtentZ();
        start = Point3D(0.0f, groundHeight(0.0f, z) + 1.0f, z);
        Matrix4::fromEuler(rotation, 0.0f, kPi, 0.0f);
    }
    // The tick length the recorder and the player are told.
    virtual int tickLength() { return 8; }
    // One ride tick (the keys already set): by default 8 ms of physics, then the rider.
    virtual void rideTick() { tick(*rider); }

    // One ride; recording into path or playing it back. The snapshot after tick `at`.
    std::string ride(bool recording, const std::string& path, int at, int ticks = kTicks)
    {
        Point3D start;
        Matrix4 downhill;
        startPlace(start, downhill);
        rider = makeRider(start);
        EXPECT_TRUE(rider.get() != nullptr);
        if (!rider)
            return "";
        rider->setController(&handler);
        rider->setTransform(start, downhill);
        float words[ReplayRecord::kBlockWords];
        std::memcpy(words, rider->getWorldMatrix().m, sizeof words);
        ReplayRecorder recorder(&handler, path, [this] { return tickLength(); });
        ReplayPlayer player(&handler, path, [this] { return tickLength(); });
        if (recording) {
            recorder.start(words);
            handler.setRecorder(&recorder);
            rider->setRecordReplay(true);
        } else {
            EXPECT_TRUE(player.isLoaded());
            player.start(words);
            Matrix4 rotation;
            std::memcpy(rotation.m, words, sizeof words);
            const Point3D from(rotation.m[12], rotation.m[13], rotation.m[14]);
            rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
            rider->setTransform(from, rotation);
            handler.setPlayer(&player);
            handler.setReplaying(true);
        }
        rider->setState("ride");
        rider->enablePhysics();
        std::string result;
        testing::internal::CaptureStdout();
        bool attached = !recording, started = false;
        for (int i = 0; i < ticks; ++i) {
            scriptKeys(recording ? i : 0); // in playback the keys stay up, no button is touched
            rideTick();
            if (i == at)
                result = snapshot();
            // At its end the player goes back to its first entry; as the running game does, it is
            // detached then, so the rest of the ride is not steered by the record once more.
            started = started || player.getIndex() > 0;
            if (attached && started && player.getIndex() == 0) {
                handler.setPlayer(nullptr);
                handler.setReplaying(false);
                attached = false;
            }
        }
        testing::internal::GetCapturedStdout();
        if (recording) {
            std::memcpy(words, rider->getWorldMatrix().m, sizeof words);
            handler.setRecorder(nullptr);
            EXPECT_TRUE(recorder.stop(words));
        } else {
            forcedStop = player.isForcedStop();
            handler.setPlayer(nullptr);
            handler.setReplaying(false);
        }
        rider->setController(nullptr);
        world->entities.erase("rider0");
        testing::internal::CaptureStdout();
        rider = nullptr;
        testing::internal::GetCapturedStdout();
        return result;
    }

    qbtest::RecordingInputServices services;
    qbtest::ScriptedInputBackend backend;
    AbstractKeyMapper mapper{[](int) { return std::string(); }};
    RiderControlHandler handler{services, backend, mapper};
    RefPtr<RiderEntity> rider;
    qbtest::TempDir dir;
    bool forcedStop = false; // the last playback stopped out of sync
};

} // namespace ridertest
