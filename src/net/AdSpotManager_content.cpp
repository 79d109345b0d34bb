// The pictures of named spots: decoded from the cached content with DevIL, scaled to a square
// power-of-two edge and uploaded as textures (main thread, GL context current).
#include "net/AdSpotManager.h"

#include "gfx/Texture.h"
#include "io/ImageLoader.h"
#include "utils/Log.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>

namespace {

// Media codes whose content the service delivers as JPEG.
bool isJpegMediaCode(int mediaCode)
{
    const int kind = mediaCode % 10000;
    return kind == 100 || kind == 1200;
}

// Decodes the picture into the bound image: as JPEG when the media code says so, unless the data
// is a PNG (the generated stand-in content), which DevIL then recognises by its signature.
bool decode(const std::string& picture, int mediaCode)
{
    static const char kPngSignature[] = "\x89PNG";
    const bool png = picture.compare(0, 4, kPngSignature) == 0;
    const ILenum type = isJpegMediaCode(mediaCode) && !png ? IL_JPG : IL_TYPE_UNKNOWN;
    return ilLoadL(type, picture.data(), static_cast<ILuint>(picture.size())) == IL_TRUE;
}

// DevIL queues its errors; stale ones from another loader must not fail this decode.
void clearDevilErrors()
{
    for (int i = 0; i < 64 && ilGetError() != IL_NO_ERROR; ++i) {
    }
}

} // namespace

Texture2* AdSpotManager::getContent(const std::string& name, bool mipmaps)
{
    auto entry = names_.find(name);
    if (entry == names_.end())
        return nullptr;
    takeDeliveredContent();
    const AdContent* content = store_->find(entry->second.zone, entry->second.mediaCode);
    if (!content) {
        logMessage(&LOG_ERROR, "AdSpotManager::getContent(): %s", resultText(kErrorNoContent));
        return nullptr;
    }

    // The cache may hold content from the network: DevIL sees only pictures that passed the
    // same checks the worker applies.
    std::string why;
    if (!AdContentCheck::picture(content->picture, why)) {
        logMessage(&LOG_ERROR, "AdSpotManager::getContent(): the picture of %s is refused: %s", name.c_str(),
                   why.c_str());
        return nullptr;
    }

    Texture2* texture = nullptr;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // Rows from the top, as the image loader reads the models' textures.
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    clearDevilErrors();
    if (decode(content->picture, entry->second.mediaCode) && ilGetError() == IL_NO_ERROR) {
        const int w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
        const int edge = textureEdge(w, h);
        if (iluScale(static_cast<ILuint>(edge), static_cast<ILuint>(edge),
                     static_cast<ILuint>(ilGetInteger(IL_IMAGE_DEPTH))))
            texture = uploadBoundImage(mipmaps);
    } else {
        logMessage(&LOG_ERROR, "AdSpotManager::getContent(): the picture of %s does not decode", name.c_str());
    }
    ilDeleteImages(1, &image);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);

    if (texture) {
        AdSpot* spot = entry->second.spot;
        readContentInfo(*content, *spot);
        spot->content.textureName = texture->GetName();
    }
    return texture;
}
