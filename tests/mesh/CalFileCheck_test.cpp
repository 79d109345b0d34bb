// The structural check of the binary model files: damaged files are refused, naming the file,
// before the model library reads them; what the media generator writes passes.
#include "MeshFixtures.h"

#include "mesh/CalFileCheck.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

using namespace meshtest;

namespace calfilecheck_test {

// Breaks one field of a well-formed skeleton, mesh, clip or material at a time and expects the
// model loader to refuse the file, then runs the same structural checks over the generated media.
// put32 patches a little-endian number at a known offset, a case table pairs each damaged copy
// with the reason it must draw, and loadWith swaps the copy onto disk, loads a model and puts the
// good file back. The offsets hold only for the exact files the fixture writes, so a change to
// those files must be followed here. The media test instead follows each configuration from its
// skeleton line to the meshes and clips that depend on its bone count.
void put32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    // A failed assertion returns from this helper only: the bytes stay unpatched and the calling
    // test runs on, already marked as failed.
    ASSERT_LE(at + 4, bytes.size());
    // Lowest byte first, so 1300 (0x514) is stored as 14 05 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Offsets in the fixtures' files (see MeshTest): a skeleton of three bones named "Bip01",
// "Bip01 Pelvis" and "Bip01 Spine"; a mesh of one submesh of three vertices and one face on bone 0;
// a clip of three tracks with two keys; a material without maps.
constexpr std::size_t kBoneCount = 8, kBone0Parent = 78, kBone0Children = 82, kBone0Child = 86;
// The header ends at 36 and a vertex with one influence takes 52 bytes, so the three vertices fill
// 36 to 191 and the face starts at 192. Adding 104 to a vertex 0 offset gives the same field of
// vertex 2.
constexpr std::size_t kSubmeshCount = 8, kVertexCount = 16, kFaceCount = 20, kLodCount = 24, kSpringCount = 28,
                      kMapCount = 32, kVertex0Collapse = 60, kVertex0FaceCollapse = 64, kVertex0Influences = 76,
                      kVertex0Bone = 80, kFace0 = 192;
// Track 0's keys start at 24 and take 32 bytes each with the time first, which puts the time of
// key 1 at 56.
constexpr std::size_t kClipTracks = 12, kTrack0Bone = 16, kTrack0Keys = 20, kTrack0Key1Time = 56;
constexpr std::size_t kMaterialMaps = 24;

struct CalFileCheckTest : MeshTest {
    // Loads a model of the fixtures with one file replaced by its damaged bytes; out gets what
    // the loader printed.
    bool loadWith(const std::string& file, const std::string& bytes)
    {
        // The good bytes must be read before the damaged ones overwrite them, since they are
        // written back at the end.
        const std::string good = qbtest::readFile(media + "cal/t/" + file);
        writeFile(media + "cal/t/" + file, bytes);
        // One file of each kind is listed, so whichever file is damaged, the load reaches it, and
        // the mesh and clip have a skeleton to be checked against.
        config("t", std::string("skeleton = t/t.csf\nmaterial = t/m.crf\nmesh = 0;t/s1.cmf\nanimation = t/c.caf\n"));
        Cal3DObject model("t");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = model.loadModelConfig(media + "cal/t.cfg", false);
        out = testing::internal::GetCapturedStdout();
        log = testing::internal::GetCapturedStderr();
        // Restored whether or not the load succeeded, so that a case never sees the damage of the
        // one before it.
        writeFile(media + "cal/t/" + file, good);
        return ok;
    }
    std::string out, log;
};

TEST_F(CalFileCheckTest, DamagedModelFilesAreRefusedNamingTheFile)
{
    const std::string skeleton = qbtest::readFile(media + "cal/t/t.csf");
    const std::string mesh = qbtest::readFile(media + "cal/t/s1.cmf");
    const std::string clip = qbtest::readFile(media + "cal/t/c.caf");
    const std::string material = qbtest::readFile(media + "cal/t/m.crf");
    // Pins the offsets to the fixture: one face of three 32-bit indices ends the mesh at 192 + 12
    // = 204 bytes. If the generated file changed its layout, the patches below would hit other
    // fields.
    ASSERT_EQ(mesh.size(), kFace0 + 12);
    ASSERT_EQ(material.size(), kMaterialMaps + 4);
    // Takes the bytes by value, so the good copy stays intact and calls can be nested to damage
    // several fields at once.
    auto with = [](std::string b, std::size_t at, std::uint32_t v) {
        put32(b, at, v);
        return b;
    };
    // The reason is text that must appear in the output, which shows that the intended check
    // refused the file and not another one. Some cases need two patches: collapse data is reached
    // only through a raised level-of-detail count, 3 to include vertex 0 and 1 for vertex 2 alone.
    // The out-of-order key gets 0xbf800000, which is -1.0 as a float and so lies before key 0.
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"another magic", "t.csf", with(skeleton, 0, 0x00464d43), "does not start with \"CSF\""},
        {"another version", "t.csf", with(skeleton, 4, 1300), "format version 1300"},
        {"raised bone count", "t.csf", with(skeleton, kBoneCount, 0x7fffffff), "bone count 2147483647"},
        {"one bone more", "t.csf", with(skeleton, kBoneCount, 4), "bone count 4"},
        {"parent out of range", "t.csf", with(skeleton, kBone0Parent, 5), "bone 0: parent 5 of 3"},
        {"raised child count", "t.csf", with(skeleton, kBone0Children, 100000000), "bone 0: child count"},
        {"child out of range", "t.csf", with(skeleton, kBone0Child, 7), "bone 0: child 7 of 3"},
        {"skeleton cut short", "t.csf", skeleton.substr(0, skeleton.size() - 3), "bone 2"},
        {"bytes after the skeleton", "t.csf", skeleton + "xx", "2 bytes follow its end"},
        {"raised submesh count", "s1.cmf", with(mesh, kSubmeshCount, 0x7fffffff), "submesh count 2147483647"},
        {"raised vertex count", "s1.cmf", with(mesh, kVertexCount, 100000000), "vertex count 100000000"},
        {"raised face count", "s1.cmf", with(mesh, kFaceCount, 0x40000000), "face count 1073741824"},
        {"raised map count", "s1.cmf", with(mesh, kMapCount, 0x7fffffff), "texture map count"},
        {"level of detail over the vertices", "s1.cmf", with(mesh, kLodCount, 4), "level-of-detail count 4 of 3"},
        {"springs", "s1.cmf", with(mesh, kSpringCount, 1), "spring count 1"},
        {"collapse id out of range", "s1.cmf", with(with(mesh, kLodCount, 3), kVertex0Collapse, 9),
         "vertex 0: collapse id 9 of 3"},
        {"collapse onto itself", "s1.cmf", with(with(mesh, kLodCount, 3), kVertex0Collapse, 0), "collapse id 0"},
        {"faces collapsed beyond the faces", "s1.cmf",
         with(with(with(mesh, kLodCount, 1), kVertex0Collapse + 104, 0), kVertex0FaceCollapse + 104, 2),
         "collapse 2 faces of 1"},
        {"raised influence count", "s1.cmf", with(mesh, kVertex0Influences, 0x7fffffff), "influence count"},
        {"influence on a bone the skeleton lacks", "s1.cmf", with(mesh, kVertex0Bone, 3), "names bone 3 of 3"},
        {"face index out of range", "s1.cmf", with(mesh, kFace0, 100000), "face 0 names vertex 100000 of 3"},
        {"negative face index", "s1.cmf", with(mesh, kFace0 + 8, 0xffffffff), "names vertex -1"},
        {"mesh cut short", "s1.cmf", mesh.substr(0, kFace0 + 6), "cut short in its faces"},
        {"mesh cut in its header", "s1.cmf", mesh.substr(0, 6), "shorter than its header"},
        {"raised key count", "c.caf", with(clip, kTrack0Keys, 0x7fffffff), "track 0: key count 2147483647"},
        {"raised track count", "c.caf", with(clip, kClipTracks, 1000000), "track count 1000000"},
        {"track on a bone the skeleton lacks", "c.caf", with(clip, kTrack0Bone, 3), "track 0: names bone 3 of 3"},
        {"key out of time order", "c.caf", with(clip, kTrack0Key1Time, 0xbf800000), "key 1 is out of time order"},
        {"clip cut short", "c.caf", clip.substr(0, clip.size() - 1), "track 2: "},
        {"raised map count of a material", "m.crf", with(material, kMaterialMaps, 0x7fffffff), "map count"},
        {"material cut short", "m.crf", material.substr(0, 20), "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An expectation rather than an assertion, so one accepted file does not hide the results
        // of the remaining cases.
        EXPECT_FALSE(loadWith(c.file, c.bytes));
        const std::string path = media + "cal/t/" + c.file;
        // Both the printed line and the log line must carry the full path, so that a user can find
        // the damaged file.
        EXPECT_NE(out.find("'" + path + "'...FAILED (damaged: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_NE(log.find("Model file " + path + " is damaged: "), std::string::npos) << log;
    }
    // The good files load.
    EXPECT_TRUE(loadWith("t.csf", skeleton)) << out;
}

// Every model file the media generator wrote passes the check, the meshes and clips against the
// skeleton their model configuration loads with them.
TEST(CalFileCheckMedia, TheGeneratedModelFilesPass)
{
    namespace fs = std::filesystem;
    const std::string cal = qbtest::mediaDir() + "cal/";
    int checked = 0;
    for (const auto& e : fs::directory_iterator(cal)) {
        if (e.path().extension() != ".cfg")
            continue;
        const std::string text = qbtest::readFile(e.path().string());
        // Starts at 0 for each configuration and is filled by its skeleton line, so that line has
        // to come before the meshes and clips, which are checked against this count.
        int bones = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t eq = line.find('=');
            // The test for '=' comes first, so line[0] is read only on a line that has at least
            // one character.
            if (eq == std::string::npos || line[0] == '#')
                continue;
            const std::string key = line.substr(0, line.find_first_of(" =", 0));
            // Skips the blanks after '='. A key with nothing after it would make substr throw, so
            // the configurations must give each key a value.
            std::string value = line.substr(line.find_first_not_of(" ", eq + 1));
            // A mesh value has a number in front, as in "0;t/s1.cmf", and only the part after the
            // semicolon is the path. Without a semicolon, npos + 1 wraps to 0 and the value stays
            // whole.
            if (key == "mesh")
                value = value.substr(value.find(';') + 1);
            const std::string path = cal + value;
            const std::string bytes = qbtest::readFile(path);
            std::string why;
            bool ok = true;
            if (key == "skeleton")
                ok = calcheck::checkSkeleton(bytes, bones, why);
            else if (key == "mesh")
                ok = calcheck::checkMesh(bytes, bones, why);
            else if (key == "animation")
                ok = calcheck::checkAnimation(bytes, bones, why);
            else if (key == "material")
                ok = calcheck::checkMaterial(bytes, why);
            else
                continue;
            EXPECT_TRUE(ok) << path << ": " << why;
            // Keys that name no model file have left through the continue above, so only checked
            // files count towards the minimum below.
            ++checked;
        }
    }
    // Well over a hundred files: the skeletons, meshes, clips and materials of every model.
    EXPECT_GT(checked, 100);
}

} // namespace calfilecheck_test
