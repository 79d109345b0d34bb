// The world models' materials and pictures. Like the figures' pictures they are light and mostly
// grey, so that the material's diffuse colour tints them; the advert pictures carry their own
// colours (invented sponsors: logos made of shapes, no real names). Also the pictures other code
// loads from cal/material/: the buoy beam, the two dreadlock textures and the rider flag's cloth.
#include "CalWorld.h"
#include "LatticeNoise.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;

void grey(float* c, float v)
{
    c[0] = c[1] = c[2] = v;
}

void rgb(float* c, float r, float g, float b)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

float unit(int texel, int size)
{
    return (static_cast<float>(texel) + 0.5f) / static_cast<float>(size);
}

// Snow blocks laid in courses, each course offset by half a block, joints a little darker.
void snowBlocks(int x, int y, float* c)
{
    const int course = y / 16, shift = course % 2 ? 16 : 0;
    const bool joint = y % 16 < 1 || (x + shift) % 32 < 1;
    grey(c, joint ? 0.78f : 0.95f + 0.04f * lattice(x / 3, y / 3, 21));
}

// Planks running along v, with grain and a dark gap between them.
void planks(int x, int y, float* c)
{
    const int plank = x / 16;
    const float grain = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.35f + 3.0f * lattice(plank, x % 16 / 4, 22));
    grey(c, x % 16 == 0 ? 0.55f : 0.78f + 0.1f * grain + 0.06f * lattice(plank, y / 8, 23));
}

void metalPanels(int x, int y, float* c)
{
    const bool seam = x % 32 == 0 || y % 32 == 0;
    const bool rivet = (x % 32 == 3 || x % 32 == 29) && y % 8 == 4;
    grey(c, seam ? 0.62f : rivet ? 0.98f : 0.84f + 0.05f * lattice(x / 16, y, 24));
}

void canvas(int x, int y, float* c)
{
    grey(c, ((x + y) % 2 ? 0.86f : 0.92f) + 0.06f * lattice(x / 4, y / 4, 25));
}

void bark(int x, int y, float* c)
{
    const float furrow = std::fabs(std::sin(static_cast<float>(x) * kPi / 8 + 1.5f * lattice(x / 8, y / 16, 26)));
    grey(c, 0.55f + 0.35f * furrow + 0.08f * lattice(x, y / 2, 27));
}

// Needle strokes: short slanted dashes on a darker ground.
void needles(int x, int y, float* c)
{
    const int cell = (x / 4) + 16 * (y / 4);
    const bool stroke = (x + (cell % 3) - y % 4) % 4 == 0;
    grey(c, stroke ? 0.95f : 0.62f + 0.2f * lattice(x / 2, y / 2, 28));
}

void ice(int x, int y, float* c)
{
    const bool crack = std::abs((x * 3 + y * 5) % 41 - 20) < 1 || std::abs((x * 7 - y * 2 + 400) % 53 - 26) < 1;
    const float v = crack ? 1.0f : 0.8f + 0.12f * lattice(x / 6, y / 6, 29);
    rgb(c, v * 0.9f, v * 0.96f, v);
}

void rock(int x, int y, float* c)
{
    grey(c, 0.6f + 0.2f * lattice(x / 4, y / 4, 30) + 0.15f * lattice(x, y, 31));
}

// A landing pad: a ring and a block letter H, both light on the grey ground.
void helipad(int x, int y, float* c)
{
    const float u = unit(x, 128) * 2 - 1, v = unit(y, 128) * 2 - 1;
    const float r = std::sqrt(u * u + v * v);
    const bool ring = r > 0.78f && r < 0.88f;
    const bool letter = std::fabs(v) < 0.45f &&
                        (std::fabs(std::fabs(u) - 0.3f) < 0.07f || (std::fabs(u) < 0.3f && std::fabs(v) < 0.06f));
    grey(c, ring || letter ? 1.0f : 0.6f + 0.08f * lattice(x / 2, y / 2, 32));
}

// Carved bands of eyes and beaks, the way a totem pole is cut.
void totem(int x, int y, float* c)
{
    const int band = y / 32;
    const float u = unit(x % 32, 32) * 2 - 1, v = unit(y % 32, 32) * 2 - 1;
    const bool eye = (u - 0.4f) * (u - 0.4f) + (v + 0.3f) * (v + 0.3f) < 0.06f ||
                     (u + 0.4f) * (u + 0.4f) + (v + 0.3f) * (v + 0.3f) < 0.06f;
    const bool mouth = std::fabs(v - 0.45f) < 0.1f && std::fabs(u) < 0.5f;
    const float base = band % 2 ? 0.85f : 0.7f;
    grey(c, eye || mouth ? 0.2f : base + 0.08f * lattice(x / 4, y, 33));
}

void ufoPanels(int x, int y, float* c)
{
    const bool light = y % 32 > 12 && y % 32 < 20 && x % 16 > 5 && x % 16 < 11;
    if (light)
        rgb(c, 1.0f, 0.95f, 0.6f);
    else
        grey(c, (x % 16 == 0 || y % 32 == 0) ? 0.6f : 0.85f + 0.06f * lattice(x / 16, y / 32, 34));
}

// An invented sponsor: a sun over a mountain ridge in a coloured field, framed.
void sponsorMountain(float u, float v, float* c)
{
    const float ridge = 0.55f + 0.25f * std::fabs(std::fmod(u * 3.0f, 2.0f) - 1.0f);
    const float sx = u - 0.72f, sy = v - 0.3f;
    if (u < 0.03f || u > 0.97f || v < 0.05f || v > 0.95f)
        rgb(c, 0.95f, 0.95f, 0.95f);
    else if (v > ridge)
        rgb(c, 0.2f, 0.25f, 0.45f);
    else if (sx * sx + sy * sy < 0.02f)
        rgb(c, 1.0f, 0.8f, 0.15f);
    else
        rgb(c, 0.3f + 0.5f * v, 0.6f + 0.3f * v, 0.95f);
}

// A second invented sponsor: diagonal stripes and a ring.
void sponsorStripes(float u, float v, float* c)
{
    const float du = u - 0.5f, dv = v - 0.5f, r = std::sqrt(du * du + dv * dv);
    if (r > 0.22f && r < 0.3f)
        rgb(c, 1.0f, 1.0f, 1.0f);
    else if (static_cast<int>((u + v) * 8.0f) % 2)
        rgb(c, 0.9f, 0.3f, 0.1f);
    else
        rgb(c, 0.95f, 0.6f, 0.1f);
}

// The rider flag's own cloth: a snowflake of six strokes over two colour fields.
void riderFlag(float u, float v, float* c)
{
    if (v < 0.5f)
        rgb(c, 0.1f, 0.35f, 0.75f);
    else
        rgb(c, 0.95f, 0.95f, 0.97f);
    const float du = u - 0.5f, dv = (v - 0.5f) * 0.6f;
    const float r = std::sqrt(du * du + dv * dv), a = std::atan2(dv, du);
    const float arm = std::fabs(std::sin(3.0f * a)); // zero along six directions
    if (r < 0.35f && arm * r < 0.025f)
        rgb(c, v < 0.5f ? 0.95f : 0.1f, v < 0.5f ? 0.95f : 0.35f, v < 0.5f ? 0.97f : 0.75f);
}

// The buoy beam: white, its alpha a soft band across u, fading out to both sides.
void beam(int x, int, float* c)
{
    const float d = (unit(x, 64) - 0.5f) / 0.22f;
    grey(c, 1.0f);
    c[3] = std::exp(-d * d);
}

// Dreadlock strands hanging along v: rope twists in alpha-cut strands.
void dreads(int x, int y, float* c, float tone, uint32_t seed)
{
    const int strand = x / 8;
    const float across = std::fabs(static_cast<float>(x % 8) - 3.5f) / 3.5f;
    const float twist = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.8f + static_cast<float>(x % 8) * 0.9f +
                                               6.0f * lattice(strand, 0, seed));
    const float shade = tone * (0.7f + 0.3f * twist);
    rgb(c, shade, shade * 0.8f, shade * 0.6f);
    c[3] = across < 0.8f ? 1.0f : 0.0f;
}

struct Picture {
    const char* name;
    int size, channels;
    std::function<void(int, int, float*)> texel;
};

// The advert pictures are drawn at u, v in 0..1.
std::function<void(int, int, float*)> scaled(int size, void (*draw)(float, float, float*))
{
    return [size, draw](int x, int y, float* c) { draw(unit(x, size), unit(y, size), c); };
}

std::vector<Picture> pictures()
{
    return {
        {"snowblock.png", 128, 3, snowBlocks},
        {"wood.png", 64, 3, planks},
        {"metal.png", 64, 3, metalPanels},
        {"canvas.png", 32, 3, canvas},
        {"bark.png", 64, 3, bark},
        {"needles.png", 64, 3, needles},
        {"ice.png", 64, 3, ice},
        {"rock.png", 64, 3, rock},
        {"helipad.png", 128, 3, helipad},
        {"totem.png", 128, 3, totem},
        {"ufo.png", 64, 3, ufoPanels},
        {"admountain.png", 256, 3, scaled(256, sponsorMountain)},
        {"adstripes.png", 128, 3, scaled(128, sponsorStripes)},
        {"QUELBY_rider_flag_mod.png", 128, 3, scaled(128, riderFlag)},
        {"beam.png", 64, 4, beam},
        {"a_dread.png", 64, 4, [](int x, int y, float* c) { dreads(x, y, c, 0.45f, 35); }},
        {"a_dread1.png", 64, 4, [](int x, int y, float* c) { dreads(x, y, c, 0.8f, 36); }},
    };
}

MaterialSpec spec(const char* name, Rgba diffuse, const char* map, const char* effect = "", float shininess = 10.0f)
{
    return {name, makeMaterial(diffuse, map, shininess), effect};
}

} // namespace

std::vector<MaterialSpec> worldMaterialSpecs()
{
    return {
        spec("snowblock", {240, 245, 252, 255}, "snowblock.png"),
        spec("wood", {160, 115, 70, 255}, "wood.png"),
        spec("wood_dark", {95, 65, 45, 255}, "wood.png"),
        spec("roof_red", {150, 50, 40, 255}, "wood.png"),
        spec("metal", {170, 175, 180, 255}, "metal.png", "metal", 40),
        spec("metal_olive", {95, 105, 75, 255}, "metal.png", "", 20),
        spec("metal_orange", {225, 120, 35, 255}, "metal.png", "metal", 40),
        spec("metal_dark", {50, 52, 56, 255}, "metal.png", "", 20),
        spec("concrete", {150, 150, 150, 255}, "rock.png"),
        spec("helipad", {175, 175, 170, 255}, "helipad.png"),
        spec("canvas_olive", {110, 120, 85, 255}, "canvas.png"),
        spec("canvas_white", {225, 228, 225, 255}, "canvas.png"),
        spec("window_dark", {60, 80, 105, 220}, "window.png", "glass", 80),
        spec("opening", {35, 40, 50, 255}, "canvas.png"),
        spec("bark", {110, 80, 60, 255}, "bark.png"),
        spec("needles", {60, 105, 70, 255}, "needles.png"),
        spec("needles_snow", {225, 232, 238, 255}, "needles.png"),
        spec("ice", {200, 225, 245, 230}, "ice.png", "snow", 60),
        spec("rock", {130, 125, 120, 255}, "rock.png"),
        spec("totem", {185, 120, 75, 255}, "totem.png"),
        spec("totem_paint", {45, 105, 140, 255}, "totem.png"),
        spec("ufo_hull", {185, 195, 205, 255}, "ufo.png", "metal", 60),
        spec("ufo_light", {150, 255, 190, 200}, "lens.png", "glass", 90),
        spec("ad_board", {255, 255, 255, 255}, "admountain.png"),
        spec("ad_banner", {255, 255, 255, 255}, "adstripes.png", "bflag"),
        spec("ad_tower", {255, 255, 255, 255}, "admountain.png"),
        spec("ad_flag", {255, 255, 255, 255}, "adstripes.png", "flag"),
        spec("ad_flag_mod", {255, 255, 255, 255}, "QUELBY_rider_flag_mod.png", "flag"),
        spec("ad_pennant", {255, 255, 255, 255}, "adstripes.png", "flag"),
        spec("ad_icon", {255, 255, 255, 255}, "admountain.png", "", 40),
        spec("icon_gem", {90, 200, 255, 230}, "lens.png", "glass", 90),
        spec("runflag_cloth", {230, 40, 35, 255}, "fabric.png", "flag"),
        spec("pole", {225, 225, 220, 255}, "gear.png", "", 30),
        spec("crate", {190, 150, 95, 255}, "wood.png"),
    };
}

MediaFiles worldPictures()
{
    MediaFiles files;
    for (const Picture& p : pictures())
        files.push_back({std::string("cal/material/") + p.name, encodePicture(p.size, p.channels, p.texel)});
    return files;
}

} // namespace mediagen::cal
