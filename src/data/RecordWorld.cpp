/*
 * Supplies do-nothing answers for the world operations and one access point, recordWorld(),
 * through which callers reach the current implementation. Until setRecordWorld installs another
 * object, calls land on a built-in instance that changes nothing and reports false, so callers
 * need no null check.
 */
#include "data/RecordWorld.h"

#include <atomic>

namespace {
RecordWorld g_nowhere;
std::atomic<RecordWorld*> g_installed{nullptr};
} // namespace

bool RecordWorld::hasEntity(const std::string&) const
{
    return false;
}

void RecordWorld::removeEntity(WorldManager*, const std::string&) {}

bool RecordWorld::placeAsset(WorldManager*, const AssetObject&, const std::string&, const std::string&, const Matrix4&,
                             const int[2])
{
    return false;
}

void RecordWorld::placeBonus(WorldManager*, const std::string&, const Point3D&) {}

void RecordWorld::removeBonus(WorldManager*, const std::string&) {}

void RecordWorld::placeBuoy(WorldManager*, const std::string&, const std::string&, const Point3D&, float) {}

bool RecordWorld::placeBuoyHud(WorldManager*, const std::string&, const Point3D&, CourseLabel*)
{
    return false;
}

void RecordWorld::removeBuoy(WorldManager*, const std::string&) {}

void RecordWorld::removeBuoyHud(WorldManager*, const std::string&, CourseLabel*) {}

bool RecordWorld::isBuoy(const std::string&) const
{
    return false;
}

// The outputs are not written here, so a caller may use them only after a true result.
bool RecordWorld::readBuoy(const std::string&, float&, Matrix4&)
{
    return false;
}

bool RecordWorld::buoyTranslation(const std::string&, Matrix4&) const
{
    return false;
}

void RecordWorld::switchBeam(const std::string&, bool, float, float, float, float) {}

void RecordWorld::buildBuoyTrack(const std::string&) {}

bool RecordWorld::setHudActive(const std::string&, bool)
{
    return false;
}

RecordWorld& recordWorld()
{
    // Loaded once into a local, so the null test and the dereference see the same pointer even if
    // another thread installs a different one.
    RecordWorld* installed = g_installed.load();
    return installed ? *installed : g_nowhere;
}

// Only the pointer is stored, so the object must outlive its use here. Passing nullptr brings back
// the built-in instance.
void setRecordWorld(RecordWorld* world)
{
    g_installed = world;
}
