#pragma once
// A cube-map texture filled face by face from images (the ice effects and the character models
// load six pictures). Owns its GL name: not copyable, since two owners would delete it twice.

#include "utils/Referenced.h"

class Image;

class CubeMap : public Referenced {
  public:
    // Generates a new GL name.
    CubeMap();
    // Adopts an existing GL name (deleted with the cube map).
    explicit CubeMap(unsigned int glName);
    ~CubeMap() override;
    CubeMap(const CubeMap&) = delete;
    CubeMap& operator=(const CubeMap&) = delete;

    void Bind() const;
    unsigned int GetName() const { return name_; }
    // Uploads the image as level 0 of the face (GL_TEXTURE_CUBE_MAP_POSITIVE_X and the other
    // five); internal format RGB8/RGBA8/LUMINANCE8 by the image's format.
    void SetFace(unsigned int faceTarget, const Image& image);

  private:
    unsigned int name_ = 0;
};
