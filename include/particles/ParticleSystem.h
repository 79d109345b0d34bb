#pragma once
// One particle effect is a ParticleSystem (one dynamic vertex buffer, the per-update loop and the
// draw) joined to an updater derived from AbstractParticleUpdater, which owns the particles and
// decides how they are born, move, fade, die, are written and are drawn. The creator owns both,
// calls update once per engine update and render once per frame, and destroys the system before
// the updater. Main thread only; needs a current GL context.

#include "gfx/ColouredPointVertex.h"
#include "gfx/VertexBuffer.h"
#include "utils/Math3D.h"

#include <cstddef>
#include <deque>
#include <vector>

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

// The live records of an updater as addresses, in birth order (what a walk over them reads).
class ParticleRecords {
  public:
    class iterator {
      public:
        explicit iterator(const Particle* at) : at_(at) {}
        const Particle* operator*() const { return at_; }
        iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

      private:
        const Particle* at_;
    };

    ParticleRecords(const Particle* first, size_t count) : first_(first), count_(count) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(first_ + count_); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Particle* front() const { return first_; }
    const Particle* back() const { return first_ + count_ - 1; }

  private:
    const Particle* first_;
    size_t count_;
};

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
    // The live records in birth order, and the free ones (dying records appended, reuse from the
    // front). The addresses hold until the next pass.
    ParticleRecords getParticles() const { return ParticleRecords(particles_.data(), particles_.size()); }
    const std::deque<Particle>& getFreeParticles() const { return freeParticles_; }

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

    // The records themselves, not pointers to them: the pass walks every live record each update,
    // and records spread over the heap, or reused out of order from a pool, made it wait on memory
    // for each one. A record moves to the free list and back by copy.
    std::vector<Particle> particles_;
    std::deque<Particle> freeParticles_;
    int iMaxParticles_ = 0;
    int iNumParticles_ = 0;
    bool bEmitting_ = false;
    int iEmissionRate_ = 0;

  private:
    friend class ParticleSystem; // ageParticles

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
    // ("pUpdater_") without an updater. The vertices the pass wrote go up with the next draw.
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
