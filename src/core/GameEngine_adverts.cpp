// The advertising spots' per-tick measurement through the camera manager's current camera.
#include "core/GameEngine.h"

#include "camera/Camera.h"
#include "net/AdSpotManager.h"
#include "utils/MathLib.h"

namespace {

// The camera of this tick as the tracking reads it; the clip matrix is built once per tick.
class CameraTrackingView : public AdTrackingView {
  public:
    explicit CameraTrackingView(const Camera& camera) : camera_(camera)
    {
        Matrix4 modelview;
        invertMatrix(modelview, camera.getCameraMatrix());
        Matrix4::multiply(clip_, camera.getProjectionMatrix(), modelview);
        Point3D nearPoint;
        camera.getFarPlane(nearPoint, direction_);
    }
    Point3D getViewDirection() const override { return direction_; }
    bool isPointInFrustum(const Point3D& p) const override { return camera_.isPointInFrustum(p.x, p.y, p.z); }
    void projectToWindow(const Point3D& world, int width, int height, Point3D& window) const override
    {
        projectWithClipMatrix(clip_, world, width, height, window);
    }

  private:
    const Camera& camera_;
    Matrix4 clip_;
    Point3D direction_;
};

} // namespace

void GameEngine::trackAdverts()
{
    if (!adSpotManager_ || !camera_ || !camera_->isFrustumValid())
        return;
    const CameraTrackingView view(*camera_);
    adSpotManager_->updateTracking(view);
}
