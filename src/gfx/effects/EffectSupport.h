#pragma once
// Steps the GLSL techniques of the effects share: building a program from shader files (a
// missing file or a program that does not build is logged and yields 0, so the technique drops
// out for the next best), looking up uniform locations, the object-space sun and eye of a chunk
// and the sun values of the time of day.

#include "gfx/EffectParams.h"
#include "gfx/SkyShaderState.h"
#include "utils/Math3D.h"

#include <GL/glew.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class EffectParams;
class GeoChunk;
class Texture2;

namespace fxsupport {

using AttributeBindings = std::vector<std::pair<std::string, int>>;

// Reads a vertex file and a fragment file of the shader folder (single-source form, includes
// expanded), puts vertexPrefix in front of the vertex source, binds the attributes and links.
// Without a fragment file (null) the program has a vertex shader only.
GLhandleARB buildFromFiles(const char* what, const char* vertexFile, const char* fragmentFile,
                           const std::string& vertexPrefix = std::string(),
                           const AttributeBindings& attributes = AttributeBindings());
// The same from one sectioned file ("[Vertex Shader]" / "[Fragment Shader]").
GLhandleARB buildFromSectionedFile(const char* what, const char* file,
                                   const AttributeBindings& attributes = AttributeBindings());
// The same with fragmentPrefix (a #define that picks a variant) put before the fragment source.
GLhandleARB buildFromSectionedFile(const char* what, const char* file, const std::string& fragmentPrefix);
// The same with a prefix before each of the two sources.
GLhandleARB buildFromSectionedFile(const char* what, const char* file, const std::string& vertexPrefix,
                                   const std::string& fragmentPrefix);

// A picture of the media tree through the resource engine (origin upper left, mipmaps), or null
// (logged for `what`) when there is no resource engine or the file cannot be loaded.
Texture2* loadTexture(const char* what, const char* name);

// out[i] = location of names[i] (-1 for a uniform the program does not use); then prints the
// program's info log, as after every look-up.
void lookupUniforms(GLhandleARB program, std::initializer_list<const char*> names, GLint* out);

// With P the translation of the chunk's world matrix, R the rotation of its (cached) inverse,
// L the light direction and E the eye: lightPos = -R(L) (towards the sun, object space) and
// eyePos = -R(E - P) (the object-space eye, negated).
void objectSpaceLightEye(GeoChunk& chunk, const Point3D& L, const Point3D& E, Point3D& lightPos, Point3D& eyePos);

constexpr float kHalfPi = 1.5707963267948966f;
// Put in front of a skinned technique's vertex source.
constexpr const char* kSkinningPrefix = "#define USE_SKINNING 1\n\n";

// A float slot's value; 0 when the slot is empty or holds another type.
float floatSlot(const EffectParams& params, int slot);

// The skinned vertex shaders' bone array holds this many matrices: the models split their meshes
// into chunks of at most 29 bones. Longer lists are cut.
constexpr int kMaxBones = 29;
// The bone list of slot 2 (BoneMatrices*, const or not). A skinned chunk always carries its
// bones; without them the model code is wrong (fatal).
const BoneMatrices& boneSlot(const EffectParams& params);
// Uploads the bone list of slot 2 (BoneMatrices*) in one call. A skinned chunk without one is a
// programming error of the model code (fatal).
void uploadBones(GLint location, const EffectParams& params);

// Loads the scattering terms of the time of day into the eight uniforms "sunColorIntensity",
// "betaRayleigh", "betaDashRayleigh", "betaMie", "betaDashMie", "betaRayleighMie",
// "oneOverBetaRayMie" and "henyeyGreenstein", whose locations stand in this order from first on.
// The program must be in use.
void uploadScattering(const SkyShaderState& s, const GLint* first);

inline Point3D lightDirection(const SkyShaderState& s)
{
    return Point3D(s.lightDirection[0], s.lightDirection[1], s.lightDirection[2]);
}
// k * S: the sun colour of the scattering block scaled by the inscattering factor.
inline Point3D sunLight(const SkyShaderState& s)
{
    return Point3D(s.inscattering * s.sunColor[0], s.inscattering * s.sunColor[1], s.inscattering * s.sunColor[2]);
}
inline Point3D daylight(const SkyShaderState& s)
{
    return Point3D(s.daylightColor[0], s.daylightColor[1], s.daylightColor[2]);
}

} // namespace fxsupport
