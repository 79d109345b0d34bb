#include "physic/NxUtils.h"
#include "physic/runtime/NxMemoryStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

const char* kTwoGroups = "# two groups\n"
                         "v 0 0 0\n"
                         "v 2 0 0\n"
                         "g A extra words\n"
                         "v 0 2 0\n"
                         "vn 0 1 0\n"
                         "vt 0 0\n"
                         "f 1 2 3\n"
                         "F 3 2 1\n"
                         "f 1/1/1 2/2/2 3/3/3\n"
                         "g B\n"
                         "v 0 0 2\n"
                         "f 1 3 4\n"
                         "f 2 3 4\n";

} // namespace

TEST(MemoryStreams, WriteBufferGrowsByAPageAtATime)
{
    MemoryWriteBuffer out;
    EXPECT_EQ(out.currentSize, 0u);
    EXPECT_EQ(out.data, nullptr);
    const char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    out.storeBuffer(ten, 10);
    EXPECT_EQ(out.currentSize, 10u);
    EXPECT_EQ(out.maxSize, 4106u);
    const std::string more(5000, 'x');
    out.storeBuffer(more.data(), 5000);
    EXPECT_EQ(out.currentSize, 5010u);
    EXPECT_EQ(out.maxSize, 9106u);
    EXPECT_EQ(out.data[9], 10);
    EXPECT_EQ(out.data[10], 'x');
    EXPECT_EQ(out.readDword(), 0u); // a write stream cannot be read
}

TEST(MemoryStreams, ValuesComeBackInOrderLittleEndian)
{
    MemoryWriteBuffer out;
    out.storeByte(0xAB).storeWord(0x1234).storeDword(0xDEADBEEF).storeFloat(1.5f).storeDouble(-2.25);
    const char tail[3] = {'e', 'n', 'd'};
    out.storeBuffer(tail, 3);
    ASSERT_EQ(out.currentSize, 1u + 2 + 4 + 4 + 8 + 3);
    EXPECT_EQ(out.data[1], 0x34);
    EXPECT_EQ(out.data[2], 0x12);

    MemoryReadBuffer in(out.data, out.currentSize);
    EXPECT_EQ(in.readByte(), 0xAB);
    EXPECT_EQ(in.readWord(), 0x1234);
    EXPECT_EQ(in.readDword(), 0xDEADBEEFu);
    EXPECT_EQ(in.readFloat(), 1.5f);
    EXPECT_EQ(in.readDouble(), -2.25);
    char back[3];
    in.readBuffer(back, 3);
    EXPECT_EQ(std::string(back, 3), "end");
    // Past the end: zeros, never bytes beyond the buffer.
    EXPECT_EQ(in.readDword(), 0u);
    EXPECT_EQ(in.position(), out.currentSize);
    in.storeDword(7); // a read stream stores nothing
    EXPECT_EQ(in.position(), out.currentSize);
}

TEST(ReferenceMeshes, GroupsTakeTheirFacesToTheEndOfTheFile)
{
    qbtest::TempDir dir;
    const std::string file = dir.file("two.obj");
    ASSERT_TRUE(qbtest::writeFile(file, kTwoGroups));

    NxUtils::ObjMesh a;
    ASSERT_TRUE(NxUtils::ReadObjMesh(file, "A", 1.0f, a));
    EXPECT_EQ(a.vertices.size(), 12u); // every vertex of the file
    EXPECT_EQ(a.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 2, 3}));

    NxUtils::ObjMesh b;
    ASSERT_TRUE(NxUtils::ReadObjMesh(file, "B", 0.5f, b));
    EXPECT_EQ(b.indices, (std::vector<uint32_t>{0, 2, 3, 1, 2, 3}));
    EXPECT_EQ(b.vertices, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));

    NxUtils::ObjMesh c;
    c.indices = {42};
    EXPECT_FALSE(NxUtils::ReadObjMesh(file, "C", 1.0f, c));
    EXPECT_EQ(c.indices, (std::vector<uint32_t>{42}));
    EXPECT_FALSE(NxUtils::ReadObjMesh(file, "a", 1.0f, c)); // names compare exactly
    EXPECT_FALSE(NxUtils::ReadObjMesh(dir.file("missing.obj"), "A", 1.0f, c));
}

TEST(ReferenceMeshes, DamagedFilesAreReadSafely)
{
    qbtest::TempDir dir;
    const std::string file = dir.file("bad.obj");
    // A very long comment line, Windows line ends, faces out of range (0, negative, past the last
    // vertex, beyond 32 bits) and one good face.
    std::string text = "# " + std::string(100000, 'x') + "\r\n";
    text += "g Ref\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\n";
    text += "f 0 1 2\r\nf -1 2 3\r\nf 1 2 4\r\nf 1 2 99999999999\r\nf 1 2 3\r\nf 1 2\r\n";
    ASSERT_TRUE(qbtest::writeFile(file, text));
    NxUtils::ObjMesh mesh;
    ASSERT_TRUE(NxUtils::ReadObjMesh(file, "Ref", 1.0f, mesh));
    EXPECT_EQ(mesh.vertices.size(), 9u);
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));

    // A face may name a vertex that comes later in the file.
    ASSERT_TRUE(qbtest::writeFile(file, "g Ref\nf 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"));
    ASSERT_TRUE(NxUtils::ReadObjMesh(file, "Ref", 2.0f, mesh));
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.vertices[3], 2.0f);

    // A FIFO in a mesh's place is no mesh: the reader does not wait for a writer.
    ASSERT_EQ(::mkfifo(dir.file("fifo.obj").c_str(), 0600), 0);
    EXPECT_FALSE(NxUtils::ReadObjMesh(dir.file("fifo.obj"), "Ref", 1.0f, mesh));
}
