#pragma once
// The overview map's last picture, kept in a texture. Drawing the map's mesh (131 072 triangles
// at grid size 257) costs tens of milliseconds under a software renderer, and the map stands
// still most of the time: the scene is drawn off screen (a RenderTarget: colour texture with
// alpha plus a depth buffer) only when what it shows changes, and every frame puts the picture
// back as one pixel-exact quad. Pixels the map leaves empty stay transparent, so whatever is
// behind the window still shows through there, as when the map is drawn straight into the frame.
// Main thread, GL context current.

#include "gfx/RenderTarget.h"
#include "gfx/Texture.h"
#include "utils/Referenced.h"

#include <functional>

class GPSMapPicture {
  public:
    // Everything the picture depends on: its place in the viewport (pixels) and the map's view
    // and drawing values. The mesh itself never changes after the map is built.
    struct Key {
        int x = 0, y = 0, width = 0, height = 0;
        float yaw = 0.0f, tilt = 0.0f, distance = 0.0f, heightScale = 0.0f, texY = 0.0f;
        bool operator==(const Key& o) const;
        bool operator!=(const Key& o) const { return !(*this == o); }
    };

    GPSMapPicture() = default;
    GPSMapPicture(const GPSMapPicture&) = delete;
    GPSMapPicture& operator=(const GPSMapPicture&) = delete;

    // Puts the picture for key on the screen. When the kept picture is not key's, drawScene is
    // called first with the off-screen target bound, the viewport (0, 0, width, height) and
    // colour (transparent black) and depth cleared; it must leave the viewport as it found it.
    // False (nothing drawn, drawScene not called) without framebuffer objects or when the
    // target cannot be made: the caller then draws the scene straight into the frame.
    bool show(const Key& key, const std::function<void()>& drawScene);

    // How many times the scene was drawn off screen.
    int renders() const { return renders_; }

  private:
    bool prepare(int width, int height);
    void release();
    void drawQuad(const Key& key) const;

    RefPtr<RenderTarget> target_;
    RefPtr<Texture2> colour_;
    Key kept_;
    bool holdsPicture_ = false;
    // Set once a target failed: the map is then drawn straight every frame.
    bool broken_ = false;
    int renders_ = 0;
};
