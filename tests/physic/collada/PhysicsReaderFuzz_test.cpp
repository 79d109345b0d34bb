// Damaged physics asset files: truncated and garbled variants of a file that uses every part of
// the format go through the whole reader. Nothing may crash, hang or allocate without bound.

#include "ReaderTestSupport.h"
#include "utils/Random.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Every allocation of this test executable is counted.
#include "support/CountedAllocations.h"

using qbtest::allocations::largestRequest;
using qbtest::allocations::liveBytes;
using qbtest::allocations::peakBytes;

namespace {

// Mixes the reader's own tags with alias spellings, nests shapes and nodes, and has references to
// follow. The several count attributes matter as well, since one kind of damage in mutate works by
// rewriting them.
const char* const kSample = R"(<?xml version="1.0"?>
<!-- every part of the format -->
<COLLADA>
 <library type="physics">
  <scenedesc><gravity>0 -9.81 0</gravity><eye>0 5 -10</eye></scenedesc>
  <physics_material id="ice"><technique>
    <param name="static_friction" type="float">0.1</param>
    <dynamic_friction><float2>0.05 0.02</float2></dynamic_friction>
    <elasticity type="float">0.2</elasticity></technique></physics_material>
  <physicsmaterial id="rock"><restitution>0.1</restitution><index>0</index></physicsmaterial>
  <geometry id="block"><box><size>1.5 0.8 4</size></box></geometry>
  <geometry id="ball"><sphere><radius>0.5</radius></sphere></geometry>
  <geometry id="ground"><plane><normal>0 1 0</normal><d>0</d></plane></geometry>
  <geometry id="limb"><capsule><radius>0.1</radius><p0>0 0 0</p0><p1>0.4 0 0</p1></capsule></geometry>
  <geometry id="hull"><convex><vertices count="4">0 0 0, 1 0 0; 0 1 0 0 0 1</vertices>
    <faces count="2">0 1</faces></convex></geometry>
  <geometry id="ramp"><trimesh><vertices count="3">0 0 0 1 0 0 0 0 1</vertices>
    <triangles count="1">0 1 2</triangles></trimesh></geometry>
  <geometry id="mesh"><convex_mesh><source id="pts"><float_array count="9">0 0 0 1 1 1 2 0 2</float_array>
    </source><vertices><input source="#pts"/></vertices></convex_mesh></geometry>
  <physicsmodel id="chain">
   <rigidbody id="A"><mass>2</mass><inertia>1 0 0 0 1 0 0 0 1</inertia><com>0 0.1 0</com>
    <shape id="s1"><geometry url="#block"/><physicsmaterial url="#ice"/><translate>0 1 0</translate>
     <rotate>0 1 0 30</rotate><shape><geometry url="#ball"/><position>0 1 0</position></shape></shape>
    <linear_velocity type="float3">1 0 0</linear_velocity></rigidbody>
   <rigid_body id="B"><dynamic>true</dynamic><position>0 3 0</position><orientation>0 0 0 1</orientation>
    <geometry url="#limb"/><geometry url="#hull"/></rigid_body>
   <joint id="J" parent="#A" child="#B"><rotlimitmin>-30 -30 -45</rotlimitmin><limitmax>30 30 45</limitmax>
    <parentplacement body="#A" frame="p"><position>0 1 0</position><x>1 0 0</x><z>0 0 1</z></parentplacement>
    <spring/><enabled/><bodycollide>true</bodycollide></joint>
  </physicsmodel>
  <rigidbody id="floor"><dynamic>0</dynamic><shape><geometry url="#ground"/><physicsmaterial url="#rock"/></shape>
   <geometry url="#ramp"/><geometry url="#mesh"/></rigidbody>
  <physics_environment id="env"><gravity type="float3">0 -9.8 0</gravity><timestep>0.01</timestep>
   <node id="n1"><translate>5 0 0</translate><rotate>0 1 0 90</rotate>
    <node id="n2"><translate>1 0 0</translate></node></node>
   <node><instance><rigidbody url="#A" target="#n2" id="A2"/><rigidbody url="#B" target="#n1" id="B2">
     <angular_velocity type="float3">0 1 0</angular_velocity></rigidbody>
    <joint url="#J"><attachment body="#A2"><translate>0 1 0</translate></attachment>
     <attachment body="#B2"><rotate>1 0 0 45</rotate></attachment></joint></instance></node>
  </physics_environment>
  <extra><technique profile="NXFLUID">fluid text</technique></extra>
 </library>
</COLLADA>
)";

// Has to stay an array: mutate takes its length with sizeof and subtracts one for the terminator,
// and a pointer would give the wrong length.
const char kPalette[] = "<>/=\"!?#- .,;\n\t0123456789eEtfxabc_";

// Returns a damaged copy, with one of five kinds of damage chosen at random. The source must not
// be empty, because positions are drawn modulo its size. The random sequence alone decides the
// outcome, so equal seeds give equal texts.
std::string mutate(const std::string& source, qb::Random& random)
{
    std::string s = source;
    switch (random.next() % 5) {
    case 0: // truncated
        // The new length is below the old one, so at least one character goes, and it can be 0,
        // which leaves an empty text.
        s.resize(static_cast<size_t>(random.next()) % s.size());
        break;
    case 1: // characters replaced from the format's own alphabet
        for (int n = 1 + random.next() % 8; n > 0; --n)
            s[static_cast<size_t>(random.next()) % s.size()] = kPalette[random.next() % (sizeof(kPalette) - 1)];
        break;
    case 2: // any bytes, zero included
        // A zero byte also shortens what is read, as the test hands the text over with c_str().
        for (int n = 1 + random.next() % 8; n > 0; --n)
            s[static_cast<size_t>(random.next()) % s.size()] = static_cast<char>(random.next() & 0xff);
        break;
    case 3: { // a piece cut out or repeated
        // The start lies inside the text, so substr does not throw; a length of 0 to 199 that runs
        // past the end is simply cut there.
        size_t at = static_cast<size_t>(random.next()) % s.size();
        size_t len = static_cast<size_t>(random.next()) % 200;
        std::string piece = s.substr(at, len);
        if (random.next() % 2)
            s.erase(at, len);
        else
            s.insert(static_cast<size_t>(random.next()) % s.size(), piece);
        break;
    }
    default: { // huge or negative counts
        // The values cover the largest 32-bit int, a negative number, a large one that still fits,
        // one that overflows 32 bits and one that is no number.
        static const char* const kCounts[] = {"2147483647", "-5", "1000000000", "99999999999", "x"};
        // Starting at a random place spreads the damage over the count attributes; when none
        // follows, the first one in the text is taken.
        size_t at = s.find("count=\"", static_cast<size_t>(random.next()) % s.size());
        if (at == std::string::npos)
            at = s.find("count=\"");
        size_t end = s.find('"', at + 7);
        s.replace(at + 7, end - at - 7, kCounts[random.next() % 5]);
        break;
    }
    }
    // One time in four the result is damaged again, so a text gets 4/3 kinds of damage on average.
    // An empty text has to stop here, or the next round would divide by its size of zero.
    if (random.next() % 4 == 0 && !s.empty())
        return mutate(s, random);
    return s;
}

struct ReaderFuzz : readertest::LogFixture {
    void SetUp() override
    {
        LogFixture::SetUp();
        Logger::instance().setMask(0); // thousands of warnings would only slow the run
    }
    // The logger is a single shared instance, so the mask would stay at 0 for later tests in the
    // same executable unless it is put back.
    void TearDown() override { Logger::instance().setMask(15); }
};

} // namespace

TEST_F(ReaderFuzz, TheSampleItselfReads)
{
    // Guards the damage test below: if the sample did not load, its variants would be turned away
    // early and prove little.
    std::unique_ptr<nxml::Library> l(nxml::loadLibraryFromText(kSample, "sample"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->models.count(), 3); // chain, env, __default
    // Seven geometries are defined, and the shapes that refer to them by url add none to the list.
    EXPECT_EQ(l->geometries.count(), 7);
}

TEST_F(ReaderFuzz, DamagedTextsNeitherCrashNorHangNorGrowWithoutBound)
{
    // The seed is fixed, so the case number in a failure message is enough to produce the same
    // text again.
    qb::Random random(20240611);
    const std::string sample = kSample;
    int loaded = 0;
    delete nxml::loadLibraryFromText(kSample, "warm-up"); // makes the reader's lasting tables
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutate(sample, random);
        // Taken after the damaged text is built, so the text's own memory is not charged to the
        // reader. Setting the peak to this level makes the difference below belong to this one
        // load.
        long long before = liveBytes.load();
        peakBytes = before;
        largestRequest = 0;
        nxml::Library* l = nxml::loadLibraryFromText(text.c_str(), "fuzz");
        long long used = peakBytes.load() - before;
        // The tree and the library are a modest multiple of the text; the counts in the file
        // never decide the size of an allocation on their own.
        const long long bound = 200LL * static_cast<long long>(text.size()) + 256 * 1024;
        // A text of 5000 characters may use 200 * 5000 + 262144 = 1262144 bytes, and the constant
        // part leaves room for very short texts. The largest single request has to stay under the
        // same bound.
        ASSERT_LT(used, bound) << "case " << i;
        ASSERT_LT(static_cast<long long>(largestRequest.load()), bound) << "case " << i;
        // Null is an accepted outcome for a damaged text, and deleting it below does nothing.
        if (l)
            ++loaded;
        delete l;
        // With the library gone, live memory must be back at its level from before the load,
        // whether or not the text could be read.
        ASSERT_LE(liveBytes.load(), before) << "case " << i << " leaked";
    }
    // Many damaged files are still well-formed enough to give a library.
    EXPECT_GT(loaded, 100);
}

TEST_F(ReaderFuzz, TruncatedFilesOnDisk)
{
    const std::string sample = kSample;
    // Cuts at 0, 97, 194 and so on, so the empty file is included and the whole sample is not.
    // Only the writing is asserted; the load passes by coming back, with or without a library.
    for (size_t len = 0; len < sample.size(); len += 97) {
        std::string path = dir.file("cut.pml");
        ASSERT_TRUE(qbtest::writeFile(path, sample.substr(0, len)));
        delete nxml::loadLibrary(path.c_str());
    }
}
