// Which techniques and post effects call themselves supported, with GLEW's flags injected (no GL
// context needed: the tests only read the flags).

#include "gfx/GpuQuirks.h"
#include "gfx/effects/MotionTechnique.h"
#include "gfx/effects/PlasticMetallTechnique.h"
#include "gfx/effects/PlasticTechnique.h"
#include "gfx/effects/PostFXFog.h"
#include "gfx/effects/PostFXMotionBlur.h"
#include "gfx/effects/TerrainBase.h"

#include <gtest/gtest.h>

namespace {

// Cases fill these by position, and six neighbouring bools are easy to mix up: {false, true, true,
// false, false, true} means vertex programs, multitexture and the quirk.
struct Flags {
    bool glsl, vertexPrograms, multitexture, fbo, depthTexture, quirk;
    // Because of the default, a case that lists six values keeps the blend colour. Only a seventh
    // value, as in the last motion blur case, turns it off.
    bool blendColour = true; // GL 1.4 and EXT_blend_color both
};

// The flags are globals shared by every test in the process, so they are changed only for the life
// of this object. The destructor also runs when an expectation fails, which keeps one test's
// machine from leaking into the next.
class InjectedFlags {
  public:
    // The initialiser list copies the old values before the body overwrites them. Its order fixes
    // the indexes the destructor uses, so a new flag needs a place in the list, the array size,
    // the body and the destructor.
    explicit InjectedFlags(const Flags& f)
        : saved_{__GLEW_ARB_shading_language_100, __GLEW_ARB_vertex_program, __GLEW_ARB_multitexture,
                 __GLEW_EXT_framebuffer_object,   __GLEW_ARB_depth_texture,  __GLEW_VERSION_1_4,
                 __GLEW_EXT_blend_color},
          quirk_(isMobilityRadeon9000)
    {
        __GLEW_ARB_shading_language_100 = f.glsl;
        __GLEW_ARB_vertex_program = f.vertexPrograms;
        __GLEW_ARB_multitexture = f.multitexture;
        __GLEW_EXT_framebuffer_object = f.fbo;
        __GLEW_ARB_depth_texture = f.depthTexture;
        __GLEW_VERSION_1_4 = f.blendColour;
        __GLEW_EXT_blend_color = f.blendColour;
        isMobilityRadeon9000 = f.quirk;
    }
    ~InjectedFlags()
    {
        __GLEW_ARB_shading_language_100 = saved_[0];
        __GLEW_ARB_vertex_program = saved_[1];
        __GLEW_ARB_multitexture = saved_[2];
        __GLEW_EXT_framebuffer_object = saved_[3];
        __GLEW_ARB_depth_texture = saved_[4];
        __GLEW_VERSION_1_4 = saved_[5];
        __GLEW_EXT_blend_color = saved_[6];
        isMobilityRadeon9000 = quirk_;
    }

  private:
    GLboolean saved_[7];
    // Kept apart from the array because it is a plain bool and not a GLEW flag.
    bool quirk_;
};

} // namespace

// All the other listed flags are off, so GLSL alone decides the result. The blend colour stays on
// by default, and MotionTechnique relies on that here, as the motion blur test shows.
TEST(TechniqueSupport, GLSLTechniquesNeedGLSLOnly)
{
    for (bool glsl : {true, false}) {
        InjectedFlags flags({glsl, false, false, false, false, false});
        EXPECT_EQ(PlasticTechnique(false).IsSupported(), glsl);
        EXPECT_EQ(PlasticTechnique(true).IsSupported(), glsl);
        EXPECT_EQ(PlasticMetallTechnique(false).IsSupported(), glsl);
        EXPECT_EQ(MotionTechnique().IsSupported(), glsl);
        EXPECT_EQ(FogTechnique().IsSupported(), glsl);
        EXPECT_EQ(terrainshader::PerPixel_GLSL_Technique().IsSupported(), glsl);
    }
}

TEST(TechniqueSupport, TerrainVertexProgramTechniques)
{
    // The first row offers just what both techniques need. Each later row changes one flag: the
    // quirk rules out the combiner technique only, while losing multitexture or vertex programs
    // rules out both.
    const struct {
        Flags flags;
        bool simple, combiner;
    } cases[] = {
        {{false, true, true, false, false, false}, true, true},
        {{false, true, true, false, false, true}, true, false},
        {{false, true, false, false, false, false}, false, false},
        {{false, false, true, false, false, false}, false, false},
    };
    for (const auto& c : cases) {
        InjectedFlags flags(c.flags);
        EXPECT_EQ(terrainshader::Standard_Technique().IsSupported(), c.simple);
        EXPECT_EQ(terrainshader::ARBvp1_Technique().IsSupported(), c.combiner);
    }
}

// The fade is the blend's constant alpha: without a blend colour there is no blur.
TEST(TechniqueSupport, MotionBlurNeedsGLSLFramebuffersDepthTexturesAndABlendColour)
{
    // The first row is the smallest machine that supports the blur, and each later row takes one
    // requirement away. Vertex programs and multitexture are off throughout, so they are shown not
    // to matter.
    const struct {
        Flags flags;
        bool supported;
    } cases[] = {
        {{true, false, false, true, true, false}, true},         {{false, false, false, true, true, false}, false},
        {{true, false, false, false, true, false}, false},       {{true, false, false, true, false, false}, false},
        {{true, false, false, true, true, false, false}, false},
    };
    for (const auto& c : cases) {
        InjectedFlags flags(c.flags);
        EXPECT_EQ(PostFXMotionBlur().IsSupported(), c.supported);
        // The technique asks for less than the post effect: in the rows without framebuffers or
        // depth textures it is still supported though the blur is not.
        EXPECT_EQ(MotionTechnique().IsSupported(), c.flags.glsl && c.flags.blendColour);
    }
}
