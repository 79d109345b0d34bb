#include "gfx/ShaderPrograms.h"

#include "services/ResourceEngine.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <boost/algorithm/string/trim.hpp>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

std::string g_shaderFolder;

// Loads an ARB program text; true when the driver reports no error position.
bool loadArbProgram(GLenum target, GLuint name, const std::string& text, const char* label)
{
    glEnable(target);
    glBindProgramARB(target, name);
    while (glGetError() != GL_NO_ERROR) {
    }
    glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.c_str());
    GLint errorPos = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPos);
    const bool failed = glGetError() != GL_NO_ERROR || errorPos != -1;
    glDisable(target);
    if (!failed)
        return true;
    const char* error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    logOutput(LOG_ERROR, "%s: %s\n", label, error ? error : "");
    std::fflush(stdout);
    logMessage(&LOG_ERROR, "%s: %s (at character %d); the technique using it is not supported", label,
               error ? error : "", static_cast<int>(errorPos));
    return false;
}

// Strips the carriage return a file written on Windows leaves at the end of each line.
void chompCR(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

// A program file is a few kilobytes; a larger one is refused before a byte is read, so a huge
// file (one endless line included) is never held in memory.
constexpr size_t kMaxShaderFileBytes = 1u << 20;

// The bytes of a shader file as a stream. False (logged) when the path is not a regular file or
// is larger than kMaxShaderFileBytes; a missing file is not logged here.
bool openShaderStream(const std::string& path, std::istringstream& in)
{
    std::string bytes;
    if (!readRegularFile(path, kMaxShaderFileBytes, bytes, "Shader file"))
        return false;
    in.str(std::move(bytes));
    return true;
}

// Reads a whole text file line by line, each line followed by "\n". False when it cannot be
// opened.
bool readLines(const std::string& path, std::string& out)
{
    std::istringstream in;
    if (!openShaderStream(path, in))
        return false;
    out.clear();
    std::string line;
    while (std::getline(in, line)) {
        chompCR(line);
        out += line;
        out += "\n";
    }
    return true;
}

// An include name must stay inside the shader folder: relative, no "..", no backslash, only the
// characters file names here are made of.
bool isSafeIncludeName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name[0] == '/')
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-' || c == '/' || c == ' ' || c == '@';
        if (!ok)
            return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The expansion of one program file: the files being expanded right now, outermost first (an
// include of one of them is a cycle), and what the whole expansion has taken so far. A few
// includes per file a dozen levels deep would expand exponentially without the budget.
struct IncludeExpansion {
    std::vector<std::string> chain;
    size_t expansions = 0;
    size_t bytes = 0;
    bool overBudget = false;
};

IncludeExpansion& expansion()
{
    static IncludeExpansion state;
    return state;
}

std::vector<std::string>& includeChain()
{
    return expansion().chain;
}

constexpr size_t kMaxIncludeDepth = 16;
// Far above what any program of the game includes (a handful of files, a few kilobytes).
constexpr size_t kMaxIncludeExpansions = 256;
constexpr size_t kMaxExpandedBytes = 1u << 20;

// Called before the outermost file of a program is read.
void startExpansion()
{
    IncludeExpansion& e = expansion();
    e.expansions = 0;
    e.bytes = 0;
    e.overBudget = false;
}

// Counts a line read from a file; false once the program is over its budget.
bool countLine(const std::string& line)
{
    IncludeExpansion& e = expansion();
    e.bytes += line.size() + 1;
    if (e.bytes > kMaxExpandedBytes)
        e.overBudget = true;
    return !e.overBudget;
}

// After the outermost file: false (logged) when the expansion went over its budget.
bool finishExpansion(const std::string& file)
{
    if (!expansion().overBudget)
        return true;
    logMessage(&LOG_ERROR,
               "Shader file \"%s\": its includes expand beyond %d files or %d bytes; the technique is not supported",
               file.c_str(), static_cast<int>(kMaxIncludeExpansions), static_cast<int>(kMaxExpandedBytes));
    return false;
}

// Opens a file of the shader folder; a FIFO or device (which would block the open) counts as
// missing.
bool openShaderFile(const std::string& file, std::istringstream& in)
{
    return openShaderStream(shaderFolder() + file, in);
}

bool readGLSL(const std::string& file, std::string& source)
{
    source.clear();
    std::istringstream in;
    if (!openShaderFile(file, in))
        return false;
    const bool outermost = includeChain().empty();
    if (outermost)
        startExpansion();
    includeChain().push_back(file);
    std::string text, line;
    while (std::getline(in, line) && countLine(line)) {
        chompCR(line);
        expandGLSLInclude(line);
        if (expansion().overBudget)
            break;
        text += line;
        text += "\n";
    }
    includeChain().pop_back();
    if (outermost && !finishExpansion(file))
        return false;
    source = text;
    return true;
}

GLhandleARB compileShader(GLenum type, const std::string& source, const char* what, const char* kind)
{
    GLhandleARB shader = glCreateShaderObjectARB(type);
    const GLcharARB* text = source.c_str();
    glShaderSourceARB(shader, 1, &text, nullptr);
    glCompileShaderARB(shader);
    printGLSLInfoLog(shader);
    GLint ok = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    if (!ok) {
        logMessage(&LOG_ERROR, "%s: the %s shader does not compile; the technique is not supported", what, kind);
        glDeleteObjectARB(shader);
        return 0;
    }
    return shader;
}

} // namespace

// ---- ARB programs ----

ArbProgram::ArbProgram(unsigned int target, const std::string& text, const char* label) : target_(target)
{
    GLuint n = 0;
    glGenProgramsARB(1, &n);
    name_ = n;
    valid_ = loadArbProgram(target_, name_, text, label);
}

void ArbProgram::Bind() const
{
    glEnable(target_);
    glBindProgramARB(target_, name_);
}

void ArbProgram::Unbind() const
{
    glDisable(target_);
}

void ArbProgram::SetLocalParameter(int index, float x, float y, float z, float w) const
{
    glProgramLocalParameter4fARB(target_, index, x, y, z, w);
}

VertexProgram::VertexProgram(const std::string& text) : ArbProgram(GL_VERTEX_PROGRAM_ARB, text, "VertexProgram")
{
    if (!IsValid())
        logMessage(&LOG_ERROR, "Error in Vertex Programm.");
}

FragmentProgram::FragmentProgram(const std::string& text) : ArbProgram(GL_FRAGMENT_PROGRAM_ARB, text, "FragmentProgram")
{
}

// ---- files ----

std::string shaderFolder()
{
    if (!g_shaderFolder.empty())
        return g_shaderFolder;
    // The game's media folder is the resource engine's; without one, the folder beside the game's.
    ResourceEngine* resources = ResourceEngine::instance();
    std::string media = resources ? resources->getMediaPath() : "../Media/";
    return media + "shader/";
}

void setShaderFolder(const std::string& folder)
{
    g_shaderFolder = folder;
    if (!g_shaderFolder.empty() && g_shaderFolder.back() != '/')
        g_shaderFolder += '/';
}

namespace {
// Without a GL context (or without the extension's entry points) no program can be made; a
// technique asking for one is then simply not used.
bool arbProgramsAvailable(const std::string& file)
{
    if (glGenProgramsARB && glProgramStringARB && glBindProgramARB)
        return true;
    logMessage(&LOG_ERROR, "Program \"%s\" not loaded: ARB programs are not available", file.c_str());
    return false;
}
} // namespace

VertexProgram* loadVertexProgramFile(const std::string& file)
{
    if (!arbProgramsAvailable(file))
        return nullptr;
    std::string text;
    if (!readLines(shaderFolder() + file, text)) {
        logMessage(&LOG_ERROR, "Vertex program \"%s\" not found", file.c_str());
        return nullptr;
    }
    VertexProgram* program = new VertexProgram(text);
    if (!program->IsValid()) {
        delete program;
        return nullptr;
    }
    return program;
}

FragmentProgram* loadFragmentProgramFile(const std::string& file)
{
    if (!arbProgramsAvailable(file))
        return nullptr;
    std::string text;
    if (!readLines(shaderFolder() + file, text)) {
        logMessage(&LOG_ERROR, "Fragment Program source not found! (\"%s\")", file.c_str());
        return nullptr;
    }
    FragmentProgram* program = new FragmentProgram(text);
    if (!program->IsValid()) {
        delete program;
        return nullptr;
    }
    return program;
}

bool loadGLSLProgramFile(const std::string& file, std::string& source)
{
    return readGLSL(file, source);
}

bool loadGLSLProgramFile(const std::string& file, std::string& vertexSource, std::string& fragmentSource)
{
    std::istringstream in;
    if (!openShaderFile(file, in))
        return false;
    startExpansion();
    includeChain().push_back(file);
    bool vertex = false, fragment = false;
    std::string line;
    while (std::getline(in, line) && countLine(line)) {
        chompCR(line);
        expandGLSLInclude(line);
        if (expansion().overBudget)
            break;
        if (line == "[Fragment Shader]") {
            fragment = true;
            vertex = false;
        } else if (line == "[Vertex Shader]") {
            vertex = true;
            fragment = false;
        } else if (vertex) {
            vertexSource += line + "\n";
        } else if (fragment) {
            fragmentSource += line + "\n";
        }
    }
    includeChain().pop_back();
    return finishExpansion(file);
}

void expandGLSLInclude(std::string& line)
{
    std::string copy = boost::algorithm::trim_copy(line);
    static const std::string kKeyword = "#include \"";
    if (copy.compare(0, kKeyword.size(), kKeyword) != 0)
        return;
    if (copy.find('"', kKeyword.size()) == std::string::npos)
        return;

    std::string name;
    for (size_t i = 0; i < copy.size();) {
        if (copy.compare(i, 8, "#include") == 0) {
            i += 8;
        } else if (copy[i] == '"') {
            ++i;
        } else {
            name += copy[i++];
        }
    }
    boost::algorithm::trim(name);

    if (!isSafeIncludeName(name)) {
        logMessage(&LOG_WARNING, "GLSL include \"%s\" is not a file of the shader folder; line kept", name.c_str());
        return;
    }
    auto& chain = includeChain();
    for (const auto& f : chain) {
        if (f == name) {
            logMessage(&LOG_WARNING, "GLSL include \"%s\" includes itself; line kept", name.c_str());
            return;
        }
    }
    if (chain.size() >= kMaxIncludeDepth) {
        logMessage(&LOG_WARNING, "GLSL include \"%s\" nests deeper than %d files; line kept", name.c_str(),
                   static_cast<int>(kMaxIncludeDepth));
        return;
    }
    if (expansion().overBudget || ++expansion().expansions > kMaxIncludeExpansions) {
        expansion().overBudget = true;
        return;
    }
    std::string text;
    if (readGLSL(name, text))
        line = text + "\n";
}

void printGLSLInfoLog(unsigned int object)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length > 0) {
        std::vector<GLcharARB> buffer;
        try {
            buffer.resize(static_cast<size_t>(length) + 1, 0);
        } catch (const std::bad_alloc&) {
            logMessage(&LOG_ERROR, "ERROR: Could not allocate InfoLog buffer\n");
            return;
        }
        GLsizei written = 0;
        glGetInfoLogARB(object, length, &written, buffer.data());
        logMessage(&LOG_PROGRESS, "InfoLog:\n%s\n\n", buffer.data());
    }
    while (glGetError() != GL_NO_ERROR) {
    }
}

unsigned int buildGLSLProgram(const std::string& vertexSource, const std::string& fragmentSource,
                              const std::vector<std::pair<std::string, int>>& attributes, const char* what)
{
    if (!what)
        what = "GLSL program";
    // Without a fragment source the program has a vertex shader only and the fixed-function
    // stage colours the fragments (flat silhouettes need nothing more).
    const bool withFragment = !fragmentSource.empty();
    GLhandleARB vs = compileShader(GL_VERTEX_SHADER_ARB, vertexSource, what, "vertex");
    GLhandleARB fs = withFragment ? compileShader(GL_FRAGMENT_SHADER_ARB, fragmentSource, what, "fragment") : 0;
    if (!vs || (withFragment && !fs)) {
        if (vs)
            glDeleteObjectARB(vs);
        if (fs)
            glDeleteObjectARB(fs);
        return 0;
    }
    GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, vs);
    if (fs)
        glAttachObjectARB(program, fs);
    for (const auto& [attribute, index] : attributes)
        glBindAttribLocationARB(program, index, attribute.c_str());
    glLinkProgramARB(program);
    printGLSLInfoLog(program);
    // The program keeps the shaders; flagging them lets the driver free them with it.
    glDeleteObjectARB(vs);
    if (fs)
        glDeleteObjectARB(fs);
    GLint ok = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &ok);
    if (!ok) {
        logMessage(&LOG_ERROR, "%s: the program does not link; the technique is not supported", what);
        glDeleteObjectARB(program);
        return 0;
    }
    return program;
}
