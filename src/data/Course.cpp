/*
 * Holds one course: its record, buoys and bonuses, and what the race world shows of them. Entities
 * in the world carry the live buoy positions, so they are read back into the record before a buoy
 * is taken out or the course is written. read() fills the record, accepts it only for the selected
 * terrain and places just the start buoy; addToWorld() places the rest. num_buoys mirrors the size
 * of the buoy list and is refreshed after each add or remove. Rider tracks go through a
 * process-wide store that a course only borrows.
 */
#include "data/Course.h"

#include "data/RecordWorld.h"
#include "platform/FolderListing.h"
#include "services/DataDirectory.h"
#include "services/SetupData.h"
#include "utils/Log.h"

#include <filesystem>
#include <system_error>

#include <atomic>
#include <cstdio>
#include <iostream>

namespace fs = std::filesystem;

namespace {
// Borrowed pointer, not deleted here. While it is null, loadTrack() returns at once and
// releaseTrack() merely forgets its id. Being atomic, it can be set and read from different
// threads without a lock.
std::atomic<RiderTrackStore*> g_trackStore{nullptr};
}

void setRiderTrackStore(RiderTrackStore* store)
{
    g_trackStore = store;
}

RiderTrackStore* getRiderTrackStore()
{
    return g_trackStore.load();
}

// ---- CourseFileList ----

bool CourseFileList::setDirectory(const std::string& dir)
{
    // With an error_code the filesystem calls report failure through ec instead of throwing, so a
    // path that cannot be examined counts as not existing.
    std::error_code ec;
    directory_ = fs::absolute(fs::path(dir), ec).string();
    return fs::exists(directory_, ec);
}

void CourseFileList::listCourseFiles(const std::string& dir)
{
    // Cleared before the directory is checked, so a missing directory leaves an empty list and not
    // the names of the previous one.
    fileNames_.clear();
    if (!setDirectory(dir))
        return;
    listFilesWithExtension(directory_, ".qbc", fileNames_);
}

// ---- Course ----

Course::Course() : fileList_(std::make_unique<CourseFileList>())
{
    fileList_->setDirectory("userdata");
}

Course::~Course()
{
    logOutput(LOG_DEBUG, "DELETE COURSE \n");
}

void Course::setup(WorldManager* world, const std::string& name, int id)
{
    worldManager_ = world;
    course_name = name;
    course_id = id;
    buoys.setCourseName(name);
    buoys.setWorldManager(world);
    buoys.createLabelWindow(getChallengeCategory());
    bonuses.setCourseName(name);
    bonuses.setWorldManager(world);
}

// Groups the type numbers in the same way as getChallengeCategory() and getBeamColour(): 3 with 5,
// 4 with 6, 7 alone, the rest as buoy races. A new type needs a case in all three, or it falls to
// the buoy race default.
std::string Course::getCourseTypeName() const
{
    switch (course_type) {
    case 3:
    case 5:
        return "(Trick Style)";
    case 4:
    case 6:
        return "(Free Race)";
    case 7:
        return "(Free Ride)";
    default:
        return "(Buoy Race)";
    }
}

// The result is not the course type: type 4 gives category 1, while types 1 and 2 both give
// category 2. It selects the label window made for the buoys.
int Course::getChallengeCategory() const
{
    switch (course_type) {
    case 3:
    case 5:
        return 3;
    case 4:
    case 6:
        return 1;
    case 7:
        return 4;
    default:
        return 2;
    }
}

// The colour follows the course type and the intensity follows the player's standing. A local
// course has a fixed 0.5. On a server course with 10 entries, place 0 gives 1.0 and place 2 gives
// 1 - 2/10 = 0.8.
void Course::getBeamColour(float& red, float& green, float& blue, float& intensity) const
{
    intensity = 0.5f;
    if (from_server) {
        // Brighter for a better place: 1 - place / entries, in real numbers (in whole numbers
        // it would be 1 for every place). A player who is not in the list gets full intensity.
        const int place = highscores.getPlace(theSetupData().meshConfigName);
        const int entries = highscores.getMaxEntries();
        intensity = place < 0 ? 1.0f : 1.0f - static_cast<float>(place) / static_cast<float>(entries);
    }
    switch (course_type) {
    case 3:
    case 5:
        red = 0.0f, green = 1.0f, blue = 1.0f;
        break;
    case 4:
    case 6:
        red = 1.0f, green = 0.0f, blue = 1.0f;
        break;
    case 7:
        red = 1.0f, green = 0.5f, blue = 0.0f;
        break;
    default: // 1, 2, and the other buoy races (0 and unknown types)
        red = 0.0f, green = 0.0f, blue = 1.0f;
        break;
    }
}

// The entity is read before it is removed, so that a buoy moved in the world keeps its new
// position in the record. The track is built last, when the buoy's new state is settled.
void Course::storeBuoy(int i)
{
    buoys.readBuoyFromEntity(i);
    buoys.removeFromWorld(i);
    buoys.buildTrack(i);
}

void Course::placeBuoy(int i)
{
    buoys.addToWorld(i);
    buoys.buildTrack(i);
}

void Course::placeAllBuoys()
{
    for (int i = 0; i < buoys.getNumBuoys(); ++i)
        placeBuoy(i);
}

// Starts at 1, so the start buoy stays in the world as the mark of the course. A caller that wants
// it gone too calls storeBuoy(0) itself.
void Course::storeBuoysAfterFirst()
{
    for (int i = 1; i < buoys.getNumBuoys(); ++i)
        storeBuoy(i);
}

// Ignores a range that does not lie wholly inside the list: with 5 buoys (3, 4) is refreshed,
// while (3, 5) and (-1, 0) do nothing.
void Course::refreshBuoyRange(int first, int last)
{
    if (!(last < num_buoys && first >= 0))
        return;
    // Two passes, so the whole range is read and out of the world before the first buoy of it is
    // placed again and its track is built.
    for (int i = first; i <= last; ++i) {
        buoys.readBuoyFromEntity(i);
        buoys.removeFromWorld(i);
    }
    for (int i = first; i <= last; ++i) {
        buoys.addToWorld(i);
        buoys.buildTrack(i);
    }
}

bool Course::addBuoy(Matrix4 transform, float heading)
{
    const bool ok = buoys.addBuoy(transform, heading);
    // refreshBuoyRange() checks its range against num_buoys, so the count must follow the list at
    // once.
    num_buoys = buoys.getNumBuoys();
    const int n = num_buoys;
    if (n == 1) {
        buoys.addToWorld(0);
    } else if (n > 1) {
        // The buoy before the new one is taken out and placed again now that it has a successor.
        // With n = 4, buoy 2 is placed afresh and then buoy 3 is added.
        buoys.removeFromWorld(n - 2);
        buoys.addToWorld(n - 2);
        buoys.addToWorld(n - 1);
    }
    return ok;
}

bool Course::canAddBuoy(const Matrix4& transform) const
{
    const int n = buoys.getNumBuoys();
    if (n >= maxBuoys_)
        return false;
    if (n == 0)
        return true;
    const BuoyStruct& last = buoys.getBuoy(n - 1);
    // The recorded position is only the fallback. If the world knows the entity, its current
    // position replaces it, because the buoy may have been moved since it was recorded.
    Point3D lastPos(last.posx, last.posy, last.posz);
    Matrix4 placed;
    if (recordWorld().buoyTranslation(last.entity_name, placed))
        Matrix4::getTranslation(placed, lastPos);
    // Elements 12 to 14 of the matrix hold the translation.
    const Point3D newPos(transform[12], transform[13], transform[14]);
    // Exact distance: the fast approximate length lets a buoy 60 units away through.
    constexpr float kMaxBuoyDistance = 60.0f;
    // A course must not climb by a full unit from one buoy to the next: after a buoy at height
    // 100, a new one at 100.9 is accepted and one at 101 is refused. Squared distances are
    // compared, which saves the square root.
    return newPos.y < lastPos.y + 1.0f && newPos.dist2(lastPos) < kMaxBuoyDistance * kMaxBuoyDistance;
}

bool Course::removeBuoy(int i)
{
    buoys.removeBuoy(i);
    num_buoys = buoys.getNumBuoys();
    return true;
}

bool Course::removeAllBuoys()
{
    const bool any = buoys.getNumBuoys() > 0;
    // Goes from the back, so that a removal does not shift the indices still to be visited.
    for (int i = buoys.getNumBuoys() - 1; i >= 0; --i)
        removeBuoy(i);
    return any;
}

void Course::linkBuoys()
{
    for (int i = 1; i < buoys.getNumBuoys(); ++i)
        recordWorld().buildBuoyTrack(buoys.getBuoyName(i));
}

void Course::enableBeams(int i)
{
    float r, g, b, a;
    getBeamColour(r, g, b, a);
    buoys.switchBeam(i, true, r, g, b, a);
}

void Course::disableBeams(int i)
{
    buoys.switchBeam(i, false, 0.0f, 0.0f, 0.0f, 0.0f);
}

bool Course::addBonus(Matrix4 transform)
{
    if (bonuses.getNumBonuses() > maxBonuses_)
        return false;
    const bool ok = bonuses.addBonus(transform);
    if (ok)
        bonuses.addToWorld(bonuses.getNumBonuses() - 1);
    return ok;
}

void Course::placeAllBonuses()
{
    for (int i = 0; i < bonuses.getNumBonuses(); ++i)
        bonuses.addToWorld(i);
}

void Course::addToWorld()
{
    placeAllBuoys();
    placeAllBonuses();
}

// Leaves buoy 0 standing, since storeBuoysAfterFirst() skips it; clearLocalCourses() and
// storeStartBuoys() in the library store it separately.
void Course::removeFromWorld()
{
    storeBuoysAfterFirst();
    for (int i = 0; i < bonuses.getNumBonuses(); ++i)
        bonuses.removeFromWorld(i);
}

// Takes everything out under the old name before the buoys and bonuses learn the new one.
// Afterwards only the start buoy is placed again; the other buoys and the bonuses stay out until
// addToWorld().
void Course::rename(const std::string& name)
{
    storeBuoysAfterFirst();
    for (int i = 0; i < bonuses.getNumBonuses(); ++i)
        bonuses.removeFromWorld(i);
    const bool hasBuoys = buoys.getNumBuoys() > 0; // a course without buoys has nothing to show
    if (hasBuoys)
        storeBuoy(0);
    course_name = name;
    buoys.setCourseName(name);
    bonuses.setCourseName(name);
    if (hasBuoys) {
        buoys.addToWorld(0);
        buoys.buildTrack(0);
    }
}

// Returns the result of the highscore list, -1 for a type outside 0 to 7, or -3 when a type that
// needs points comes with none. In the last two cases the list is not touched.
int Course::insertHighscore(const std::string& name, int millisec, int points)
{
    int result = -1;
    const int type = course_type;
    const bool needsPoints = type == 1 || type == 3 || type == 5;
    if (needsPoints && points == 0)
        return -3;
    if (type >= 0 && type <= 7) {
        // Type 7 is also entered by points but may have zero of them: a type 5 run with 0 points
        // has already returned -3, while a type 7 run with 0 points is still inserted.
        const bool byPoints = needsPoints || type == 7;
        result = highscores.insert(name, millisec, points, num_buoys, byPoints);
    }
    logOutput(LOG_PROGRESS, "%s%d Course Type %d\n",
              result >= 0 ? " Highscore Place is Valid  " : " Highscore Place is Not Valid  ", result, type);
    return result;
}

bool Course::write()
{
    // Buoys still standing in the world may have been moved, so their positions are fetched before
    // the record is saved.
    for (int i = 0; i < buoys.getNumBuoys(); ++i)
        buoys.readBuoyFromEntity(i);
    // Raised before writing, so that the file itself carries the new revision. The terrain stamped
    // below is what read() later compares with the selected one.
    rev_num += 1;
    terrain_name = theSetupData().worldName;
    terrain_id = theSetupData().worldId;
    return writeCourseFile(*this);
}

bool Course::read(const std::string& fileName)
{
    if (!readCourseFile(fileName, *this)) {
        logOutput(LOG_ERROR, " Read Course Failed \n");
        return false;
    }
    const std::string& selected = theSetupData().worldName;
    // The record has already been filled at this point. After a false result the object is no
    // usable course and should be dropped, as CourseIO::loadCourse() does.
    if (terrain_name != selected) {
        logOutput(LOG_PROGRESS, " Terrain Identifier are not equal: \n Course: %s Terrain: %s\n", terrain_name.c_str(),
                  selected.c_str());
        return false;
    }
    buoys.setCourseName(course_name);
    buoys.setWorldManager(worldManager_);
    buoys.setBuoyCount(num_buoys);
    buoys.createLabelWindow(getChallengeCategory());
    bonuses.setCourseName(course_name);
    bonuses.setWorldManager(worldManager_);
    // Needs the world manager, so a caller sets it before read(). Without one the course is loaded
    // but nothing is shown.
    if (worldManager_ && num_buoys > 0)
        placeBuoy(0);
    return true;
}

void Course::dump() const
{
    logStream(LOG_DEBUG) << "COURSE STRUCT DUMP START\n"
                         << "========================\n"
                         << course_id << " course_id  \n"
                         << course_name << " course_name  \n"
                         << world_id << " world_id  \n"
                         << world_name << " world_name  \n"
                         << terrain_id << " terrain_id  \n"
                         << terrain_name << " terrain_name  \n"
                         << birth_day << " birth_day  \n"
                         << rev_num << " rev_num  \n"
                         << public_flag << " public_flag  \n"
                         << (from_server ? 1 : 0) << "  from_server_ \n"
                         << course_type << "  course_type \n"
                         << rating << " rating  \n"
                         << num_buoys << "  num_buoys \n"
                         << num_assets << " num_assets  \n"
                         << num_highscores << " num_highscores  \n"
                         << replay_filename << " replay_filename  \n"
                         << track_filename << "  track_filename \n"
                         << best_playername << " best_playername  \n"
                         << height_diff << " height_diff  \n"
                         << course_length << " course_length  \n"
                         << best_time << " best_time  \n"
                         << total_runs << " total_runs  \n"
                         << "========================\n"
                         << "COURSE STRUCT DUMP END" << std::endl;
}

void Course::loadTrack()
{
    RiderTrackStore* store = g_trackStore.load();
    if (track_filename.empty() || !store)
        return;
    // The name comes from the course file, so it is checked before it becomes part of a path.
    if (!isSafeDataName(track_filename)) {
        logMessage(LOG_WARNING, "Course %s: track file name \"%s\" refused", course_name.c_str(),
                   track_filename.c_str());
        return;
    }
    const std::string path = courseDirectory() + track_filename;
    logOutput(LOG_PROGRESS, " load snow track %s\n", path.c_str());
    const int id = store->loadTrack(path);
    logOutput(LOG_DEBUG, " Snowtrailid %d\n", id);
    // A negative id means that no track was loaded; trackId_ then keeps its value.
    if (id >= 0)
        trackId_ = id;
}

void Course::releaseTrack()
{
    RiderTrackStore* store = g_trackStore.load();
    if (store && trackId_ != -1)
        store->releaseTrack(trackId_);
    // Reset even when there is no store, so a second call does not release the same id again.
    trackId_ = -1;
}
