#include "terrain/HorizonMapGenerator.h"
#include "terrain/TerrainThreads.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPiD = 3.14159265358979323846;

// The definition, checked vertex against vertex: the sector (or each of its S sub-sectors) by
// angle, the slope over the distance along the (sub-)sector's centre direction, the largest slope
// encoded as bytes or words.
std::vector<std::uint16_t> bruteForce(const std::vector<float>& h, int n, float cell, int directions, int d,
                                      int subSectors, bool asBytes)
{
    const double theta = d * 2.0 * kPiD / directions, width = 2.0 * kPiD / directions / subSectors;
    const int span = 2 * n - 1;
    std::vector<double> best(h.size(), -99999.0 / cell);
    for (int j = 0; j < subSectors; ++j) {
        const double centre = theta - kPiD / directions + (j + 0.5) * width;
        // Sector membership and distance along the centre direction depend on the offset only.
        std::vector<double> along(std::size_t(span) * span, 0.0);
        std::vector<char> inside(std::size_t(span) * span, 0);
        for (int dy = -(n - 1); dy < n; ++dy)
            for (int dx = -(n - 1); dx < n; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                double diff = std::atan2(double(dy), double(dx)) - centre;
                while (diff > kPiD)
                    diff -= 2 * kPiD;
                while (diff <= -kPiD)
                    diff += 2 * kPiD;
                const std::size_t o = std::size_t(dy + n - 1) * span + (dx + n - 1);
                inside[o] = std::fabs(diff) < width / 2;
                along[o] = dx * std::cos(centre) + dy * std::sin(centre);
            }
        for (int pr = 0; pr < n; ++pr)
            for (int pc = 0; pc < n; ++pc)
                for (int qr = 0; qr < n; ++qr)
                    for (int qc = 0; qc < n; ++qc) {
                        const std::size_t o = std::size_t(qr - pr + n - 1) * span + (qc - pc + n - 1);
                        if (!inside[o])
                            continue;
                        const double slope = (double(h[qr * n + qc]) - double(h[pr * n + pc])) / (cell * along[o]);
                        best[pr * n + pc] = std::max(best[pr * n + pc], slope);
                    }
    }
    std::vector<std::uint16_t> out(h.size());
    for (std::size_t i = 0; i < h.size(); ++i)
        out[i] = asBytes ? HorizonMapGenerator::encodeByte(best[i]) : HorizonMapGenerator::encodeWord(best[i]);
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

// Every direction of 32 in bytes with one sector, and in words with three sub-sectors (the word
// codes are 256 times finer, so they catch a slope that is only nearly the largest). No vertex
// lies exactly on an edge of these sectors, where the definition's strict bound and the sweep's
// tie order would have to agree.
TEST(HorizonMapGenerator, EqualsBruteForceOnRandomFieldsForAllDirections)
{
    struct Case {
        int subSectors;
        bool asBytes;
    };
    const int n = 33;
    for (const Case& k : {Case{1, true}, Case{3, false}})
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const std::vector<float> h = randomField(n, seed, seed == 1 ? 100.0f : 8.0f);
            HorizonMapGenerator gen;
            gen.init(n, 32, k.subSectors);
            for (int d = 0; d < 32; ++d)
                gen.requestLayer(d, k.asBytes);
            gen.compute(h.data(), n, 4.0f);
            for (int d = 0; d < 32; ++d) {
                const std::vector<std::uint16_t> expected = bruteForce(h, n, 4.0f, 32, d, k.subSectors, k.asBytes);
                const std::uint8_t* bytes = gen.byteLayer(d);
                const std::uint16_t* words = gen.wordLayer(d);
                ASSERT_NE(k.asBytes ? static_cast<const void*>(bytes) : words, nullptr);
                int mismatches = 0, lit = 0;
                for (int i = 0; i < n * n; ++i) {
                    mismatches += (k.asBytes ? bytes[i] : words[i]) != expected[i];
                    lit += expected[i] != 0;
                }
                EXPECT_EQ(mismatches, 0) << "seed " << seed << " direction " << d << " sub-sectors " << k.subSectors;
                EXPECT_GT(lit, n * n / 4) << "the field should give most vertices a horizon to find";
            }
        }
}

// A slope right at the start of each byte code, and one float step either side of it: vertex 0
// of a row of two sees only vertex 1, one cell ahead along direction 0.
TEST(HorizonMapGenerator, SlopesAtTheCodeBoundariesEncodeAsTheDefinitionSays)
{
    const float cell = 4.0f;
    int checked = 0;
    for (int code = 1; code <= 254; ++code) {
        const float rise = float(cell * std::tan(code / 255.0 * (kPiD / 2)));
        for (const float h1 : {std::nextafter(rise, 0.0f), rise, std::nextafter(rise, 1e30f)}) {
            const float h[2] = {0.0f, h1};
            HorizonMapGenerator gen;
            gen.init(2, 32, 1);
            gen.requestLayer(0, true);
            gen.compute(h, 2, 1, cell);
            ASSERT_EQ(gen.byteLayer(0)[0], HorizonMapGenerator::encodeByte(double(h1) / cell)) << "code " << code;
            EXPECT_EQ(gen.byteLayer(0)[1], 0);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 254 * 3);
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
        EXPECT_EQ(layer[16 * n + 20 - t], std::uint8_t(angle / (kPiD / 2) * 255.0)) << t;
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
        const double theta = d * 2.0 * kPiD / 32, half = kPiD / 32;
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
                    while (diff > kPiD)
                        diff -= 2 * kPiD;
                    while (diff <= -kPiD)
                        diff += 2 * kPiD;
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
