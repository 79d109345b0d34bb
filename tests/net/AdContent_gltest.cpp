// The pictures of advertising spots as textures: a picture of any size becomes a square texture
// of a power-of-two edge of at most 512, and bytes that are no PNG or JPEG never reach DevIL.

#include "gfx/Texture.h"
#include "net/AdPictures.h"
#include "net/AdSpotManager.h"

#include "support/GLContext.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Writes a seed folder with pictures of several sizes and two unusable files, opens an
// AdSpotManager over it and asks for each file as a texture. Each file has its own media code in
// the index; a spot with that code is added under the file's name, and getContent finds the
// picture by this name. Both loops count the codes up from 1000, so they must go through the cases
// in the same order.
TEST(AdContentPictures, PicturesBecomeSquareTexturesAndOtherBytesAreRefused)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    qbtest::ensureImageLibrary();
    qbtest::TempDir dir;
    struct Case {
        const char* file;
        std::string bytes;
        int edge; // 0: refused
    };
    // In huge.png the width and height in the PNG header, bytes 16 to 23, are overwritten with
    // 10000 each. The replacement string needs its explicit length of 8 because it contains zero
    // bytes.
    const Case cases[] = {
        {"wide.png", adtest::pngPicture(300, 200), 512},
        {"small.png", adtest::pngPicture(40, 20), 64},
        {"large.png", adtest::pngPicture(1000, 800), 512},
        {"fake.png", "GIF89a not a picture of ours", 0},
        {"huge.png", adtest::pngPicture(8, 8).replace(16, 8, std::string("\0\0\x27\x10\0\0\x27\x10", 8)), 0},
    };
    std::string index;
    int mediaCode = 1000;
    for (const Case& c : cases) {
        ASSERT_TRUE(qbtest::writeFile(dir.file(c.file), c.bytes));
        // One seed line: zone 4, the media code, content id 77, the picture and four properties.
        // The id is looked for again in the spot below.
        index += "4 " + std::to_string(++mediaCode) + " 77 " + c.file + " 0 0 180.0 0\n";
    }
    ASSERT_TRUE(qbtest::writeFile(dir.file("seed.txt"), index));
    RefPtr<AdSpotManager> manager(new AdSpotManager);
    ASSERT_TRUE(manager->openCache(dir.file("adcache.db"), dir.path() + "/"));
    mediaCode = 1000;
    for (const Case& c : cases) {
        // A fresh capture for each case, so a refusal logged for an earlier file cannot satisfy
        // this one.
        qbtest::LogCapture log;
        RefPtr<AdSpot> spot = manager->addSpot(c.file, 52, ++mediaCode, 4);
        RefPtr<Texture2> texture(manager->getContent(c.file, true));
        if (c.edge == 0) {
            EXPECT_FALSE(texture) << c.file;
            EXPECT_NE(log.text().find("is refused"), std::string::npos) << c.file << "\n" << log.text();
            EXPECT_FALSE(spot->content.hasContent) << c.file;
        } else {
            ASSERT_TRUE(texture) << c.file;
            EXPECT_EQ(texture->GetWidth(), c.edge) << c.file;
            EXPECT_EQ(texture->GetHeight(), c.edge) << c.file;
            EXPECT_EQ(spot->content.contentId, 77) << c.file;
            EXPECT_NE(spot->content.textureName, 0u) << c.file;
        }
        manager->removeSpot(spot.get());
    }
    manager->shutdown();
}
