/*
 * Holds one placed cloud: a shape shared with other clouds, its own index buffer and a world-space
 * box. The constructor fills the indices in plain order, and sortParticles rewrites them back to
 * front for a given eye, offset to where the shape sits in the common vertex buffer.
 */
#include "sky/Cloud.h"

#include "gfx/IndexBuffer.h"

#include <cstdint>

Cloud::Cloud(CloudShape* shape) : shape_(shape), indices_(new IndexBuffer(IndexBuffer::Dynamic, 4))
{
    const int n = shape_->getNumParticles();
    indices_->SetNumIndices(4 * n);
    auto* out = static_cast<uint32_t*>(indices_->Lock());
    for (int i = 0; i < 4 * n; ++i)
        out[i] = static_cast<uint32_t>(i);
    indices_->Unlock();
    indices_->Upload();
    // Sized once, so the shape must not gain particles while a cloud uses it.
    keys_.resize(static_cast<size_t>(n));
    updateBounds();
}

Cloud::~Cloud() = default;

void Cloud::updateBounds()
{
    worldBox_ = shape_->getBox();
    worldBox_.transform(matrix);
    // Added after the transform, so the margin is in world units: size 100 pushes each face out by
    // 50.
    const Point3D grow(particleSize_ * 0.5f, particleSize_ * 0.5f, particleSize_ * 0.5f);
    worldBox_.min -= grow;
    worldBox_.max += grow;
    ++boundsUpdates_;
}

void Cloud::setParticleSize(float size)
{
    if (size == particleSize_)
        return;
    particleSize_ = size;
    updateBounds();
}

void Cloud::sortParticles(const Point3D& eye)
{
    const int n = shape_->getNumParticles();
    if (n == 0)
        return;
    Point3D local;
    // Moving the eye into the shape's space saves transforming each particle. The order equals the
    // world order as long as the matrix scales uniformly.
    Matrix4::transformPoint(local, inverseMatrix, eye.x, eye.y, eye.z);
    const std::vector<CloudShape::Point>& points = shape_->getPoints();
    for (int i = 0; i < n; ++i) {
        const CloudShape::Point& p = points[static_cast<size_t>(i)];
        keys_[static_cast<size_t>(i)] = (Point3D(p.x, p.y, p.z) - local).magsquared();
    }
    const uint32_t* ranks = sorter_.sort(keys_.data(), static_cast<uint32_t>(n)).getRanks();
    const uint32_t base = static_cast<uint32_t>(shape_->baseVertex);
    auto* out = static_cast<uint32_t*>(indices_->Lock());
    for (int k = 0; k < n; ++k) {
        // Squared distances 4, 25, 9 rank as 0, 2, 1, so the quads go out as 1, 2, 0. With a base
        // of 40 the first one uses vertices 44 to 47.
        const uint32_t i = ranks[n - 1 - k]; // farthest first
        for (uint32_t c = 0; c < 4; ++c)
            out[4 * k + static_cast<int>(c)] = base + 4 * i + c;
    }
    indices_->Unlock();
    indices_->Upload();
}
