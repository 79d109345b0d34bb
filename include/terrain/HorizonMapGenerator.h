#pragma once
// Horizon elevation of every vertex of a height grid towards chosen compass directions.
//
// Direction d of P lies at theta = d * 2 pi / P, measured from the +column axis toward the +row
// axis, and owns the sector of angles strictly inside (theta - pi/P, theta + pi/P). For vertex p
// the horizon slope is the largest (h_q - h_p) / (cell * t_q) over the vertices q whose direction
// from p lies in the sector, with t_q = (q - p) . (cos theta, sin theta) in vertex units; with S
// sub-sectors each sub-sector uses its own centre angle and the largest of their slopes counts.
// The angle atan(slope) is stored as a byte (0 below the horizontal, else angle / (pi/2) * 255
// truncated) or a 16-bit word (angle clamped to 0..pi/2, / (pi/2) * 65535 truncated).
//
// The result is exact (it equals checking every vertex against every other one) but is found by
// a sweep with convex hulls in O(N log^2 N) per sector; its steps are spread over the terrain's
// workers and the output does not depend on the thread count.

#include <cstdint>
#include <vector>

class HorizonMapGenerator {
  public:
    HorizonMapGenerator() = default;
    HorizonMapGenerator(const HorizonMapGenerator&) = delete;
    HorizonMapGenerator& operator=(const HorizonMapGenerator&) = delete;

    // Grid size n (columns of a square field), P directions, S sub-sectors per direction (>= 1).
    // Drops earlier layer requests.
    void init(int size, int directions, int subSectors);
    // Appends a layer for direction d (0 .. P-1), stored as bytes or as words.
    void requestLayer(int direction, bool asBytes);
    // Fills every requested layer for a row-major grid of width x height heights.
    void compute(const float* heights, int width, int height, float cellSize);
    // Fills every requested layer for a square grid of width x width heights.
    void compute(const float* heights, int width, float cellSize) { compute(heights, width, width, cellSize); }

    int layerCount() const { return int(layers_.size()); }
    // Output of layer k in row-major order (index row * width + col); null when the layer is of
    // the other kind or compute() has not run.
    const std::uint8_t* byteLayer(int k) const;
    const std::uint16_t* wordLayer(int k) const;

    // Encodings of a horizon slope (exposed for tests and for reference computations).
    static std::uint8_t encodeByte(double slope);
    static std::uint16_t encodeWord(double slope);

  private:
    struct Layer {
        int direction = 0;
        bool asBytes = true;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint16_t> words;
    };
    int size_ = 0;
    int directions_ = 32;
    int subSectors_ = 1;
    std::vector<Layer> layers_;
};
