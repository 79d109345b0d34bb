#pragma once
// Projects a texture onto whatever is drawn while it is bound, like a slide projector: eye-linear
// texture coordinates through a perspective frustum placed by a transform. Projectors do not
// nest. Main thread (it changes the global drawing state).

#include "utils/Math3D.h"

class TextureProjector {
  public:
    TextureProjector();

    // The projection frustum and the z offset the frustum is moved by.
    void setFrustum(float left, float right, float bottom, float top, float zNear, float zFar, float zOffset);
    // The same, keeping the z offset at its default -1.
    void setFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        setFrustum(left, right, bottom, top, zNear, zFar, kDefaultZOffset);
    }
    // Where the projector stands (column-major); stores the matrix and its inverse.
    void setTransform(const Matrix4& transform);

    // Loads the projective texture matrix, switches on eye-linear generation of S, T, R and Q and
    // binds the 2-D texture. Call while the modelview matrix holds the camera's view, so that the
    // generated coordinates are world coordinates. Binding a bound projector is fatal
    // ("Nesting of projectors is not allowed!").
    void bind(unsigned int texture);
    // Generation off, texture matrix back to identity (matrix mode left at modelview).
    void unbind();
    // unbind() when bound, else nothing.
    void unbindIfBound();
    bool isBound() const { return bound_; }
    // The texture matrix bind() loads, worked out here: world point to projective texture
    // coordinates (s, t, r, q), the texture's square at 0 <= s/q, t/q <= 1.
    Matrix4 textureMatrix() const;

    const Matrix4& getTransform() const { return transform_; }
    const Matrix4& getInverseTransform() const { return inverse_; }

    static constexpr float kDefaultZOffset = -1.0f;

  private:
    Matrix4 transform_;
    Matrix4 inverse_;
    float left_ = -0.035f, right_ = 0.035f, bottom_ = -0.035f, top_ = 0.035f;
    float near_ = 0.1f, far_ = 5.0f;
    float zOffset_ = kDefaultZOffset;
    bool bound_ = false;
};
