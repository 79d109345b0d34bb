#include "gfx/Effect.h"

#include "gfx/GeoChunk.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <algorithm>

void Standard_Technique::Begin()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
}

void Standard_Technique::Render(GeoChunk* chunk)
{
    // Effects fall back to this technique on hardware their own techniques do not support; it
    // draws the object plainly rather than leaving a hole in the picture.
    if (!chunk || !chunk->vb_)
        return;
    const int wanted = VertexComponent::PositionBit | VertexComponent::ColourBit;
    if (!(chunk->vb_->GetAvailableComponents() & VertexComponent::PositionBit))
        return;
    DrawGeoChunk(*chunk, wanted);
}

void Standard_Technique::End()
{
    glEnable(GL_TEXTURE_2D);
}

Effect::Effect(int componentMask) : componentMask_(componentMask) {}

Effect::~Effect()
{
    pCurrent_ = nullptr;
    techniques_.clear();
}

bool Effect::AddTechnique(Technique* technique)
{
    std::unique_ptr<Technique> owned(technique);
    if (!owned || !owned->IsSupported())
        return false;
    owned->params_ = &params_;
    if (!pCurrent_ || owned->GetPriority() > pCurrent_->GetPriority())
        pCurrent_ = owned.get();
    techniques_.push_back(std::move(owned));
    return true;
}

Technique* Effect::bestTechnique() const
{
    Technique* best = nullptr;
    for (const auto& t : techniques_)
        if (!best || t->GetPriority() > best->GetPriority())
            best = t.get();
    return best;
}

void Effect::Init()
{
    if (initialized_)
        return;
    initialized_ = true;
    AddTechnique(new Standard_Technique);
    RegisterTechniques();
    dirty_ = true;
    if (!pCurrent_)
        pCurrent_ = bestTechnique();
    QB_ASSERT(pCurrent_ && "No Technique supported! Bailing out!");

    // A chosen technique that cannot build its programs here is dropped and the next best one
    // tried; the generic technique always initialises, so this ends.
    while (pCurrent_ && !pCurrent_->Init()) {
        logMessage(&LOG_WARNING, "%s: technique %s could not be initialised and is not used", GetName().c_str(),
                   pCurrent_->GetName());
        Technique* failed = pCurrent_;
        techniques_.erase(std::remove_if(techniques_.begin(), techniques_.end(),
                                         [failed](const std::unique_ptr<Technique>& t) { return t.get() == failed; }),
                          techniques_.end());
        pCurrent_ = bestTechnique();
    }
    QB_ASSERT(pCurrent_ && "No Technique supported! Bailing out!");
}

void Effect::Begin()
{
    if (dirty_) {
        Prepare();
        dirty_ = false;
    }
    QB_ASSERT(pCurrent_ && "Effect used before fx::Init");
    pCurrent_->Begin();
}

void Effect::Render(GeoChunk* chunk)
{
    pCurrent_->Render(chunk);
}

void Effect::End()
{
    pCurrent_->End();
}
