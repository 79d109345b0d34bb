/*
 * Turns chunk transforms and bone lists into the values that ARB vertex programs read, and wraps
 * the texture-environment calls of the fixed-function techniques. The texture functions act on the
 * unit that is active at the time, so activeUnit has to come first. They set state and do not
 * restore what was there before.
 */
#include "EffectHelpers.h"

#include "EffectSupport.h"

#include "gfx/GeoChunk.h"
#include "gfx/GpuQuirks.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <set>
#include <string>

namespace fxhelp {

bool arbVertexProgramPath()
{
    return GLEW_ARB_vertex_program && GLEW_ARB_multitexture && !isMobilityRadeon9000;
}

Point3D chunkPosition(const GeoChunk& chunk)
{
    Point3D p;
    Matrix4::getTranslation(chunk.worldMatrix_, p);
    return p;
}

Point3D toObjectSpace(GeoChunk& chunk, const Point3D& v)
{
    Point3D out;
    // Only rotates, so v has to be a direction. For a point, subtract the chunk's position first.
    Matrix4::rotateVector(out, v, chunk.InverseWorld());
    return out;
}

void uploadBoneRows(const ArbProgram& program, const EffectParams& params, const char* effect)
{
    const BoneMatrices& bones = fxsupport::boneSlot(params);
    int n = static_cast<int>(bones.size());
    if (n > fxsupport::kMaxBones) {
        static std::set<std::string> reported;
        // insert().second is true only the first time a name is added, so a chunk drawn every
        // frame does not flood the log.
        if (reported.insert(effect).second)
            logMessage(&LOG_WARNING, "%s: a skinned chunk brings %d bones; only the first %d are used", effect, n,
                       fxsupport::kMaxBones);
        n = fxsupport::kMaxBones;
    }
    for (int i = 0; i < n; ++i) {
        const float* m = bones[static_cast<size_t>(i)].m;
        for (int r = 0; r < 3; ++r)
            program.SetLocalParameter(kFirstBoneLocal + 3 * i + r, m[r], m[r + 4], m[r + 8], m[r + 12]);
    }
}

void activeUnit(int unit)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
}

void envMode(unsigned int mode)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(mode));
}

void combineRGB(unsigned int function, unsigned int source0, unsigned int source1)
{
    // The combine settings below take effect only in this mode. The alpha half of the unit is left
    // as it was; combineAlpha sets that one.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLint>(function));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, static_cast<GLint>(source0));
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, static_cast<GLint>(source1));
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
}

void combineAlpha(unsigned int function, unsigned int source0, unsigned int source1)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLint>(function));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, static_cast<GLint>(source0));
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, static_cast<GLint>(source1));
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GL_SRC_ALPHA);
}

void linearFilters(unsigned int target)
{
    // Filters belong to the bound texture object, not to the unit, so bind the texture first.
    // GL_LINEAR for minification reads the base level only, so a texture without mipmaps works
    // too.
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

} // namespace fxhelp
