// The world models' shared writer: one skeleton of a single root bone and one still clip serve
// every world model, each model adds its meshes and its configuration file.
#include "CalWorld.h"

#include "CalShapes.h"

#include <cmath>

namespace mediagen::cal {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Paths without the "cal/" prefix, as the configuration lines name them; the prefix is added only
// where a file is pushed to the output.
const char* const kSkeletonFile = "world/root.csf";
const char* const kStillFile = "world/still.caf";
constexpr float kStillDuration = 1.0f;

int vertex(Submesh& s, Vec3 p, Vec3 n, float u, float v)
{
    return addVertex(s, p, n, u, v, kRootBone);
}

// The single bone is added first and has no parent (-1), so its index is 0, the value of
// kRootBone. The skeleton file and the still clip's poses both come from here and so agree.
Skeleton rootSkeleton()
{
    Skeleton s;
    s.add("Root", -1, {});
    return s;
}

void writeModel(const WorldModel& m, MediaFiles& files)
{
    ConfigText cfg;
    cfg.comment("Stand-in model \"" + m.name + "\" (generated)");
    if (m.scale != 1.0f)
        cfg.scale(m.scale);
    cfg.skeleton(kSkeletonFile);
    cfg.animation(kStillFile);
    for (const auto& [set, mesh] : m.sets) {
        // The set number enters the file name only when there are several sets: sets 0 and 1 of a
        // model "x" give world/x_0.cmf and world/x_1.cmf, a lone set gives world/x.cmf. Set
        // numbers must differ within a model, and model names across all groups, or two entries
        // share a path.
        const std::string file =
            "world/" + m.name + (m.sets.size() > 1 ? "_" + std::to_string(set) : std::string()) + ".cmf";
        // The model is const, so the binding is done on a copy.
        Mesh rigid = mesh;
        bindToRoot(rigid);
        files.push_back({"cal/" + file, saveMesh(rigid)});
        cfg.mesh(set, file);
    }
    m.materials.write(cfg);
    files.push_back({"cal/" + m.name + ".cfg", cfg.text()});
}

} // namespace

// Searches in order and appends an empty mesh when the number is new. Appending may reallocate
// `sets`, so a reference from an earlier call must not be used after a new set number is added.
Mesh& WorldModel::set(int number)
{
    for (auto& [n, mesh] : sets)
        if (n == number)
            return mesh;
    sets.push_back({number, Mesh{}});
    return sets.back().second;
}

void bindToRoot(Mesh& mesh)
{
    for (Submesh& s : mesh.submeshes)
        for (Vertex& v : s.vertices) {
            // Overwrites whatever binding the vertex came with: full weight in slot 0, the other
            // three slots marked unused with bone -1.
            v.bones[0] = kRootBone;
            v.weights[0] = 1.0f;
            for (int k = 1; k < 4; ++k) {
                v.bones[k] = -1;
                v.weights[k] = 0.0f;
            }
        }
}

void addCone(Submesh& s, Vec3 base, Vec3 tip, float r, int sides, bool cap, float phase)
{
    const Quat frame = frameAlong(tip - base);
    const Vec3 ax = rotate(frame, {1, 0, 0}), ay = rotate(frame, {0, 1, 0}), az = normalized(tip - base);
    // The slant runs r inwards over the cone's height, so a normal of 1 outwards needs r / height
    // along the axis. With r = 3 and height 4 the slope is 0.75, and (1, 0.75) is perpendicular to
    // the slant (-3, 4). The floor keeps the division finite.
    const float slope = r / std::fmax(length(tip - base), 1e-6f);
    for (int i = 0; i < sides; ++i) { // each side flat: its own three vertices
        const float a0 = phase + kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = phase + kTwoPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const float am = (a0 + a1) / 2;
        const Vec3 n = ax * std::cos(am) + ay * std::sin(am) + az * slope;
        const Vec3 p0 = base + (ax * std::cos(a0) + ay * std::sin(a0)) * r;
        const Vec3 p1 = base + (ax * std::cos(a1) + ay * std::sin(a1)) * r;
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        // C++ leaves open which of the three vertices is appended first, but each call returns its
        // own index, so the winding holds either way.
        triangle(s, vertex(s, p0, n, u0, 1), vertex(s, p1, n, u1, 1), vertex(s, tip, n, (u0 + u1) / 2, 0));
    }
    if (!cap)
        return;
    // The cap gets its own rim vertices because its normal points away from the tip, unlike those
    // of the sides.
    const int first = static_cast<int>(s.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = phase + kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        vertex(s, base + (ax * std::cos(a) + ay * std::sin(a)) * r, az * -1.0f, 0.5f + 0.5f * std::cos(a),
               0.5f + 0.5f * std::sin(a));
    }
    // The rim runs counter-clockwise seen from the tip, so the fan swaps its last two indices to
    // face outwards. Four sides give (0, 2, 1) and (0, 3, 2), relative to `first`.
    for (int i = 1; i + 1 < sides; ++i)
        triangle(s, first, first + i + 1, first + i);
}

void addGableRoof(Submesh& s, float x0, float x1, float y0, float y1, float z0, float z1)
{
    const float ym = (y0 + y1) / 2;
    // a to d are the eave corners, counter-clockwise from above; e and f are the ridge ends. The
    // faces point outwards only if x0 < x1, y0 < y1 and z0 < z1.
    const Vec3 a{x0, y0, z0}, b{x1, y0, z0}, c{x1, y1, z0}, d{x0, y1, z0}, e{x0, ym, z1}, f{x1, ym, z1};
    auto quad = [&](Vec3 p, Vec3 q, Vec3 r, Vec3 t) {
        // Corners must lie in one plane and run counter-clockwise from outside, since the normal
        // comes from their order. Its length does not matter, as addVertex normalises it.
        const Vec3 n = cross(q - p, t - p);
        const int i0 = vertex(s, p, n, 0, 0), i1 = vertex(s, q, n, 1, 0), i2 = vertex(s, r, n, 1, 1);
        const int i3 = vertex(s, t, n, 0, 1);
        triangle(s, i0, i1, i2);
        triangle(s, i0, i2, i3);
    };
    auto tri = [&](Vec3 p, Vec3 q, Vec3 r) {
        const Vec3 n = cross(q - p, r - p);
        triangle(s, vertex(s, p, n, 0, 0), vertex(s, q, n, 1, 0), vertex(s, r, n, 0.5f, 1));
    };
    quad(a, b, f, e); // the -y slope
    quad(c, d, e, f); // the +y slope
    tri(b, c, f);
    tri(d, a, e);
    quad(a, d, c, b); // underside
}

// `lo` must not exceed `hi` on any axis, or a half extent turns negative.
void addSlab(Submesh& s, Vec3 lo, Vec3 hi)
{
    addBox(s, (lo + hi) * 0.5f, (hi - lo) * 0.5f, kRootBone);
}

void addDome(Submesh& s, Vec3 center, Vec3 radii, int slices, int stacks, float uRepeat, float vRepeat)
{
    const int base = static_cast<int>(s.vertices.size());
    for (int j = 0; j <= stacks; ++j) {
        const float polar = kTwoPi / 4 * static_cast<float>(j) / static_cast<float>(stacks); // 0 at the ground
        // Runs to `slices` inclusive: the last column repeats the first one's position but carries
        // u = uRepeat, so the texture does not run backwards across the seam. 16 slices and 6
        // stacks make 7 rows of 17 vertices.
        for (int i = 0; i <= slices; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(slices);
            const Vec3 unit{std::cos(polar) * std::cos(a), std::cos(polar) * std::sin(a), std::sin(polar)};
            // An ellipsoid's normal is the unit direction divided by the radii, not the direction
            // itself, so no radius may be zero.
            vertex(s, center + Vec3{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z},
                   {unit.x / radii.x, unit.y / radii.y, unit.z / radii.z},
                   uRepeat * static_cast<float>(i) / static_cast<float>(slices),
                   vRepeat * static_cast<float>(j) / static_cast<float>(stacks));
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const int a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            triangle(s, a, b, d);
            if (j + 1 < stacks) // the top row meets in one point
                triangle(s, a, d, c);
        }
}

Quat alongX()
{
    // A third of a turn about the diagonal cycles the axes: x goes to y, y to z and z to x.
    return axisAngle({1, 1, 1}, kTwoPi / 3);
}

void addVault(Submesh& s, float x0, float x1, float halfWidth, float height, int segments, float z0)
{
    // The arch runs from +halfWidth over the top to -halfWidth, counter-clockwise, and the prism's
    // closing edge forms the floor. 8 segments give 9 points and so 32 triangles. z0 is added to
    // the outline's y, which alongX() turns into height; x1 must be greater than x0.
    std::vector<Vec3> arch;
    for (int i = 0; i <= segments; ++i) {
        const float a = kTwoPi / 2 * static_cast<float>(i) / static_cast<float>(segments);
        arch.push_back({halfWidth * std::cos(a), z0 + height * std::sin(a), 0});
    }
    addPrism(s, arch, x1 - x0, {x0, 0, 0}, alongX(), kRootBone);
}

MediaFiles buildWorldModels()
{
    MediaFiles files;
    files.push_back({std::string("cal/") + kSkeletonFile, saveSkeleton(rootSkeleton())});
    Clip still;
    still.duration = kStillDuration;
    // The same bind pose is keyed at the start and the end, so nothing moves in between.
    still.key(0.0f, Pose::bind(rootSkeleton()));
    still.key(kStillDuration, Pose::bind(rootSkeleton()));
    files.push_back({std::string("cal/") + kStillFile, saveClip(still)});
    for (const auto& group : {buildingModels(), campModels(), advertModels(), runModels()})
        for (const WorldModel& m : group)
            writeModel(m, files);
    writeModel(treeModel(), files);
    for (MediaFile& f : worldPictures())
        files.push_back(std::move(f));
    return files;
}

} // namespace mediagen::cal
