// Generates the height field of a terrain set (the defaults, or a .qbt file) and writes a shaded
// picture of it: hillshade from the vertex normals, snow white, rock brown-grey, ice blue, with the
// horizon layers darkening what lies in their shadow. Prints the time of every pass.
//
//   qb_terrain_preview [--size N] [--set file.qbt | --mountain] [--threads T] [--survey] out.png
//
// --survey also prints the relief figures of the generated field (see ReliefSurvey.h): summit,
// valley floor, the shares of the slope bands and the number of ridges and couloirs over 500 m.
// Only the game's size (2049) measures what the game rides: the contour does not scale with it.
//
// --mountain replaces the defaults (a basin ringed by a 500 m rim) with a single ridged peak of
// about a kilometre and erosion strong enough to cut channels.

#include "ReliefSurvey.h"

#include "data/TerrainStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/SurfaceDB.h"
#include "terrain/TerrainThreads.h"

#include <IL/il.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<unsigned char> shade(const HeightField& field)
{
    const unsigned w = field.getWidth(), h = field.getHeight();
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    // Sun from the north-west (low column, high row), 40 degrees up.
    const float lx = -0.55f, ly = 0.64f, lz = 0.53f;
    const float colours[3][3] = {{0.96f, 0.97f, 1.0f}, {0.50f, 0.45f, 0.40f}, {0.62f, 0.80f, 0.96f}};
    for (unsigned r = 0; r < h; ++r) {
        for (unsigned c = 0; c < w; ++c) {
            Point3D n;
            field.getNormal(c, r, n);
            float light = std::max(0.0f, n.x * lx + n.y * ly + n.z * lz);
            float horizon0, horizon1;
            field.getHorizon(c, r, horizon0, horizon1);
            light *= 1.0f - 0.5f * horizon0; // layer 0 looks towards -x, the sun side
            (void)horizon1;
            const float* base = colours[std::min<unsigned>(field.getSurfaceType(c, r), 2)];
            // DevIL's images start with the bottom row: field row 0 (low z) ends up at the bottom.
            unsigned char* px = &rgb[(std::size_t(r) * w + c) * 3];
            for (int k = 0; k < 3; ++k)
                px[k] = (unsigned char)std::clamp(int(255.0f * base[k] * (0.30f + 0.80f * light)), 0, 255);
        }
    }
    return rgb;
}

bool savePng(const std::string& path, unsigned w, unsigned h, std::vector<unsigned char>& rgb)
{
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilTexImage(w, h, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data()) == IL_TRUE;
    ilEnable(IL_FILE_OVERWRITE);
    ok = ok && ilSaveImage(path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &image);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned size = 2049;
    std::string setFile, out;
    bool mountain = false, survey = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            size = unsigned(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--set") && i + 1 < argc)
            setFile = argv[++i];
        else if (!std::strcmp(argv[i], "--mountain"))
            mountain = true;
        else if (!std::strcmp(argv[i], "--survey"))
            survey = true;
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            qb::terrain::setWorkerCount(std::atoi(argv[++i]));
        else
            out = argv[i];
    }
    if (out.empty() || size < 5) {
        std::fprintf(stderr,
                     "usage: qb_terrain_preview [--size N] [--set file.qbt | --mountain] [--threads T] [--survey] "
                     "out.png\n");
        return 2;
    }
    TerrainStruct terrain;
    if (!setFile.empty() && !readTerrainFile(setFile, terrain)) {
        std::fprintf(stderr, "cannot read terrain set %s\n", setFile.c_str());
        return 1;
    }

    if (mountain) {
        FractalStruct& f = terrain.fractal;
        f.octaves = 5.0;
        f.offset = 1.0;
        f.threshold = 2.0;
        f.heightfield_fade_start = 1.0f;
        f.heightfield_fade_end = 3.6f;
        f.heightfield_raise_start = -1.0f;
        f.heightfield_raise_end = -1.0f;
        // Below a saturation of 0.41 the droplets erode gentle slopes; a strong transport makes
        // their paths visible as channels.
        terrain.erosion.sediment_saturation = 0.25f;
        terrain.erosion.soil_transport = 2.0f;
    }

    HeightField field(size, size);
    HeightFieldGenerator generator;
    const auto start = std::chrono::steady_clock::now();
    auto t = start;
    auto lap = [&](const char* what) {
        std::fprintf(stderr, "%-20s %7.3f s\n", what, seconds(t));
        t = std::chrono::steady_clock::now();
    };
    generator.contourPass(field, terrain);
    lap("contour");
    generator.erosionPass(field, terrain);
    lap("erosion");
    generator.materialSelectionPass(field, terrain);
    lap("material selection");
    generator.detailPass(field, terrain);
    lap("detail");
    generator.filterPass(field, terrain);
    lap("filter");
    field.update();
    lap("update");
    for (const DetailNoiseStruct& noise : terrain.detail_noises)
        generator.applyDetailNoise(field, noise);
    if (!terrain.detail_noises.empty()) {
        field.update();
        lap("detail noises");
    }
    RefPtr<SurfaceDB> surface(new SurfaceDB);
    surface->build(field, nullptr);
    lap("surface database");
    field.computeHorizon();
    lap("horizon");
    std::fprintf(stderr, "%-20s %7.3f s\n", "total", seconds(start));
    std::fprintf(stderr, "heights 0 .. %.1f m\n", field.getBoundsMax().y);
    if (survey) {
        const qb::survey::ReliefFigures r = qb::survey::surveyRelief(field);
        std::printf("summit %.0f m, valley floor %.0f m, relief %.0f m\n", r.summit, r.floor, r.relief);
        std::printf("slopes: %.1f %% under 10 deg, %.1f %% 10-40 deg, %.1f %% 40-45 deg, %.1f %% over 45 deg\n",
                    100 * r.slopes.gentle, 100 * r.slopes.rideable, 100 * r.slopes.steep, 100 * r.slopes.cliff);
        std::printf("ridges over 500 m: %d, couloirs over 500 m: %d\n", r.longRidges, r.longCouloirs);
    }

    ilInit();
    std::vector<unsigned char> rgb = shade(field);
    if (!savePng(out, size, size, rgb)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %s\n", out.c_str());
    return 0;
}
