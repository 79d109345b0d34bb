// Contact and trigger reports at the end of a step, and the contact stream they hand out.
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

namespace {

// Shape pairs in the order met, patches by normal within a pair.
std::unique_ptr<NxContactStreamData> buildStream(const ContactPairState& state, NxReal substepTime)
{
    // Pairs, patches and points go into three flat arrays. A pair names its patches by first index
    // and count, and a patch names its points the same way, so everything belonging to one entry
    // must be appended in one run.
    auto data = std::make_unique<NxContactStreamData>();
    std::vector<const ContactPairState::Point*> pending;
    for (const auto& p : state.points)
        pending.push_back(&p);
    while (!pending.empty()) {
        NxShape::Core* s0 = pending.front()->shape0;
        NxShape::Core* s1 = pending.front()->shape1;
        NxContactStreamData::Pair pair{{s0->self, s1->self}, NxU32(data->patches.size()), 0};
        std::vector<const ContactPairState::Point*> rest, mine;
        // The match includes the order of the shapes: points stored as (A, B) and as (B, A) make
        // two pairs. What does not match waits in rest, in its old order, for a later pass.
        for (const auto* p : pending)
            (p->shape0 == s0 && p->shape1 == s1 ? mine : rest).push_back(p);
        while (!mine.empty()) {
            NxVec3 normal = mine.front()->normal;
            normal.normalize();
            NxContactStreamData::Patch patch{normal, NxU32(data->points.size()), 0};
            std::vector<const ContactPairState::Point*> later;
            // The first point always opens its own patch: a normal that is no direction (zero, or
            // not a number, from a degenerate contact) matches nothing, not even itself, and
            // without this the loop made empty patches until memory ran out.
            for (const auto* p : mine) {
                // For unit normals a dot product above 0.999 means within about 2.6 degrees. The
                // comparison is with the patch's first normal, so a slowly turning row of normals
                // cannot drift into one patch.
                if (p == mine.front() || p->normal.dot(normal) > 0.999f) {
                    // Dividing by the sub-step time turns a point's impulse into a force: 0.5 over
                    // 0.01 s gives 50.
                    data->points.push_back(
                        {p->position, p->separation, p->impulse / substepTime, p->feature0, p->feature1});
                    ++patch.pointCount;
                } else {
                    later.push_back(p);
                }
            }
            data->patches.push_back(patch);
            ++pair.patchCount;
            mine.swap(later);
        }
        data->pairs.push_back(pair);
        pending.swap(rest);
    }
    return data;
}

} // namespace

// Works out the touch events of each pair, then calls the user's report in a second loop, once
// contactPairs is no longer being walked or erased from. It divides by the step time, so
// finishStep calls it only after at least one sub-step.
void NxScene::Core::reportContacts()
{
    // The pair sums are divided by the whole step, unlike the single points in buildStream, which
    // use one sub-step.
    const NxReal stepTime = substepTime * NxReal(substepCount);
    struct Report {
        NxContactPair pair;
        NxU32 events;
    };
    std::vector<Report> reports;
    for (auto it = contactPairs.begin(); it != contactPairs.end();) {
        ContactPairState& s = it->second;
        NxU32 events = 0;
        if (s.touching && !s.wasTouching)
            events |= NX_NOTIFY_ON_START_TOUCH;
        if (s.touching)
            events |= NX_NOTIFY_ON_TOUCH;
        if (!s.touching && s.wasTouching)
            events |= NX_NOTIFY_ON_END_TOUCH;
        // Only events that the two actors' groups ask for remain. If none is left, no stream is
        // built, but the touch state below is still carried forward.
        events &= pairFlagsOf(s.actor0->group, s.actor1->group);
        if (events) {
            Report r;
            r.pair.actors[0] = s.actor0->self;
            r.pair.actors[1] = s.actor1->self;
            streams.push_back(buildStream(s, substepTime));
            // The stream belongs to streams and the report holds a plain pointer. The data is
            // allocated on its own, so the pointer stays valid when streams grows.
            r.pair.stream = streams.back().get();
            r.pair.sumNormalForce = s.normalImpulse / stepTime;
            r.pair.sumFrictionForce = s.frictionImpulse / stepTime;
            r.events = events;
            reports.push_back(r);
        }
        s.wasTouching = s.touching;
        // A pair outlives its last contact by one step. Touching in step 1 gives start and touch,
        // step 2 gives touch, and a step 3 without contact gives end touch, after which the pair
        // is erased.
        it = s.touching ? std::next(it) : contactPairs.erase(it);
    }
    if (contactReport)
        for (Report& r : reports)
            contactReport->onContactNotify(r.pair, r.events);
}

// Finds the shapes inside each trigger now and compares them with the set stored from the step
// before, giving enter, stay and leave events. The events are only collected here; finishStep
// delivers them.
void NxScene::Core::collectTriggers(std::vector<std::tuple<NxShape::Core*, NxShape::Core*, NxTriggerFlag>>& events)
{
    // Overlaps found by this step's last narrow phase.
    std::vector<std::pair<NxShape::Core*, NxShape::Core*>> now;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const ObjectTag* t0 = tagOf(m->getBody0());
        const ObjectTag* t1 = tagOf(m->getBody1());
        if (!t0 || !t1)
            continue;
        bool trigger0 = t0->role == ObjectRole::Trigger;
        // Goes on only when one side is a trigger and the other a contact object. With triggers on
        // both sides, the first is taken as the trigger and the second must pass isContactObject.
        if (!(trigger0 ? isContactObject(t1) : (t1->role == ObjectRole::Trigger && isContactObject(t0))))
            continue;
        NxShape::Core* trigger = trigger0 ? t0->shape : t1->shape;
        bool found = false;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            // A manifold also keeps points that are near but still apart; a distance of zero or
            // more is not an overlap.
            if (cp.getDistance() >= 0)
                continue;
            NxShape::Core* other = trigger0 ? shapeAt(*t1, cp.m_index1) : shapeAt(*t0, cp.m_index0);
            if (other && groupsCollide(trigger->group, other->group)) {
                now.emplace_back(trigger, other);
                found = true;
            }
        }
        // A height field is solid below its surface: a trigger sunk right through it is inside too.
        const ObjectTag* other = trigger0 ? t1 : t0;
        if (!found && other->role == ObjectRole::StaticShape && other->shape->type == NX_SHAPE_HEIGHTFIELD &&
            groupsCollide(trigger->group, other->shape->group)) {
            NxVec3 centre = trigger->globalPose().t;
            NxReal surface;
            // The surface height is compared with the trigger centre's y in the height field's own
            // frame, so a moved or turned field works too.
            NxVec3 local = other->shape->globalPose().multiplyByInverseRT(centre);
            if (heightFieldSurface(*other->shape, centre, surface) && local.y < surface)
                now.emplace_back(trigger, other->shape);
        }
    }
    auto byIds = [](const auto& a, const auto& b) {
        return a.first->id != b.first->id ? a.first->id < b.first->id : a.second->id < b.second->id;
    };
    // A shape can touch a trigger at several points. Sorting brings the duplicates together for
    // unique, and the walk below depends on the same order of trigger id, then other id.
    std::sort(now.begin(), now.end(), byIds);
    now.erase(std::unique(now.begin(), now.end()), now.end());

    // Triggers to look at: those with something inside before or now, in id order.
    std::map<NxU32, NxShape::Core*> triggers = activeTriggers;
    for (auto& o : now)
        triggers[o.first->id] = o.first;
    activeTriggers.clear();
    size_t k = 0;
    for (auto& [id, trigger] : triggers) {
        std::vector<std::pair<NxU32, NxShape::Core*>> inside;
        // The triggers map and now both ascend by trigger id, so the single cursor k passes over
        // the list once for all triggers.
        for (; k < now.size() && now[k].first == trigger; ++k)
            inside.emplace_back(now[k].second->id, now[k].second);
        const auto& before = trigger->inside;
        size_t a = 0, b = 0;
        // Merges two lists sorted by id. With 3 and 5 inside before and 5 and 8 inside now, it
        // gives leave for 3, stay for 5 and enter for 8.
        while (a < before.size() || b < inside.size()) {
            NxTriggerFlag event;
            NxShape::Core* other;
            if (b == inside.size() || (a < before.size() && before[a].first < inside[b].first)) {
                event = NX_TRIGGER_EVENT_LEAVE, other = before[a++].second;
            } else if (a == before.size() || inside[b].first < before[a].first) {
                event = NX_TRIGGER_EVENT_ENTER, other = inside[b++].second;
            } else {
                event = NX_TRIGGER_EVENT_STAY, other = inside[b++].second, ++a;
            }
            if (trigger->flags & event)
                events.emplace_back(trigger, other, event);
        }
        // The stored set is replaced whether or not the trigger's flags asked for the events, so
        // the next comparison starts from the true state.
        trigger->inside = std::move(inside);
        if (!trigger->inside.empty())
            activeTriggers[id] = trigger;
    }
}

// Removes the scene's stored pointers to a shape from the trigger sets and contact points. No
// leave event is sent for it. A trigger emptied here may stay in activeTriggers until the next
// collectTriggers rebuilds that map.
void NxScene::Core::forgetShape(NxShape::Core* shape)
{
    activeTriggers.erase(shape->id);
    shape->inside.clear();
    for (auto& [id, trigger] : activeTriggers) {
        auto& v = trigger->inside;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& e) { return e.second == shape; }), v.end());
    }
    for (auto& [key, pair] : contactPairs) {
        auto& v = pair.points;
        v.erase(
            std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.shape0 == shape || p.shape1 == shape; }),
            v.end());
    }
}

// Forgets the shapes first, then drops the actor's contact pairs whole, so no end-touch event
// follows for them.
void NxScene::Core::forgetActor(NxActor::Core* actor)
{
    for (auto& s : actor->shapes)
        forgetShape(&s->core());
    for (auto it = contactPairs.begin(); it != contactPairs.end();)
        it = (it->second.actor0 == actor || it->second.actor1 == actor) ? contactPairs.erase(it) : std::next(it);
}

// ---- NxContactStreamIterator -------------------------------------------------------------------

bool NxContactStreamIterator::goNextPair()
{
    // When there is no further pair the cursor stays where it is. The same holds for patches and
    // points below.
    if (!data_ || pair_ + 1 >= NxI32(data_->pairs.size()))
        return false;
    ++pair_;
    const auto& p = data_->pairs[size_t(pair_)];
    // The cursor is set one before the pair's first patch, in indices of the whole stream: a first
    // patch of 2 with 3 patches gives patch_ 1 and patchEnd_ 5.
    patch_ = NxI32(p.firstPatch) - 1;
    patchEnd_ = NxI32(p.firstPatch + p.patchCount);
    // With -1 and 0 there are no points to step to until goNextPatch has picked a patch. The
    // patch_ test in goNextPoint would not catch this for later pairs, where patch_ is already 0
    // or more.
    point_ = -1;
    pointEnd_ = 0;
    return true;
}

bool NxContactStreamIterator::goNextPatch()
{
    if (!data_ || pair_ < 0 || patch_ + 1 >= patchEnd_)
        return false;
    ++patch_;
    const auto& p = data_->patches[size_t(patch_)];
    point_ = NxI32(p.firstPoint) - 1;
    pointEnd_ = NxI32(p.firstPoint + p.pointCount);
    return true;
}

bool NxContactStreamIterator::goNextPoint()
{
    if (!data_ || patch_ < 0 || point_ + 1 >= pointEnd_)
        return false;
    ++point_;
    return true;
}

NxU32 NxContactStreamIterator::getNumPairs() const
{
    return data_ ? NxU32(data_->pairs.size()) : 0;
}
NxShape* NxContactStreamIterator::getShape(NxU32 idx) const
{
    // Needs a current pair, so goNextPair must have returned true first. Only the lowest bit of
    // idx counts, so 2 gives shape 0 again.
    return data_->pairs[size_t(pair_)].shapes[idx & 1];
}
NxU32 NxContactStreamIterator::getNumPatches() const
{
    return data_->pairs[size_t(pair_)].patchCount;
}
NxU32 NxContactStreamIterator::getNumPatchesRemaining() const
{
    // Counts the patches after the current one: with patchEnd_ 5, it gives 3 just after goNextPair
    // set patch_ to 1, and 2 after the first goNextPatch.
    return NxU32(patchEnd_ - patch_ - 1);
}
const NxVec3& NxContactStreamIterator::getPatchNormal() const
{
    // Needs a successful goNextPatch within the current pair; before that, patch_ points one place
    // ahead of the pair's patches.
    return data_->patches[size_t(patch_)].normal;
}
NxU32 NxContactStreamIterator::getNumPoints() const
{
    return data_->patches[size_t(patch_)].pointCount;
}
NxU32 NxContactStreamIterator::getNumPointsRemaining() const
{
    return NxU32(pointEnd_ - point_ - 1);
}
const NxVec3& NxContactStreamIterator::getPoint() const
{
    // This and the point getters below need a successful goNextPoint, since point_ indexes the
    // stream's flat array directly.
    return data_->points[size_t(point_)].position;
}
NxReal NxContactStreamIterator::getSeparation() const
{
    return data_->points[size_t(point_)].separation;
}
NxReal NxContactStreamIterator::getPointNormalForce() const
{
    return data_->points[size_t(point_)].force;
}
NxU32 NxContactStreamIterator::getFeatureIndex0() const
{
    return data_->points[size_t(point_)].feature0;
}
NxU32 NxContactStreamIterator::getFeatureIndex1() const
{
    return data_->points[size_t(point_)].feature1;
}

} // namespace nx
