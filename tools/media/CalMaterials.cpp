// The character models' materials and their small pictures. Pictures are light and mostly grey,
// so the material's diffuse colour (which the renderer puts into the vertex colour) tints them.
#include "CalMaterials.h"
#include "CalModels.h"
#include "CalWorld.h"
#include "LatticeNoise.h"
#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRotorBlurImages = 9;

uint8_t byte(float v)
{
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

// A picture from a function giving r, g, b, a in 0..1 for each texel centre (u, v in 0..1).
std::string picture(int size, int channels, const std::function<void(int, int, float*)>& texel)
{
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(size * size * channels));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float c[4] = {1, 1, 1, 1};
            texel(x, y, c);
            for (int k = 0; k < channels; ++k)
                px.push_back(byte(c[k]));
        }
    return encodePng(size, size, channels, px);
}

void grey(float* c, float v)
{
    c[0] = c[1] = c[2] = v;
}

// The helicopter draws each rotor-blur image on a quad of half width h across (u) and 1.45 h
// deep (v, from -0.7 h to 0.75 h), with texture coordinates 0.02..0.98; h is 3.3 times the
// body's drawing scale of 2.5: 8.25 units for the light helicopter, whose blades reach 5 units.
// So the blur images hold an ellipse, round once the quad stretches it, as large as the blades;
// everything outside is fully transparent, or the whole quad shows as a pale square or an
// oversized dome around the rotor.
constexpr float kDiscHalfWidth = 3.3f * 2.5f;
constexpr float kDiscHalfDepth = 1.45f / 2.0f; // in half widths
constexpr float kDiscTexSpan = 0.96f;
constexpr float kBladeReach = 5.0f;
constexpr float kBlurRadiusU = kBladeReach / kDiscHalfWidth * kDiscTexSpan;                    // 0.58
constexpr float kBlurRadiusV = kBladeReach / (kDiscHalfDepth * kDiscHalfWidth) * kDiscTexSpan; // 0.80

// Blurred rotor blades seen from above: `blades` blades turned by `angle`, smeared over `smear`
// radians, in an ellipse of radii `radiusU` and `radiusV` (1 reaches the picture's edge); alpha
// carries the blur and fades to nothing at the rim.
void rotorTexel(int x, int y, int size, float radiusU, float radiusV, int blades, float angle, float smear, float* c)
{
    const float u = ((static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1) / radiusU;
    const float v = ((static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1) / radiusV;
    const float r = std::sqrt(u * u + v * v);
    grey(c, 0.85f);
    if (r >= 1.0f) {
        c[3] = 0.0f;
        return;
    }
    if (r < 0.06f) {
        c[3] = 0.8f;
        return;
    }
    const float a = std::atan2(v, u) - angle;
    const float period = 2 * kPi / static_cast<float>(blades);
    float d = std::fmod(a, period);
    if (d < 0)
        d += period;
    const float behind = d / smear; // 0 at the blade, 1 at the end of its smear
    const float blade = behind < 1 ? 1 - behind : 0;
    const float rim = std::fmin((1.0f - r) / 0.15f, 1.0f); // the blade tips blur into the air
    c[3] = (0.12f + 0.6f * blade * blade * (0.6f + 0.4f * r)) * rim * rim * (3 - 2 * rim);
}

struct Texture {
    const char* name;
    int size, channels;
    std::function<void(int, int, float*)> texel;
};

std::vector<Texture> textures()
{
    std::vector<Texture> t;
    t.push_back({"fabric.png", 64, 3, [](int x, int y, float* c) {
                     const bool weave = ((x / 2) + (y / 2)) % 2 == 0;
                     grey(c, (weave ? 0.92f : 0.84f) + 0.06f * lattice(x, y, 11));
                 }});
    t.push_back({"skin.png", 32, 3, [](int x, int y, float* c) { grey(c, 0.93f + 0.05f * lattice(x, y, 12)); }});
    t.push_back({"knit.png", 32, 3, [](int x, int y, float* c) {
                     const float rib = 0.5f + 0.5f * std::cos(static_cast<float>(x) * kPi / 2);
                     grey(c, 0.75f + 0.2f * rib + 0.05f * lattice(x, y / 4, 13));
                 }});
    t.push_back({"gear.png", 32, 3, [](int x, int y, float* c) { grey(c, 0.8f + 0.15f * lattice(x / 2, y / 2, 14)); }});
    t.push_back({"lens.png", 32, 3, [](int, int y, float* c) {
                     const float g = static_cast<float>(y) / 31.0f;
                     c[0] = 0.5f + 0.4f * g;
                     c[1] = 0.6f + 0.3f * g;
                     c[2] = 0.9f;
                 }});
    t.push_back({"boardtop.png", 128, 3, [](int x, int y, float* c) {
                     // Chevrons along the board with a light rim.
                     const int d = std::abs(y - 64);
                     const bool stripe = ((x + d) / 12) % 2 == 0;
                     const bool rim = y < 6 || y > 121;
                     grey(c, rim ? 0.55f : (stripe ? 1.0f : 0.78f));
                 }});
    t.push_back({"paint.png", 128, 3, [](int x, int y, float* c) {
                     const bool seam = x % 32 == 0 || y % 42 == 0;
                     grey(c, seam ? 0.7f : 0.94f + 0.04f * lattice(x / 8, y / 8, 15));
                 }});
    t.push_back({"window.png", 32, 3, [](int x, int y, float* c) {
                     const float g = static_cast<float>(y) / 31.0f;
                     const bool glint = std::abs(x - y) < 2;
                     c[0] = glint ? 0.9f : 0.35f + 0.3f * g;
                     c[1] = glint ? 0.95f : 0.45f + 0.3f * g;
                     c[2] = glint ? 1.0f : 0.6f + 0.3f * g;
                 }});
    t.push_back({"rotordisc.png", 128, 4,
                 [](int x, int y, float* c) { rotorTexel(x, y, 128, 0.98f, 0.98f, 4, 0.0f, 2 * kPi, c); }});
    for (int k = 0; k < kRotorBlurImages; ++k) {
        static const char* const names[kRotorBlurImages] = {"rotorblur0.png", "rotorblur1.png", "rotorblur2.png",
                                                            "rotorblur3.png", "rotorblur4.png", "rotorblur5.png",
                                                            "rotorblur6.png", "rotorblur7.png", "rotorblur8.png"};
        // Four blades: one image step turns them by a ninth of their spacing.
        const float angle = static_cast<float>(k) * (kPi / 2) / kRotorBlurImages;
        t.push_back({names[k], 128, 4, [angle](int x, int y, float* c) {
                         rotorTexel(x, y, 128, kBlurRadiusU, kBlurRadiusV, 4, angle, 1.1f, c);
                     }});
    }
    return t;
}

Material make(Rgba diffuse, const char* map, float shininess = 10.0f)
{
    Material m;
    m.diffuse = diffuse;
    m.ambient = {static_cast<unsigned char>(diffuse.r / 2), static_cast<unsigned char>(diffuse.g / 2),
                 static_cast<unsigned char>(diffuse.b / 2), 255};
    m.specular = {60, 60, 60, 255};
    m.shininess = shininess;
    m.map = map;
    return m;
}

std::vector<MaterialSpec> buildTable()
{
    std::vector<MaterialSpec> t = {
        {"skin", make({235, 190, 160, 255}, "skin.png"), ""},
        {"alienskin", make({150, 195, 150, 255}, "skin.png"), ""},
        {"eye", make({25, 25, 30, 255}, "skin.png", 60), ""},
        {"baselayer", make({70, 72, 84, 255}, "fabric.png"), ""},
        {"jacket_red", make({205, 45, 40, 255}, "fabric.png"), ""},
        {"jacket_blue", make({40, 95, 205, 255}, "fabric.png"), ""},
        {"jacket_green", make({60, 155, 75, 255}, "fabric.png"), ""},
        {"pants_black", make({40, 40, 46, 255}, "fabric.png"), ""},
        {"pants_sand", make({195, 175, 125, 255}, "fabric.png"), ""},
        {"pants_purple", make({125, 65, 155, 255}, "fabric.png"), ""},
        {"gear", make({55, 55, 60, 255}, "gear.png"), ""},
        {"gear_light", make({215, 215, 210, 255}, "gear.png"), ""},
        {"lens", make({125, 165, 225, 200}, "lens.png", 90), "glass"},
        {"strap", make({235, 205, 45, 255}, "fabric.png"), ""},
        {"helmet", make({240, 240, 245, 255}, "gear.png", 50), ""},
        {"knit", make({205, 85, 60, 255}, "knit.png"), ""},
        {"cap", make({40, 125, 165, 255}, "fabric.png"), ""},
        {"bag", make({95, 115, 65, 255}, "fabric.png"), ""},
        {"binding", make({30, 30, 32, 255}, "gear.png", 30), ""},
        {"charm", make({250, 220, 60, 255}, "skin.png", 40), ""},
        {"flightsuit", make({85, 95, 65, 255}, "fabric.png"), ""},
        {"visor", make({60, 70, 90, 180}, "lens.png", 90), "glass"},
        {"heli_red", make({200, 45, 35, 255}, "paint.png", 40), "metal"},
        {"heli_white", make({232, 232, 238, 255}, "paint.png", 40), "metal"},
        {"heli_olive", make({95, 105, 75, 255}, "paint.png", 40), "metal"},
        {"heli_trim", make({45, 45, 50, 255}, "gear.png", 20), ""},
        {"heli_window", make({110, 140, 170, 200}, "window.png", 90), "glass"},
        {"rotor_blade", make({35, 35, 38, 255}, "gear.png", 20), ""},
        {"rotor_disc", make({220, 220, 220, 90}, "rotordisc.png", 0), ""},
    };
    // Eleven boards, one colour each.
    static const Rgba boards[11] = {{230, 60, 40, 255},  {250, 160, 30, 255},  {240, 220, 50, 255}, {120, 200, 60, 255},
                                    {40, 170, 120, 255}, {40, 180, 220, 255},  {50, 90, 210, 255},  {130, 70, 200, 255},
                                    {210, 60, 170, 255}, {235, 235, 240, 255}, {40, 40, 45, 255}};
    for (int i = 0; i < 11; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "board%02d", i + 1);
        t.push_back({name, make(boards[i], "boardtop.png", 70), "metal"});
    }
    for (MaterialSpec& m : worldMaterialSpecs())
        t.push_back(std::move(m));
    return t;
}

} // namespace

Material makeMaterial(Rgba diffuse, const char* map, float shininess)
{
    return make(diffuse, map, shininess);
}

std::string encodePicture(int size, int channels, const std::function<void(int, int, float*)>& texel)
{
    return picture(size, channels, texel);
}

const std::vector<MaterialSpec>& materialTable()
{
    static const std::vector<MaterialSpec> table = buildTable();
    return table;
}

const MaterialSpec& materialSpec(const std::string& name)
{
    for (const MaterialSpec& m : materialTable())
        if (m.name == name)
            return m;
    std::fprintf(stderr, "mediagen: unknown material %s\n", name.c_str());
    std::abort();
}

int MaterialList::id(const std::string& name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name)
            return static_cast<int>(i);
    std::fprintf(stderr, "mediagen: material %s is not in the model's list\n", name.c_str());
    std::abort();
}

void MaterialList::write(ConfigText& cfg) const
{
    for (const std::string& n : names_)
        cfg.material("material/" + n + ".crf");
    for (size_t i = 0; i < names_.size(); ++i)
        if (!materialSpec(names_[i]).effect.empty())
            cfg.fxid(static_cast<int>(i), materialSpec(names_[i]).effect);
}

MediaFiles buildMaterials()
{
    MediaFiles files;
    for (const MaterialSpec& m : materialTable())
        files.push_back({"cal/material/" + m.name + ".crf", saveMaterial(m.material)});
    for (const Texture& t : textures())
        files.push_back({std::string("cal/material/") + t.name, picture(t.size, t.channels, t.texel)});
    return files;
}

} // namespace mediagen::cal
