#pragma once
// Shared by the model pictures: a model posed by Cal3D in software, as triangles in model axes,
// and those triangles drawn lit with fixed-function GL.
#include "CalTestModels.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>
#include <vector>

namespace caltest {

struct Triangle {
    float p[3][3], n[3][3];
    float rgba[4];
    int submesh = 0; // running number over the model's submeshes
};

// clip: 1-based animation index, 0 for the bind pose; sets: the mesh sets shown, empty for all.
inline std::vector<Triangle> posedTriangles(const std::string& modelName, int clip, float time,
                                            const std::set<int>& sets)
{
    std::vector<Triangle> out;
    Loaded loaded = loadModel(modelName);
    if (!loaded.core)
        return out;
    CalCoreModel& core = *loaded.core;
    for (int i = 0; i < core.getCoreMaterialCount(); ++i) {
        core.createCoreMaterialThread(i);
        core.setCoreMaterialId(i, 0, i);
    }
    CalModel model(&core);
    for (int m = 0; m < core.getCoreMeshCount(); ++m)
        if (sets.empty() || sets.count(loaded.meshSets[static_cast<size_t>(m)]))
            model.attachMesh(m);
    model.setMaterialSet(0);
    if (clip > 0)
        model.getMixer()->blendCycle(clip - 1, 1.0f, 0.0f);
    model.update(time);
    CalRenderer* r = model.getRenderer();
    r->beginRendering();
    int running = 0;
    for (int m = 0; m < r->getMeshCount(); ++m)
        for (int s = 0; s < r->getSubmeshCount(m); ++s, ++running) {
            r->selectMeshSubmesh(m, s);
            std::vector<float> v(static_cast<size_t>(r->getVertexCount()) * 3), n(v.size());
            std::vector<CalIndex> f(static_cast<size_t>(r->getFaceCount()) * 3);
            r->getVertices(v.data());
            r->getNormals(n.data());
            r->getFaces(f.data());
            unsigned char c[4];
            r->getDiffuseColor(c);
            for (size_t t = 0; t + 2 < f.size(); t += 3) {
                Triangle tri;
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a) {
                        tri.p[k][a] =
                            v[static_cast<size_t>(f[t + static_cast<size_t>(k)]) * 3 + static_cast<size_t>(a)];
                        tri.n[k][a] =
                            n[static_cast<size_t>(f[t + static_cast<size_t>(k)]) * 3 + static_cast<size_t>(a)];
                    }
                for (int a = 0; a < 4; ++a)
                    tri.rgba[a] = c[a] / 255.0f;
                tri.submesh = running;
                out.push_back(tri);
            }
        }
    r->endRendering();
    return out;
}

// Turns the view by `tilt` degrees about x (-90 looks level along +y with z up) and `yaw` degrees
// about z, and sets an orthographic projection that frames the triangles.
inline void frameView(const std::vector<Triangle>& tris, float tilt, float yaw)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(tilt, 1, 0, 0);
    glRotatef(yaw, 0, 0, 1);
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const Triangle& t : tris)
        for (const auto& p : t.p)
            for (int a = 0; a < 3; ++a) {
                const float e = mv[a] * p[0] + mv[4 + a] * p[1] + mv[8 + a] * p[2];
                lo[a] = std::min(lo[a], e);
                hi[a] = std::max(hi[a], e);
            }
    const float half = std::max(hi[0] - lo[0], hi[1] - lo[1]) * 0.55f + 1e-3f;
    const float cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(cx - half, cx + half, cy - half, cy + half, -hi[2] - 1, -lo[2] + 1);
    glMatrixMode(GL_MODELVIEW);
}

// Draws the triangles lit from above with the current matrices (depth test on, two-sided light).
inline void drawLit(const std::vector<Triangle>& tris)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const GLfloat light[4] = {0.4f, -0.6f, 0.8f, 0.0f}, ambient[4] = {0.35f, 0.35f, 0.38f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLES);
    for (const Triangle& t : tris) {
        glColor4fv(t.rgba);
        for (int k = 0; k < 3; ++k) {
            glNormal3fv(t.n[k]);
            glVertex3fv(t.p[k]);
        }
    }
    glEnd();
    glDisable(GL_LIGHTING);
}

} // namespace caltest
