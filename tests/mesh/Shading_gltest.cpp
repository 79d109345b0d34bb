// Which effect draws each chunk, which chunks each mode draws, and the gradient's recolouring.
#include "MeshGLTest.h"

#include "gfx/GeoChunk.h"
#include "gfx/Gradient.h"

#include <GL/glew.h>

#include <algorithm>

using namespace meshtest;

namespace {

// Loads small models with different fxid and HWskinned settings and checks which effect each chunk
// gets, how often each render mode draws and when the gradient changes colour. The config text
// comes from model(), show() puts mesh sets into slots, and drawing leaves lines in drawLog that
// count() and renders() evaluate. The log keeps growing, so a test has to clear it right before
// the Render call it wants to measure.
struct ShadingGLTest : MeshGLTest {
    std::string model(const std::string& fx, bool skinned)
    {
        return "skeleton = t/t.csf\nanimation = t/c.caf\n" + materials(4) + "mesh = 0;t/s4.cmf\nmesh = 1;t/s1.cmf\n" +
               fx + (skinned ? "HWskinned = 1\n" : "");
    }
    int count(const std::string& entry) { return static_cast<int>(std::count(drawLog.begin(), drawLog.end(), entry)); }
    int renders()
    {
        // Counts the lines ending in " Render", whichever effect wrote them. The length is tested
        // first because size() - 7 would wrap around for a shorter string and compare would throw.
        return static_cast<int>(std::count_if(drawLog.begin(), drawLog.end(), [](const std::string& s) {
            return s.size() > 7 && s.compare(s.size() - 7, 7, " Render") == 0;
        }));
    }
};

TEST_F(ShadingGLTest, EffectOfEachChunkFollowsItsMaterial)
{
    const struct {
        const char* fx;
        bool skinned;
        // The GetEffect index expected for chunks 0 to 3. In the first two cases glass on chunk 1
        // gives 2, or 3 when skinned, metal gives 4 or 5, and chunks without an fxid give 0 or 1.
        // Snow, flag and bflag stay at 7, 8 and 9 either way.
        int entries[4];
    } cases[] = {
        {"fxid = 1:glass\nfxid = 2:metal\n", false, {0, 2, 4, 0}},
        {"fxid = 1:glass\nfxid = 2:metal\n", true, {1, 3, 5, 1}},
        {"fxid = 1:snow\nfxid = 2:flag\nfxid = 3:bflag\n", false, {0, 7, 8, 9}},
        {"fxid = 1:snow\nfxid = 2:flag\nfxid = 3:bflag\n", true, {1, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        RefPtr<Cal3DObject> m = loadModel("fx", model(c.fx, c.skinned));
        show(*m, {0});
        for (int chunk = 0; chunk < 4; ++chunk)
            EXPECT_EQ(m->GetChunks()[static_cast<size_t>(chunk)]->effect_, m->GetEffect(c.entries[chunk]))
                << c.fx << c.skinned << " chunk " << chunk;
        // Only set 0 is shown and it has chunks 0 to 3, so the next chunk must have no effect.
        EXPECT_FALSE(m->IsChunkAssigned(4));
        float amount = 0.0f;
        // Entry 9 occurs only in the cases with bflag on chunk 3; the flag amount is checked for
        // those alone.
        if (c.entries[3] == 9) {
            EXPECT_TRUE(m->GetChunks()[3]->params_.Get(Cal3DObject::ParamFlagAmount, amount));
            EXPECT_FLOAT_EQ(amount, 0.1f);
        }
        unsigned int gradient = 0;
        EXPECT_TRUE(m->GetChunks()[0]->params_.Get(Cal3DObject::ParamGradient, gradient));
        EXPECT_EQ(gradient, m->GetCelGradient()->getTexture());
        drawLog.clear();
        m->Render(Cal3DObject::RenderShadowPass);
        // The shadow pass ignores the fxid of the materials: all four chunks go through the one
        // shadow effect that fits the skinning.
        EXPECT_EQ(count(c.skinned ? "SkinnedShadowEffect Render" : "ShadowEffect Render"), 4);
    }
}

TEST_F(ShadingGLTest, ShownSetsDecideWhatIsDrawn)
{
    RefPtr<Cal3DObject> m = loadModel("fx", model("", true));
    show(*m, {});
    drawLog.clear();
    for (int mode : {0, 1, 3})
        m->Render(mode);
    EXPECT_EQ(renders(), 0);

    // The same set in two slots: twice in the shadow pass, once when skinned.
    show(*m, {0, 0});
    // Set 0 has four chunks. Mode 1 draws them for both slots, which makes 8; modes 0 and 3 draw
    // the doubled set once, which makes 4; modes 4 and 2 draw nothing.
    const struct {
        int mode;
        int draws;
    } cases[] = {{0, 4}, {1, 8}, {3, 4}, {4, 0}, {2, 0}};
    for (const auto& c : cases) {
        drawLog.clear();
        m->Render(c.mode);
        EXPECT_EQ(renders(), c.draws) << "mode " << c.mode;
    }
    // The skinned draw hands each chunk its bones.
    BoneMatrices* bones = nullptr;
    EXPECT_TRUE(m->GetChunks()[0]->params_.Get(Cal3DObject::ParamBones, bones));
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->size(), 1u);
    // One effect stays bound across the chunks that share it.
    drawLog.clear();
    m->Render(0);
    // Four chunks are drawn in this mode, yet the effect begins once; a Begin for each chunk would
    // give 4.
    EXPECT_EQ(count("SkinnedCelEffect Begin"), 1);
}

TEST_F(ShadingGLTest, TimeNoticeRecoloursTheGradient)
{
    RefPtr<Cal3DObject> m = loadModel("fx", model("", false));
    CelGradient* g = m->GetCelGradient();
    // Reads the texture back from GL and adds red, green and blue of its last texel, so the result
    // runs from 0 for black to 765 for white.
    auto brightest = [&] {
        unsigned char texels[CelGradient::kTexels * 4];
        glBindTexture(GL_TEXTURE_1D, g->getTexture());
        glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glBindTexture(GL_TEXTURE_1D, 0);
        return static_cast<int>(texels[(CelGradient::kTexels - 1) * 4]) + texels[(CelGradient::kTexels - 1) * 4 + 1] +
               texels[(CelGradient::kTexels - 1) * 4 + 2];
    };
    ASSERT_GT(brightest(), 0);
    // Black everywhere, so any recolouring shows up as a sum above 0. The five notices that follow
    // must leave it at 0; only Time may change it.
    g->setColors(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (Enviro::ENotifyProperty p :
         {Enviro::Sky, Enviro::Snowfall, Enviro::Wind, Enviro::Lighting, Enviro::BadWeather})
        enviro.enviro.notify(p);
    EXPECT_EQ(brightest(), 0);
    // The model hears the time of day's own signal, and so does one without a gradient (ignored).
    Cal3DObject unloaded("none");
    enviro.enviro.notify(Enviro::Time);
    EXPECT_GT(brightest(), 0);
}

} // namespace
