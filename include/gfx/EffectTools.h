#pragma once
// Terrain queries and shared state for the effects: the terrain's two cel gradient textures, the
// terrain itself (heights, normals, material weights, bounds) and the light colour on the
// ground. Created by fx::Init and destroyed by fx::Shutdown; instance() is null outside.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

// What the effects ask of the terrain; the terrain entity implements it and hands itself over
// with EffectTools::SetTerrain when it loads (and null when it goes).
class EffectTerrain {
  public:
    virtual ~EffectTerrain() = default;
    virtual float getHeight(float x, float z) const = 0;
    virtual void getNormal(float x, float z, Point3D& out) const = 0;
    virtual void getMaterialWeights(float x, float z, float out[2]) const = 0;
    virtual BoundingBox getHeightFieldBounds() const = 0;
};

class EffectTools {
  public:
    static EffectTools* instance();
    static void create();
    static void destroy();

    void SetTerrain(const EffectTerrain* terrain) { terrain_ = terrain; }
    const EffectTerrain* GetTerrain() const { return terrain_; }
    // GL names of the terrain's cel texture and cel-type texture (1-D gradients).
    void SetTerrainCelTexture(unsigned int name) { celTexture_ = name; }
    void SetTerrainCelTypeTexture(unsigned int name) { celTypeTexture_ = name; }
    unsigned int GetTerrainCelTexture() const { return celTexture_; }
    unsigned int GetTerrainCelTypeTexture() const { return celTypeTexture_; }
    // The cel-type texture's colour at the coordinate the per-pixel terrain program takes its
    // rock tint from (its first texel): the same for every pixel of a frame, so the program gets
    // it as a uniform instead of a texture lookup per pixel. Set with the texture; white until then.
    void SetTerrainRockTint(const Point3D& tint) { rockTint_ = tint; }
    const Point3D& GetTerrainRockTint() const { return rockTint_; }

    // 0 without a terrain.
    float GetHeight(float x, float z) const;
    // Nothing written without a terrain.
    void GetNormal(float x, float z, Point3D& out) const;
    void GetMaterialWeights(float x, float z, float out[2]) const;
    // Fatal without a terrain.
    BoundingBox GetTerrainBounds() const;

    void SetMatrix(const Matrix4& m) { matrix_ = m; }
    void SetObject(Referenced* object) { object_ = object; }

    // (0.8, 0.8325, 0.865) * (0.2 * |unit(light) . n| + 1.05) with n the terrain normal at (x, z)
    // (zero without a terrain). The first form takes the light direction of the time of day.
    void GetLightColourAt(float x, float z, Point3D& out) const;
    void GetLightColourAt(float x, float z, const Point3D& lightDirection, Point3D& out) const;

  private:
    EffectTools() = default;

    unsigned int celTexture_ = 0;
    unsigned int celTypeTexture_ = 0;
    Point3D rockTint_ = Point3D(1.0f, 1.0f, 1.0f);
    const EffectTerrain* terrain_ = nullptr;
    Matrix4 matrix_;
    RefPtr<Referenced> object_;
};
