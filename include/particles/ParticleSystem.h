#pragma once
// One particle effect is a ParticleSystem (one dynamic vertex buffer, the per-update loop and the
// draw) joined to an updater derived from AbstractParticleUpdater, which owns the particles and
// decides how they are born, move, fade, die, are written and are drawn. The creator owns both,
// calls update once per engine update and render once per frame, and destroys the system before
// the updater. Main thread only; needs a current GL context.

#include "gfx/ColouredPointVertex.h"
#include "gfx/VertexBuffer.h"
#include "utils/Math3D.h"

#include <list>

// The record of one particle; an updater allocates it and recycles it through its free list.
struct Particle {
    Point3D origin;   // birth point (the powder track only)
    Point3D position; // world position (screen pixels for the camera-glued drops)
    Point3D velocity; // units per second
    float size = 0.0f;
    float spare = 0.0f;
    int lifetime = 0; // ms
    int age = 0;      // ms since birth
    float factor = 0.0f;
    float alphaBase = 0.0f;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Vertex layouts shared by all updaters (each description built once, on first use).
struct ParticleQuadVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    static const VertexDescription& GetVertexDescription();
};
struct ScreenQuadVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
    static const VertexDescription& GetVertexDescription();
};

// low + (high - low) * r / 32767 with r from the project generator, in single precision; low may
// exceed high.
float randomRange(float low, float high);
// The fade curve of t = age / lifetime: t / in while t < in, 1 - (t - out) / (1 - out) while
// t > out, 1 otherwise.
float particleFade(float t, float in, float out);
// age / lifetime, taken as 1 for a lifetime of 0 (a record that has no life left), never NaN.
float particleLifeFraction(const Particle& p);

class AbstractParticleUpdater {
  public:
    AbstractParticleUpdater() = default;
    // Owners may delete an updater through this base.
    virtual ~AbstractParticleUpdater();
    AbstractParticleUpdater(const AbstractParticleUpdater&) = delete;
    AbstractParticleUpdater& operator=(const AbstractParticleUpdater&) = delete;

    // Called once by ParticleSystem::setUpdater: stores the maximum, sets the first maximum
    // vertices to the origin, zeroes the live count, loads the updater's media.
    virtual void init(VertexBuffer* vb, int maxParticles) = 0;
    // Gives a newborn (or reused) record its start state; false refuses the birth, the record
    // stays free and nothing is appended.
    virtual bool initParticle(Particle& p) = 0;
    // Writes the vertices of the particle with running number index.
    virtual void writeVertices(VertexBuffer* vb, int index, const Particle& p) = 0;
    // Once per update pass, before any particle is touched; interval in ms.
    virtual void beginUpdate(int interval) = 0;
    virtual void updateParticle(Particle& p) = 0;
    // After p was moved to the free list.
    virtual void onParticleDied(Particle& p) = 0;
    virtual void beginRender() {}
    virtual void endRender() {}
    // The updater's vertex layout (the base: a 3-D position alone).
    virtual const VertexDescription* vertexDescription() const;

    // One update pass: update, age, retire and write every live particle, then the birth loop of
    // interval x rate attempts (attempts at the maximum are skipped, not ended).
    void process(VertexBuffer* vb, int interval);

    int getNumParticles() const { return iNumParticles_; }
    int getMaxParticles() const { return iMaxParticles_; }
    bool isEmitting() const { return bEmitting_; }
    int getEmissionRate() const { return iEmissionRate_; }
    const std::list<Particle*>& getParticles() const { return particles_; }
    const std::list<Particle*>& getFreeParticles() const { return freeParticles_; }

  protected:
    // The interval of the current pass (ms), for updaters that age their particles themselves.
    int interval() const { return iInterval_; }
    // The common start of every init: stores the maximum, puts the first maxParticles vertices
    // (not x 4 for quads) at the origin and zeroes the live count.
    template <class V> void initVertices(VertexBuffer* vb, int maxParticles)
    {
        iMaxParticles_ = maxParticles;
        VertexAccessor<V> w(vb);
        for (int i = 0; i < maxParticles; ++i) {
            w[i].x = 0.0f;
            w[i].y = 0.0f;
            if constexpr (sizeof(V) != sizeof(ScreenQuadVertex))
                w[i].z = 0.0f;
        }
        iNumParticles_ = 0;
    }

    std::list<Particle*> particles_;
    std::list<Particle*> freeParticles_;
    int iMaxParticles_ = 0;
    int iNumParticles_ = 0;
    bool bEmitting_ = false;
    int iEmissionRate_ = 0;

  private:
    int iInterval_ = 0;
};

class ParticleSystem {
  public:
    enum PrimitiveMode { Points = 0, Quads = 7 };

    // Creates the dynamic vertex buffer and copies the particles switch from the setup record.
    ParticleSystem(int maxParticles, int primitiveMode);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Joins the updater (not owned): the buffer takes its layout and is sized to the maximum
    // (x 4 for quads), then the updater's init runs. Called once, right after construction.
    void setUpdater(AbstractParticleUpdater* updater);
    // One engine update with the hub's current interval; nothing while particles are off. Fatal
    // ("pUpdater_") without an updater.
    void update();
    // The same with a given interval in ms.
    void update(int interval);
    // Draws the live particles (nothing, and no begin/end calls, when there are none). The
    // caller sets the modelview matrix. Fatal without an updater.
    void render();
    // Adds the interval to every live particle's age without updating or writing them.
    void ageParticles(int interval);

    AbstractParticleUpdater* getUpdater() const { return pUpdater_; }
    VertexBuffer* getVertexBuffer() const { return pVertexBuffer_.get(); }
    int getMaxParticles() const { return iMaxParticles_; }

    // The switch shared by all systems; every constructor refreshes it from the setup record.
    static bool particlesEnabled() { return particlesEnabled_; }

  private:
    AbstractParticleUpdater* pUpdater_ = nullptr;
    int iMaxParticles_;
    int primitiveMode_;
    RefPtr<VertexBuffer> pVertexBuffer_;
    static bool particlesEnabled_;
};
