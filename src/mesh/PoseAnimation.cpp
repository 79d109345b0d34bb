// The ragdoll's one-frame pose as a plain core animation: two equal keyframes per driven bone.

#include "MeshPrivate.h"

#include "mesh/Cal3DObject.h"

namespace mesh {

// ref_ holds a counted reference to the object anim_ points at, so the raw pointer stays usable
// for the life of this pose.
PoseAnimation::PoseAnimation() : anim_(new CalCoreAnimation)
{
    anim_->setDuration(0.0f);
    anim_->setName("ragdoll pose");
    ref_ = anim_;
}

// Members are released after this body, so the animation still exists while its tracks are freed.
PoseAnimation::~PoseAnimation()
{
    clearTracks();
}

// Only the second keyframe moves; tracks assigned later take the duration from the animation.
void PoseAnimation::setDuration(float seconds)
{
    anim_->setDuration(seconds);
    for (CalCoreTrack* track : anim_->getListCoreTrack())
        if (track->getCoreKeyframeCount() == 2)
            track->getCoreKeyframe(1)->setTime(seconds);
}

void destroyTracks(CalCoreAnimation& animation)
{
    std::list<CalCoreTrack*>& tracks = animation.getListCoreTrack();
    for (CalCoreTrack* track : tracks) {
        track->destroy();
        delete track;
    }
    // The list would otherwise keep pointers to deleted tracks.
    tracks.clear();
}

void PoseAnimation::clearTracks()
{
    destroyTracks(*anim_);
}

// Assignments {0, -1, 2} give tracks to bones 0 and 2. Earlier tracks are freed first, and the
// final writePoses() fills the new ones from the stored poses.
void PoseAnimation::setTrackAssignments(const std::vector<int>& assignments)
{
    clearTracks();
    assignments_ = assignments;
    for (size_t i = 0; i < assignments.size(); ++i) {
        if (assignments[i] != static_cast<int>(i))
            continue;
        CalCoreTrack* track = new CalCoreTrack;
        track->create();
        track->setCoreBoneId(static_cast<int>(i));
        for (float t : {0.0f, anim_->getDuration()}) {
            CalCoreKeyframe* key = new CalCoreKeyframe;
            key->create();
            key->setTime(t);
            // Zero offset and identity rotation remain in force for a bone that has no stored
            // pose.
            key->setTranslation(CalVector(0, 0, 0));
            key->setRotation(CalQuaternion(0, 0, 0, 1));
            track->addCoreKeyframe(key);
        }
        anim_->addCoreTrack(track);
    }
    writePoses();
}

void PoseAnimation::setPoses(const std::vector<CalTransform>& poses, unsigned)
{
    poses_ = poses;
    writePoses();
}

// Both keyframes of a track receive the same pose, so blending between them gives that pose at any
// time.
void PoseAnimation::writePoses()
{
    const std::vector<CalTransform>& poses = poses_;
    for (CalCoreTrack* track : anim_->getListCoreTrack()) {
        const size_t bone = static_cast<size_t>(track->getCoreBoneId());
        // A negative bone id becomes a huge index through the cast and is skipped here too.
        if (bone >= poses.size())
            continue;
        for (int k = 0; k < track->getCoreKeyframeCount(); ++k) {
            track->getCoreKeyframe(k)->setTranslation(poses[bone].getTranslation());
            track->getCoreKeyframe(k)->setRotation(poses[bone].getRotation());
        }
    }
}

// An update after completion clears the flag again, so completed describes the latest event only.
void CallbackSlot::AnimationUpdate(float animTime, CalModel* model, void*)
{
    completed = false;
    time = animTime;
    // Only the time is kept: the slot's owner reads the pose at that time, so the mixer's view
    // of the animation is not needed here.
    (void)model;
}

void CallbackSlot::AnimationComplete(CalModel*, void*)
{
    completed = true;
    time = 0.0f;
}

} // namespace mesh
