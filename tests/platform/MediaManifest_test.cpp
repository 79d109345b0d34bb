// The media manifest as the generator writes it parses; damaged forms of it do not, even where
// each line alone still reads as a line.
#include "platform/MediaManifest.h"

#include <gtest/gtest.h>

#include <string>

namespace mediamanifest_test {

// Parentheses matter here: with braces, {64, 'a'} would be a list of two characters instead of 64
// copies.
const std::string kSumA(64, 'a'), kSumB(64, 'b'), kSumC(64, 'c');

// Size is taken as text so that malformed numbers can be written too.
std::string lineOf(const std::string& sum, const std::string& size, const std::string& path)
{
    return sum + " " + size + " " + path + "\n";
}

TEST(MediaManifest, TheGeneratorsFormParsesAndDamagedFormsAreRefused)
{
    media::Manifest written;
    written["README.txt"] = {kSumA, 309};
    written["cal/rock.cfg"] = {kSumB, 120};
    written["cal/world/rock.cmf"] = {kSumC, 2048};
    const std::string good = media::formatManifest(written);
    media::Manifest read;
    ASSERT_TRUE(media::parseManifest(good, read));
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(read["cal/world/rock.cmf"].size, 2048u);
    // The return value alone is checked; read was filled by the call before.
    EXPECT_TRUE(media::parseManifest("", read)) << "a folder with nothing listed";

    const std::string a = lineOf(kSumA, "309", "README.txt"), b = lineOf(kSumB, "120", "cal/rock.cfg"),
                      c = lineOf(kSumC, "2048", "cal/world/rock.cmf");
    // Ties the hand-built lines to the real format, so each case below differs from valid text
    // only by its damage. Lines are in byte order of their paths, which puts the capital R before
    // c.
    ASSERT_EQ(good, a + b + c);
    // The repeated and swapped cases consist of valid lines, so they are caught only by comparing
    // a path with the one before it. Cutting 4 characters removes "cmf" and the newline, leaving a
    // last path that still looks plausible but has no line end.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut short inside the last path", (a + b + c).substr(0, (a + b + c).size() - 4)},
        {"cut short inside a sum", (a + b + c).substr(0, a.size() + 20)},
        {"a line repeated", a + b + b + c},
        {"two lines swapped", a + c + b},
        {"a line moved to the end", b + c + a},
        {"the first line repeated at the end", a + b + c + a},
        {"an empty line", a + "\n" + b + c},
        {"a path leaving the folder", a + lineOf(kSumB, "120", "../etc/passwd") + c},
        {"an absolute path", lineOf(kSumB, "120", "/etc/passwd") + a},
        {"a carriage return", a + b.substr(0, b.size() - 1) + "\r\n" + c},
        {"a short sum", a + lineOf(kSumB.substr(1), "120", "cal/rock.cfg") + c},
        {"a capital in the sum", a + lineOf("A" + kSumB.substr(1), "120", "cal/rock.cfg") + c},
        {"a size that is no number", a + lineOf(kSumB, "12x", "cal/rock.cfg") + c},
        {"a huge size", a + lineOf(kSumB, "1234567890123", "cal/rock.cfg") + c},
        {"no path", a + kSumB + " 120 \n" + c},
    };
    for (const auto& k : cases) {
        // A fresh manifest for each case, so no entries carry over.
        media::Manifest m;
        EXPECT_FALSE(media::parseManifest(k.text, m)) << k.what;
    }
}

} // namespace mediamanifest_test
