#pragma once
// The terrain's regular grid of samples: per vertex a height, a surface kind (0 snow, 1 rock,
// 2 ice), a unit normal and two horizon bytes. Vertex (col, row) has index col + row * w in every
// array; columns run along world x, rows along world z, and the grid is centred on the origin.
// The generator writes it, the renderer, the surface database, the physics ground and the
// terrain queries read it. The cache file is a raw dump of heights, kinds and horizon bytes.

#include "utils/Math3D.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class StatusCallback;

class HeightField {
  public:
    // The highest relief a field may hold, in metres: the generator flattens a terrain set that
    // makes more, and a cache holding more is refused. Seventy times the shipped mountain's
    // relief (1 407 m) and eleven times the highest mountain on earth; a float still resolves
    // heights there to a centimetre, which the physics ground and the camera need.
    static constexpr float kMaxRelief = 100000.0f;

    // Allocates a w x h field: heights and horizon bytes 0, kinds 0 (snow), normals (0, 0, 0),
    // cell size 4, centre (0, 0, 0), no status callback, an empty (inverted) bounding box.
    HeightField(unsigned w, unsigned h);
    HeightField(const HeightField&) = delete;
    HeightField& operator=(const HeightField&) = delete;

    unsigned getWidth() const { return w_; }
    unsigned getHeight() const { return h_; }
    float getCellSize() const { return cell_; }
    void setCellSize(float cell) { cell_ = cell; }
    const Point3D& getCentre() const { return centre_; }
    // cell * (w - 1) and cell * (h - 1), in metres.
    float getExtentX() const;
    float getExtentZ() const;
    StatusCallback* getStatusCallback() const { return status_; }
    void setStatusCallback(StatusCallback* status) { status_ = status; }
    const Point3D& getBoundsMin() const { return boundsMin_; }
    const Point3D& getBoundsMax() const { return boundsMax_; }

    // Height of a vertex; 0 when col >= w or row >= h.
    float getHeightAt(unsigned col, unsigned row) const
    {
        return (col < w_ && row < h_) ? heights_[index(col, row)] : 0.0f;
    }
    // Stores a height; with recompute set, the vertex's stored normal is recomputed too.
    // Asserts "x < w_ && y < h_".
    void setHeight(unsigned col, unsigned row, float height, bool recompute);

    void setSurfaceType(unsigned col, unsigned row, std::uint8_t kind);
    std::uint8_t getSurfaceType(unsigned col, unsigned row) const;
    // Also the share of equal kinds in the 5 x 5 neighbourhood (positions clamped into the grid,
    // so edge vertices count more than once), divided by 25.
    std::uint8_t getSurfaceType(unsigned col, unsigned row, float& share) const;

    void getNormal(unsigned col, unsigned row, Point3D& out) const { out = normals_[index(col, row)]; }
    // Stored normal of vertex (trunc(x / cell), trunc(z / cell)); no range check.
    void getNormalAtLocal(float x, float z, Point3D& out) const;
    // A fresh unit normal from the four neighbour heights; neighbours beyond the border are
    // clamped to the border vertex (the far side of the grid is unrelated ground).
    void computeNormal(unsigned col, unsigned row, Point3D& out) const;
    void computeNormalAtLocal(float x, float z, Point3D& out) const;
    // Recomputes every stored normal (all cores).
    void computeNormals();

    // The two horizon bytes / 255. Asserts "x < w_ && y < h_".
    void getHorizon(unsigned col, unsigned row, float& layer0, float& layer1) const;
    // Curvature measure in 0..1 from the stored normals 2 vertices away (clamped at the border);
    // values outside 0..1 give 0.
    void getCurvature(unsigned col, unsigned row, float& out) const;

    // Integer grid position of a world point (truncated toward zero, not clamped).
    void worldToGrid(float x, float z, int& col, int& row) const;
    void gridToWorld(int col, int row, float& x, float& z) const;
    // Height on the triangle of the cell holding the local point (metres from the first vertex).
    float getInterpolatedHeight(float lx, float lz) const;

    // Shifts the heights so that the lowest is 0, sets the bounding box, recomputes all normals.
    void update();
    // Fills both horizon layers (directions 15 and 1 of 32).
    void computeHorizon();

    // 7 * w * h: the size of the cache file.
    std::size_t byteSize() const { return std::size_t(7) * w_ * h_; }
    // Writes heights, kinds and horizon bytes; false when a write fails.
    bool write(std::FILE* file) const;
    // Checks a memory block laid out as the cache file: the size must be byteSize(), every
    // height what the generator makes (update() lowered its lowest to exactly 0, none above
    // kMaxRelief, none NaN) and every kind 0..2. Only then copies it in and runs update();
    // otherwise the field is left untouched, false is returned and *why (when given) says what
    // was found first ("height -3e+38 at vertex 1453503 is below 0 m").
    bool read(const void* data, std::size_t size, std::string* why = nullptr);

    // Raw arrays for passes that sweep the whole field.
    float* heights() { return heights_.data(); }
    const float* heights() const { return heights_.data(); }
    std::uint8_t* surfaceKinds() { return kinds_.data(); }
    const std::uint8_t* surfaceKinds() const { return kinds_.data(); }
    Point3D* normals() { return normals_.data(); }
    const Point3D* normals() const { return normals_.data(); }
    std::uint8_t* horizonBytes() { return horizon_.data(); }
    const std::uint8_t* horizonBytes() const { return horizon_.data(); }

    std::size_t index(unsigned col, unsigned row) const { return std::size_t(row) * w_ + col; }

  private:
    unsigned h_;
    unsigned w_;
    Point3D centre_;
    std::vector<float> heights_;
    std::vector<std::uint8_t> kinds_;
    std::vector<Point3D> normals_;
    std::vector<std::uint8_t> horizon_;
    StatusCallback* status_ = nullptr;
    float cell_ = 4.0f;
    Point3D boundsMin_;
    Point3D boundsMax_;
};
