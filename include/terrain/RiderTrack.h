#pragma once
// Lines drawn over the landscape for track-casting entities (a rider or a buoy): each line is a
// ribbon between a left and a right point series, drawn as blended quad strips on top of the
// ground. The buoys of a course queue the sampled points of their race line; the entity turns the
// queued requests into lines on its next ticks. The hub makes one, "RiderTrackObject".
//
// A caster is a live entity of type "Rider" or "Buoy" (found by name through the entity
// look-up). A rider adds no points where the ground under it is rock or ice over more than 0.6
// of the neighbourhood. Main thread only.

#include "entity/AbstractEntity.h"
#include "utils/Math3D.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One line: points in pieces (a jump starts a new piece; no strip joins two pieces).
class TrackList {
  public:
    struct TrackPoint {
        Point3D left, right;
        int piece;
    };
    static constexpr int kRenderLight = 0; // the light colour, opaque
    static constexpr int kRenderBuoy = 1;  // (0.4, 0.4, 1.0), fading in and out over 50 points

    // The colour is the second of the environment's three light colours (white without one).
    TrackList();
    virtual ~TrackList();
    TrackList(const TrackList&) = delete;
    TrackList& operator=(const TrackList&) = delete;

    // Ignored when either edge lies within 0.1 of its last point on every axis. A difference of
    // 1 or more on any axis of either edge starts a new piece (the last points start at the
    // origin, so the first pair usually does).
    void addPoints(const Point3D& left, const Point3D& right);
    // Divides every drawn coordinate.
    void setScale(float scale) { scale_ = scale; }
    virtual void clear();
    // Draws each piece as a blended quad strip with depth writes off and a polygon offset.
    virtual void render(int mode);

    const std::vector<TrackPoint>& getPoints() const { return points_; }
    int getPieceCount() const { return pieceCounter_; }
    void getColour(float& r, float& g, float& b) const;

  private:
    std::vector<TrackPoint> points_;
    float colour_[3];
    float scale_ = 1.0f;
    int pieceCounter_ = 0;
    Point3D lastLeft_, lastRight_;
};

struct RiderTrackEntry {
    std::string trackName;
    std::string casterName;
    std::unique_ptr<TrackList> list;
};

struct RiderTrackRequest {
    Point3D left, right;
    std::string trackName;
    std::string casterName;
};

class RiderTrack : public AbstractEntity {
  public:
    // The ground's surface under a point: kind 0 snow, 1 rock, 2 ice, and the share of that kind
    // in the neighbourhood; false off the ground.
    using SurfaceQuery = std::function<bool(float x, float z, std::uint8_t& kind, float& share)>;

    // Registers "Toggle RiderTrack" (group "General", once for the run).
    explicit RiderTrack(const std::string& instanceName);
    // The same without the registration.
    RiderTrack();
    ~RiderTrack() override;
    QB_ENTITY_TYPE(RiderTrack, "RiderTrack")

    void Init(const char*, float, float, float) override {}
    // With the switch on: every group's entries, "buoy..." tracks in the buoy colours.
    void Render() override;
    // With the switch on and once active: every queued request whose caster is valid becomes
    // points of its line; the queue is emptied.
    void FrameMove() override;

    // Queues a point pair of a line.
    void addTrackCaster(const std::string& caster, const std::string& track, const Point3D& left, const Point3D& right);
    // Opens the first (or a new) group for a valid caster; false (and a warning on standard
    // output) for any other name.
    bool addTrack(const std::string& caster, const std::string& track);
    // Adds the pair to the caster's line in every open group (making the entry when missing).
    void addTrackPoints(const std::string& caster, const std::string& track, const Point3D& left, const Point3D& right);
    // The oldest request, removed from the queue; false when empty.
    bool popTrackCaster(RiderTrackRequest& out);
    void clearTracks();
    // With fewer than two groups false (nothing removed); otherwise every entry of the track is
    // removed from every group.
    bool deleteTrack(const std::string& track);
    void clearTrackCasters();

    bool isActive() const { return active_; }
    size_t getNumGroups() const { return groups_.size(); }
    size_t getNumQueued() const { return queue_.size(); }
    // The entry of that line in group g, or null.
    const TrackList* findList(size_t group, const std::string& caster, const std::string& track) const;

    // The shared "Toggle RiderTrack" switch (1 at start).
    static int& toggle();
    // Where riders look the ground up; null restores the default (the terrain entity "Terrain").
    static void setSurfaceQuery(SurfaceQuery query);

  private:
    struct Group {
        std::vector<RiderTrackEntry> entries;
        int closeCount[2] = {0, 0}; // a group is open while both are 0
        bool isOpen() const { return closeCount[0] == 0 && closeCount[1] == 0; }
    };
    enum class Caster { None, Rider, Buoy };
    static Caster casterKind(const std::string& name, AbstractEntity** entity);

    std::vector<Group> groups_;
    std::deque<RiderTrackRequest> queue_;
    bool active_ = false;
};
