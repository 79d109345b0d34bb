#pragma once
// The model tests that need GL (buffers, gradients): the shared test window and DevIL on top of
// the scratch-media fixture.

#include "MeshFixtures.h"
#include "support/EnviroFixture.h"
#include "support/GLContext.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

namespace meshtest {

class MeshGLTest : public MeshTest {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        static bool devil = false;
        if (!devil) {
            ilInit();
            iluInit();
            ilutRenderer(ILUT_OPENGL);
            devil = true;
        }
        MeshTest::SetUp();
    }
    // Writes the configuration and loads it as the game does.
    RefPtr<Cal3DObject> loadModel(const std::string& name, const std::string& text)
    {
        config(name, text);
        RefPtr<Cal3DObject> m(new Cal3DObject(name));
        testing::internal::CaptureStdout();
        m->Load(false, 1.0f);
        loadOutput = testing::internal::GetCapturedStdout();
        return m;
    }
    // Shows mesh sets in slots 0, 1, ... and reassigns the effects.
    static void show(Cal3DObject& m, std::initializer_list<int> sets)
    {
        for (int k = 0; k < Cal3DObject::kSlotsPerSet; ++k)
            m.AssignMaterialSet(k, Cal3DObject::kNone);
        int k = 0;
        for (int s : sets)
            m.AssignMaterialSet(k++, s);
        m.UpdateMaterials();
    }
    void update(Cal3DObject& m, float dt)
    {
        clock += dt;
        const Matrix4 identity;
        m.Update(identity.m);
    }
    std::string loadOutput;
    // Models read their light colours from the live time of day.
    qbtest::EnviroFixture enviro;
};

} // namespace meshtest
