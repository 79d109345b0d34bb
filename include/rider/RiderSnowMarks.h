#pragma once
// Where the rider's board marks the snow: the snow spray at each board contact, and every node
// the rider adds to its three snow tracks (which the rider itself hands to the terrain's tracks).
// The default does nothing: the sprays are joined here, tests install a recording double
// through the rider's services.

#include "utils/Math3D.h"

class RiderSnowMarks {
  public:
    // The rider's tracks.
    enum Track { kEdgeTrack = 0, kHandTrack1 = 1, kHandTrack3 = 2, kTrackCount = 3 };

    virtual ~RiderSnowMarks() = default;
    // Snow of the surface kind (0 snow, 1 rock, 2 ice) thrown up at a board contact.
    virtual void spraySurface(int surfaceKind, const Point3D& at, float driftFactor, float steer,
                              const Point3D& velocity)
    {
        (void)surfaceKind, (void)at, (void)driftFactor, (void)steer, (void)velocity;
    }
    // One node (two edge points and a width) of one of the rider's tracks.
    virtual void addTrackNode(int track, const Point3D& right, const Point3D& left, float width)
    {
        (void)track, (void)right, (void)left, (void)width;
    }
};
