#include "ui/hud/GPSMap.h"

#include "utils/Log.h"

#include "gfx/IndexBuffer.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "terrain/HeightField.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Colours of the mesh: snow on gentle ground, rock where the ground is steep, a little darker
// in the valleys.
constexpr float kSnow[3] = {0.96f, 0.97f, 1.0f};
constexpr float kRock[3] = {0.48f, 0.48f, 0.5f};
// Ground steeper than this (normal's y below it) is all rock; gentler than kSnowSlope all snow.
constexpr float kRockSlope = 0.55f;
constexpr float kSnowSlope = 0.8f;
// The lowest share of the height range is shaded towards grey.
constexpr float kValleyShare = 0.2f;
constexpr float kValleyShade = 0.8f;

float smoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

template <class T> void eraseFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

// ---- markers and tracks

GPSMarker::GPSMarker(GPSMap* map, int worldX, int worldZ, const std::string& name, bool visible)
    : map_(map), worldX_(worldX), worldZ_(worldZ), name_(name), visible_(visible)
{
}

GPSMarker::~GPSMarker()
{
    if (map_)
        map_->removeMarker(this);
}

GPSTrack::GPSTrack(GPSMap* map, const std::string& name) : map_(map), name_(name) {}

GPSTrack::~GPSTrack()
{
    if (map_)
        map_->removeTrack(this);
}

// ---- the plain marker list

int GPSMarkerList::addMarker(const std::string& name, int x, int y, int green, int id)
{
    entries_.push_back({name, x, y, green, id});
    return static_cast<int>(entries_.size()) - 1;
}

void GPSMarkerList::moveMarker(int index, int x, int y)
{
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        logOutput(LOG_WARNING, "Warning: More Markers than Button Markers %d\n", index);
        std::fflush(stdout);
        return;
    }
    entries_[index].x = x;
    entries_[index].y = y;
}

// ---- the map

GPSMap::GPSMap(int gridSize, const HeightField* terrain)
    : buttons_(new GPSMarkerList), terrain_(terrain), gridSize_(gridSize)
{
    QB_ASSERT(terrain_);
    QB_ASSERT(gridSize_ >= 2);
    buildMesh();
    tweakables_.add("heightScale", &heightScale_, -1.0f, 10.0f, 0.05f, "General");
    tweakables_.add("texY", &texY_, 0.0f, 10.0f, 0.1f, "General");
}

GPSMap::~GPSMap()
{
    // Markers and tracks the callers still hold outlive the map: they forget it.
    for (GPSMarker* marker : markers_)
        marker->map_ = nullptr;
    for (GPSTrack* track : tracks_)
        track->map_ = nullptr;
}

RefPtr<GPSMarker> GPSMap::addMarker(int worldX, int worldZ, bool visible)
{
    RefPtr<GPSMarker> marker(new GPSMarker(this, worldX, worldZ, kMarkerName, visible));
    markers_.push_back(marker.get());
    return marker;
}

RefPtr<GPSTrack> GPSMap::addTrack(const std::string& name)
{
    RefPtr<GPSTrack> track(new GPSTrack(this, name));
    tracks_.push_back(track.get());
    return track;
}

void GPSMap::removeMarker(GPSMarker* marker)
{
    eraseFrom(markers_, marker);
    // A marker taken off while its holder keeps it must not leave a map that is gone by then.
    if (marker && marker->map_ == this)
        marker->map_ = nullptr;
}

void GPSMap::removeTrack(GPSTrack* track)
{
    eraseFrom(tracks_, track);
    if (track && track->map_ == this)
        track->map_ = nullptr;
}

int GPSMap::addMarkerButton(const std::string& name, int x, int y, int green, int id)
{
    return buttons_->addMarker(name, x, y, green, id);
}

void GPSMap::setMarkerButtons(std::unique_ptr<GPSMarkerButtons> buttons)
{
    buttons_ = buttons ? std::move(buttons) : std::make_unique<GPSMarkerList>();
}

void GPSMap::updateMarkers()
{
    if (isLocked())
        return;
    QB_ASSERT(terrain_);
    // A float cell ratio maps the field's last vertex onto the mesh's last one (2049 / 257 is
    // 7.97; a whole-number 7 would put the far markers past the map).
    const float c = static_cast<float>(terrain_->getWidth()) / static_cast<float>(gridSize_);
    int index = 0;
    for (GPSMarker* marker : markers_) {
        if (!marker->isVisible())
            continue;
        int column = 0, row = 0;
        terrain_->worldToGrid(static_cast<float>(marker->worldX()), static_cast<float>(marker->worldZ()), column, row);
        marker->setMapPosition(static_cast<int>(static_cast<float>(column) / c),
                               static_cast<int>(static_cast<float>(row) / c));
        logOutput(LOG_TRACE, "Update %d Map COordinates %d %d\n", index, marker->worldX(), marker->worldZ());
        std::fflush(stdout);
        ++index;
    }
}

void GPSMap::buildMesh()
{
    const HeightField& field = *terrain_;
    const unsigned w = field.getWidth(), h = field.getHeight();
    const int n = gridSize_;
    // The field's extent maps onto -1 .. 1: heights shrink by the same factor, so slopes keep
    // their look.
    const float extent = std::max(field.getExtentX(), field.getExtentZ());
    const float unitsPerMetre = extent > 0.0f ? 2.0f / extent : 0.0f;
    float lowest = field.getHeightAt(0, 0), highest = lowest;
    const float* heights = field.heights();
    for (std::size_t i = 0, count = std::size_t(w) * h; i < count; ++i) {
        lowest = std::min(lowest, heights[i]);
        highest = std::max(highest, heights[i]);
    }
    const float range = highest > lowest ? highest - lowest : 1.0f;

    vertices_.resize(std::size_t(n) * n);
    const float stepX = static_cast<float>(w - 1) / static_cast<float>(n - 1);
    const float stepZ = static_cast<float>(h - 1) / static_cast<float>(n - 1);
    for (int j = 0; j < n; ++j) {
        const unsigned row = std::min(h - 1, static_cast<unsigned>(std::lround(static_cast<float>(j) * stepZ)));
        for (int i = 0; i < n; ++i) {
            const unsigned col = std::min(w - 1, static_cast<unsigned>(std::lround(static_cast<float>(i) * stepX)));
            const float height = field.getHeightAt(col, row);
            Point3D normal;
            field.getNormal(col, row, normal);
            if (normal.y <= 0.0f && normal.x == 0.0f && normal.z == 0.0f)
                normal = Point3D(0.0f, 1.0f, 0.0f); // a field whose normals were never computed
            const float rock = 1.0f - smoothStep(kRockSlope, kSnowSlope, normal.y);
            const float level = (height - lowest) / range;
            const float shade = kValleyShade + (1.0f - kValleyShade) * smoothStep(0.0f, kValleyShare, level);

            Vertex& v = vertices_[std::size_t(j) * n + i];
            v.x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
            v.z = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n - 1);
            v.y = height * unitsPerMetre;
            v.nx = normal.x;
            v.ny = normal.y;
            v.nz = normal.z;
            v.r = (kSnow[0] + (kRock[0] - kSnow[0]) * rock) * shade;
            v.g = (kSnow[1] + (kRock[1] - kSnow[1]) * rock) * shade;
            v.b = (kSnow[2] + (kRock[2] - kSnow[2]) * rock) * shade;
            v.a = 1.0f;
            v.height = level;
            v.steepness = rock;
            v.unused = 0.0f;
            v.u = static_cast<float>(i) / static_cast<float>(n - 1);
            v.v = static_cast<float>(j) / static_cast<float>(n - 1);
        }
    }

    indices_.resize(std::size_t(n - 1) * (n - 1) * 6);
    std::size_t k = 0;
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const unsigned a = static_cast<unsigned>(j * n + i), b = a + 1, c = a + static_cast<unsigned>(n), d = c + 1;
            // Counter-clockwise seen from above (y up).
            indices_[k++] = a;
            indices_[k++] = c;
            indices_[k++] = b;
            indices_[k++] = b;
            indices_[k++] = c;
            indices_[k++] = d;
        }
    }
}
