/*
 * Writes small shader files into a temporary folder, loads them through the GLSL loaders and
 * compares the resulting text exactly, line feeds included. The shader folder is state shared by
 * the whole process, so the fixture points it at the temporary folder before each test and takes
 * it away afterwards. Includes that cannot be followed stay in the text and are logged, whereas
 * running over the expansion budget fails the load. The tests therefore check both the returned
 * text and the log.
 */
#include "gfx/ShaderPrograms.h"
#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <sys/stat.h>

namespace {

struct ShaderFilesTest : ::testing::Test {
    void SetUp() override { setShaderFolder(dir.path()); }
    void TearDown() override { setShaderFolder(""); }
    // Makes missing parent folders, so names such as common/light.glsl work. A failed ASSERT_TRUE
    // in here returns from write only; the calling test goes on.
    void write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        ASSERT_TRUE(qbtest::writeFile(dir.file(name), text));
    }
    // Each test gets its own folder. Members are destroyed after TearDown, so the shader folder
    // has moved on before this one is deleted.
    qbtest::TempDir dir;
};

} // namespace

TEST_F(ShaderFilesTest, SectionedFileSplitsIntoVertexAndFragmentSources)
{
    // The second exact marker switches back to the vertex source. The last marker has a trailing
    // blank, so it is plain text, and "end" after it still belongs to the vertex source.
    write("plastic.glsl", "// header dropped\n[Vertex Shader]\nvoid main() {\n}\n[Fragment Shader]\nuniform float a;\n"
                          " [Vertex Shader]\n[Vertex Shader]\nvarying vec3 n;\r\n[Fragment Shader] \nend\n");
    std::string vs, fs;
    ASSERT_TRUE(loadGLSLProgramFile("plastic.glsl", vs, fs));
    // Markers match whole lines only (blanks make them text); sections repeat and concatenate;
    // a Windows line end is not part of the line.
    EXPECT_EQ(vs, "void main() {\n}\nvarying vec3 n;\n[Fragment Shader] \nend\n");
    EXPECT_EQ(fs, "uniform float a;\n [Vertex Shader]\n");
    EXPECT_FALSE(loadGLSLProgramFile("missing.glsl", vs, fs));
}

TEST_F(ShaderFilesTest, IncludesExpandNestedAndFromSubfolders)
{
    write("common/light.glsl", "vec3 light;\n#include \"common/inner.glsl\"\n");
    write("common/inner.glsl", "float inner;");
    write("main.glsl", "  #include \"common/light.glsl\"   \n#include common/light.glsl\nvoid main(){}\n");
    std::string src;
    // Five line feeds follow "float inner;": one for that line, although its file ends without
    // one, two for the include in light.glsl and two for the include in main.glsl. The include
    // without quotes is kept as text.
    ASSERT_TRUE(loadGLSLProgramFile("main.glsl", src));
    // Each expansion adds a line feed after the included text, and the line its own.
    EXPECT_EQ(src, "vec3 light;\nfloat inner;\n\n\n\n\n#include common/light.glsl\nvoid main(){}\n");
    EXPECT_FALSE(loadGLSLProgramFile("none.glsl", src));
    EXPECT_EQ(src, "");
}

TEST_F(ShaderFilesTest, IncludesThatCannotBeFollowedStayAsTheyAre)
{
    ASSERT_TRUE(Logger::instance().reopen(dir.file("log.txt")));
    write("self.glsl", "a\n#include \"self.glsl\"\n");
    write("ping.glsl", "#include \"pong.glsl\"\n");
    write("pong.glsl", "#include \"ping.glsl\"\n");
    // The chain runs from d0 to d20, longer than the limit. Files d0 to d15 make up the 16 levels,
    // so the line naming d16 is the one left standing.
    for (int i = 0; i < 20; ++i)
        write("d" + std::to_string(i) + ".glsl", "#include \"d" + std::to_string(i + 1) + ".glsl\"\n");
    write("d20.glsl", "bottom\n");

    std::string src;
    ASSERT_TRUE(loadGLSLProgramFile("self.glsl", src));
    EXPECT_EQ(src, "a\n#include \"self.glsl\"\n");
    ASSERT_TRUE(loadGLSLProgramFile("ping.glsl", src));
    EXPECT_EQ(src, "#include \"ping.glsl\"\n\n\n");
    ASSERT_TRUE(loadGLSLProgramFile("d0.glsl", src));
    EXPECT_EQ(src.find("bottom"), std::string::npos); // cut at 16 levels
    EXPECT_NE(src.find("#include \"d16.glsl\""), std::string::npos);

    // expandGLSLInclude edits its argument in place, so a refused include must come back
    // unchanged. The first three paths lead out of the shader folder.
    for (const char* line : {"#include \"../secret.txt\"", "#include \"/etc/passwd\"", "#include \"a/../../x\"",
                             "#include \"missing.glsl\""}) {
        std::string l = line;
        expandGLSLInclude(l);
        EXPECT_EQ(l, line);
    }
    const std::string log = qbtest::readFile(dir.file("log.txt"));
    // The logger is a singleton, so it is moved to another file before the temporary folder goes.
    Logger::instance().reopen("quelbyrider.log");
    EXPECT_NE(log.find("\"self.glsl\" includes itself"), std::string::npos);
    EXPECT_NE(log.find("nests deeper than 16 files"), std::string::npos);
    EXPECT_NE(log.find("\"../secret.txt\" is not a file of the shader folder"), std::string::npos);
}

TEST_F(ShaderFilesTest, IncludeFanOutIsRefusedWithinItsBudget)
{
    // Four includes per file, twelve levels deep: 4^12 expansions without a budget.
    for (int i = 0; i < 12; ++i) {
        // The chain is 13 files deep, below the limit of 16, so the budget is what has to stop it.
        const std::string next = "#include \"f" + std::to_string(i + 1) + ".glsl\"\n";
        write("f" + std::to_string(i) + ".glsl", next + next + next + next);
    }
    write("f12.glsl", "float leaf;\n");
    write("sectioned.glsl", "[Vertex Shader]\n#include \"f0.glsl\"\n[Fragment Shader]\nvoid main(){}\n");
    write("fine.glsl", "#include \"f10.glsl\"\n"); // 16 leaves: well within the budget

    testing::internal::CaptureStderr();
    std::string src, vs, fs;
    EXPECT_FALSE(loadGLSLProgramFile("f0.glsl", src));
    EXPECT_FALSE(loadGLSLProgramFile("sectioned.glsl", vs, fs));
    ASSERT_TRUE(loadGLSLProgramFile("fine.glsl", src));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Shader file \"f0.glsl\": its includes expand beyond"), std::string::npos) << log;
    EXPECT_NE(log.find("Shader file \"sectioned.glsl\": its includes expand beyond"), std::string::npos);
    // f10 includes f11 four times and each of those includes f12 four times, so 4 * 4 = 16.
    // Repeats side by side are not taken for a file that includes itself.
    std::size_t leaves = 0;
    for (std::size_t at = src.find("leaf"); at != std::string::npos; at = src.find("leaf", at + 1))
        ++leaves;
    EXPECT_EQ(leaves, 16u);
}

TEST_F(ShaderFilesTest, AFifoInPlaceOfAShaderFileIsMissing)
{
    ASSERT_EQ(::mkfifo(dir.file("pipe.glsl").c_str(), 0600), 0);
    write("main.glsl", "#include \"pipe.glsl\"\nvoid main(){}\n");
    testing::internal::CaptureStderr();
    std::string src, vs, fs;
    ASSERT_TRUE(loadGLSLProgramFile("main.glsl", src)); // would wait for a writer forever
    EXPECT_EQ(src, "#include \"pipe.glsl\"\nvoid main(){}\n");
    // As an include the FIFO merely stays unexpanded, but as the file asked for it fails the load.
    EXPECT_FALSE(loadGLSLProgramFile("pipe.glsl", src));
    EXPECT_FALSE(loadGLSLProgramFile("pipe.glsl", vs, fs));
    EXPECT_EQ(loadVertexProgramFile("pipe.glsl"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("pipe.glsl is not a regular file"), std::string::npos) << log;
}

TEST_F(ShaderFilesTest, LongLinesAreReadWhole)
{
    // Long enough that a reader with a fixed buffer of, say, 4096 characters would split the line.
    const std::string longLine(5000, 'x');
    write("long.glsl", "[Vertex Shader]\n" + longLine + "\n");
    std::string vs, fs;
    ASSERT_TRUE(loadGLSLProgramFile("long.glsl", vs, fs));
    EXPECT_EQ(vs, longLine + "\n");
}

// Uses no fixture because it sets the folder itself. The slash is appended so that file names can
// follow directly.
TEST(ShaderFolderTest, DefaultsToTheMediaTree)
{
    setShaderFolder("");
    EXPECT_EQ(shaderFolder(), "../Media/shader/");
    setShaderFolder("/tmp/x");
    EXPECT_EQ(shaderFolder(), "/tmp/x/");
    setShaderFolder("");
}
