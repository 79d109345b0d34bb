/*
 * Builds a figure's body, outfit and board meshes from boxes, tubes, ellipsoids and prisms, each
 * bound to a single bone. Shapes are placed at the skeleton's bind positions, with -y to the
 * front, +y to the back and +z up. Clothes take the body's radii plus a margin, which keeps the
 * layers nested, and head pieces are measured from headCenter and headRadii. Materials are found
 * by name, so a Figure needs its skeleton and `materials` set before it reaches a builder. The
 * builders do not depend on each other's results and can run in any order.
 */
#include "CalFigure.h"
#include "CalShapes.h"

#include <cmath>
#include <cstdio>

namespace mediagen::cal {
namespace {

constexpr int kLimbSides = 6;
constexpr int kRoundSlices = 10;
constexpr int kRoundStacks = 6;

// Board sizes by board type 1..11: length, thickness, width (metres).
struct BoardSize {
    float length, thickness, width;
};
// Row 0 belongs to board type 1. The greatest thickness here, 0.017, is also the height at which
// bindingMesh starts its base plates, so a thicker board needs that value raised too.
constexpr BoardSize kBoards[11] = {{1.24f, 0.015f, 0.259f},  {1.15f, 0.015f, 0.251f},  {1.09f, 0.015f, 0.244f},
                                   {1.17f, 0.015f, 0.251f},  {1.22f, 0.015f, 0.249f},  {1.26f, 0.015f, 0.26f},
                                   {1.175f, 0.015f, 0.259f}, {1.295f, 0.015f, 0.269f}, {1.185f, 0.015f, 0.245f},
                                   {1.295f, 0.016f, 0.266f}, {1.39f, 0.017f, 0.262f}};

// Scales girth, not length: limb lengths come from the bone positions. An alien chest radius of
// 0.15 becomes 0.1125.
float scaleOf(const Figure& f)
{
    return f.alien ? 0.75f : 1.0f;
}

// A limb segment from one bone to the next, bound to the first.
void limb(Submesh& s, const Figure& f, int bone, int child, float r0, float r1, float squash = 1.0f)
{
    addTube(s, f.at(bone), f.at(child), r0, r1, kLimbSides, bone, squash);
}

// The torso as three stacked segments and the pelvis block; `grow` thickens it for clothes.
void torso(Submesh& s, const Figure& f, float grow)
{
    // Each segment starts with the radius the one below ends with (0.135, then 0.15), so the
    // surface has no step at the joints. jacketMesh and pantsMesh repeat these numbers and must
    // follow any change here.
    const float k = scaleOf(f);
    addBox(s, f.at(kPelvis) + Vec3{0, 0, 0.01f}, {0.15f * k + grow, 0.1f * k + grow, 0.09f + grow * 0.5f}, kPelvis);
    limb(s, f, kSpine, kSpine1, 0.13f * k + grow, 0.135f * k + grow, 0.7f);
    limb(s, f, kSpine1, kSpine2, 0.135f * k + grow, 0.15f * k + grow, 0.7f);
    limb(s, f, kSpine2, kNeck, 0.15f * k + grow, 0.1f * k + grow, 0.7f);
}

// Steps along the arm by bone number: upper + 1 is the forearm and upper + 2 the hand, so the bone
// enum must keep each arm's bones consecutive.
void arms(Submesh& s, const Figure& f, float grow, bool forearms = true)
{
    const float k = scaleOf(f);
    for (int upper : {kLUpperArm, kRUpperArm}) {
        limb(s, f, upper, upper + 1, 0.05f * k + grow, 0.045f * k + grow);
        if (forearms)
            limb(s, f, upper + 1, upper + 2, 0.045f * k + grow, 0.038f * k + grow);
    }
}

void legs(Submesh& s, const Figure& f, float grow, float calfGrow)
{
    // Alien legs are slimmer than the 0.75 of scaleOf gives for the rest of the body. The thigh,
    // thigh + 1 and thigh + 2 must be consecutive bones, as in arms.
    const float k = f.alien ? 0.7f : 1.0f;
    for (int thigh : {kLThigh, kRThigh}) {
        limb(s, f, thigh, thigh + 1, 0.075f * k + grow, 0.058f * k + grow);
        limb(s, f, thigh + 1, thigh + 2, 0.055f * k + calfGrow, 0.045f * k + calfGrow);
    }
}

// Feet point to the toe side (-y), the sole above the binding's base plate.
void feet(Submesh& s, const Figure& f, Vec3 half)
{
    for (int foot : {kLFoot, kRFoot})
        addBox(s, f.at(foot) + Vec3{0, -0.03f, -0.045f}, half, foot);
}

// The tube runs from the hand bone through the next bone and 20% beyond it, to cover the
// fingertips: bones 0.1 apart give a tube 0.12 long. The squash of 0.55 flattens it into a palm.
void hands(Submesh& s, const Figure& f, float r)
{
    for (int hand : {kLHand, kRHand})
        addTube(s, f.at(hand), f.at(hand + 1) + (f.at(hand + 1) - f.at(hand)) * 0.2f, r, r * 0.8f, kLimbSides, hand,
                0.55f);
}

} // namespace

Vec3 Figure::headCenter() const
{
    return at(kHead) + Vec3{0, 0, build.headHeight * 0.5f};
}

// Fixed sizes that do not follow build.headHeight: a different head height moves the centre but
// leaves the head, and the gear fitted to it, the same size.
Vec3 Figure::headRadii() const
{
    return alien ? Vec3{0.14f, 0.15f, 0.2f} : Vec3{0.095f, 0.105f, 0.125f};
}

const MaterialList& figureMaterials()
{
    // Built once, on the first call, and then shared, so a reference or pointer to it stays valid
    // until the program's static objects are destroyed.
    static const MaterialList list = [] {
        std::vector<std::string> names = {"skin",        "alienskin",    "eye",         "baselayer",  "jacket_red",
                                          "jacket_blue", "jacket_green", "pants_black", "pants_sand", "pants_purple",
                                          "gear",        "gear_light",   "lens",        "strap",      "helmet",
                                          "knit",        "cap",          "bag",         "binding",    "charm",
                                          "flightsuit",  "visor"};
        for (int i = 1; i <= 11; ++i) {
            char name[16];
            // The two-digit form has to match the one in boardMesh, which looks the material up by
            // the same name, such as board07.
            std::snprintf(name, sizeof name, "board%02d", i);
            names.push_back(name);
        }
        return MaterialList(names);
    }();
    return list;
}

Mesh bodyMesh(const Figure& f)
{
    Mesh m;
    // `skin` is used again for the nose after the eye submesh has been requested, so this relies
    // on Mesh::submesh leaving earlier references valid.
    Submesh& skin = m.submesh(f.mat(f.alien ? "alienskin" : "skin"));
    const Vec3 hc = f.headCenter(), hr = f.headRadii();
    addEllipsoid(skin, hc, hr, kRoundSlices, kRoundStacks + 1, kHead);
    addTube(skin, f.at(kNeck), f.at(kHead) + Vec3{0, 0, 0.05f}, f.alien ? 0.03f : 0.045f, f.alien ? 0.03f : 0.045f,
            kLimbSides, kNeck);
    hands(skin, f, f.alien ? 0.028f : 0.035f);
    Submesh& eye = m.submesh(f.mat("eye"));
    // Eyes have to break through the head's surface to be seen. A human eye box reaches y = -0.098
    // - 0.01 = -0.108 from the head centre, while the head's surface there is at about -0.097. The
    // alien pair is tilted by opposite angles so that the two mirror each other.
    for (float side : {1.0f, -1.0f}) {
        if (f.alien) // big dark almond eyes
            addEllipsoid(eye, hc + Vec3{side * 0.06f, -hr.y * 0.82f, -0.02f}, {0.05f, 0.03f, 0.028f}, 8, 4, kHead,
                         axisAngle({0, 1, 0}, side * 0.4f));
        else
            addBox(eye, hc + Vec3{side * 0.035f, -hr.y * 0.93f, 0.015f}, {0.014f, 0.01f, 0.01f}, kHead);
    }
    // The nose is centred on the frontmost point of the head, so half of its depth stands out.
    if (!f.alien)
        addBox(skin, hc + Vec3{0, -hr.y * 1.0f, -0.015f}, {0.012f, 0.02f, 0.022f}, kHead);
    // A margin of 0 makes this the innermost layer; clothes must use a larger one to cover it.
    Submesh& base = m.submesh(f.mat("baselayer"));
    torso(base, f, 0);
    arms(base, f, 0);
    legs(base, f, 0, 0);
    feet(base, f, {0.045f, 0.12f, 0.035f});
    return m;
}

Mesh boardMesh(int boardType)
{
    // The type must lie in 1..11, since both the size row and the material name come from it: type
    // 7 takes row 6, 1.175 long, and material board07.
    const BoardSize b = kBoards[(boardType - 1) % 11];
    char mat[16];
    std::snprintf(mat, sizeof mat, "board%02d", boardType);
    Mesh m;
    Submesh& s = m.submesh(figureMaterials().id(mat));
    // `a` is where the flat middle ends and a tip begins. For type 1 that is 0.62 - 0.15 = 0.47,
    // with a half width of 0.1295 at the ends narrowing to 0.1175 at the waist.
    const float tip = 0.15f, a = b.length / 2 - tip, w = b.width / 2, waist = w - 0.012f;
    addPrism(s, {{-a, -w, 0}, {0, -waist, 0}, {a, -w, 0}, {a, w, 0}, {0, waist, 0}, {-a, w, 0}}, b.thickness, {}, {},
             kBip01);
    // Radians. Each tip is hinged at the end of the flat part and its far edge leaves the board's
    // plane by 0.15 * sin(0.3), about 0.044.
    const float kick = 0.3f;
    addPrism(s,
             {{0, -w, 0},
              {tip * 0.6f, -w * 0.9f, 0},
              {tip, -w * 0.5f, 0},
              {tip, w * 0.5f, 0},
              {tip * 0.6f, w * 0.9f, 0},
              {0, w, 0}},
             b.thickness, {a, 0, 0}, axisAngle({0, 1, 0}, -kick), kBip01);
    // The first tip's outline turned by half a circle, not mirrored, which keeps the corners in
    // the same winding order. The opposite angle makes both tips bend to the same side.
    addPrism(s,
             {{0, w, 0},
              {-tip * 0.6f, w * 0.9f, 0},
              {-tip, w * 0.5f, 0},
              {-tip, -w * 0.5f, 0},
              {-tip * 0.6f, -w * 0.9f, 0},
              {0, -w, 0}},
             b.thickness, {-a, 0, 0}, axisAngle({0, 1, 0}, kick), kBip01);
    return m;
}

// Bound to the root bone like the board, not to the feet, so the bindings stay fixed to the board
// when a foot moves in a clip.
Mesh bindingMesh(const Figure& f, int variant)
{
    static const char* const mats[4] = {"binding", "gear_light", "strap", "gear"};
    Mesh m;
    Submesh& s = m.submesh(f.mat(mats[variant % 4]));
    const float top = 0.017f;
    for (int foot : {kLFoot, kRFoot}) {
        // Only the foot's position along the board is taken; across it and in height the binding
        // is placed from the board's own origin.
        const Vec3 p{f.at(foot).x, 0, 0};
        addBox(s, p + Vec3{0, -0.02f, top + 0.01f}, {0.07f, 0.12f, 0.01f}, kBip01);
        // The back support stands on the heel side, opposite the toes at -y.
        addBox(s, p + Vec3{0, 0.115f, top + 0.11f}, {0.07f, 0.015f, 0.1f}, kBip01, axisAngle({1, 0, 0}, 0.2f));
        if (variant % 4 != 3) { // the step-in kind has no straps
            addBox(s, p + Vec3{0, -0.09f, top + 0.07f}, {0.075f, 0.025f, 0.012f}, kBip01);
            addBox(s, p + Vec3{0, 0.02f, top + 0.11f}, {0.075f, 0.035f, 0.012f}, kBip01, axisAngle({1, 0, 0}, -0.4f));
        }
    }
    return m;
}

Mesh bootGloveMesh(const Figure& f, int variant)
{
    static const char* const mats[3] = {"gear", "gear_light", "strap"};
    Mesh m;
    Submesh& s = m.submesh(f.mat(mats[variant % 3]));
    // Larger than bodyMesh's feet in each direction (0.055, 0.135, 0.045 against 0.045, 0.12,
    // 0.035), so the bare foot is enclosed. The glove radii below exceed the hand radii for the
    // same reason.
    feet(s, f, {0.055f, 0.135f, 0.045f});
    // calf + 1 is the foot bone. The shaft is bound to it and so turns with the foot rather than
    // the calf.
    for (int calf : {kLCalf, kRCalf}) // boot shafts
        addTube(s, f.at(calf + 1) + Vec3{0, 0, -0.02f}, f.at(calf + 1) + Vec3{0, 0, 0.14f}, 0.065f, 0.06f, kLimbSides,
                calf + 1);
    hands(s, f, f.alien ? 0.038f : 0.047f);
    // Covers the last 30% of the forearm, up to the wrist, and moves with the forearm.
    if (variant == 2) // gauntlets
        for (int fore : {kLForearm, kRForearm})
            addTube(s, f.at(fore + 1) - (f.at(fore + 1) - f.at(fore)) * 0.3f, f.at(fore + 1), 0.06f, 0.055f, kLimbSides,
                    fore);
    return m;
}

// The material index wraps at 4, but the shape tests use the plain number, so a variant past 3
// would repeat a colour without its cut. Variants 2 and 3 share a material and differ by the
// pockets.
Mesh pantsMesh(const Figure& f, int variant)
{
    static const char* const mats[4] = {"pants_sand", "pants_purple", "pants_black", "pants_black"};
    Mesh m;
    Submesh& s = m.submesh(f.mat(mats[variant % 4]));
    const float grow = variant == 0 ? 0.035f : 0.02f; // the first pair is baggy
    const float k = scaleOf(f);
    addBox(s, f.at(kPelvis) + Vec3{0, 0, 0.01f}, {0.15f * k + grow, 0.1f * k + grow, 0.1f}, kPelvis);
    legs(s, f, grow, grow);
    if (variant == 3) // cargo pockets
        for (int thigh : {kLThigh, kRThigh}) {
            const Vec3 mid = (f.at(thigh) + f.at(thigh + 1)) * 0.5f;
            // Pushed out sideways by the thigh's upper radius plus the cloth margin: 0.075 + 0.02
            // = 0.095, to +x on the left leg and -x on the right.
            addBox(s, mid + Vec3{(thigh == kLThigh ? 1.0f : -1.0f) * (0.075f + grow), 0, 0}, {0.02f, 0.05f, 0.06f},
                   thigh);
        }
    return m;
}

Mesh jacketMesh(const Figure& f, int variant)
{
    static const char* const mats[3] = {"jacket_red", "jacket_blue", "jacket_green"};
    Mesh m;
    Submesh& s = m.submesh(f.mat(mats[variant % 3]));
    const float grow = 0.025f;
    const float k = scaleOf(f);
    // The torso segments without the pelvis block, which is left to the pants and jacketTailMesh.
    // The squash of 0.72 against the body's 0.7 adds a little more depth over the chest.
    limb(s, f, kSpine, kSpine1, 0.13f * k + grow, 0.135f * k + grow, 0.72f);
    limb(s, f, kSpine1, kSpine2, 0.135f * k + grow, 0.15f * k + grow, 0.72f);
    limb(s, f, kSpine2, kNeck, 0.15f * k + grow, 0.1f * k + grow, 0.72f);
    addTube(s, f.at(kNeck) + Vec3{0, 0, -0.03f}, f.at(kNeck) + Vec3{0, 0, 0.07f}, 0.08f * k + 0.01f, 0.07f * k + 0.01f,
            kLimbSides, kNeck, 1.0f, {false, false}); // collar
    arms(s, f, 0.022f);
    // Bound to the upper spine rather than the neck, so it stays on the back when the head turns.
    if (variant == 1) // hood lying on the back
        addEllipsoid(s, f.at(kNeck) + Vec3{0, 0.1f * k + 0.04f, 0}, {0.11f * k, 0.05f, 0.08f}, 8, 4, kSpine2);
    if (variant == 2) { // light stripes round the sleeves
        Submesh& band = m.submesh(f.mat("gear_light"));
        for (int fore : {kLForearm, kRForearm}) {
            const Vec3 a = f.at(fore), d = f.at(fore + 1) - a;
            // Must be wider than the sleeve to show: on a human the band starts at 0.072, where
            // the sleeve is about 0.064.
            addTube(band, a + d * 0.4f, a + d * 0.5f, 0.07f * k + 0.002f, 0.065f * k + 0.002f, kLimbSides, fore, 1.0f,
                    {false, false});
        }
    }
    return m;
}

// The colour table matches jacketMesh's, so a jacket and its tail agree when they get the same
// variant; keep both tables in step.
Mesh jacketTailMesh(const Figure& f, int variant)
{
    static const char* const mats[3] = {"jacket_red", "jacket_blue", "jacket_green"};
    Mesh m;
    Submesh& s = m.submesh(f.mat(mats[variant % 3]));
    const float k = scaleOf(f);
    const float drop = variant == 2 ? 0.26f : 0.17f;
    // Starts 0.1 above the pelvis and ends at 0.1 - drop: 0.07 below it for the short cut, 0.16
    // below for the long one. It is bound to the pelvis alone, so it does not follow the thighs.
    addTube(s, f.at(kPelvis) + Vec3{0, 0, 0.1f}, f.at(kPelvis) + Vec3{0, 0, 0.1f - drop}, 0.19f * k, 0.21f * k + 0.02f,
            8, kPelvis, 0.75f, {false, false});
    return m;
}

Mesh gogglesMesh(const Figure& f, int variant)
{
    Mesh m;
    const Vec3 hc = f.headCenter(), hr = f.headRadii();
    const Vec3 front = hc + Vec3{0, -hr.y * 0.93f, 0.02f};
    Submesh& lens = m.submesh(f.mat("lens"));
    Submesh& frame = m.submesh(f.mat("gear"));
    const float width = hr.x * (variant == 2 ? 0.95f : 0.8f);
    if (variant == 1) { // two round lenses
        for (float side : {1.0f, -1.0f})
            addTube(lens, front + Vec3{side * width * 0.45f, 0.0f, 0}, front + Vec3{side * width * 0.45f, -0.02f, 0},
                    0.03f, 0.03f, 8, kHead);
    } else {
        addBox(lens, front + Vec3{0, -0.012f, 0}, {width, 0.01f, variant == 2 ? 0.045f : 0.03f}, kHead);
    }
    // The frame is wider and taller than the lens but sits further back: its front is at -0.010
    // from `front` and the flat lens's at -0.022, so it shows as a rim around the lens.
    addBox(frame, front + Vec3{0, 0.002f, 0}, {width + 0.01f, 0.012f, (variant == 2 ? 0.045f : 0.03f) + 0.008f}, kHead);
    return m;
}

Mesh gogglesStrapMesh(const Figure& f, int variant)
{
    Mesh m;
    Submesh& s = m.submesh(f.mat(variant == 1 ? "gear" : "strap"));
    const Vec3 hc = f.headCenter(), hr = f.headRadii();
    // headGearMesh's helmet shell adds 0.025 to the head radii, so 0.03 leaves the strap 0.005
    // outside it at the sides.
    const float grow = variant == 2 ? 0.03f : 0.008f; // the third goes round a helmet
    const Vec3 c = hc + Vec3{0, 0, 0.02f};
    // The tube takes one radius, and the squash ratio turns the other axis into the head's depth.
    // For a human with the narrow strap that is 0.103 across and 0.103 * (0.113 / 0.103) = 0.113
    // deep.
    addTube(s, c + Vec3{0, 0, -0.02f}, c + Vec3{0, 0, 0.02f}, hr.x + grow, hr.x + grow, 12, kHead,
            (hr.y + grow) / (hr.x + grow), {false, false});
    return m;
}

Mesh backbagMesh(const Figure& f, int variant)
{
    Mesh m;
    Submesh& s = m.submesh(f.mat("bag"));
    const float k = scaleOf(f);
    const float height = variant == 1 ? 0.22f : 0.3f;
    const Vec3 c = f.at(kSpine2) + Vec3{0, 0.13f * k + 0.1f, 0};
    addBox(s, c, {0.14f * k, 0.07f, height}, kSpine2);
    if (variant == 2) { // a shovel handle sticking out
        Submesh& h = m.submesh(f.mat("gear"));
        // Starts at `height` above the bag's centre, so it moves with the top when the bag's
        // height changes.
        addTube(h, c + Vec3{0.05f, 0.06f, height}, c + Vec3{0.05f, 0.06f, height + 0.2f}, 0.015f, 0.015f, kLimbSides,
                kSpine2);
    }
    return m;
}

Mesh charmMesh(const Figure& f)
{
    Mesh m;
    Submesh& s = m.submesh(f.mat("charm"));
    const float k = scaleOf(f);
    // Takes the chest radius with the jacket's squash and adds 0.03. The jacket's own margin uses
    // up 0.025 * 0.72 = 0.018 of that, so the pin hangs 0.012 in front of the jacket's deepest
    // point for humans and aliens alike.
    const Vec3 pin = f.at(kSpine2) + Vec3{0.07f * k, -(0.15f * k * 0.72f + 0.03f), 0.05f};
    addTube(s, pin, pin + Vec3{0, -0.005f, -0.06f}, 0.004f, 0.004f, 3, kSpine2);
    addEllipsoid(s, pin + Vec3{0, -0.01f, -0.085f}, {0.022f, 0.012f, 0.028f}, 8, 4, kSpine2);
    return m;
}

Mesh headGearMesh(const Figure& f, HeadGear kind)
{
    Mesh m;
    const Vec3 hc = f.headCenter(), hr = f.headRadii();
    const Vec3 top = hc + Vec3{0, 0, hr.z * 0.25f};
    // Fits an ellipsoid over the head, shortened in height and raised by `lift` so that it covers
    // the crown more than the chin. For a human helmet the top is at 0.03 + 0.125 * 0.85 + 0.025 =
    // 0.161, above the head's 0.125.
    auto shell = [&](const char* mat, float grow, float lift) {
        Submesh& s = m.submesh(f.mat(mat));
        addEllipsoid(s, hc + Vec3{0, 0, lift}, {hr.x + grow, hr.y + grow, hr.z * 0.85f + grow}, kRoundSlices,
                     kRoundStacks, kHead);
        return &s;
    };
    // There is no default case, so a new HeadGear value without a case here yields an empty mesh.
    switch (kind) {
    case HeadGear::Helmet:
    case HeadGear::StripedHelmet:
        shell("helmet", 0.025f, 0.03f);
        if (kind == HeadGear::StripedHelmet)
            addBox(m.submesh(f.mat("jacket_red")), top + Vec3{0, 0, hr.z * 0.45f}, {0.02f, hr.y + 0.02f, 0.02f}, kHead);
        break;
    case HeadGear::Beanie:
    case HeadGear::PompomBeanie:
        shell("knit", 0.012f, 0.045f);
        if (kind == HeadGear::PompomBeanie)
            addEllipsoid(m.submesh(f.mat("gear_light")), top + Vec3{0, 0, hr.z * 0.8f}, {0.04f, 0.04f, 0.04f}, 8, 4,
                         kHead);
        break;
    case HeadGear::Cap:
        shell("cap", 0.01f, 0.05f);
        addBox(m.submesh(f.mat("cap")), hc + Vec3{0, -hr.y - 0.05f, hr.z * 0.35f}, {hr.x * 0.8f, 0.06f, 0.008f}, kHead);
        break;
    case HeadGear::Headband:
        // Narrower at its upper edge because the head tapers towards the crown.
        addTube(m.submesh(f.mat("strap")), hc + Vec3{0, 0, hr.z * 0.4f}, hc + Vec3{0, 0, hr.z * 0.6f}, hr.x + 0.008f,
                hr.x * 0.95f + 0.008f, 12, kHead, (hr.y + 0.008f) / (hr.x + 0.008f), {false, false});
        break;
    case HeadGear::Hood: { // pushed back so that the face stays free
        Submesh& s = m.submesh(f.mat("jacket_blue"));
        // Moved back and made shallower than the head: on a human its front is at 0.037 - 0.109 =
        // -0.072, while the face reaches -0.105.
        addEllipsoid(s, hc + Vec3{0, hr.y * 0.35f, 0.01f}, {hr.x + 0.03f, hr.y * 0.85f + 0.02f, hr.z + 0.03f},
                     kRoundSlices, kRoundStacks, kHead);
        break;
    }
    case HeadGear::Earmuffs: {
        Submesh& s = m.submesh(f.mat("gear_light"));
        for (float side : {1.0f, -1.0f})
            addEllipsoid(s, hc + Vec3{side * (hr.x + 0.01f), 0, 0}, {0.025f, 0.04f, 0.045f}, 8, 4, kHead);
        // This tube's axis runs front to back, so the ring stands upright over the crown, and the
        // squash fits it to the head's height instead of its depth.
        addTube(m.submesh(f.mat("gear")), hc + Vec3{0, -0.01f, 0}, hc + Vec3{0, 0.01f, 0}, hr.x + 0.02f, hr.x + 0.02f,
                12, kHead, (hr.z + 0.02f) / (hr.x + 0.02f), {false, false});
        break;
    }
    case HeadGear::TrapperHat: {
        shell("pants_sand", 0.02f, 0.04f);
        Submesh& s = m.submesh(f.mat("gear_light"));
        for (float side : {1.0f, -1.0f})
            addBox(s, hc + Vec3{side * (hr.x + 0.02f), 0, -0.04f}, {0.012f, hr.y * 0.6f, 0.07f}, kHead);
        break;
    }
    }
    return m;
}

// Has no base layer underneath: suit, gloves and boots are themselves the body, with skin for the
// head and neck. It uses the human skin and neck size whatever `alien` says.
Mesh pilotMesh(const Figure& f)
{
    Mesh m;
    Submesh& skin = m.submesh(f.mat("skin"));
    const Vec3 hc = f.headCenter(), hr = f.headRadii();
    addEllipsoid(skin, hc, hr, kRoundSlices, kRoundStacks, kHead);
    addTube(skin, f.at(kNeck), f.at(kHead) + Vec3{0, 0, 0.05f}, 0.045f, 0.045f, kLimbSides, kNeck);
    Submesh& suit = m.submesh(f.mat("flightsuit"));
    torso(suit, f, 0.015f);
    arms(suit, f, 0.012f);
    legs(suit, f, 0.012f, 0.012f);
    Submesh& gear = m.submesh(f.mat("gear"));
    feet(gear, f, {0.05f, 0.13f, 0.04f});
    hands(gear, f, 0.045f);
    Submesh& helmet = m.submesh(f.mat("helmet"));
    addEllipsoid(helmet, hc + Vec3{0, 0.005f, 0.025f}, {hr.x + 0.03f, hr.y + 0.03f, hr.z * 0.9f + 0.03f}, kRoundSlices,
                 kRoundStacks, kHead);
    // Centred on the helmet's front surface: the helmet is shifted back by 0.005 and 0.03 larger
    // than the head, which puts its front at hr.y + 0.025.
    addBox(m.submesh(f.mat("visor")), hc + Vec3{0, -hr.y - 0.025f, 0.02f}, {hr.x * 0.85f, 0.012f, 0.05f}, kHead,
           axisAngle({1, 0, 0}, -0.15f));
    return m;
}

} // namespace mediagen::cal
