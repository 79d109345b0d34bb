/*
 * Tests derive from the fixture to get a new SDK and scene from SetUp, build actors with the
 * helpers, advance time with step() and then read what the scene called back. The output, contact
 * and trigger recorders are fixture members handed to the SDK and scene by address, and they only
 * append, so a test compares list contents or sizes before and after an action. BufferStream and
 * HitList stand apart from the fixture: a test creates them itself and passes them to calls that
 * want a stream or a raycast report.
 */
#pragma once
// A scene like the game's (gravity -9.81, 8 ms sub-steps, at most 8), with helpers to build actors
// and to record what the scene reports.

#include "physic/runtime/NxPhysics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rtest {

using namespace nx;

// Reported errors and failed assertions land in the same list, so a check on errors.size() counts
// both.
struct RecordingOutput : NxUserOutputStream {
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override { errors.push_back(message); }
    NxAssertResponse reportAssertViolation(const char* message, const char*, int) override
    {
        errors.push_back(message);
        return NX_AR_CONTINUE;
    }
    void print(const char*) override {}
};

// A byte stream in memory, both directions.
struct BufferStream : NxStream {
    std::vector<NxU8> bytes;
    // Mutable because the read functions are const in NxStream but still have to advance. Stores
    // append at the end and leave the cursor alone, so a stream can be written and then read from
    // its start without a rewind.
    mutable size_t cursor = 0;

    // Copies raw bytes in the machine's own order, so T must be trivially copyable and match the
    // width that was stored.
    template <typename T> T read() const
    {
        T v{};
        readBuffer(&v, sizeof v);
        return v;
    }
    NxU8 readByte() const override { return read<NxU8>(); }
    NxU16 readWord() const override { return read<NxU16>(); }
    NxU32 readDword() const override { return read<NxU32>(); }
    NxF32 readFloat() const override { return read<NxF32>(); }
    NxF64 readDouble() const override { return read<NxF64>(); }
    void readBuffer(void* buffer, NxU32 size) const override
    {
        // The inner min keeps the subtraction from wrapping once the cursor is past the end. With
        // 6 bytes and the cursor at 4, a 4-byte read copies 2 bytes, zeroes 2 and leaves the
        // cursor at 8; the next read copies none and gives zeros.
        size_t n = std::min<size_t>(size, bytes.size() - std::min(cursor, bytes.size()));
        if (n)
            std::memcpy(buffer, bytes.data() + cursor, n);
        std::memset(static_cast<char*>(buffer) + n, 0, size - n);
        // Advances by the full size even when bytes ran short, so a cursor beyond bytes.size()
        // shows that more was read than stored.
        cursor += size;
    }
    NxStream& storeByte(NxU8 v) override { return storeBuffer(&v, sizeof v); }
    NxStream& storeWord(NxU16 v) override { return storeBuffer(&v, sizeof v); }
    NxStream& storeDword(NxU32 v) override { return storeBuffer(&v, sizeof v); }
    NxStream& storeFloat(NxF32 v) override { return storeBuffer(&v, sizeof v); }
    NxStream& storeDouble(NxF64 v) override { return storeBuffer(&v, sizeof v); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override
    {
        // The source must not lie inside bytes itself, because vector::insert does not allow a
        // range from its own elements.
        bytes.insert(bytes.end(), static_cast<const NxU8*>(buffer), static_cast<const NxU8*>(buffer) + size);
        return *this;
    }
};

struct HitList : NxUserRaycastReport {
    std::vector<NxRaycastHit> hits;
    bool onHit(const NxRaycastHit& hit) override
    {
        hits.push_back(hit);
        // True asks for further hits, so the list is not cut off after the first one.
        return true;
    }
};

struct ContactEvent {
    NxActor* actors[2];
    NxU32 events;
    NxVec3 normalForce, frictionForce;
    std::vector<std::pair<NxShape*, NxShape*>> shapePairs;
    // Total over all patches of all shape pairs in the event, not per pair.
    int points = 0;
};

struct RecordingContacts : NxUserContactReport {
    std::vector<ContactEvent> events;
    std::vector<NxContactPair> pairs; // copies, as the game queues them
    void onContactNotify(NxContactPair& pair, NxU32 ev) override
    {
        pairs.push_back(pair);
        ContactEvent e{{pair.actors[0], pair.actors[1]}, ev, pair.sumNormalForce, pair.sumFrictionForce, {}, 0};
        NxContactStreamIterator i(pair.stream);
        // The levels nest: patches belong to the current pair and points to the current patch. A
        // pair with patches of 2 and 3 points followed by a pair with one patch of 4 gives two
        // shapePairs and points = 9.
        while (i.goNextPair()) {
            e.shapePairs.emplace_back(i.getShape(0), i.getShape(1));
            while (i.goNextPatch())
                while (i.goNextPoint())
                    ++e.points;
        }
        events.push_back(e);
    }
};

struct TriggerEvent {
    NxShape* trigger;
    NxShape* other;
    NxTriggerFlag status;
};

struct RecordingTriggers : NxUserTriggerReport {
    std::vector<TriggerEvent> events;
    void onTrigger(NxShape& t, NxShape& o, NxTriggerFlag s) override { events.push_back({&t, &o, s}); }
};

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &output);
        ASSERT_NE(sdk, nullptr);
        sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        desc.userContactReport = &contacts;
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
        // One step therefore covers at most 8 x 0.008 = 0.064 s; a longer dt such as 0.1 still
        // runs 8 sub-steps.
        scene->setTiming(0.008f, 8, NX_TIMESTEP_FIXED);
        scene->setUserTriggerReport(&triggers);
    }

    // A test that calls this itself to start afresh must call SetUp again, since gtest runs
    // TearDown once more at the end. Scene and actor pointers from before are dead by then, while
    // the recorders keep their entries.
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    // Runs separate steps: step(0.008f, 2) is two steps of one sub-step, step(0.016f) is one step
    // of two.
    void step(NxReal dt = 0.008f, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            scene->simulate(dt);
            scene->flushStream();
            // The recorded step runs here, and a further simulate() is refused while one is
            // pending, so each simulate() needs its fetch.
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    NxActor* ground(NxCollisionGroup group = 0, NxMaterialIndex material = 0)
    {
        NxPlaneShapeDesc plane;
        plane.group = group;
        plane.materialIndex = material;
        NxActorDesc a;
        // The descriptor holds only the address of the shape description, which must stay alive
        // until createActor returns. No body is set, so the plane is static.
        a.shapes.push_back(&plane);
        return scene->createActor(a);
    }

    NxActor* sphere(const NxVec3& pos, NxReal radius, NxReal mass, NxCollisionGroup group = 0)
    {
        NxSphereShapeDesc s;
        s.radius = radius;
        s.group = group;
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc a;
        a.body = &body;
        a.shapes.push_back(&s);
        a.globalPose.t = pos;
        return scene->createActor(a);
    }

    // A dynamic box (or a static one with mass 0).
    NxActor* box(const NxVec3& pos, const NxVec3& half, NxReal mass, NxCollisionGroup group = 0,
                 NxMaterialIndex material = 0, const NxMat33& orientation = NxMat33())
    {
        NxBoxShapeDesc s;
        // Half extents: (0.3, 0.2, 0.4) makes a box of 0.6 x 0.4 x 0.8.
        s.dimensions = half;
        s.group = group;
        s.materialIndex = material;
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc a;
        if (mass > 0)
            a.body = &body;
        a.shapes.push_back(&s);
        a.globalPose = NxMat34(orientation, pos);
        return scene->createActor(a);
    }

    // The SDK and scene hold pointers to these three; TearDown releases the SDK before the members
    // are destroyed.
    RecordingOutput output;
    RecordingContacts contacts;
    RecordingTriggers triggers;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

} // namespace rtest
