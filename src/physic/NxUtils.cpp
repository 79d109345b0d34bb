#include "physic/NxUtils.h"

#include "physic/runtime/NxMemoryStream.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <cstdio>
#include <cstring>
#include <sstream>

using namespace nx;

// ---- reference meshes ----

namespace {

// The first word of a line and the rest after it.
bool firstWordIs(const std::string& line, const char* word)
{
    const size_t len = std::strlen(word);
    return line.compare(0, len, word) == 0 && (line.size() == len || line[len] == ' ' || line[len] == '\t');
}

std::string groupName(const std::string& line)
{
    char name[256] = {0};
    // Only the first word names the group; longer names are cut (and then match nothing).
    if (std::sscanf(line.c_str() + 1, "%255s", name) != 1)
        return std::string();
    return name;
}

} // namespace

bool NxUtils::ReadObjMesh(const std::string& file, const std::string& group, float scale, ObjMesh& mesh)
{
    std::string bytes;
    if (!readRegularFile(file, kMaxObjFileBytes, bytes, "OBJ mesh"))
        return false;
    std::istringstream in(std::move(bytes));

    ObjMesh read;
    bool found = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (firstWordIs(line, "v")) {
            float x, y, z;
            if (std::sscanf(line.c_str() + 1, "%f %f %f", &x, &y, &z) == 3) {
                read.vertices.push_back(x * scale);
                read.vertices.push_back(y * scale);
                read.vertices.push_back(z * scale);
            }
        } else if (firstWordIs(line, "g")) {
            if (!found && groupName(line) == group)
                found = true;
        } else if (found && firstWordIs(line, "f")) {
            long a, b, c;
            if (std::sscanf(line.c_str() + 1, "%ld %ld %ld", &a, &b, &c) == 3) {
                // A number out of range becomes an index no file has; such triangles are dropped
                // below, once every vertex of the file is known.
                auto index = [](long n) {
                    return n < 1 || n > 0xffffffffL ? UINT32_MAX : static_cast<uint32_t>(n - 1);
                };
                read.indices.push_back(index(a));
                read.indices.push_back(index(b));
                read.indices.push_back(index(c));
            }
        }
    }
    if (!found)
        return false;

    // Faces may name vertices that come later in the file, so the range is checked at the end.
    const uint64_t vertexCount = read.vertices.size() / 3;
    size_t kept = 0, dropped = 0;
    for (size_t i = 0; i + 2 < read.indices.size(); i += 3) {
        const uint32_t* t = &read.indices[i];
        if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) {
            ++dropped;
            continue;
        }
        read.indices[kept++] = t[0];
        read.indices[kept++] = t[1];
        read.indices[kept++] = t[2];
    }
    read.indices.resize(kept);
    if (dropped)
        logMessage(&LOG_WARNING, "%s: %zu triangle(s) of group %s name missing vertices and are left out", file.c_str(),
                   dropped, group.c_str());
    mesh = std::move(read);
    return true;
}

bool NxUtils::LoadObjMesh(NxTriangleMeshShapeDesc& desc, NxPhysicsSDK* sdk, const std::string& file,
                          const std::string& group, float scale)
{
    ObjMesh mesh;
    if (!sdk || !ReadObjMesh(file, group, scale, mesh))
        return false;

    NxTriangleMeshDesc meshDesc;
    meshDesc.numVertices = static_cast<NxU32>(mesh.vertices.size() / 3);
    meshDesc.numTriangles = static_cast<NxU32>(mesh.indices.size() / 3);
    meshDesc.pointStrideBytes = 3 * sizeof(float);
    meshDesc.triangleStrideBytes = 3 * sizeof(uint32_t);
    meshDesc.points = mesh.vertices.data();
    meshDesc.triangles = mesh.indices.data();
    if (!meshDesc.isValid()) {
        // A group without faces or a file without vertices: the mesh is refused.
        logOutput(LOG_ERROR, "NxTriangleMeshDesc <%s> creation failed - invalid Description!\n", group.c_str());
        std::fflush(stdout);
        return false;
    }

    // Cooked into memory and read back from there: nothing touches the disk.
    MemoryWriteBuffer cooked;
    if (!NxCookTriangleMesh(meshDesc, cooked))
        return false;
    NxTriangleMesh* triangleMesh = sdk->createTriangleMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    if (!triangleMesh)
        return false;
    desc.meshData = triangleMesh;
    desc.name = file.c_str();
    return true;
}
