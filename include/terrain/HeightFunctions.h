#pragma once
// Height functions: small analytic objects mapping a horizontal position (x, z) to a height. The
// height-field generator samples them to fill the terrain, detail noises add one locally, the
// editor evaluates a PerlinHeightFunction to scatter objects. Every function is pure (no seed,
// no state changed by evaluation), so one object may be sampled from several threads at once.

struct TerrainStruct;

class AbstractHeightFunction {
  public:
    AbstractHeightFunction() = default;
    virtual ~AbstractHeightFunction() = default;
    AbstractHeightFunction(const AbstractHeightFunction&) = delete;
    AbstractHeightFunction& operator=(const AbstractHeightFunction&) = delete;

    virtual float getHeight(float x, float z) const;
    virtual float getHeight2(float x, float z) const;
    virtual float getHeight3(float x, float z) const;
    // Takes the function's parameters from a terrain set; the base ignores it.
    virtual void configure(const TerrainStruct& terrain);

    // getHeight((x - offset x) * scale, scale * (z - offset z)).
    float sample(float x, float z) const;
    // The same transform, then getHeight2.
    float sample2(float x, float z) const;
    void setTransform(float scale, float offsetX, float offsetZ);
    void getTransform(float& scale, float& offsetX, float& offsetZ) const;

  private:
    float scale_ = 1.0f;
    float offsetX_ = 0.0f;
    float offsetZ_ = 0.0f;
};

// 0 everywhere.
class FlatHeightFunction : public AbstractHeightFunction {};

// The inner function (owned) lifted by a base height.
class FlatMountainHeightFunction : public AbstractHeightFunction {
  public:
    FlatMountainHeightFunction(float baseHeight, AbstractHeightFunction* inner);
    ~FlatMountainHeightFunction() override;
    float getHeight(float x, float z) const override;

  private:
    float baseHeight_;
    AbstractHeightFunction* inner_;
};

// A cone: factor * distance from (0.5, 0.45). The inner function (owned) does not contribute.
class PerlinMountainHeightFunction : public AbstractHeightFunction {
  public:
    PerlinMountainHeightFunction(float factor, AbstractHeightFunction* inner);
    ~PerlinMountainHeightFunction() override;
    float getHeight(float x, float z) const override;

  private:
    float factor_;
    AbstractHeightFunction* inner_;
};

// sin(x * frequency) * amplitude * sin(z * frequency).
class SinusHeightFunction : public AbstractHeightFunction {
  public:
    SinusHeightFunction(float amplitude, float frequency);
    float getHeight(float x, float z) const override;

  private:
    float amplitude_, frequency_;
};

// Octave sums of integer-hash lattice noise, mirror-symmetric about both axes. getHeight
// interpolates bicubically; getHeight2 reads the smoothed lattice value of the cell (constant over
// cells of size 1 / frequency), the variant detail noises use. Fewer than 1 octave gives 0.
class PerlinHeightFunction : public AbstractHeightFunction {
  public:
    PerlinHeightFunction(int octaves, float amplitude, float persistence, float baseFrequency);
    float getHeight(float x, float z) const override;
    float getHeight2(float x, float z) const override;

  private:
    int octaves_;
    float amplitude_, persistence_, baseFrequency_;
};

// One of the six fractal sums chosen by type (0 ridged, 1 hybrid, 2 heterogeneous terrain,
// 3 multiplicative, 4 fBm, 5 absolute octaves; 6 and above give 0). p1..p7 are H, lacunarity,
// octaves, offset, threshold (the ridged sum's gain), gain (the hybrid sum's gain) and a seventh
// value no sum reads.
class RidgedMultiFractalFunction : public AbstractHeightFunction {
  public:
    RidgedMultiFractalFunction(unsigned type, double p1, double p2, double p3, double p4, double p5, double p6,
                               double p7);
    float getHeight(float x, float z) const override;
    // Copies the fractal type and its seven values (H .. fractal_scale) from the terrain set.
    void configure(const TerrainStruct& terrain) override;

    unsigned type() const { return type_; }
    float parameter(int i) const { return p_[i - 1]; } // 1..7

  private:
    unsigned type_;
    float p_[7];
};

// The mountain: a base fractal (owned) scaled horizontally and vertically, faded out with the
// distance from the centre and raised towards the rim. Distances of -1 switch fade or raise off.
// getHeight2 is the detail function's (owned, may be null) relief, |detail.sample2| * 0.02.
class MultifractalMountainHeightFunction : public AbstractHeightFunction {
  public:
    // Prints the fade and raise parameters as one line on standard output.
    MultifractalMountainHeightFunction(AbstractHeightFunction* base, AbstractHeightFunction* detail, float scale,
                                       float heightScale, float fadeStart, float fadeEnd, float raiseStart,
                                       float raiseEnd, float raiseFactor, float baseOffsetX, float heightBias,
                                       float baseOffsetZ);
    ~MultifractalMountainHeightFunction() override;
    float getHeight(float x, float z) const override;
    float getHeight2(float x, float z) const override;

    // Fade and raise of a contour height h at the scaled position (u, v). A fade end of 0 keeps h
    // at the centre (d = 0) instead of dividing 0 by 0.
    float shape(float h, float u, float v) const;

  private:
    float fadeStart_, fadeEnd_, raiseStart_, raiseEnd_, raiseFactor_;
    float baseOffsetX_, heightBias_, baseOffsetZ_;
    float heightScale_, scale_;
    AbstractHeightFunction* base_;
    AbstractHeightFunction* detail_;
};

namespace qb::terrain {
// The lattice noise under PerlinHeightFunction (exposed for tests).
float latticeNoise(int ix, int iy);
float smoothedLatticeNoise(int ix, int iy);
float cubicInterpolate(float a, float b, float c, float d, float t);
float bicubicNoise(float x, float y);
} // namespace qb::terrain
