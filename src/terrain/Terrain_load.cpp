// Filling the terrain: the height-field cache, generation, editor passes, and what is built from
// the field (surface database, physics ground, normal and horizon maps).
#include "terrain/Terrain.h"

#include "data/TerrainStruct.h"
#include "gfx/Texture.h"
#include "physic/PhysicEngine.h"
#include "services/StatusCallback.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/SurfaceDB.h"
#include "terrain/TerrainPhysicModel.h"
#include "terrain/TerrainThreads.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

using namespace qb::terrain;

namespace {

std::uint8_t toByte(float v)
{
    const float b = v * 255.0f + 0.5f;
    return b <= 0.0f ? 0 : (b >= 255.0f ? 255 : std::uint8_t(b));
}

// One component of a unit normal as the normal map stores it; where the maps show no rock is
// judged on the same bytes the terrain program reads.
std::uint8_t normalByte(float component)
{
    return toByte(component * 0.5f + 0.5f);
}

// The up component of a unit normal whose x and z the normal map's bytes hold, as the terrain
// program rebuilds it from the surface map.
float upFromBytes(std::uint8_t x, std::uint8_t z)
{
    const float nx = float(x) / 255.0f * 2.0f - 1.0f, nz = float(z) / 255.0f * 2.0f - 1.0f;
    return std::sqrt(std::max(0.0f, 1.0f - nx * nx - nz * nz));
}

// Linear filtering, no mipmaps, clamped: one texel per vertex cell, sampled between them.
void uploadMap(RefPtr<Texture2>& texture, const std::vector<std::uint8_t>& texels, int w, int h,
               gfx::TextureFormat format = gfx::TF_RGB8)
{
    if (!texture)
        texture = new Texture2;
    texture->SetGenerateMipmap(false);
    texture->SetImage(texels.data(), w, h, format, Texture::UnsignedByte);
    texture->SetMinFilter(Texture::Linear);
    texture->SetMagFilter(Texture::Linear);
    texture->SetWrapMode(Texture::ClampToEdge);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// What the field's update does to the heights: the lowest becomes 0.
void lowerToZero(HeightField& field)
{
    const int w = int(field.getWidth()), h = int(field.getHeight());
    float* heights = field.heights();
    std::vector<float> rowMin(std::size_t(h), FLT_MAX);
    parallelRows(0, h, [&](int row) {
        const float* line = heights + std::size_t(row) * w;
        float lo = FLT_MAX;
        for (int c = 0; c < w; ++c)
            lo = std::min(lo, line[c]);
        rowMin[std::size_t(row)] = lo;
    });
    float lo = FLT_MAX;
    for (float m : rowMin)
        lo = std::min(lo, m);
    if (h == 0 || w == 0)
        return;
    parallelRows(0, h, [&](int row) {
        float* line = heights + std::size_t(row) * w;
        for (int c = 0; c < w; ++c)
            line[c] -= lo;
    });
}

// The loading screen asked the load to stop (a quit during loading): the remaining steps are
// skipped and load() answers false.
bool stopAsked(StatusCallback* status)
{
    return status && status->stopRequested();
}

bool hasLength(const std::string& path, std::size_t length)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) &&
           std::filesystem::file_size(path, ec) == length && !ec;
}

} // namespace

bool Terrain::load(const std::string& worldName, TerrainStruct& terrainSet, int width, int height)
{
    if (field_ && (unsigned(width) != field_->getWidth() || unsigned(height) != field_->getHeight()))
        logMessage(LOG_PROGRESS, "Terrain: a %d x %d field was asked for; the terrain keeps its %u x %u field", width,
                   height, field_->getWidth(), field_->getHeight());
    return load(worldName, terrainSet);
}

bool Terrain::load(const std::string& name, const TerrainStruct& terrainSet)
{
    if (!field_) {
        logMessage(LOG_WARNING, "Terrain: load before Init; allocating the field now");
        createHeightField(kFieldSize, kFieldSize);
    }
    registerWithEngines();
    // The long steps below (generation, horizons, maps) look at the stop request between rows.
    const StopProbe probe([this] { return stopAsked(status_); });

    // The game never writes its media folder (an installed game may not, and the shipped cache
    // is the media generator's): what it builds is cached among the player's files.
    const std::string userPath = heightFieldCachePath(userFolder(), name);
    if (userPath.empty())
        logMessage(LOG_ERROR, "Terrain: the terrain set name \"%s\" cannot name a file; generating without a cache",
                   name.c_str());
    cacheName_ = name;

    if (!readCache(name)) {
        generateField(terrainSet);
        // A half-generated field must never become the cache.
        if (stopAsked(status_))
            return false;
        field_->computeHorizon();
        if (stopAsked(status_))
            return false;
        if (!userPath.empty() && writeCache(userPath))
            logMessage(LOG_PROGRESS, "Terrain: wrote the terrain cache %s", userPath.c_str());
    }

    if (stopAsked(status_))
        return false;
    statusText("Generating surface database");
    surfaceDB_->build(*field_, status_);

    if (stopAsked(status_))
        return false;
    statusText("Read terrain collision data");
    buildGround();

    if (stopAsked(status_))
        return false;
    statusText("Creating overview map");
    statusText("Creating normal map");
    buildNormalMap();
    statusText("Creating horizon map");
    buildHorizonMap();
    return !stopAsked(status_);
}

bool Terrain::readCache(const std::string& name)
{
    // The player's folder first: it holds what this game built when the shipped cache was
    // missing or refused. Then the media's, as the media generator made it.
    for (const std::string& folder : {userFolder(), mediaFolder()}) {
        const std::string path = heightFieldCachePath(folder, name);
        if (path.empty())
            continue;
        if (hasLength(path, field_->byteSize()))
            statusText("Reading terrain data");
        if (readHeightFieldCache(*field_, path) == CacheRead::Loaded) {
            statusText("Creating terrain LOD");
            initLOD();
            return true;
        }
    }
    return false;
}

bool Terrain::writeCache(const std::string& path) const
{
    if (writeHeightFieldCache(*field_, path))
        return true;
    logMessage(LOG_ERROR, "Terrain: the terrain cache %s could not be written; the generated terrain is used as it is",
               path.c_str());
    return false;
}

void Terrain::generateField(const TerrainStruct& terrainSet)
{
    generator_->setStatusCallback(status_);
    generator_->generate(*field_, terrainSet);
    initLOD();
}

void Terrain::initLOD()
{
    lod_->init(field_.get(), surfaceDB_.get());
    lodReady_ = true;
}

void Terrain::generate(const TerrainStruct& terrainSet)
{
    generateField(terrainSet);
    field_->computeHorizon();
    surfaceDB_->build(*field_, status_);
    buildGround();
    buildNormalMap();
    buildHorizonMap();
}

bool Terrain::generateAndSave(const std::string& path, const TerrainStruct& terrainSet)
{
    generateField(terrainSet);
    field_->computeHorizon();
    const bool written = writeCache(path);
    // A new mountain: the rider must collide with it and the scenery must find its spots on it,
    // not on the field that was there before.
    surfaceDB_->build(*field_, status_);
    buildGround();
    buildNormalMap();
    buildHorizonMap();
    return written;
}

void Terrain::regenerate(const DetailNoiseStruct& noise)
{
    generator_->applyDetailNoise(*field_, noise);
    field_->update();
    rebuildAfterEdit();
}

void Terrain::regenerate(const std::vector<DetailNoiseStruct>& noises)
{
    if (noises.empty()) {
        rebuildAfterEdit();
        return;
    }
    // Stamping them one by one lowers the field to 0 after each noise (the field's update) and
    // the next noise is stamped on that; the normals of the fields in between are never read, so
    // only the lowering is repeated here (the same subtraction, bit for bit) and the normals are
    // computed once, by the last update.
    for (std::size_t i = 0; i + 1 < noises.size(); ++i) {
        generator_->applyDetailNoise(*field_, noises[i]);
        lowerToZero(*field_);
    }
    generator_->applyDetailNoise(*field_, noises.back());
    field_->update();
    rebuildAfterEdit();
}

void Terrain::regenerateContour(const TerrainStruct& terrainSet)
{
    generator_->contourPass(*field_, terrainSet);
    field_->update();
    rebuildAfterEdit();
}

void Terrain::regenerateErosion(const TerrainStruct& terrainSet)
{
    generator_->erosionPass(*field_, terrainSet);
    field_->update();
    rebuildAfterEdit();
}

void Terrain::regenerateFiltering(const TerrainStruct& terrainSet)
{
    generator_->filterPass(*field_, terrainSet);
    field_->update();
    rebuildAfterEdit();
}

void Terrain::rebuildAfterEdit()
{
    // The edited field must look, collide and place scenery as it now is; a cache of the old
    // field would bring the old mountain back on the next load.
    initLOD();
    field_->computeHorizon();
    surfaceDB_->build(*field_, status_);
    buildGround();
    buildNormalMap();
    buildHorizonMap();
    if (cacheName_.empty())
        return;
    for (const std::string& folder : {mediaFolder(), userFolder()}) {
        const std::string path = heightFieldCachePath(folder, cacheName_);
        std::error_code ec;
        if (!path.empty() && std::filesystem::remove(path, ec))
            logMessage(LOG_PROGRESS, "Terrain: removed the outdated terrain cache %s", path.c_str());
    }
}

void Terrain::buildGround()
{
    PhysicEngine* engine = physics();
    if (ground_ && groundEngine_ == engine && engine)
        engine->RemoveModel(ground_.get());
    ground_ = nullptr;
    groundEngine_ = nullptr;
    if (!engine) {
        logMessage(LOG_WARNING, "Terrain: no physics engine; the terrain has no ground to collide with");
        return;
    }
    ground_ = new TerrainPhysicModel(this);
    groundEngine_ = engine;
    engine->AddModel(ground_.get());
    ground_->AddHeightField(*field_, 0, 0, field_->getWidth(), field_->getHeight());
}

void Terrain::buildNormalMap()
{
    const int w = int(field_->getWidth()) - 1, h = int(field_->getHeight()) - 1;
    if (w < 1 || h < 1)
        return;
    std::vector<std::uint8_t> rgb(std::size_t(3) * w * h);
    const Point3D* normals = field_->normals();
    parallelRows(0, h, [&](int row) {
        for (int col = 0; col < w; ++col) {
            const Point3D n = normals[field_->index(unsigned(col), unsigned(row))].unit();
            std::uint8_t* t = &rgb[(std::size_t(row) * w + col) * 3];
            t[0] = normalByte(n.x);
            t[1] = normalByte(n.y);
            t[2] = normalByte(n.z);
        }
    });
    uploadMap(normalMap_, rgb, w, h);
}

void Terrain::buildHorizonMap()
{
    const int w = int(field_->getWidth()) - 1, h = int(field_->getHeight()) - 1;
    if (w < 1 || h < 1)
        return;
    std::vector<std::uint8_t> rgb(std::size_t(3) * w * h);
    // The surface maps, one for each side the sun can stand on: what the terrain program reads
    // of a pixel in one lookup. The up component of the normal is left out (the program rebuilds
    // it from x and z: the ground's normals all point up), and of the two horizons only the one
    // towards the sun is used in a frame.
    std::vector<std::uint8_t> surface[2];
    for (std::vector<std::uint8_t>& side : surface)
        side.resize(std::size_t(4) * w * h);
    // The up components as the program rebuilds them, for where the maps show no rock.
    std::vector<std::uint8_t> normalY(std::size_t(w) * h);
    const Point3D* normals = field_->normals();
    const std::uint8_t* horizon = field_->horizonBytes();
    parallelRows(0, h, [&](int row) {
        for (int col = 0; col < w; ++col) {
            const std::size_t v = field_->index(unsigned(col), unsigned(row));
            float share = 0.0f;
            const std::uint8_t kind = field_->getSurfaceType(unsigned(col), unsigned(row), share);
            const std::size_t texel = std::size_t(row) * w + col;
            std::uint8_t* t = &rgb[texel * 3];
            t[0] = horizon[2 * v];
            t[1] = horizon[2 * v + 1];
            t[2] = toByte(kind == 1 ? 1.0f - share : 1.0f);
            const Point3D n = normals[v].unit();
            const std::uint8_t nx = normalByte(n.x), nz = normalByte(n.z);
            for (int side = 0; side < 2; ++side) {
                std::uint8_t* s = &surface[side][texel * 4];
                s[0] = nx;
                s[1] = nz;
                s[2] = t[side];
                s[3] = t[2];
            }
            normalY[texel] = normalByte(upFromBytes(nx, nz));
        }
    });
    uploadMap(horizonMap_, rgb, w, h);
    for (int side = 0; side < 2; ++side)
        uploadMap(surfaceMaps_[side], surface[side], w, h, gfx::TF_RGBA8);
    if (lod_) {
        lod_->rockFree.build(normalY, rgb, w, h);
        // Patches filled before hold the old maps' marks.
        lod_->getCache()->invalidateAll();
    }
}
