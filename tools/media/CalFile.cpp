/*
 * Turns in-memory skeletons, meshes, clips and materials into the bytes of Cal3D's binary files,
 * and builds configuration text line by line. The vector and quaternion helpers serve the
 * bind-pose walk, which climbs from a bone through its parents to a root; saveSkeleton derives the
 * bone-space transforms from it. Each save function copies its input into a Cal3D core object,
 * rotations passing through toCal, and hands a saver call to saveThroughFile. Bones are linked by
 * number alone: an id is a position in the skeleton, and vertices, poses and tracks must use the
 * same numbering.
 */
#include "CalFile.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace mediagen::cal {

Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(Vec3 a)
{
    return std::sqrt(dot(a, a));
}
Vec3 normalized(Vec3 a)
{
    const float l = length(a);
    // The threshold avoids dividing by a vanishing length. saveMesh relies on the fallback too: a
    // vertex whose normal was left at zero is written with one pointing up.
    return l > 1e-12f ? a * (1.0f / l) : Vec3{0, 0, 1};
}

Quat operator*(Quat a, Quat b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axis may have any length, but a zero axis turns about z. The angle is halved because rotate
// applies the quaternion on both sides: 90 degrees about z gives (0, 0, 0.7071, 0.7071).
Quat axisAngle(Vec3 axis, float radians)
{
    const Vec3 n = normalized(axis);
    const float s = std::sin(radians * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
}

Quat conjugate(Quat q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// The conjugate stands in for the inverse, which holds only for unit quaternions; any other length
// would also scale the vector.
Vec3 rotate(Quat q, Vec3 v)
{
    const Quat r = q * Quat{v.x, v.y, v.z, 0} * conjugate(q);
    return {r.x, r.y, r.z};
}

Quat slerp(Quat a, Quat b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation, so flipping b picks the shorter of the
    // two arcs.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // For nearly equal rotations the sine approaches zero and the division would break down, so
    // the linear weights stay. Otherwise, with d = 0 and t = 0.5, the angle is 90 degrees and both
    // weights are 0.7071.
    if (d < 0.9995f) {
        const float angle = std::acos(d), s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    Quat r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    // The linear weights give a result slightly shorter than one, so it is scaled back to unit
    // length.
    const float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / l, r.y / l, r.z / l, r.w / l};
}

// The returned id is the bone's index, and the parent id is stored unchecked. Add parents before
// their children: saveSkeleton depends on that order.
int Skeleton::add(const std::string& name, int parent, Vec3 offset, Quat rotation)
{
    bones_.push_back({name, parent, offset, rotation});
    return static_cast<int>(bones_.size()) - 1;
}

int Skeleton::find(const std::string& name) const
{
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The parent's accumulated rotation stands on the left, so the bone's own rotation acts first. An
// id out of range, negative ones included, throws from at().
Quat Skeleton::bindRotation(int bone) const
{
    const Bone& b = bones_.at(static_cast<size_t>(bone));
    return b.parent < 0 ? b.rotation : bindRotation(b.parent) * b.rotation;
}

Vec3 Skeleton::bindPosition(int bone) const
{
    const Bone& b = bones_.at(static_cast<size_t>(bone));
    if (b.parent < 0)
        return b.offset;
    // The offset is measured in the parent's turned axes, and the bone's own rotation does not
    // move its origin. With a root at (1, 0, 0) turned 90 degrees about z, a child offset of (2,
    // 0, 0) ends at (1, 2, 0).
    return bindPosition(b.parent) + rotate(bindRotation(b.parent), b.offset);
}

Submesh& Mesh::submesh(int material)
{
    for (Submesh& s : submeshes)
        if (s.material == material)
            return s;
    submeshes.push_back({});
    submeshes.back().material = material;
    return submeshes.back();
}

int Mesh::triangleCount() const
{
    int n = 0;
    for (const Submesh& s : submeshes)
        n += s.triangleCount();
    return n;
}

// Entries follow the skeleton's bone order, so a caller can overwrite single bones by id and leave
// the rest at rest.
Pose Pose::bind(const Skeleton& skeleton)
{
    Pose p;
    for (const auto& b : skeleton.bones()) {
        p.rotations.push_back(b.rotation);
        p.offsets.push_back(b.offset);
    }
    return p;
}

namespace {

// Cal3D rotates vectors by the conjugate of its quaternions.
CalQuaternion toCal(Quat q)
{
    return CalQuaternion(-q.x, -q.y, -q.z, q.w);
}
CalVector toCal(Vec3 v)
{
    return CalVector(v.x, v.y, v.z);
}

// The saver writes only to a named file: save to a private temporary file, read it back.
// The extension chooses the binary format.
template <typename SaveFn> std::string saveThroughFile(const char* extension, SaveFn save)
{
    static std::atomic<unsigned> counter{0};
    // The process id separates concurrent runs, and the atomic counter separates calls within one
    // process, even from several threads.
    const fs::path path = fs::temp_directory_path() /
                          ("qb_mediagen_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + extension);
    std::string bytes;
    if (save(path.string())) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    } else {
        std::fprintf(stderr, "mediagen: Cal3D could not save %s: %s\n", path.c_str(),
                     CalError::getLastErrorDescription().c_str());
    }
    // Removal is also tried after a failed save, which may leave a partial file. The error_code
    // overload keeps a failed removal from throwing and losing the bytes.
    std::error_code ec;
    fs::remove(path, ec);
    return bytes;
}

} // namespace

std::string saveSkeleton(const Skeleton& skeleton)
{
    CalCoreSkeletonPtr core = new CalCoreSkeleton();
    const auto& bones = skeleton.bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        auto* bone = new CalCoreBone(bones[i].name);
        bone->setParentId(bones[i].parent);
        bone->setTranslation(toCal(bones[i].offset));
        bone->setRotation(toCal(bones[i].rotation));
        // Bone space undoes the bind pose: a vertex given in model axes stays put while the
        // skeleton rests.
        const Quat absRot = skeleton.bindRotation(static_cast<int>(i));
        const Vec3 absPos = skeleton.bindPosition(static_cast<int>(i));
        bone->setRotationBoneSpace(toCal(conjugate(absRot)));
        // Inverting "rotate, then add absPos" gives the conjugate rotation plus the negated
        // position turned by that conjugate. An unrotated bone at (0, 0, 2) gets (0, 0, -2), which
        // takes a vertex at the joint to the bone's origin.
        bone->setTranslationBoneSpace(toCal(rotate(conjugate(absRot), absPos * -1.0f)));
        bone->setCoreSkeleton(core.get());
        core->addCoreBone(bone);
        // The parent is looked up among the bones added so far, so its id must be lower than the
        // child's.
        if (bones[i].parent >= 0)
            core->getCoreBone(bones[i].parent)->addChildId(static_cast<int>(i));
    }
    return saveThroughFile(".csf", [&](const std::string& p) { return CalSaver::saveCoreSkeleton(p, core.get()); });
}

std::string saveMesh(const Mesh& mesh)
{
    CalCoreMeshPtr core = new CalCoreMesh();
    for (const Submesh& s : mesh.submeshes) {
        auto* sub = new CalCoreSubmesh();
        const int faces = s.triangleCount();
        // Room for one texture coordinate set and no springs. The sizes must be set before the
        // loops below, which fill vertices and faces by index.
        sub->reserve(static_cast<int>(s.vertices.size()), 1, faces, 0);
        sub->setCoreMaterialThreadId(s.material);
        sub->setLodCount(s.lodCount);
        for (size_t i = 0; i < s.vertices.size(); ++i) {
            const Vertex& v = s.vertices[i];
            CalCoreSubmesh::Vertex cv;
            cv.position = toCal(v.position);
            cv.normal = toCal(normalized(v.normal));
            // Without level-of-detail data a vertex collapses onto nothing (-1) and takes no faces
            // with it. Arrays that are not empty need an entry for every vertex.
            cv.collapseId = s.collapseIds.empty() ? -1 : s.collapseIds[i];
            cv.faceCollapseCount = s.faceCollapseCounts.empty() ? 0 : s.faceCollapseCounts[i];
            // Unused slots are skipped, so a default vertex gets the single influence of bone 0 at
            // weight 1. Weights are passed on as given, not rescaled.
            for (int k = 0; k < 4; ++k)
                if (v.bones[k] >= 0 && v.weights[k] > 0)
                    cv.vectorInfluence.push_back({v.bones[k], v.weights[k]});
            sub->setVertex(static_cast<int>(i), cv);
            sub->setTextureCoordinate(static_cast<int>(i), 0, {v.u, v.v});
        }
        for (int f = 0; f < faces; ++f) {
            CalCoreSubmesh::Face face;
            for (int k = 0; k < 3; ++k)
                face.vertexId[k] = static_cast<CalIndex>(s.indices[static_cast<size_t>(f * 3 + k)]);
            sub->setFace(f, face);
        }
        core->addCoreSubmesh(sub);
    }
    return saveThroughFile(".cmf", [&](const std::string& p) { return CalSaver::saveCoreMesh(p, core.get()); });
}

std::string saveClip(const Clip& clip)
{
    CalCoreAnimationPtr core = new CalCoreAnimation();
    core->setDuration(clip.duration);
    // The first pose sets the number of tracks, so every pose must hold at least that many
    // rotations and offsets, and there must be a pose for each time. A clip without poses yields
    // an animation without tracks.
    const size_t bones = clip.poses.empty() ? 0 : clip.poses.front().rotations.size();
    for (size_t b = 0; b < bones; ++b) {
        auto* track = new CalCoreTrack();
        track->create();
        track->setCoreBoneId(static_cast<int>(b));
        for (size_t k = 0; k < clip.times.size(); ++k) {
            auto* key = new CalCoreKeyframe();
            key->create();
            key->setTime(clip.times[k]);
            key->setTranslation(toCal(clip.poses[k].offsets[b]));
            key->setRotation(toCal(clip.poses[k].rotations[b]));
            track->addCoreKeyframe(key);
        }
        core->addCoreTrack(track);
    }
    // The bytes must be taken before the tracks are freed below, since the saver reads them
    // through the core animation.
    const std::string result =
        saveThroughFile(".caf", [&](const std::string& p) { return CalSaver::saveCoreAnimation(p, core.get()); });
    // The core animation leaves its tracks (and their keyframes) to whoever made them.
    for (CalCoreTrack* track : core->getListCoreTrack()) {
        track->destroy();
        delete track;
    }
    // Drops the pointers just deleted, so the core animation does not hold them when it is
    // released on return.
    core->getListCoreTrack().clear();
    return result;
}

std::string saveMaterial(const Material& material)
{
    CalCoreMaterialPtr core = new CalCoreMaterial();
    auto color = [](Rgba c) { return CalCoreMaterial::Color{c.r, c.g, c.b, c.a}; };
    core->setAmbientColor(color(material.ambient));
    core->setDiffuseColor(color(material.diffuse));
    core->setSpecularColor(color(material.specular));
    core->setShininess(material.shininess);
    if (!material.map.empty()) {
        // The map slot has to exist before setMap can fill it. An empty name leaves the material
        // with no map at all.
        core->reserve(1);
        CalCoreMaterial::Map map;
        map.strFilename = material.map;
        map.userData = nullptr;
        core->setMap(0, map);
    }
    return saveThroughFile(".crf", [&](const std::string& p) { return CalSaver::saveCoreMaterial(p, core.get()); });
}

// The text must be a single line, since only its start gets the # mark.
ConfigText& ConfigText::comment(const std::string& text)
{
    text_ += "# " + text + "\n";
    return *this;
}

ConfigText& ConfigText::scale(float scale)
{
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros, so 0.4f, which is not exact in
    // binary, is written as scale=0.4.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(scale));
    text_ += std::string("scale=") + buf + "\n";
    return *this;
}

ConfigText& ConfigText::skeleton(const std::string& file)
{
    text_ += "skeleton=" + file + "\n";
    return *this;
}

ConfigText& ConfigText::animation(const std::string& file)
{
    text_ += "animation=" + file + "\n";
    return *this;
}

// The set number comes before a semicolon, as in mesh=1;heli/heli_blades.cmf. Several files may
// share a set by repeating its number.
ConfigText& ConfigText::mesh(int set, const std::string& file)
{
    text_ += "mesh=" + std::to_string(set) + ";" + file + "\n";
    return *this;
}

// Call order matters, because submeshes refer to a material by its position among these lines.
ConfigText& ConfigText::material(const std::string& file)
{
    text_ += "material=" + file + "\n";
    return *this;
}

ConfigText& ConfigText::info(int set, int group, const std::string& name)
{
    text_ += "info=" + std::to_string(set) + "; " + std::to_string(group) + ":" + name + "\n";
    return *this;
}

ConfigText& ConfigText::deps(int set, int dependentSet)
{
    text_ += "deps=" + std::to_string(set) + ":" + std::to_string(dependentSet) + "\n";
    return *this;
}

ConfigText& ConfigText::fxid(int material, const std::string& kind)
{
    text_ += "fxid=" + std::to_string(material) + ":" + kind + "\n";
    return *this;
}

ConfigText& ConfigText::hwSkinned()
{
    text_ += "HWskinned=1\n";
    return *this;
}

} // namespace mediagen::cal
