#pragma once
// GPU programs of the techniques: ARB assembly vertex and fragment programs, the readers of the
// program files in the media tree's "shader/" folder (GLSL sources with #include lines and
// "[Vertex Shader]" / "[Fragment Shader]" sections), the info-log printer and the GLSL build
// sequence. A program that fails to load or compile is reported and yields null / 0, so the
// technique that wanted it reports itself unsupported instead of stopping the game.

#include "utils/Referenced.h"

#include <string>
#include <utility>
#include <vector>

// One ARB assembly program (vertex or fragment). The GL program name is never deleted (copies
// share it).
class ArbProgram : public Referenced {
  public:
    bool IsValid() const { return valid_; }
    unsigned int GetName() const { return name_; }
    // Enables the target and binds the program.
    void Bind() const;
    // Disables the target.
    void Unbind() const;
    void SetLocalParameter(int index, float x, float y, float z, float w) const;

  protected:
    // Generates a program name and loads the text. A text with errors prints "<label>: <error>"
    // and leaves the program invalid.
    ArbProgram(unsigned int target, const std::string& text, const char* label);

  private:
    unsigned int target_;
    unsigned int name_ = 0;
    bool valid_ = false;
};

class VertexProgram : public ArbProgram {
  public:
    explicit VertexProgram(const std::string& text);
};

class FragmentProgram : public ArbProgram {
  public:
    explicit FragmentProgram(const std::string& text);
};

// The folder program files are read from: the media directory + "shader/" (with a trailing
// '/'). Tests point it elsewhere; an empty path restores the default.
std::string shaderFolder();
void setShaderFolder(const std::string& folder);

// A new program from a file of the shader folder, or null (logged) when the file cannot be read,
// the program has errors or there are no ARB program entry points (no GL context).
VertexProgram* loadVertexProgramFile(const std::string& file);
FragmentProgram* loadFragmentProgramFile(const std::string& file);

// One GLSL source with its #include lines expanded; false when the file cannot be opened (a
// FIFO or device is never opened) or when its includes expand to more than 256 files or
// 1 MiB in all (logged: the technique is not supported).
bool loadGLSLProgramFile(const std::string& file, std::string& source);
// A sectioned file: lines after "[Vertex Shader]" go to the vertex source, after
// "[Fragment Shader]" to the fragment source (markers match whole lines; text before the first
// marker is dropped; sections may repeat). False when the file cannot be opened or its includes
// go over the same budget.
bool loadGLSLProgramFile(const std::string& file, std::string& vertexSource, std::string& fragmentSource);
// Replaces an include line (#include "name", blanks around allowed) by the named file's text
// and a line feed. Other lines, unreadable files, names that leave the shader folder, include
// cycles and nesting deeper than 16 leave the line unchanged (the last three are logged).
void expandGLSLInclude(std::string& line);

// Logs a GLSL shader's or program's info log ("InfoLog:\n%s\n\n") when it has one.
void printGLSLInfoLog(unsigned int object);

// The GLSL build every GLSL technique follows: compile both sources, print their logs, bind the
// attribute names to their indices, link, print the program's log. An empty fragment source
// builds a vertex-only program (fixed-function fragments). Returns the program object,
// or 0 (logged, objects deleted) when a shader does not compile or the program does not link.
unsigned int buildGLSLProgram(const std::string& vertexSource, const std::string& fragmentSource,
                              const std::vector<std::pair<std::string, int>>& attributes, const char* what);
