#pragma once
// Pieces of the character models that speak Cal3D: the pose animation the ragdoll writes into and
// the animation-completion callback. Private to src/mesh.

#include <cal3d/cal3d.h>

// Not included by cal3d.h.
#include <cal3d/animcallback.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>
#include <cal3d/transform.h>

#include <list>
#include <vector>

class Cal3DObject;

namespace mesh {

// Frees the tracks (and their keyframes) of a core animation and empties its list: Cal3D 0.11's
// core animation leaves its tracks to whoever made or loaded them.
void destroyTracks(CalCoreAnimation& animation);

// A one-frame pose over a plain core animation (Cal3D 0.11 has no pose operations of its own).
// setTrackAssignments keeps one track, with two equal keyframes at 0 and at the duration, for
// every bone whose entry is its own id, and none where the entry is -1; setPoses writes entry i of
// the list into bone i's track. The core model owns the animation once added.
class PoseAnimation {
  public:
    PoseAnimation();
    ~PoseAnimation();
    PoseAnimation(const PoseAnimation&) = delete;
    PoseAnimation& operator=(const PoseAnimation&) = delete;
    CalCoreAnimation* core() const { return anim_; }
    void setDuration(float seconds);
    void setTrackAssignments(const std::vector<int>& assignments);
    // count bounds nothing: entry i of poses goes to bone i's track whenever that track exists.
    // The poses are kept, so tracks assigned later take them too.
    void setPoses(const std::vector<CalTransform>& poses, unsigned count);
    int trackCount() const { return static_cast<int>(anim_->getTrackCount()); }

  private:
    void clearTracks();
    CalCoreAnimation* anim_;
    CalCoreAnimationPtr ref_;
    void writePoses();
    std::vector<int> assignments_;
    std::vector<CalTransform> poses_;
};

// An animation-completion callback for one slot.
struct CallbackSlot : public CalAnimationCallback {
    CallbackSlot(int index, Cal3DObject* owner) : animIndex(index), owner(owner) {}
    void AnimationUpdate(float animTime, CalModel* model, void* userData) override;
    void AnimationComplete(CalModel* model, void* userData) override;

    bool completed = false;
    float time = 0.0f;
    int animIndex;
    Cal3DObject* owner;
    CalCoreAnimation* registeredWith = nullptr;
};

} // namespace mesh
