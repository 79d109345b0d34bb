/*
 * Builds GLSL programs from shader files and fills their uniforms for a chunk or a time of day.
 * Each build function loads the sources, puts any prefixes in front and hands them to
 * buildGLSLProgram; a result of 0 means failure and has to be checked before the program is used.
 * lookupUniforms names its program, while the upload functions write to the one in use, so that
 * has to be bound first.
 */
#include "EffectSupport.h"

#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "services/ResourceEngine.h"
#include "utils/Assert.h"
#include "utils/Log.h"

namespace fxsupport {

GLhandleARB buildFromFiles(const char* what, const char* vertexFile, const char* fragmentFile,
                           const std::string& vertexPrefix, const AttributeBindings& attributes)
{
    std::string vs, fs;
    if (!loadGLSLProgramFile(vertexFile, vs)) {
        logMessage(&LOG_ERROR, "%s: shader file \"%s\" not found; the technique is not supported", what, vertexFile);
        return 0;
    }
    // The null test comes first, so neither the loader nor the log message is given a null file
    // name.
    if (fragmentFile && !loadGLSLProgramFile(fragmentFile, fs)) {
        logMessage(&LOG_ERROR, "%s: shader file \"%s\" not found; the technique is not supported", what, fragmentFile);
        return 0;
    }
    // The prefix has to stand ahead of the source, since a #define affects only the text after it.
    return buildGLSLProgram(vertexPrefix + vs, fs, attributes, what);
}

GLhandleARB buildFromSectionedFile(const char* what, const char* file, const AttributeBindings& attributes)
{
    std::string vs, fs;
    if (!loadGLSLProgramFile(file, vs, fs)) {
        logMessage(&LOG_ERROR, "%s: shader file \"%s\" not found; the technique is not supported", what, file);
        return 0;
    }
    return buildGLSLProgram(vs, fs, attributes, what);
}

GLhandleARB buildFromSectionedFile(const char* what, const char* file, const std::string& fragmentPrefix)
{
    // The explicit empty string selects the overload with two prefixes, leaving the vertex source
    // as it is.
    return buildFromSectionedFile(what, file, std::string(), fragmentPrefix);
}

GLhandleARB buildFromSectionedFile(const char* what, const char* file, const std::string& vertexPrefix,
                                   const std::string& fragmentPrefix)
{
    std::string vs, fs;
    if (!loadGLSLProgramFile(file, vs, fs)) {
        logMessage(&LOG_ERROR, "%s: shader file \"%s\" not found; the technique is not supported", what, file);
        return 0;
    }
    return buildGLSLProgram(vertexPrefix + vs, fragmentPrefix + fs, {}, what);
}

Texture2* loadTexture(const char* what, const char* name)
{
    ResourceEngine* resources = ResourceEngine::instance();
    Texture2* texture =
        resources ? dynamic_cast<Texture2*>(resources->getResourceWithArgs(name, 0, 1, std::string())) : nullptr;
    if (!texture)
        logMessage(&LOG_ERROR, "%s: texture \"%s\" could not be loaded; the technique is not supported", what, name);
    return texture;
}

void lookupUniforms(GLhandleARB program, std::initializer_list<const char*> names, GLint* out)
{
    int i = 0;
    for (const char* name : names)
        out[i++] = glGetUniformLocationARB(program, name);
    printGLSLInfoLog(program);
}

void objectSpaceLightEye(GeoChunk& chunk, const Point3D& L, const Point3D& E, Point3D& lightPos, Point3D& eyePos)
{
    Point3D P;
    Matrix4::getTranslation(chunk.worldMatrix_, P);
    const Matrix4& M = chunk.InverseWorld();
    Point3D r;
    Matrix4::rotateVector(r, L, M);
    lightPos = -r;
    // The eye is a point, so the chunk's position is taken off before rotating; the light is a
    // direction and needs no such step. With an unrotated chunk at (10, 0, 0) and the eye at (13,
    // 4, 0), E - P is (3, 4, 0) and eyePos is (-3, -4, 0).
    Matrix4::rotateVector(r, E - P, M);
    eyePos = -r;
}

void uploadScattering(const SkyShaderState& s, const GLint* first)
{
    const ScatteringTerms t = computeScatteringTerms(s);
    // The first and last terms have four components, the six between them three. Each call has to
    // match the type declared in the shader, or GL raises an error and leaves the uniform
    // unchanged.
    glUniform4fvARB(first[0], 1, t.sunColorIntensity);
    glUniform3fvARB(first[1], 1, t.betaRayleigh);
    glUniform3fvARB(first[2], 1, t.betaDashRayleigh);
    glUniform3fvARB(first[3], 1, t.betaMie);
    glUniform3fvARB(first[4], 1, t.betaDashMie);
    glUniform3fvARB(first[5], 1, t.betaRayleighMie);
    glUniform3fvARB(first[6], 1, t.oneOverBetaRayMie);
    glUniform4fvARB(first[7], 1, t.henyeyGreenstein);
}

float floatSlot(const EffectParams& params, int slot)
{
    float value = 0.0f;
    params.Get(slot, value);
    return value;
}

const BoneMatrices& boneSlot(const EffectParams& params)
{
    BoneMatrices* bones = nullptr;
    const BoneMatrices* constBones = nullptr;
    // A slot is read by its exact type, and pointers to const and non-const lists are different
    // types, so both are tried.
    if (params.Get(EffectSlot::kBones, bones))
        constBones = bones;
    else
        params.Get(EffectSlot::kBones, constBones);
    QB_ASSERT(constBones && "bones");
    // This is a reference to the model's own list, not a copy, so use it for the current draw and
    // do not keep it.
    return *constBones;
}

void uploadBones(GLint location, const EffectParams& params)
{
    const BoneMatrices& bones = boneSlot(params);
    int n = static_cast<int>(bones.size());
    if (n > kMaxBones)
        n = kMaxBones;
    // An empty list has no bones[0] to point at, so nothing is sent. Otherwise n matrices are read
    // in one run from the first one, which needs them to lie side by side in memory; GL_FALSE says
    // they are already in column order. A list of 35 bones sends 29.
    if (n > 0)
        glUniformMatrix4fvARB(location, n, GL_FALSE, bones[0].m);
}

} // namespace fxsupport
