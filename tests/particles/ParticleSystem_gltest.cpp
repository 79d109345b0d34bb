// The particle loop, the system and the layouts, with an updater that records what the loop
// asks of it.
#include "ParticleTestSupport.h"

#include "gfx/VertexComposer.h"
#include "services/SetupData.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace particletest;

namespace {

// Points; each birth gets the next lifetime of the list (the last one repeats).
class RecordingUpdater : public AbstractParticleUpdater {
  public:
    std::vector<int> lifetimes{100};
    int births = 0;
    int initCalls = 0;
    int beginRenders = 0;
    int endRenders = 0;
    std::vector<std::string> calls;
    std::vector<int> written;            // lifetimes of the particles written, in order
    std::vector<float> writtenSizes;     // and their sizes (the birth count, 1 first)
    std::vector<Particle> recordOnEntry; // each record as initParticle found it

    RecordingUpdater(bool emitting, int rate)
    {
        bEmitting_ = emitting;
        iEmissionRate_ = rate;
    }
    void init(VertexBuffer*, int maxParticles) override
    {
        iMaxParticles_ = maxParticles;
        iNumParticles_ = 0;
    }
    bool initParticle(Particle& p) override
    {
        ++initCalls;
        recordOnEntry.push_back(p);
        const size_t k = std::min(static_cast<size_t>(births), lifetimes.size() - 1);
        p.lifetime = lifetimes[k];
        p.age = 0;
        p.size = static_cast<float>(births + 1);
        ++births;
        return true;
    }
    void writeVertices(VertexBuffer* vb, int index, const Particle& p) override
    {
        VertexAccessor<ColouredPointVertex> w(vb);
        w[index].x = p.size;
        written.push_back(p.lifetime);
        writtenSizes.push_back(p.size);
    }
    void beginUpdate(int) override { calls.push_back("begin"); }
    void updateParticle(Particle&) override { calls.push_back("update"); }
    void onParticleDied(Particle&) override { calls.push_back("died"); }
    void beginRender() override { ++beginRenders; }
    void endRender() override { ++endRenders; }
    const VertexDescription* vertexDescription() const override { return &ColouredPointVertex::GetVertexDescription(); }
};

struct SprayEffect {
    RecordingUpdater updater;
    ParticleSystem system;
    SprayEffect(int maxParticles, bool emitting, int rate)
        : updater(emitting, rate), system(maxParticles, ParticleSystem::Points)
    {
        system.setUpdater(&updater);
    }
};

// The loop as written over two linked lists of records: each pass ages and retires the live ones
// in birth order (a dying record goes to the end of the free list and is still written), then
// births take the front free record. Births give the same lifetimes and sizes as RecordingUpdater.
struct ListLoop {
    std::list<Particle*> live, free;
    std::vector<std::unique_ptr<Particle>> records;
    std::vector<int> lifetimes;
    int births = 0;
    std::vector<float> writtenSizes;
    std::vector<Particle> recordOnEntry;

    void pass(int interval, int rate, int maxParticles)
    {
        for (auto it = live.begin(); it != live.end();) {
            Particle* p = *it;
            auto next = std::next(it);
            p->age += interval;
            if (particleLifeFraction(*p) >= 1.0f)
                free.splice(free.end(), live, it);
            writtenSizes.push_back(p->size);
            it = next;
        }
        for (int i = 0; i < interval * rate; ++i) {
            if (static_cast<int>(live.size()) >= maxParticles)
                continue;
            if (free.empty()) {
                records.push_back(std::make_unique<Particle>());
                free.push_front(records.back().get());
            }
            Particle* p = free.front();
            recordOnEntry.push_back(*p);
            p->lifetime = lifetimes[std::min(static_cast<size_t>(births), lifetimes.size() - 1)];
            p->age = 0;
            p->size = static_cast<float>(births + 1);
            ++births;
            live.splice(live.end(), free, free.begin());
        }
    }
};

using ParticleLoop = ParticleTest;

} // namespace

TEST_F(ParticleLoop, BirthsFollowRateAndRoom)
{
    struct Case {
        const char* what;
        bool emitting;
        int rate;
        int max;
        int interval;
        int expectBirths;
    } cases[] = {
        {"rate 0 births nothing", true, 0, 50, 8, 0},
        {"not emitting births nothing", false, 3, 50, 8, 0},
        {"interval x rate attempts", true, 2, 50, 8, 16},
        {"room for 5 of 24 attempts", true, 3, 5, 8, 5},
    };
    for (const Case& c : cases) {
        SprayEffect e(c.max, c.emitting, c.rate);
        e.system.update(c.interval);
        EXPECT_EQ(e.updater.births, c.expectBirths) << c.what;
        EXPECT_EQ(e.updater.getNumParticles(), c.expectBirths) << c.what;
    }
}

TEST_F(ParticleLoop, AtTheMaximumTheLoopRunsButBirthsNothing)
{
    SprayEffect e(4, true, 1);
    e.updater.lifetimes = {100000};
    e.system.update(8);
    ASSERT_EQ(e.updater.getNumParticles(), 4);
    e.system.update(8);
    EXPECT_EQ(e.updater.initCalls, 4);
    EXPECT_EQ(e.updater.getNumParticles(), 4);
    EXPECT_TRUE(e.updater.getFreeParticles().empty());
}

TEST_F(ParticleLoop, DeathWritingAndReuse)
{
    // One birth in the first pass (rate 1, interval 1), lifetime 16.
    SprayEffect e(1, true, 1);
    e.updater.lifetimes = {16, 40};
    e.system.update(1);
    ASSERT_EQ(e.updater.getNumParticles(), 1);
    EXPECT_TRUE(e.updater.written.empty()) << "a newborn is not written in the pass of its birth";

    // A newborn is not aged in the pass of its birth: 16 = lifetime, it dies in this pass, and is
    // still written.
    e.system.update(16);
    EXPECT_EQ(e.updater.written, std::vector<int>({16}));
    EXPECT_EQ(e.updater.getNumParticles(), 1) << "the birth loop refilled the free place";
    EXPECT_EQ(e.updater.calls, std::vector<std::string>({"begin", "begin", "update", "died"}));

    // The refill reused the dead record, which still held its old life until initParticle.
    ASSERT_EQ(e.updater.recordOnEntry.size(), 2u);
    EXPECT_EQ(e.updater.recordOnEntry[1].lifetime, 16);
    EXPECT_EQ(e.updater.recordOnEntry[1].age, 16);
    EXPECT_FLOAT_EQ(e.updater.recordOnEntry[1].size, 1.0f);
    EXPECT_EQ(e.updater.recordOnEntry[0].lifetime, 0) << "a fresh record starts zeroed";
}

TEST_F(ParticleLoop, ALifetimeOfZeroDiesWithoutNaN)
{
    EXPECT_FLOAT_EQ(particleLifeFraction(Particle()), 1.0f);
    SprayEffect e(2, true, 1);
    e.updater.lifetimes = {0};
    e.system.update(1);
    e.system.update(8);
    EXPECT_EQ(e.updater.written, std::vector<int>({0}));
    EXPECT_EQ(e.updater.getFreeParticles().size(), 0u) << "reborn at once";
}

TEST_F(ParticleLoop, RenderWithoutLiveParticlesDrawsNothing)
{
    SprayEffect e(4, false, 0);
    glGetError();
    e.system.render();
    EXPECT_EQ(e.updater.beginRenders, 0);
    EXPECT_EQ(e.updater.endRenders, 0);

    SprayEffect live(4, true, 1);
    live.system.update(2);
    live.system.render();
    EXPECT_EQ(live.updater.beginRenders, 1);
    EXPECT_EQ(live.updater.endRenders, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleLoop, ParticlesSwitchedOffDoNothing)
{
    theSetupData().particlesEnabled = false;
    SprayEffect e(4, true, 1);
    e.system.update(8);
    e.system.render();
    EXPECT_EQ(e.updater.births, 0);
    EXPECT_EQ(e.updater.beginRenders, 0);
    EXPECT_TRUE(e.updater.calls.empty());

    // The switch is copied by every constructor: the next system turns it on for all.
    theSetupData().particlesEnabled = true;
    SprayEffect other(4, true, 1);
    e.system.update(8);
    EXPECT_EQ(e.updater.births, 4);
}

TEST_F(ParticleLoop, TheSystemUsesTheHubIntervalAndSizesItsBuffer)
{
    world.interval = 3;
    SprayEffect e(50, true, 2);
    e.system.update();
    EXPECT_EQ(e.updater.births, 6);
    EXPECT_EQ(e.system.getVertexBuffer()->GetNumVertices(), 50);
    ParticleSystem quads(10, ParticleSystem::Quads);
    RecordingUpdater u(false, 0);
    quads.setUpdater(&u);
    EXPECT_EQ(quads.getVertexBuffer()->GetNumVertices(), 40);
    EXPECT_EQ(quads.getVertexBuffer()->GetPrimitiveType(), static_cast<unsigned>(GL_QUADS));
}

TEST_F(ParticleLoop, UpdateRenderAndAgeingNeedAnUpdater)
{
    ParticleSystem system(4, ParticleSystem::Points);
    EXPECT_DEATH(system.update(8), "pUpdater_");
    EXPECT_DEATH(system.render(), "pUpdater_");
    EXPECT_DEATH(system.ageParticles(8), "pUpdater_");
}

TEST_F(ParticleLoop, LayoutsAndTheirWriterCheck)
{
    EXPECT_EQ(ParticleQuadVertex::GetVertexDescription().GetSize(), 36);
    EXPECT_EQ(ScreenQuadVertex::GetVertexDescription().GetSize(), 32);
    EXPECT_EQ(ColouredPointVertex::GetVertexDescription().GetSize(), 28);
    VertexComposer<ParticleQuadVertex>::Check();
    VertexComposer<ScreenQuadVertex>::Check();
    VertexComposer<ColouredPointVertex>::Check();

    SprayEffect e(4, false, 0);
    EXPECT_DEATH(VertexAccessor<ParticleQuadVertex> w(e.system.getVertexBuffer()),
                 "T::GetVertexDescription\\(\\) == vb->GetVertexDescription\\(\\)");
}

TEST_F(ParticleLoop, AgeingAddsTheIntervalOnly)
{
    SprayEffect e(4, true, 1);
    e.updater.lifetimes = {1000};
    e.system.update(2);
    e.updater.calls.clear();
    e.system.ageParticles(100);
    for (const Particle* p : e.updater.getParticles())
        EXPECT_EQ(p->age, 100);
    EXPECT_TRUE(e.updater.calls.empty());
}

TEST_F(ParticleLoop, FadeCurve)
{
    EXPECT_FLOAT_EQ(particleFade(0.2f, 0.4f, 0.8f), 0.5f);
    EXPECT_FLOAT_EQ(particleFade(0.5f, 0.4f, 0.8f), 1.0f);
    EXPECT_FLOAT_EQ(particleFade(0.9f, 0.4f, 0.8f), 0.5f);
    qb::srand(1);
    EXPECT_FLOAT_EQ(randomRange(2.0f, 1.0f), 2.0f - 41.0f / 32767.0f);
}

TEST_F(ParticleLoop, DeletingThroughTheBaseRunsTheUpdatersDestructor)
{
    struct Owned : RecordingUpdater {
        bool* destroyed;
        explicit Owned(bool* flag) : RecordingUpdater(true, 1), destroyed(flag) {}
        ~Owned() override { *destroyed = true; }
    };
    bool destroyed = false;
    AbstractParticleUpdater* u = new Owned(&destroyed);
    {
        ParticleSystem system(4, ParticleSystem::Points);
        system.setUpdater(u);
        system.update(2);
    }
    delete u;
    EXPECT_TRUE(destroyed);
}

// Particles that die out of birth order, several in one pass with survivors between them: the
// survivors keep their order, every particle alive at a pass's start is written at its place, and
// births reuse the records of the earliest deaths first, with what those records last held.
TEST_F(ParticleLoop, OutOfOrderDeathsMatchTheLoopOverLinkedLists)
{
    constexpr int kMax = 6, kRate = 1, kInterval = 8, kPasses = 60;
    std::vector<int> lifetimes;
    for (int k = 0; k < 400; ++k)
        lifetimes.push_back(8 * (1 + (k * 7) % 5) + (k % 3 == 0 ? 4 : 0));
    SprayEffect e(kMax, true, kRate);
    e.updater.lifetimes = lifetimes;
    ListLoop expected;
    expected.lifetimes = lifetimes;
    for (int pass = 0; pass < kPasses; ++pass) {
        e.system.update(kInterval);
        expected.pass(kInterval, kRate, kMax);
        ASSERT_EQ(e.updater.writtenSizes, expected.writtenSizes) << "pass " << pass;
        ASSERT_EQ(e.updater.recordOnEntry.size(), expected.recordOnEntry.size()) << "pass " << pass;
        std::vector<float> live;
        for (const Particle* p : e.updater.getParticles())
            live.push_back(p->size);
        std::vector<float> expectedLive;
        for (const Particle* p : expected.live)
            expectedLive.push_back(p->size);
        ASSERT_EQ(live, expectedLive) << "pass " << pass;
        EXPECT_EQ(e.updater.getFreeParticles().size(), expected.free.size()) << "pass " << pass;
    }
    for (size_t i = 0; i < expected.recordOnEntry.size(); ++i) {
        const Particle& got = e.updater.recordOnEntry[i];
        const Particle& want = expected.recordOnEntry[i];
        EXPECT_EQ(got.lifetime, want.lifetime) << "birth " << i;
        EXPECT_EQ(got.age, want.age) << "birth " << i;
        EXPECT_EQ(got.size, want.size) << "birth " << i;
    }
    EXPECT_GT(expected.births, 3 * kMax) << "records were reused many times";
}

// A pass uploads only the slots it wrote: whatever the draws between passes, the buffer the GL
// draws from holds what the updater last wrote in every slot a draw reads.
TEST_F(ParticleLoop, TheDrawnSlotsHoldWhatTheLastPassesWrote)
{
    constexpr int kMax = 6, kRate = 1, kInterval = 8;
    SprayEffect e(kMax, true, kRate);
    for (int k = 0; k < 200; ++k)
        e.updater.lifetimes.push_back(8 * (1 + (k * 7) % 5));
    VertexBuffer* vb = e.system.getVertexBuffer();
    const size_t stride = sizeof(ColouredPointVertex);
    for (int pass = 0; pass < 40; ++pass) {
        e.system.update(kInterval);
        if (pass % 3 == 1)
            continue; // two passes, one draw
        e.system.render();
        const size_t bytes = static_cast<size_t>(e.updater.getNumParticles()) * stride;
        std::vector<unsigned char> drawn(bytes);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vb->GetName());
        glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(bytes), drawn.data());
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        const auto* system = static_cast<const unsigned char*>(vb->Lock());
        const std::vector<unsigned char> written(system, system + bytes);
        vb->Unlock();
        ASSERT_EQ(drawn, written) << "pass " << pass;
    }
}
