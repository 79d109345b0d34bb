#include "terrain/HorizonMapGenerator.h"
#include "terrain/TerrainThreads.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The definition, checked vertex against vertex: the sector test by angle, the slope over the
// distance along the centre direction.
std::vector<std::uint8_t> bruteForce(const std::vector<float>& h, int n, float cell, int directions, int d)
{
    const double theta = d * 2.0 * kPi / directions, half = kPi / directions;
    // Sector membership and distance along the centre direction depend on the offset only.
    const int span = 2 * n - 1;
    std::vector<double> along(std::size_t(span) * span, 0.0);
    std::vector<char> inside(std::size_t(span) * span, 0);
    for (int dy = -(n - 1); dy < n; ++dy)
        for (int dx = -(n - 1); dx < n; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            double diff = std::atan2(double(dy), double(dx)) - theta;
            while (diff > kPi)
                diff -= 2 * kPi;
            while (diff <= -kPi)
                diff += 2 * kPi;
            const std::size_t o = std::size_t(dy + n - 1) * span + (dx + n - 1);
            inside[o] = std::fabs(diff) < half;
            along[o] = dx * std::cos(theta) + dy * std::sin(theta);
        }
    std::vector<std::uint8_t> out(h.size());
    for (int pr = 0; pr < n; ++pr)
        for (int pc = 0; pc < n; ++pc) {
            double best = -99999.0 / cell;
            for (int qr = 0; qr < n; ++qr)
                for (int qc = 0; qc < n; ++qc) {
                    const std::size_t o = std::size_t(qr - pr + n - 1) * span + (qc - pc + n - 1);
                    if (!inside[o])
                        continue;
                    const double slope = (double(h[qr * n + qc]) - double(h[pr * n + pc])) / (cell * along[o]);
                    best = std::max(best, slope);
                }
            out[pr * n + pc] = HorizonMapGenerator::encodeByte(best);
        }
    return out;
}

std::vector<float> randomField(int n, unsigned seed, float roughness)
{
    qb::Random rnd(seed);
    std::vector<float> h(std::size_t(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            h[r * n + c] = 30.0f * std::sin(c * 0.21f) * std::cos(r * 0.17f) + roughness * (rnd.next() / 32767.0f);
    return h;
}

} // namespace

TEST(HorizonMapGenerator, EqualsBruteForceOnRandomFieldsForAllDirections)
{
    const int n = 33;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::vector<float> h = randomField(n, seed, seed == 1 ? 100.0f : 8.0f);
        HorizonMapGenerator gen;
        gen.init(n, 32, 1);
        for (int d = 0; d < 32; ++d)
            gen.requestLayer(d, true);
        gen.compute(h.data(), n, 4.0f);
        for (int d = 0; d < 32; ++d) {
            const std::vector<std::uint8_t> expected = bruteForce(h, n, 4.0f, 32, d);
            const std::uint8_t* got = gen.byteLayer(d);
            ASSERT_NE(got, nullptr);
            int mismatches = 0, lit = 0;
            for (int i = 0; i < n * n; ++i) {
                mismatches += got[i] != expected[i];
                lit += expected[i] != 0;
            }
            EXPECT_EQ(mismatches, 0) << "seed " << seed << " direction " << d;
            EXPECT_GT(lit, n * n / 4) << "the field should give most vertices a horizon to find";
        }
    }
}

TEST(HorizonMapGenerator, FlatFieldAndSingleRaisedVertex)
{
    const int n = 33;
    std::vector<float> h(n * n, 10.0f);
    HorizonMapGenerator gen;
    gen.init(n, 32, 1);
    gen.requestLayer(0, true);
    gen.requestLayer(8, false);
    gen.compute(h.data(), n, 4.0f);
    for (int i = 0; i < n * n; ++i) {
        ASSERT_EQ(gen.byteLayer(0)[i], 0);
        ASSERT_EQ(gen.wordLayer(1)[i], 0);
    }
    EXPECT_EQ(gen.wordLayer(0), nullptr);
    EXPECT_EQ(gen.byteLayer(1), nullptr);

    // One vertex raised by H: vertices that see it straight along direction 0 get atan(H / (4 t)).
    const float H = 20.0f;
    h[16 * n + 20] += H;
    gen.compute(h.data(), n, 4.0f);
    const std::uint8_t* layer = gen.byteLayer(0);
    for (int t = 1; t <= 20; ++t) {
        const double angle = std::atan(H / (4.0 * t));
        EXPECT_EQ(layer[16 * n + 20 - t], std::uint8_t(angle / (kPi / 2) * 255.0)) << t;
    }
    EXPECT_EQ(layer[16 * n + 21], 0); // beyond it
    EXPECT_EQ(layer[10 * n + 19], 0); // off to the side, outside the sector
    // The last column looks at nothing along direction 0.
    for (int r = 0; r < n; ++r)
        EXPECT_EQ(layer[r * n + n - 1], 0);
}

// Large enough for the sorts to split into chunks on several threads.
TEST(HorizonMapGenerator, SameResultWithOneThreadAndAll)
{
    const int n = 400;
    const std::vector<float> h = randomField(n, 9, 40.0f);
    auto run = [&](int threads) {
        qb::terrain::setWorkerCount(threads);
        HorizonMapGenerator gen;
        gen.init(n, 32, 2);
        gen.requestLayer(15, true);
        gen.requestLayer(1, false);
        gen.compute(h.data(), n, 4.0f);
        std::vector<std::uint8_t> a(gen.byteLayer(0), gen.byteLayer(0) + n * n);
        std::vector<std::uint16_t> b(gen.wordLayer(1), gen.wordLayer(1) + n * n);
        return std::make_pair(a, b);
    };
    const auto one = run(1);
    const auto all = run(0);
    qb::terrain::setWorkerCount(0);
    EXPECT_EQ(one.first, all.first);
    EXPECT_EQ(one.second, all.second);
}

// Vertices of a larger field checked one by one against the definition.
TEST(HorizonMapGenerator, SampledVerticesOfALargeFieldMatchTheDefinition)
{
    const int n = 400;
    const std::vector<float> h = randomField(n, 5, 25.0f);
    HorizonMapGenerator gen;
    gen.init(n, 32, 1);
    gen.requestLayer(15, true);
    gen.requestLayer(1, true);
    gen.compute(h.data(), n, 4.0f);
    qb::Random pick(77);
    for (int layer = 0; layer < 2; ++layer) {
        const int d = layer == 0 ? 15 : 1;
        const double theta = d * 2.0 * kPi / 32, half = kPi / 32;
        int lit = 0;
        for (int s = 0; s < 60; ++s) {
            const int pc = pick.next() % n, pr = pick.next() % n;
            double best = -99999.0 / 4.0;
            for (int qr = 0; qr < n; ++qr)
                for (int qc = 0; qc < n; ++qc) {
                    const int dx = qc - pc, dy = qr - pr;
                    if (dx == 0 && dy == 0)
                        continue;
                    double diff = std::atan2(double(dy), double(dx)) - theta;
                    while (diff > kPi)
                        diff -= 2 * kPi;
                    while (diff <= -kPi)
                        diff += 2 * kPi;
                    if (!(std::fabs(diff) < half))
                        continue;
                    const double t = dx * std::cos(theta) + dy * std::sin(theta);
                    best = std::max(best, (double(h[qr * n + qc]) - double(h[pr * n + pc])) / (4.0 * t));
                }
            const std::uint8_t expected = HorizonMapGenerator::encodeByte(best);
            lit += expected != 0;
            EXPECT_EQ(gen.byteLayer(layer)[pr * n + pc], expected) << "layer " << layer << " at " << pc << "," << pr;
        }
        EXPECT_GT(lit, 10);
    }
}
