#pragma once
// One cloud in the sky: a shape placed with a matrix, with its own 32-bit index buffer holding
// the particles sorted back to front for the current view. The particles themselves live in the
// cloud manager's shared buffer, at the shape's base vertex.

#include "sky/CloudShape.h"
#include "utils/Math3D.h"
#include "utils/RadixSort.h"
#include "utils/Referenced.h"

#include <vector>

class IndexBuffer;

class Cloud : public Referenced {
  public:
    // Index buffer 0 .. 4n-1 for the shape's n particles, then updateBounds. Needs a GL context.
    explicit Cloud(CloudShape* shape);
    ~Cloud() override;
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;

    // The creator writes both and calls updateBounds afterwards.
    Matrix4 matrix;
    Matrix4 inverseMatrix;

    // World box = the shape's box transformed by the matrix, grown by half the particle size.
    void updateBounds();
    // Stores a new size and updates the bounds; the same size again changes nothing.
    void setParticleSize(float size);
    float getParticleSize() const { return particleSize_; }
    // Rewrites the index buffer from the farthest particle to the nearest as seen from eye
    // (world), offset by the shape's base vertex, and uploads it.
    void sortParticles(const Point3D& eye);

    CloudShape* getShape() const { return shape_.get(); }
    const BoundingBox& getWorldBox() const { return worldBox_; }
    BoundingBox& worldBox() { return worldBox_; }
    Point3D getPosition() const { return Point3D(matrix.m[12], matrix.m[13], matrix.m[14]); }
    IndexBuffer* getIndexBuffer() const { return indices_.get(); }
    // How often updateBounds ran (tests).
    int boundsUpdates() const { return boundsUpdates_; }

  private:
    RefPtr<CloudShape> shape_;
    RefPtr<IndexBuffer> indices_;
    std::vector<float> keys_;
    RadixSort sorter_;
    BoundingBox worldBox_;
    float particleSize_ = 1.0f;
    int boundsUpdates_ = 0;
};
