#pragma once
// Advert pictures for the advertising tests, made by DevIL (no GL needed).

#include <IL/il.h>

#include <string>
#include <vector>

namespace adtest {

// A PNG of w x h from its RGB rows (w * h * 3 bytes, top row first).
inline std::string pngOf(int w, int h, const std::vector<unsigned char>& rgb)
{
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    std::vector<unsigned char> pixels = rgb;
    ilTexImage(static_cast<ILuint>(w), static_cast<ILuint>(h), 1, 3, IL_RGB, IL_UNSIGNED_BYTE, pixels.data());
    const ILuint size = ilSaveL(IL_PNG, nullptr, 0);
    std::string out(size, '\0');
    if (size > 0)
        ilSaveL(IL_PNG, &out[0], size);
    ilDeleteImages(1, &image);
    return out;
}

// A grey PNG of w x h.
inline std::string pngPicture(int w, int h)
{
    return pngOf(w, h, std::vector<unsigned char>(static_cast<size_t>(w * h * 3), 0x80));
}

} // namespace adtest
