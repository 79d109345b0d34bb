/*
 * Collects the lines that riders and buoys leave on the ground and draws them as strips. Callers
 * queue pairs of left and right points with addTrackCaster; FrameMove empties the queue, checks
 * who cast each pair and appends it to a TrackList, and Render draws the lists. A list belongs to
 * one caster and track name inside a group, and new points go to the groups that are open. One
 * switch, shared by all instances, turns both steps off.
 */
#include "terrain/RiderTrack.h"

#include "utils/Log.h"

#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "sky/Enviro.h"
#include "terrain/Terrain.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kRiderType = "Rider";
constexpr const char* kBuoyType = "Buoy";
constexpr const char* kTerrainName = "Terrain";
constexpr const char* kBuoyTrackPrefix = "buoy";
constexpr std::size_t kBuoyTrackPrefixLength = 4;

// A rider on rock or ice covering more than this share of its neighbourhood leaves no line.
constexpr float kBareGroundShare = 0.6f;
constexpr std::uint8_t kSnow = 0;
// Pairs closer than this on every axis are the same place; a step this long on any axis is a
// jump that starts a new piece.
constexpr float kSamePlace = 0.1f;
constexpr float kJump = 1.0f;

// The buoy lines: their colour, the alpha of their middle and the points over which they fade in
// and out.
constexpr float kBuoyColour[3] = {0.4f, 0.4f, 1.0f};
constexpr float kBuoyAlpha = 0.95f;
constexpr int kBuoyFadePoints = 50;
// Negative values pull the strips towards the viewer, so that they do not flicker against the
// ground they lie on.
constexpr float kLineOffsetFactor = -6.0f;
constexpr float kLineOffsetUnits = -1.0f;

// Shared by all RiderTrack objects; registered makes only the first named one add the switch to
// the Tweaker.
struct ToggleSwitch {
    int value = 1;
    bool registered = false;
};

ToggleSwitch& toggleSwitch()
{
    static ToggleSwitch s;
    return s;
}

// An empty query means that addTrackPoints asks the Terrain entity instead.
RiderTrack::SurfaceQuery& surfaceQuery()
{
    static RiderTrack::SurfaceQuery query;
    return query;
}

bool terrainSurface(float x, float z, std::uint8_t& kind, float& share)
{
    const Terrain* terrain = dynamic_cast<Terrain*>(EntityFactory::instance()->findEntity(kTerrainName));
    return terrain && terrain->getSurfaceType(x, z, kind, share);
}

bool within(const Point3D& a, const Point3D& b, float d)
{
    return std::fabs(a.x - b.x) <= d && std::fabs(a.y - b.y) <= d && std::fabs(a.z - b.z) <= d;
}

bool jumps(const Point3D& a, const Point3D& b)
{
    return std::fabs(a.x - b.x) >= kJump || std::fabs(a.y - b.y) >= kJump || std::fabs(a.z - b.z) >= kJump;
}

} // namespace

// ---- TrackList ----

TrackList::TrackList()
{
    // White is used without an Enviro. The colour is read once, so a list keeps the light of the
    // moment it was made.
    float light[9] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    if (Enviro* enviro = Enviro::instance())
        enviro->getLightColors(light);
    colour_[0] = light[3];
    colour_[1] = light[4];
    colour_[2] = light[5];
}

TrackList::~TrackList()
{
    points_.clear();
}

void TrackList::getColour(float& r, float& g, float& b) const
{
    r = colour_[0];
    g = colour_[1];
    b = colour_[2];
}

void TrackList::clear()
{
    points_.clear();
}

void TrackList::addPoints(const Point3D& left, const Point3D& right)
{
    if (within(left, lastLeft_, kSamePlace) || within(right, lastRight_, kSamePlace))
        return;
    if (jumps(left, lastLeft_) || jumps(right, lastRight_))
        ++pieceCounter_;
    points_.push_back(TrackPoint{left, right, pieceCounter_});
    lastLeft_ = left;
    lastRight_ = right;
}

// Draws one strip per piece, so no quad spans a jump. Each piece scans all the points, so the cost
// grows with pieces times points. scale_ divides and must not be 0.
void TrackList::render(int mode)
{
    const int total = static_cast<int>(points_.size());
    for (int piece = 0; piece <= pieceCounter_; ++piece) {
        glColor4f(colour_[0], colour_[1], colour_[2], 1.0f);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHT1);
        // The strips are hidden by what stands in front of them but write no depth, so they cannot
        // hide things drawn later.
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kLineOffsetFactor, kLineOffsetUnits);

        glBegin(GL_QUAD_STRIP);
        int j = 0;
        for (const TrackPoint& p : points_) {
            if (p.piece != piece)
                continue;
            if (mode == kRenderBuoy) {
                const int b = total - j;
                float a = kBuoyAlpha;
                // Fades in from the start: point 25 gets 0.95 * 25 / 50 = 0.475.
                if (j < kBuoyFadePoints)
                    a = kBuoyAlpha * float(j) / float(kBuoyFadePoints);
                else if (j > total - kBuoyFadePoints)
                    a = kBuoyAlpha * float(b) / float(kBuoyFadePoints);
                glColor4f(kBuoyColour[0], kBuoyColour[1], kBuoyColour[2], a);
            }
            glVertex3f(p.left.x / scale_, p.left.y / scale_, p.left.z / scale_);
            glVertex3f(p.right.x / scale_, p.right.y / scale_, p.right.z / scale_);
            ++j;
        }
        glEnd();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// ---- RiderTrack ----

int& RiderTrack::toggle()
{
    return toggleSwitch().value;
}

void RiderTrack::setSurfaceQuery(SurfaceQuery query)
{
    surfaceQuery() = std::move(query);
}

RiderTrack::RiderTrack() = default;

RiderTrack::RiderTrack(const std::string& instanceName) : AbstractEntity(instanceName)
{
    ToggleSwitch& s = toggleSwitch();
    if (!s.registered) {
        s.registered = true;
        Tweaker::instance()->addTweakable("Toggle RiderTrack", &s.value, 0, 1, 1, "General");
    }
}

RiderTrack::~RiderTrack()
{
    clearTrackCasters();
    clearTracks();
}

// Tells casters by their type name. entity, where given, is set even when the kind is None, and is
// null if nothing has that name.
RiderTrack::Caster RiderTrack::casterKind(const std::string& name, AbstractEntity** entity)
{
    AbstractEntity* e = EntityFactory::instance()->findEntity(name.c_str());
    if (entity)
        *entity = e;
    if (!e)
        return Caster::None;
    if (std::strcmp(e->getTypeName(), kRiderType) == 0)
        return Caster::Rider;
    if (std::strcmp(e->getTypeName(), kBuoyType) == 0)
        return Caster::Buoy;
    return Caster::None;
}

// Only queues; the caster is looked up in FrameMove, so it has to exist by then rather than now.
void RiderTrack::addTrackCaster(const std::string& caster, const std::string& track, const Point3D& left,
                                const Point3D& right)
{
    queue_.push_back(RiderTrackRequest{left, right, track, caster});
}

// Makes sure that there is an open group for the points, adding one only if all are closed. The
// first group also sets active_; while that is false, FrameMove and Render do nothing.
bool RiderTrack::addTrack(const std::string& caster, const std::string& track)
{
    (void)track;
    if (casterKind(caster, nullptr) == Caster::None) {
        logOutput(LOG_WARNING, "WARNING: no valid track-casting-entity < %s > found! \n", caster.c_str());
        return false;
    }
    if (groups_.empty()) {
        active_ = true;
        groups_.emplace_back();
        return true;
    }
    for (const Group& g : groups_)
        if (g.isOpen())
            return true;
    groups_.emplace_back();
    return true;
}

void RiderTrack::addTrackPoints(const std::string& caster, const std::string& track, const Point3D& left,
                                const Point3D& right)
{
    AbstractEntity* entity = nullptr;
    switch (casterKind(caster, &entity)) {
    case Caster::Rider: {
        const Point3D at = entity->getPosition();
        std::uint8_t kind = kSnow;
        float share = 0.0f;
        const SurfaceQuery& query = surfaceQuery();
        const bool onGround = query ? query(at.x, at.z, kind, share) : terrainSurface(at.x, at.z, kind, share);
        // More than 0.6 of rock or ice drops the pair: 0.7 leaves no line, 0.5 does. If the
        // surface is unknown, the line is drawn.
        if (onGround && kind != kSnow && share > kBareGroundShare)
            return;
        break;
    }
    case Caster::Buoy:
        break;
    case Caster::None:
        logOutput(LOG_ERROR, "ERROR: no valid track-casting-entity found!\n");
        return;
    }
    // Each open group gets the pair, in the list that matches both names; the list is made with
    // its first pair.
    for (Group& g : groups_) {
        if (!g.isOpen())
            continue;
        RiderTrackEntry* entry = nullptr;
        for (RiderTrackEntry& e : g.entries)
            if (e.trackName == track && e.casterName == caster) {
                entry = &e;
                break;
            }
        if (!entry) {
            g.entries.push_back(RiderTrackEntry{track, caster, std::make_unique<TrackList>()});
            entry = &g.entries.back();
        }
        entry->list->addPoints(left, right);
    }
}

bool RiderTrack::popTrackCaster(RiderTrackRequest& out)
{
    if (queue_.empty())
        return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void RiderTrack::clearTracks()
{
    groups_.clear();
}

// True means that the groups were searched, not that the track was in them.
bool RiderTrack::deleteTrack(const std::string& track)
{
    if (groups_.size() < 2)
        return false;
    for (Group& g : groups_)
        for (auto it = g.entries.begin(); it != g.entries.end();) {
            if (it->trackName == track) {
                logOutput(LOG_DEBUG, "found track and deleted it\n");
                it = g.entries.erase(it);
            } else {
                ++it;
            }
        }
    return true;
}

void RiderTrack::clearTrackCasters()
{
    queue_.clear();
}

// The entry owns the list, so the pointer is good at most until clearTracks or a matching
// deleteTrack.
const TrackList* RiderTrack::findList(size_t group, const std::string& caster, const std::string& track) const
{
    if (group >= groups_.size())
        return nullptr;
    for (const RiderTrackEntry& e : groups_[group].entries)
        if (e.trackName == track && e.casterName == caster)
            return e.list.get();
    return nullptr;
}

void RiderTrack::FrameMove()
{
    QB_PROFILE("RiderTrack_FrameMove");
    // Requests are kept, not dropped, while the switch is off.
    if (toggle() == 0 || !active_)
        return;
    RiderTrackRequest request;
    // Queue order keeps the points of a line in sequence. A request without a valid caster is
    // already off the queue and is lost.
    while (popTrackCaster(request))
        if (addTrack(request.casterName, request.trackName))
            addTrackPoints(request.casterName, request.trackName, request.left, request.right);
}

void RiderTrack::Render()
{
    QB_PROFILE("RiderTrack_Render");
    if (toggle() == 0)
        return;
    for (Group& g : groups_) {
        if (!active_)
            break;
        for (RiderTrackEntry& e : g.entries) {
            e.list->setScale(1.0f);
            // Only the first four letters count, so "buoy12" is drawn as a buoy line.
            const bool buoy = e.trackName.compare(0, kBuoyTrackPrefixLength, kBuoyTrackPrefix) == 0;
            e.list->render(buoy ? TrackList::kRenderBuoy : TrackList::kRenderLight);
        }
    }
}
