#include "particles/ParticleSystem.h"

#include "gfx/VertexComposer.h"
#include "particles/ParticleWorld.h"
#include "services/SetupData.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

// ---- layouts ---------------------------------------------------------------------------------

const VertexDescription& ParticleQuadVertex::GetVertexDescription()
{
    static VertexDescription d;
    static const bool built =
        (d.Add(VertexComponent::Position3D()).Add(VertexComponent::TexCoord2D0()).Add(VertexComponent::Colour()), true);
    (void)built;
    return d;
}

const VertexDescription& ScreenQuadVertex::GetVertexDescription()
{
    static VertexDescription d;
    static const bool built =
        (d.Add(VertexComponent::Position2D()).Add(VertexComponent::TexCoord2D0()).Add(VertexComponent::Colour()), true);
    (void)built;
    return d;
}

namespace {

// Each layout is checked against its structure once, when an updater first asks for it.
template <class V> const VertexDescription* checkedLayout()
{
    static const bool checked = [] {
        VertexComposer<V>::Check();
        return true;
    }();
    (void)checked;
    return &V::GetVertexDescription();
}

const VertexDescription& positionOnlyLayout()
{
    static VertexDescription d;
    static const bool built = (d.Add(VertexComponent::Position3D()), true);
    (void)built;
    return d;
}

} // namespace

// ---- shared draws ------------------------------------------------------------------------------

float randomRange(float low, float high)
{
    return randomFloat(low, high);
}

float particleFade(float t, float in, float out)
{
    if (t < in)
        return t / in;
    if (t > out)
        return 1.0f - (t - out) / (1.0f - out);
    return 1.0f;
}

float particleLifeFraction(const Particle& p)
{
    // A record born with lifetime 0 has no life left: 0 / 0 would put NaN into its colour.
    if (p.lifetime == 0)
        return 1.0f;
    return static_cast<float>(p.age) / static_cast<float>(p.lifetime);
}

// ---- updater base ----------------------------------------------------------------------------

AbstractParticleUpdater::~AbstractParticleUpdater() = default;

const VertexDescription* AbstractParticleUpdater::vertexDescription() const
{
    return &positionOnlyLayout();
}

void AbstractParticleUpdater::process(VertexBuffer* vb, int interval)
{
    iInterval_ = interval;
    beginUpdate(interval);

    // Update, age and retire; a particle that dies in this pass is still written. The survivors
    // close up in place, in their order.
    const size_t count = particles_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Particle& p = particles_[i];
        updateParticle(p);
        p.age += interval;
        if (particleLifeFraction(p) >= 1.0f) {
            freeParticles_.push_back(p);
            --iNumParticles_;
            Particle& dead = freeParticles_.back();
            onParticleDied(dead);
            writeVertices(vb, static_cast<int>(i), dead);
            continue;
        }
        if (kept != i)
            particles_[kept] = p;
        writeVertices(vb, static_cast<int>(i), particles_[kept]);
        ++kept;
    }
    particles_.resize(kept);

    // Births: always interval x rate attempts; the ones at the maximum are skipped.
    if (!bEmitting_)
        return;
    const int attempts = interval * iEmissionRate_;
    for (int i = 0; i < attempts; ++i) {
        if (iNumParticles_ >= iMaxParticles_)
            continue;
        if (freeParticles_.empty())
            freeParticles_.emplace_front();
        Particle& p = freeParticles_.front();
        if (!initParticle(p))
            continue; // refused: the record stays free, nothing is drawn for it
        particles_.push_back(p);
        freeParticles_.pop_front();
        ++iNumParticles_;
    }
}

// ---- particle system -------------------------------------------------------------------------

bool ParticleSystem::particlesEnabled_ = true;

ParticleSystem::ParticleSystem(int maxParticles, int primitiveMode)
    : iMaxParticles_(maxParticles), primitiveMode_(primitiveMode),
      pVertexBuffer_(new VertexBuffer(VertexBuffer::Dynamic))
{
    pVertexBuffer_->SetPrimitiveType(static_cast<unsigned int>(primitiveMode));
    particlesEnabled_ = theSetupData().particlesEnabled;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setUpdater(AbstractParticleUpdater* updater)
{
    pVertexBuffer_->SetVertexDescription(updater->vertexDescription());
    if (primitiveMode_ == Quads)
        pVertexBuffer_->SetNumVertices(4 * iMaxParticles_);
    else if (primitiveMode_ == Points)
        pVertexBuffer_->SetNumVertices(iMaxParticles_);
    pUpdater_ = updater;
    pUpdater_->init(pVertexBuffer_.get(), iMaxParticles_);
    pVertexBuffer_->Invalidate();
}

void ParticleSystem::update()
{
    update(particleWorld().updateInterval());
}

void ParticleSystem::update(int interval)
{
    QB_PROFILE("ParticleSystem_FrameMove");
    if (!particlesEnabled_)
        return;
    QB_ASSERT(pUpdater_);
    // A pass writes the records alive at its start, from slot 0 on; only those go up with the next
    // draw, not the whole buffer sized for the maximum.
    const int written = static_cast<int>(pUpdater_->getParticles().size());
    pUpdater_->process(pVertexBuffer_.get(), interval);
    if (written > 0)
        pVertexBuffer_->MarkDirty(0, written * (primitiveMode_ == Quads ? 4 : 1));
}

void ParticleSystem::render()
{
    QB_PROFILE("ParticleSystem_Render");
    if (!particlesEnabled_)
        return;
    QB_ASSERT(pUpdater_);
    const int live = pUpdater_->getNumParticles();
    if (live <= 0)
        return;
    glGetError(); // a pending error of earlier code is not ours to report
    pUpdater_->beginRender();
    pVertexBuffer_->SelectComponents(~0);
    pVertexBuffer_->Render(0, primitiveMode_ == Quads ? 4 * live : live);
    pUpdater_->endRender();
}

void ParticleSystem::ageParticles(int interval)
{
    QB_ASSERT(pUpdater_);
    for (Particle& p : pUpdater_->particles_)
        p.age += interval;
}

// The layouts the updaters hand out, checked once against their structures.
const VertexDescription* particleQuadLayout()
{
    return checkedLayout<ParticleQuadVertex>();
}
const VertexDescription* screenQuadLayout()
{
    return checkedLayout<ScreenQuadVertex>();
}
const VertexDescription* colouredPointLayout()
{
    return checkedLayout<ColouredPointVertex>();
}
