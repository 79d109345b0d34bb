#include "terrain/Map.h"

#include "MapFixture.h"
#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>

using namespace maptest;

namespace {

// What one Render call saw of the GL state and of the effect's parameters.
struct Seen {
    std::string effect;
    GeoChunk* chunk = nullptr;
    std::array<float, 16> modelView{};
    bool blending = true;
    float param0 = -1.0f;
};

std::vector<Seen>& seen()
{
    static std::vector<Seen> s;
    return s;
}

class StateTechnique : public Technique {
  public:
    explicit StateTechnique(std::string name) : Technique(1), name_(std::move(name)) {}
    bool Init() override { return true; }
    void Begin() override { drawLog().push_back(name_ + " Begin"); }
    void Render(GeoChunk* chunk) override
    {
        drawLog().push_back(name_ + " Render");
        Seen s;
        s.effect = name_;
        s.chunk = chunk;
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
        s.blending = glIsEnabled(GL_BLEND) == GL_TRUE;
        params_->Get(0, s.param0);
        seen().push_back(s);
    }
    void End() override { drawLog().push_back(name_ + " End"); }
    bool IsSupported() override { return true; }

  private:
    std::string name_;
};

Technique* makeStateTechnique(const std::string& name)
{
    return new StateTechnique(name);
}

struct MapGLTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        Map::renderSwitch = Map::updateSwitch = 1;
        first = registeredEffect("MapGLFirst", makeStateTechnique);
        second = registeredEffect("MapGLSecond", makeStateTechnique);
        ASSERT_LT(first->GetId(), second->GetId());
        map = new Map;
        map->init(8192.0f, 8192.0f);
        drawLog().clear();
        seen().clear();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
    }
    void TearDown() override
    {
        Map::renderSwitch = Map::updateSwitch = 1;
        glDisable(GL_BLEND);
    }

    // A chunk of the effect, translated to (x, 0, z), with parameter 0 set to tag.
    RefPtr<GeoChunk> placed(float x, float z, Effect* effect, float tag)
    {
        RefPtr<GeoChunk> c = chunkAt(x, z, effect);
        Matrix4 m;
        m[12] = x;
        m[14] = z;
        m[0] = 2.0f; // a scale, so that a multiplication is told from a load
        c->SetWorldMatrix(m);
        c->params_.Set(0, tag);
        EXPECT_TRUE(map->addChunk(c.get()));
        return c;
    }

    Effect* first = nullptr;
    Effect* second = nullptr;
    RefPtr<Map> map;
    SeeAllCamera camera;
};

} // namespace

TEST_F(MapGLTest, EachEffectIsBoundOnceAndEveryChunkDrawnWithItsMatrixAndParameters)
{
    RefPtr<GeoChunk> s1 = placed(10, 10, second, 1.0f);
    RefPtr<GeoChunk> f1 = placed(20, 20, first, 2.0f);
    RefPtr<GeoChunk> s2 = placed(-10, 10, second, 3.0f);
    RefPtr<GeoChunk> none = placed(30, 30, nullptr, 4.0f);
    map->update(&camera);

    // The view the chunks are drawn in: every chunk's matrix must be applied on top of it.
    glTranslatef(0.0f, -5.0f, 0.0f);
    map->render(0);

    EXPECT_EQ(drawLog(),
              (std::vector<std::string>{"MapGLFirst Begin", "MapGLFirst Render", "MapGLFirst End", "MapGLSecond Begin",
                                        "MapGLSecond Render", "MapGLSecond Render", "MapGLSecond End"}));
    ASSERT_EQ(seen().size(), 3u);
    const GeoChunk* order[] = {f1.get(), s1.get(), s2.get()};
    const float tags[] = {2.0f, 1.0f, 3.0f};
    for (size_t i = 0; i < 3; ++i) {
        const Seen& s = seen()[i];
        EXPECT_EQ(s.chunk, order[i]) << i;
        EXPECT_EQ(s.param0, tags[i]) << i;
        EXPECT_FALSE(s.blending) << i;
        Matrix4 expected = s.chunk->worldMatrix_;
        expected[13] -= 5.0f;
        for (int k = 0; k < 16; ++k)
            EXPECT_FLOAT_EQ(s.modelView[static_cast<size_t>(k)], expected[k]) << i << " element " << k;
    }

    // The model-view matrix is restored after each chunk.
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_FLOAT_EQ(after[13], -5.0f);
    EXPECT_FLOAT_EQ(after[0], 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MapGLTest, RenderOffDrawsNothingAndAnEmptyMapBindsNoEffect)
{
    RefPtr<GeoChunk> f1 = placed(20, 20, first, 2.0f);
    map->update(&camera);

    Map::renderSwitch = 0;
    map->render(0);
    EXPECT_TRUE(drawLog().empty());
    EXPECT_TRUE(glIsEnabled(GL_BLEND)); // no GL state touched either

    Map::renderSwitch = 1;
    map->removeChunk(f1.get());
    map->update(&camera);
    map->render(0);
    EXPECT_TRUE(drawLog().empty());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST(MapGLDeathTest, AnEffectIdWithoutAnEffectIsFatal)
{
    // The registry is rebuilt without the test's effect after the lists were made: the list of
    // its id no longer names an effect.
    EXPECT_EXIT(
        {
            registeredEffect("MapGLLate");
            RefPtr<Map> map(new Map);
            map->init(1024.0f, 1024.0f);
            fx::Shutdown();
            map->render(0);
        },
        ::testing::ExitedWithCode(3), "Assertion <effect> failed");
}
