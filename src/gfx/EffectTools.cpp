/*
 * Holds one shared object through which effects query the terrain and the light colour on it.
 * create and destroy bound its life; outside them instance returns null. Without a terrain,
 * heights are 0, while normals and weights leave the caller's output untouched.
 */
#include "gfx/EffectTools.h"

#include "gfx/EffectEnvironment.h"
#include "utils/Assert.h"

#include <cmath>

namespace {
EffectTools* g_tools = nullptr;
}

EffectTools* EffectTools::instance()
{
    return g_tools;
}

void EffectTools::create()
{
    if (!g_tools)
        g_tools = new EffectTools();
}

void EffectTools::destroy()
{
    delete g_tools;
    g_tools = nullptr;
}

float EffectTools::GetHeight(float x, float z) const
{
    return terrain_ ? terrain_->getHeight(x, z) : 0.0f;
}

void EffectTools::GetNormal(float x, float z, Point3D& out) const
{
    if (terrain_)
        terrain_->getNormal(x, z, out);
}

void EffectTools::GetMaterialWeights(float x, float z, float out[2]) const
{
    if (terrain_)
        terrain_->getMaterialWeights(x, z, out);
}

// There is no fallback here: a terrain must be set.
BoundingBox EffectTools::GetTerrainBounds() const
{
    QB_ASSERT(terrain_ && "priv_->terrain_");
    return terrain_->getHeightFieldBounds();
}

void EffectTools::GetLightColourAt(float x, float z, Point3D& out) const
{
    const SkyShaderState& sky = effectSky();
    const Point3D light(sky.lightDirection[0], sky.lightDirection[1], sky.lightDirection[2]);
    GetLightColourAt(x, z, light, out);
}

void EffectTools::GetLightColourAt(float x, float z, const Point3D& lightDirection, Point3D& out) const
{
    const Point3D l = lightDirection.unit();
    // The normal starts at zero because GetNormal may not write it.
    Point3D n(0.0f, 0.0f, 0.0f);
    GetNormal(x, z, n);
    const double d =
        std::fabs(static_cast<double>(l.x) * n.x + static_cast<double>(l.y) * n.y + static_cast<double>(l.z) * n.z);
    // With a unit normal, d runs from 0 to 1 and f from 1.05 to 1.25, so red goes from 0.84 to
    // 1.0.
    const double f = 0.2 * d + 1.05;
    out.set(static_cast<float>(0.8 * f), static_cast<float>(0.8325 * f), static_cast<float>(0.865 * f));
}
