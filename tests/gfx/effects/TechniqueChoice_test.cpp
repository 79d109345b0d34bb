// Which technique each effect draws with, by what the machine offers: all extensions, the
// shader switch off (no fragment programs, no GLSL), the chip whose drivers mis-run the cel
// programs, no vertex programs at all.

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using fxfamily::chosenTechnique;
using fxfamily::Machine;
using fxfamily::MachineScope;

namespace {

// This name has no namespace prefix, so a row that expects it means something different from a row
// that expects, say, iceeffect::Standard_Technique.
const char* kGeneric = "Standard_Technique";

// Rows fill these fields by position and all five have the same type, so two swapped columns would
// still compile and only show up as failing expectations.
struct Case {
    const char* effect;
    const char* everything; // every extension
    const char* shadersOff; // setup's shader switch off
    // Only the quirk differs from the first column. PowderEffect, Rock, FlagEffect and
    // FlagBannerEffect are the rows that change here, each going from its ARBvp1 technique to the
    // generic one.
    const char* quirk;      // every extension on the quirky chip
    const char* noPrograms; // neither vertex programs nor shaders
};

// Ice has the longest chain of fallbacks: its own standard technique with everything on,
// LowLevel_Technique once the shaders are off, and the generic one once vertex programs are gone
// too. SkinnedShadowEffect, IceConvex, Wireframe, GlassEffect and SkinnedGlassEffect expect one
// name throughout, which pins that the machine makes no difference to them.
const Case kCases[] = {
    {"ShadowEffect", "shadoweffect::GLSL_Technique", "shadoweffect::Standard_Technique", "shadoweffect::GLSL_Technique",
     "shadoweffect::Standard_Technique"},
    {"SkinnedShadowEffect", "shadoweffect::Standard_Technique", "shadoweffect::Standard_Technique",
     "shadoweffect::Standard_Technique", "shadoweffect::Standard_Technique"},
    {"CloudEffect", "cloudeffect::GLSL_Scatter_Technique", "cloudeffect::Standard_Technique",
     "cloudeffect::GLSL_Scatter_Technique", "cloudeffect::Standard_Technique"},
    {"Ice", "iceeffect::Standard_Technique", "iceeffect::LowLevel_Technique", "iceeffect::Standard_Technique",
     kGeneric},
    {"IceConvex", "IceConvexeffect::Standard_Technique", "IceConvexeffect::Standard_Technique",
     "IceConvexeffect::Standard_Technique", "IceConvexeffect::Standard_Technique"},
    {"PowderEffect", "powdereffect::ARBvp1_Technique", "powdereffect::ARBvp1_Technique", kGeneric, kGeneric},
    {"Rock", "rockshader::ARBvp1_Technique", "rockshader::ARBvp1_Technique", kGeneric, kGeneric},
    {"Snow", "DynamicSnowTechnique", kGeneric, "DynamicSnowTechnique", kGeneric},
    {"Wireframe", "wireframe::Standard_Technique", "wireframe::Standard_Technique", "wireframe::Standard_Technique",
     "wireframe::Standard_Technique"},
    {"FlagEffect", "flag_effect::ARBvp1_Technique", "flag_effect::ARBvp1_Technique", kGeneric, kGeneric},
    {"FlagBannerEffect", "flag_effect::ARBvp1_Technique", "flag_effect::ARBvp1_Technique", kGeneric, kGeneric},
    {"GlassEffect", "glasseffect::Standard_Technique", "glasseffect::Standard_Technique",
     "glasseffect::Standard_Technique", "glasseffect::Standard_Technique"},
    {"SkinnedGlassEffect", kGeneric, kGeneric, kGeneric, kGeneric},
    {"BumpEffect", "bumpeffect::GLSL_Technique", kGeneric, "bumpeffect::GLSL_Technique", kGeneric},
};

// Each row is tried on four machines in turn, from the default one with everything on to the one
// with three features removed.
TEST(TechniqueChoice, FollowsWhatTheMachineOffers)
{
    Machine everything;
    Machine shadersOff;
    // The two shader flags go off together while vertex programs stay on, which is why ARBvp1
    // techniques are still expected in this column.
    shadersOff.fragmentProgram = shadersOff.glsl = false;
    Machine quirk;
    quirk.quirk = true;
    // Starting from the copy with the shaders off leaves three features missing in all, so a
    // change from that column is due to the vertex programs alone.
    Machine noPrograms = shadersOff;
    noPrograms.vertexProgram = false;

    for (const Case& c : kCases) {
        // The expectations are shared by the whole table, so the trace is what tells which effect
        // failed.
        SCOPED_TRACE(c.effect);
        {
            // Each machine gets its own block, so that one scope has ended before the next begins
            // and no two are in force together.
            MachineScope m(everything);
            EXPECT_EQ(chosenTechnique(c.effect), c.everything);
        }
        {
            MachineScope m(shadersOff);
            EXPECT_EQ(chosenTechnique(c.effect), c.shadersOff);
        }
        {
            MachineScope m(quirk);
            EXPECT_EQ(chosenTechnique(c.effect), c.quirk);
        }
        {
            MachineScope m(noPrograms);
            EXPECT_EQ(chosenTechnique(c.effect), c.noPrograms);
        }
    }
}

// The cel and environment-mapped effects draw with the shared plastic techniques where GLSL
// runs; the cel programs are also avoided on the quirky chip.
TEST(TechniqueChoice, PlasticTechniquesTakeOverTheModelEffects)
{
    // The fourth column pairs the quirk with the shaders off, because the quirk changes nothing in
    // this table while GLSL runs. CelEffect then drops from celeffect::ARBvp1_Technique to the
    // generic technique, while EMBM keeps embmeffect::Standard_Technique.
    const struct {
        const char* effect;
        const char* everything;
        const char* shadersOff;
        const char* quirk;
        const char* quirkShadersOff;
    } cases[] = {
        {"CelEffect", "PlasticTechnique", "celeffect::ARBvp1_Technique", "PlasticTechnique", kGeneric},
        {"SkinnedCelEffect", "PlasticTechnique(skinned)", "celeffect::ARBvp1_Technique", "PlasticTechnique(skinned)",
         kGeneric},
        {"EMBM", "PlasticMetallTechnique", "embmeffect::Standard_Technique", "PlasticMetallTechnique",
         "embmeffect::Standard_Technique"},
        {"SkinnedEMBM", "PlasticMetallTechnique(skinned)", "embmeffect::Standard_Technique",
         "PlasticMetallTechnique(skinned)", "embmeffect::Standard_Technique"},
    };
    Machine everything;
    Machine shadersOff;
    shadersOff.fragmentProgram = shadersOff.glsl = false;
    Machine quirk;
    quirk.quirk = true;
    Machine quirkShadersOff = shadersOff;
    quirkShadersOff.quirk = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        // The pairs point at the machines declared before the loop, which outlive every use here.
        // Each machine must stay beside the column that describes it.
        const std::pair<const Machine*, const char*> runs[] = {{&everything, c.everything},
                                                               {&shadersOff, c.shadersOff},
                                                               {&quirk, c.quirk},
                                                               {&quirkShadersOff, c.quirkShadersOff}};
        for (const auto& [machine, expected] : runs) {
            // The scope ends with each pass of the loop, before the next machine is applied.
            MachineScope m(*machine);
            EXPECT_EQ(chosenTechnique(c.effect), expected);
        }
    }
}

} // namespace
