/*
 * Holds steps that several particle systems share: loading media, writing one particle as four
 * vertices, and setting GL state. The quad for index i occupies vertices 4i to 4i + 3, so the
 * buffer must hold four vertices per particle.
 */
#include "ParticleCommon.h"

#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include <GL/glew.h>

namespace particles {

RefPtr<Texture> loadTexture(const std::string& name)
{
    ResourceEngine* engine = ResourceEngine::instance();
    // The cast also turns a resource of another type into null, which is logged and returned like
    // a failed load.
    Texture* texture =
        engine ? dynamic_cast<Texture*>(engine->getResourceWithArgs(name, 0, 1, std::string())) : nullptr;
    if (!texture)
        logMessage(&LOG_WARNING, "Particles: texture %s did not load", name.c_str());
    return RefPtr<Texture>(texture);
}

RefPtr<VertexProgram> loadProgram(const std::string& file)
{
    return RefPtr<VertexProgram>(loadVertexProgramFile(file));
}

void writeProgramQuad(VertexBuffer* vb, int index, const Particle& p)
{
    static const float kCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    VertexAccessor<ParticleQuadVertex> w(vb);
    for (int k = 0; k < 4; ++k) {
        ParticleQuadVertex& v = w[4 * index + k];
        v.x = p.position.x;
        v.y = p.position.y;
        v.z = p.position.z;
        // The size travels only in the texture coordinates: with size 2, corner 0 carries (-2, -2)
        // while its position is still the particle's centre.
        v.u = kCorners[k][0] * p.size;
        v.v = kCorners[k][1] * p.size;
        v.r = p.colour[0];
        v.g = p.colour[1];
        v.b = p.colour[2];
        v.a = p.colour[3];
    }
}

void viewAxes(const Matrix4& view, Point3D& right, Point3D& up)
{
    // The matrix is column-major, so entries 0, 4 and 8 form the first row. unit() removes any
    // scale, leaving halfExtent alone to set the quad's size.
    right = Point3D(view.m[0], view.m[4], view.m[8]).unit();
    up = Point3D(view.m[1], view.m[5], view.m[9]).unit();
}

void writeViewQuad(VertexBuffer* vb, int index, const Point3D& position, const Point3D& right, const Point3D& up,
                   float halfExtent, const float colour[4])
{
    // halfExtent is half a side: 0.5 gives a quad one unit wide.
    const Point3D r = right * halfExtent;
    const Point3D u = up * halfExtent;
    const Point3D corners[4] = {position - r - u, position - r + u, position + r + u, position + r - u};
    static const float kTex[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    VertexAccessor<ParticleQuadVertex> w(vb);
    for (int k = 0; k < 4; ++k) {
        ParticleQuadVertex& v = w[4 * index + k];
        v.x = corners[k].x;
        v.y = corners[k].y;
        v.z = corners[k].z;
        v.u = kTex[k][0];
        v.v = kTex[k][1];
        v.r = colour[0];
        v.g = colour[1];
        v.b = colour[2];
        v.a = colour[3];
    }
}

void combineModulate(int rgbSource)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, rgbSource);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_TEXTURE);
}

void bindTexture(const Texture* texture)
{
    // With null, the texture bound before stays in use.
    if (texture)
        texture->Bind();
}

void disableUnit1()
{
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Later enables and environment calls apply to the active unit, so unit 0 has to be selected
    // again.
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

} // namespace particles
