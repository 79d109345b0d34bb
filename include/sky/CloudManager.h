#pragma once
// Keeps every cloud of the world and decides each update, per cloud, whether it is drawn in full
// (near, back to front with sorted particles), as a cached impostor picture (far) or not at all
// (outside the view or beyond the cull distance). Impostors are 64 x 64 cells of one 1024 x 1024
// texture, reused until the view or the sun changed enough. Needs a GL context.

#include "debug/Tweaker.h"
#include "gfx/BillboardVertex.h"
#include "gfx/ViewTransform.h"
#include "sky/Cloud.h"
#include "sky/CloudRenderer.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

class RenderTarget;
class SceneView;
class Texture2;
class VertexBuffer;
class VertexProgram;

// What the manager reads of the world each update; the entity fills it from the hub.
struct CloudFrame {
    SceneView* view = nullptr;
    Point3D lightDirection{1.0f, 1.0f, 1.0f};
    float timeOfDay = 12.0f;
    Point3D daylight{1.0f, 1.0f, 1.0f};
    // The setup record's "Distance View" option.
    bool distanceView = true;
};

class CloudManager : public Referenced {
  public:
    static constexpr int kSlots = 256;
    static constexpr int kSlotsPerRow = 16;
    static constexpr int kSlotPixels = 64;
    static constexpr int kTexturePixels = 1024;
    static constexpr int kImpostorVertices = 1500;
    // Impostor renders per update, unless the sun changed (then every queued one).
    static constexpr int kRenderBudget = 8;

    struct Slot {
        Cloud* cloud = nullptr;
        Point3D viewDirection;
        Point3D lightDirection;
        Point3D centre;
        float width = 0.0f, height = 0.0f;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        Point3D corners[4];
        bool valid = false;
    };
    using Ranked = std::pair<float, Cloud*>; // squared distance, cloud

    CloudManager();
    ~CloudManager() override;
    CloudManager(const CloudManager&) = delete;
    CloudManager& operator=(const CloudManager&) = delete;

    // Fatal for a shape without particles. The cloud gets the manager's particle size.
    void addCloud(Cloud* cloud);
    // False when the cloud is not there; its shape stays in the particle buffer.
    bool removeCloud(Cloud* cloud);
    void setParticleSize(float size);

    void update(const CloudFrame& frame);
    void render();

    // ---- tuning (tweakables "Clouds") ----
    float switchDistance = 3000.0f;
    float cullDistance = 6000.0f;
    float lodThreshold = 0.005f;
    float sunChangeThreshold = 0.2f;
    float fadeWidth = 20.0f;
    float sortThreshold = 0.5f;
    float fadeSetting = 20.0f; // "clouds_lod_fade": read, used by nothing
    // Process-wide switches ("Toggle Render", "Toggle Update").
    static int renderSwitch;
    static int updateSwitch;

    // ---- state (tests, the entity) ----
    const std::vector<RefPtr<Cloud>>& clouds() const { return clouds_; }
    const std::vector<Ranked>& nearList() const { return near_; }
    const std::vector<Ranked>& farList() const { return far_; }
    const std::vector<Slot*>& drawList() const { return draw_; }
    const std::list<Slot*>& slotList() const { return slots_; }
    int shapeCount() const { return static_cast<int>(shapes_.size()); }
    int particleVertices() const;
    bool distantView() const { return distantView_; }
    float particleSize() const { return particleSize_; }
    int impostorRenders() const { return impostorRenders_; }
    int impostorVerticesUsed() const { return impostorVertices_; }
    CloudRenderer& renderer() { return *renderer_; }
    Texture2* impostorTexture() const { return texture_.get(); }

  private:
    void readSettings();
    void rebuildParticleBuffer();
    void cull(SceneView& view);
    void updateCache(const CloudFrame& frame);
    bool impostorValid(const Slot& slot, const Point3D& light) const;
    void renderImpostor(Slot& slot, const Point3D& eye, const Point3D& up, const Point3D& light);
    void fillImpostorBuffer();
    Slot* findSlot(Cloud* cloud);

    RefPtr<CloudRenderer> renderer_;
    RefPtr<VertexBuffer> particles_;
    RefPtr<VertexBuffer> impostors_;
    std::vector<RefPtr<Cloud>> clouds_;
    std::vector<RefPtr<CloudShape>> shapes_;
    std::vector<Ranked> near_, far_;
    std::vector<Slot> slotStore_;
    std::list<Slot*> slots_; // most recently used first
    std::unordered_map<const Cloud*, std::list<Slot*>::iterator> slotOf_;
    std::vector<Slot*> draw_;
    std::list<Slot*> queue_;
    bool rebuild_ = false;
    Point3D lastSortPosition_{0.0f, 0.0f, 0.0f};
    float particleSize_ = 20.0f;
    bool distantView_ = true;
    ViewTransform view_;
    Point3D eye_;
    Point3D lastLight_{1.0f, 1.0f, 1.0f};
    bool sunChanged_ = true;
    bool fboAvailable_ = false;
    int impostorRenders_ = 0;
    int impostorVertices_ = 0;
    RefPtr<Texture2> texture_;
    RefPtr<RenderTarget> target_;
    RefPtr<VertexProgram> program_;
    TweakableOwner tweakables_;
};
