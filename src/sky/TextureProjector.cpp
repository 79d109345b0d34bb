/*
 * Projects a texture onto the scene like a slide projector, through the fixed-function texture
 * matrix and generated coordinates. setFrustum and setTransform describe the projector, bind loads
 * them into OpenGL, and unbind takes them out again before the next bind. textureMatrix builds a
 * projection matrix from the same settings without touching OpenGL.
 */
#include "sky/TextureProjector.h"

#include "utils/Assert.h"

#include <GL/glew.h>

TextureProjector::TextureProjector()
{
    Matrix4::setIdentity(transform_);
    Matrix4::setIdentity(inverse_);
}

void TextureProjector::setFrustum(float left, float right, float bottom, float top, float zNear, float zFar,
                                  float zOffset)
{
    left_ = left;
    right_ = right;
    bottom_ = bottom;
    top_ = top;
    near_ = zNear;
    far_ = zFar;
    zOffset_ = zOffset;
}

// The inverse takes world points into the projector's space; it is kept so that bind need not
// invert each time. The transform must be invertible.
void TextureProjector::setTransform(const Matrix4& transform)
{
    transform_ = transform;
    inverse_ = transform;
    inverse_.invert();
}

Matrix4 TextureProjector::textureMatrix() const
{
    Matrix4 bias;
    bias.m[0] = bias.m[5] = 0.5f;
    bias.m[12] = bias.m[13] = 0.5f;
    Matrix4 frustum;
    frustum.frustum(left_, right_, top_, bottom_, near_, far_);
    Matrix4 offset;
    offset.m[14] = zOffset_;
    Matrix4 out;
    Matrix4::multiply(out, bias, frustum);
    out *= offset;
    out *= inverse_;
    return out;
}

void TextureProjector::bind(unsigned int texture)
{
    if (bound_)
        QB_FATAL("Nesting of projectors is not allowed!");

    // Clip space of the projector's frustum mapped to 0..1 texture space.
    glMatrixMode(GL_TEXTURE);
    // The last matrix multiplied acts first: a point goes through inverse_, zOffset_ and the
    // frustum, then -1..1 becomes 0..1.
    glLoadIdentity();
    glTranslatef(0.5f, 0.5f, 0.0f);
    glScalef(0.5f, 0.5f, 1.0f);
    glFrustum(left_, right_, bottom_, top_, near_, far_);
    glTranslatef(0.0f, 0.0f, zOffset_);
    glMultMatrixf(inverse_.element(0));
    glMatrixMode(GL_MODELVIEW);

    // Eye-linear planes given under the camera's view: the generated coordinates are world
    // coordinates.
    static const GLfloat kPlanes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static const GLenum kCoords[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum kGen[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        glTexGeni(kCoords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        // OpenGL multiplies the plane by the inverse of the modelview current at this call, so
        // bind must run before any object's matrix is applied.
        glTexGenfv(kCoords[i], GL_EYE_PLANE, kPlanes[i]);
        glEnable(kGen[i]);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_ = true;
}

// Must run with the same texture unit active as bind, because the texture matrix and coordinate
// generation belong to the unit.
void TextureProjector::unbind()
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    bound_ = false;
}

void TextureProjector::unbindIfBound()
{
    if (bound_)
        unbind();
}
