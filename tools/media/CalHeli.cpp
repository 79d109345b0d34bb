// The three helicopters ("heli", "heli_ec", "heli_ch"), their blurred rotor discs
// ("helirotor", "helirotor_ec", "helirotor_ch") and the pilot ("pilot", "pilotsel").
//
// Each machine is modelled in one frame (nose +x, side door on -y) and then turned to the frame
// its entity expects: "heli" noses to +x, "heli_ec" and "heli_ch" to -y. The rotor models are
// drawn in the entity's own frame, where every machine noses to +x. Hubs, cabin floor, seat and
// door lie where the helicopter entity places rotor discs, pilot and door figure.
#include "CalClips.h"
#include "CalFigure.h"
#include "CalModels.h"
#include "CalShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;
// The entity draws the body, pilot and passengers 2.5 times larger. The rotor models share the
// body's units: only the blur pass draws them, at a half of that size (a third for "heli_ch"),
// seen from 10 units above through a 15-degree view, and the rotor-disc quads spread that
// picture across 3.3 times the body's scale; so the blurred disc comes out as large as the
// blades. Drawn at full size, the disc overflows the blur picture and every quad shows a pale
// rectangle.
constexpr float kBodyScale = 0.4f;
constexpr float kRoofBeam = 0.12f; // width of the rails and beam of a roof left open over the door bay

// Bones of a helicopter: the hull, two rotor hubs (main and tail, or front and rear) and the door.
enum HeliBone { kHull, kRotorA, kRotorB, kDoor };

struct Machine {
    const char* name = "";
    const char* rotorName = "";
    const char* paint = "";
    bool tandem = false;
    Quat turn;                 // from the modelling frame to the model's frame
    float floor = 0, roof = 0; // cabin floor and roof heights
    float cabinFront = 0, cabinBack = 0, halfWidth = 0;
    Vec3 hubA, hubB; // main (front) and tail (rear) hubs, modelling frame
    float radiusA = 0, radiusB = 0;
    float doorFront = 0, doorBack = 0; // door opening along x, on the -y side
    Vec3 pilotSeat;                    // where the entity puts the pilot's origin (seat surface)
    int blades = 4;
    bool bladesOwnSet = false; // the blades are mesh set 1 (the entity's model configuration shows sets 0 and 1)
    // The roof above the door bay is open: the close-up of the rider in the door looks down
    // steeply from above the door side, where a closed roof hides the rider.
    bool openRoofOverDoor = false;
};

std::vector<Machine> machines()
{
    std::vector<Machine> all(3);
    // "heli": a light utility helicopter; door figure and pilot where the entity seats them.
    Machine& h = all[0];
    h.name = "heli";
    h.rotorName = "helirotor";
    h.paint = "heli_red";
    h.floor = -1.15f;
    h.roof = 0.35f;
    h.cabinFront = 1.6f;
    h.cabinBack = -1.05f;
    h.halfWidth = 0.75f;
    h.hubA = {0.2f, 0, 1.8f};
    h.hubB = {-6.33f, 0.19f, 0.6f};
    h.radiusA = 5.0f;
    h.radiusB = 0.75f;
    h.doorFront = 0.25f;
    h.doorBack = -0.95f;
    h.pilotSeat = {0.7f, -0.25f, -1.19f};
    h.bladesOwnSet = true;
    h.openRoofOverDoor = true;
    // "heli_ec": a taller passenger helicopter, floor near its origin.
    Machine& e = all[1];
    e.name = "heli_ec";
    e.rotorName = "helirotor_ec";
    e.paint = "heli_white";
    e.turn = axisAngle({0, 0, 1}, -kPi / 2);
    e.floor = 0.25f;
    e.roof = 2.0f;
    e.cabinFront = 2.2f;
    e.cabinBack = -1.0f;
    e.halfWidth = 0.85f;
    e.hubA = {-0.1f, 0.2f, 3.2f};
    e.hubB = {-6.2f, 0, 2.16f};
    e.radiusA = 5.4f;
    e.radiusB = 0.7f;
    e.doorFront = 2.1f;
    e.doorBack = 0.9f;
    e.pilotSeat = {1.6f, 0.1f, 0.2f};
    // "heli_ch": a tandem-rotor transport.
    Machine& c = all[2];
    c.name = "heli_ch";
    c.rotorName = "helirotor_ch";
    c.paint = "heli_olive";
    c.tandem = true;
    c.turn = e.turn;
    c.floor = 0.2f; // the rider stands 0.2 above the origin
    c.roof = 2.8f;
    c.cabinFront = 3.0f;
    c.cabinBack = -7.6f;
    c.halfWidth = 1.3f;
    c.hubA = {2.0f, 0, 3.52f};
    c.hubB = {-6.86f, 0, 4.32f};
    // Its rotor discs are 3.2 times the body's scale and half as wide again: 12 units across
    // each half, which the blur pictures fill to 0.6, so the blades reach 7.25 and overlap.
    c.radiusA = c.radiusB = 7.25f;
    c.doorFront = 2.2f;
    c.doorBack = 1.0f;
    c.pilotSeat = {2.3f, 0.5f, 0.3f};
    c.blades = 3;
    return all;
}

const MaterialList& heliMaterials()
{
    static const MaterialList list(
        {"heli_red", "heli_white", "heli_olive", "heli_trim", "heli_window", "rotor_blade", "rotor_disc"});
    return list;
}

Skeleton heliSkeleton(const Machine& m, Quat turn)
{
    Skeleton s;
    s.add("Hull", -1, {});
    s.add(m.tandem ? "Rotor Front" : "Rotor Main", kHull, rotate(turn, m.hubA));
    s.add(m.tandem ? "Rotor Rear" : "Rotor Tail", kHull, rotate(turn, m.hubB));
    s.add("Door", kHull, rotate(turn, {(m.doorFront + m.doorBack) / 2, -m.halfWidth, (m.floor + m.roof) / 2}));
    return s;
}

void turnMesh(Mesh& mesh, Quat turn)
{
    for (Submesh& s : mesh.submeshes)
        for (Vertex& v : s.vertices) {
            v.position = rotate(turn, v.position);
            v.normal = rotate(turn, v.normal);
        }
}

// The tail rotor spins about y (its disc faces the side), the main rotors about z.
Vec3 axisB(const Machine& m)
{
    return m.tandem ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
}

Mesh hullMesh(const Machine& m)
{
    const MaterialList& mats = heliMaterials();
    Mesh mesh;
    Submesh& paint = mesh.submesh(mats.id(m.paint));
    Submesh& trim = mesh.submesh(mats.id("heli_trim"));
    Submesh& glass = mesh.submesh(mats.id("heli_window"));
    const float f = m.floor, r = m.roof, w = m.halfWidth, front = m.cabinFront, back = m.cabinBack;
    const float h = r - f;
    auto slab = [&](Submesh& s, float x0, float x1, float y0, float y1, float z0, float z1) {
        addBox(s, {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, kHull);
    };
    const float wall = 0.05f;
    slab(trim, back, front, -w, w, f - 0.08f, f); // floor
    if (m.openRoofOverDoor) {
        // Over the door bay only a frame: rails along both sides and a beam down the middle that
        // carries the mast.
        slab(paint, back, m.doorBack, -w, w, r, r + 0.1f);
        slab(paint, m.doorFront, front, -w, w, r, r + 0.1f);
        for (float y : {-w, -kRoofBeam / 2, w - kRoofBeam})
            slab(trim, m.doorBack, m.doorFront, y, y + kRoofBeam, r, r + 0.1f);
    } else {
        slab(paint, back, front, -w, w, r, r + 0.1f); // roof
    }
    slab(paint, back, front, w - wall, w, f, r); // far wall
    if (m.tandem) { // the rear ramp lies open: the rider rides along in the cabin, seen from behind
        const float ramp = 1.6f, tilt = 0.35f;
        addBox(trim, {back - ramp / 2 * std::cos(tilt), 0, f - ramp / 2 * std::sin(tilt) - 0.04f},
               {ramp / 2, w - 0.1f, 0.04f}, kHull, axisAngle({0, 1, 0}, -tilt));
    } else {
        slab(paint, back, back + wall, -w, w, f, r); // rear wall
    }
    slab(paint, m.doorFront, front, -w, -w + wall, f, f + h * 0.45f); // near wall beside the door
    slab(glass, m.doorFront, front, -w, -w + wall, f + h * 0.45f, r); // its window
    slab(paint, back, m.doorBack, -w, -w + wall, f, r);               // behind the door
    slab(glass, front - 0.6f, front - 0.1f, w - wall - 0.01f, w + 0.01f, f + h * 0.45f, r - 0.1f); // far window
    // Nose: a glazed bubble ahead of the cabin.
    addEllipsoid(glass, {front, 0, f + h * 0.55f}, {0.9f, w * 0.95f, h * 0.5f}, 10, 6, kHull);
    // Engine housing and mast(s).
    if (m.tandem) {
        slab(paint, m.hubB.x - 1.0f, m.hubB.x + 1.2f, -0.7f, 0.7f, r, m.hubB.z - 0.5f);
        addTube(trim, {m.hubA.x, 0, r}, m.hubA, 0.35f, 0.2f, 8, kHull);
        addTube(trim, {m.hubB.x, 0, m.hubB.z - 0.5f}, m.hubB, 0.35f, 0.2f, 8, kHull);
        for (float x : {front - 1.0f, back + 1.5f})
            for (float y : {-w - 0.1f, w + 0.1f})
                addTube(trim, {x, y - 0.12f, f - 0.25f}, {x, y + 0.12f, f - 0.25f}, 0.3f, 0.3f, 8, kHull); // wheels
    } else {
        // Over an open door bay the engine housing stands ahead of the bay, where it does not hide
        // the rider, and the mast rises from the roof's beam.
        const float housingBack = m.openRoofOverDoor ? m.doorFront + 0.1f : back + 0.3f;
        slab(paint, housingBack, front - 0.6f, -w * 0.6f, w * 0.6f, r + 0.1f, r + 0.55f);
        const float mastFoot = m.openRoofOverDoor ? r + 0.1f : r + 0.55f;
        addTube(trim, {m.hubA.x, m.hubA.y, mastFoot}, m.hubA, m.openRoofOverDoor ? 0.09f : 0.12f, 0.09f, 8, kHull);
        // Tail boom, fin and tail rotor shaft.
        addTube(paint, {back, 0, (f + r) / 2 + 0.2f}, {m.hubB.x - 0.1f, 0, m.hubB.z - 0.05f}, 0.4f, 0.12f, 8, kHull);
        addPrism(paint, {{0, 0, 0}, {0.6f, 0, 0}, {0.2f, 1.1f, 0}, {-0.2f, 1.1f, 0}}, 0.06f,
                 {m.hubB.x - 0.2f, 0.03f, m.hubB.z - 0.4f}, axisAngle({1, 0, 0}, kPi / 2), kHull);
        addTube(trim, {m.hubB.x, 0, m.hubB.z}, m.hubB, 0.06f, 0.06f, 6, kHull);
        // Skids.
        for (float y : {-w - 0.2f, w + 0.2f}) {
            addTube(trim, {back - 0.2f, y, f - 0.7f}, {front + 0.2f, y, f - 0.7f}, 0.05f, 0.05f, 6, kHull);
            for (float x : {back + 0.4f, front - 0.6f})
                addTube(trim, {x, y, f - 0.7f}, {x, y * 0.8f, f}, 0.04f, 0.04f, 6, kHull);
        }
    }
    // The pilot's seat (he faces +x) and a bench at the back.
    const Vec3 seat = m.pilotSeat;
    slab(trim, seat.x - 0.3f, seat.x + 0.15f, seat.y - 0.28f, seat.y + 0.28f, f, std::max(seat.z, f + 0.02f));
    slab(trim, seat.x - 0.38f, seat.x - 0.3f, seat.y - 0.28f, seat.y + 0.28f, f, seat.z + 0.8f);
    slab(trim, back + wall, back + 0.5f, -w + 0.1f, w - wall, f, f + 0.45f);
    // The sliding door (its own bone), closed.
    Submesh& door = mesh.submesh(mats.id(m.paint));
    addBox(door, {(m.doorFront + m.doorBack) / 2, -w - 0.04f, (f + r) / 2},
           {(m.doorFront - m.doorBack) / 2, 0.03f, h / 2}, kDoor);
    return mesh;
}

Mesh bladesMesh(const Machine& m)
{
    Mesh mesh;
    Submesh& s = mesh.submesh(heliMaterials().id("rotor_blade"));
    for (int rotor = 0; rotor < 2; ++rotor) {
        const Vec3 hub = rotor == 0 ? m.hubA : m.hubB;
        const float radius = rotor == 0 ? m.radiusA : m.radiusB;
        const Vec3 axis = rotor == 0 ? Vec3{0, 0, 1} : axisB(m);
        const int bone = rotor == 0 ? kRotorA : kRotorB;
        const int blades = rotor == 0 || m.tandem ? m.blades : 2;
        const Quat face = frameAlong(axis);
        for (int b = 0; b < blades; ++b) {
            const Quat spin = axisAngle(axis, 2 * kPi * static_cast<float>(b) / static_cast<float>(blades)) * face;
            const Vec3 out = rotate(spin, {radius / 2, 0, 0});
            addBox(s, hub + out, {radius / 2, radius * 0.03f, 0.02f}, bone, spin);
        }
        addEllipsoid(s, hub, {0.18f, 0.18f, 0.12f}, 8, 4, bone, face);
    }
    return mesh;
}

// Each rotor-disc quad shows the one blur picture, centred on its own hub, and the blur pass
// looks down on the entity's origin. A single rotor over the origin suits that; the tandem's
// rotor model therefore spins its pair there, one over the other.
Machine blurredRotors(const Machine& m)
{
    Machine r = m;
    if (m.tandem)
        r.hubA = r.hubB = {0, 0, m.hubA.z};
    return r;
}

Mesh discsMesh(const Machine& m)
{
    Mesh mesh;
    Submesh& s = mesh.submesh(heliMaterials().id("rotor_disc"));
    addDisc(s, m.hubA, {0, 0, 1}, m.radiusA, 16, kRotorA);
    addDisc(s, m.hubB, axisB(m), m.radiusB, m.tandem ? 16 : 10, kRotorB);
    return mesh;
}

void spinKeys(Clip& clip, const Skeleton& skel, Quat turn, const Machine& m, bool spinning, bool doorOpen)
{
    const int steps = 4; // quarter turns: every step is the short way round, the last key is the first
    clip.duration = spinning ? 0.4f : 1.0f;
    for (int k = 0; k <= steps; ++k) {
        Pose p = Pose::bind(skel);
        if (spinning && k < steps) {
            const float a = 2 * kPi * static_cast<float>(k) / steps;
            p.rotations[kRotorA] = axisAngle(rotate(turn, {0, 0, 1}), a);
            p.rotations[kRotorB] = axisAngle(rotate(turn, axisB(m)), m.tandem ? -a : a);
        }
        if (doorOpen)
            p.offsets[kDoor] = p.offsets[kDoor] + rotate(turn, {-(m.doorFront - m.doorBack) * 0.95f, -0.08f, 0});
        clip.key(clip.duration * static_cast<float>(k) / steps, p);
    }
}

void writeMachine(const Machine& m, MediaFiles& files)
{
    const std::string dir = std::string("heli/") + m.name;
    const MaterialList& mats = heliMaterials();
    // The body.
    {
        const Skeleton skel = heliSkeleton(m, m.turn);
        files.push_back({"cal/" + dir + ".csf", saveSkeleton(skel)});
        Mesh hull = hullMesh(m), blades = bladesMesh(m);
        turnMesh(hull, m.turn);
        turnMesh(blades, m.turn);
        files.push_back({"cal/" + dir + "_hull.cmf", saveMesh(hull)});
        files.push_back({"cal/" + dir + "_blades.cmf", saveMesh(blades)});
        const char* clips[3] = {"_parked", "_rotor", "_dooropen"};
        for (int i = 0; i < 3; ++i) {
            Clip c;
            spinKeys(c, skel, m.turn, m, i > 0, i == 2);
            files.push_back({"cal/" + dir + clips[i] + ".caf", saveClip(c)});
        }
        ConfigText cfg;
        cfg.comment(std::string("Stand-in model \"") + m.name + "\" (generated)");
        cfg.scale(kBodyScale);
        cfg.skeleton(dir + ".csf");
        for (const char* c : clips)
            cfg.animation(dir + c + ".caf");
        // "heli" shows the fuselage as set 0 and the blades as set 1; the others have one set.
        cfg.mesh(0, dir + "_hull.cmf");
        cfg.mesh(m.bladesOwnSet ? 1 : 0, dir + "_blades.cmf");
        mats.write(cfg);
        // Skinned drawing: the door slides and the blades turn with their bones.
        cfg.hwSkinned();
        files.push_back({std::string("cal/") + m.name + ".cfg", cfg.text()});
    }
    // The rotor model, in the entity's frame (nose +x).
    {
        const Machine r = blurredRotors(m);
        const std::string rdir = std::string("heli/") + m.rotorName;
        const Skeleton skel = heliSkeleton(r, {});
        files.push_back({"cal/" + rdir + ".csf", saveSkeleton(skel)});
        files.push_back({"cal/" + rdir + "_discs.cmf", saveMesh(discsMesh(r))});
        const char* clips[2] = {"_still", "_spin"};
        for (int i = 0; i < 2; ++i) {
            Clip c;
            spinKeys(c, skel, {}, r, i == 1, false);
            files.push_back({"cal/" + rdir + clips[i] + ".caf", saveClip(c)});
        }
        ConfigText cfg;
        cfg.comment(std::string("Stand-in model \"") + m.rotorName + "\" (generated)");
        cfg.scale(kBodyScale);
        cfg.skeleton(rdir + ".csf");
        for (const char* c : clips)
            cfg.animation(rdir + c + ".caf");
        cfg.mesh(0, rdir + "_discs.cmf");
        mats.write(cfg);
        cfg.hwSkinned();
        files.push_back({std::string("cal/") + m.rotorName + ".cfg", cfg.text()});
    }
}

void writePilot(MediaFiles& files)
{
    Figure f;
    f.build = riderBuild();
    f.skeleton = makeBiped(f.build);
    f.materials = &figureMaterials();
    files.push_back({"cal/pilot/pilot.csf", saveSkeleton(f.skeleton)});
    files.push_back({"cal/pilot/pilot.cmf", saveMesh(pilotMesh(f))});
    std::vector<std::string> clipFiles;
    for (const ClipSpec& spec : pilotClips()) {
        clipFiles.push_back("pilot/" + spec.name + ".caf");
        files.push_back({"cal/" + clipFiles.back(), saveClip(makeClip(f.skeleton, f.build, spec))});
    }
    for (const char* name : {"pilot", "pilotsel"}) {
        ConfigText cfg;
        cfg.comment(std::string("Stand-in model \"") + name + "\" (generated)");
        if (name == std::string("pilot"))
            cfg.scale(kBodyScale);
        cfg.skeleton("pilot/pilot.csf");
        for (const std::string& c : clipFiles)
            cfg.animation(c);
        cfg.mesh(0, "pilot/pilot.cmf");
        figureMaterials().write(cfg);
        cfg.hwSkinned();
        files.push_back({std::string("cal/") + name + ".cfg", cfg.text()});
    }
}

} // namespace

std::vector<ParkedHelicopter> parkedHelicopters()
{
    std::vector<ParkedHelicopter> parked;
    for (const Machine& m : machines()) {
        Mesh mesh = hullMesh(m);
        for (const Submesh& s : bladesMesh(m).submeshes)
            mesh.submeshes.push_back(s);
        turnMesh(mesh, m.turn);
        parked.push_back({m.name, std::move(mesh), heliMaterials().names()});
    }
    return parked;
}

MediaFiles buildHelicopters()
{
    MediaFiles files;
    for (const Machine& m : machines())
        writeMachine(m, files);
    writePilot(files);
    return files;
}

} // namespace mediagen::cal
