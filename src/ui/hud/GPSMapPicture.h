#pragma once
// The overview map's last picture, kept in a texture. Drawing the map's mesh (131 072 triangles
// at grid size 257) costs tens of milliseconds under a software renderer, and the map stands
// still most of the time: the scene is drawn off screen (a RenderTarget: colour texture with
// alpha plus a depth buffer) only when what it shows changes, and every frame puts the picture
// back as one pixel-exact quad. Pixels the map leaves empty stay transparent, so whatever is
// behind the window still shows through there, as when the map is drawn straight into the frame.
//
// The scan lines that multiply the window can ride along in that quad: a fragment program
// writes picture x lines where the map is and hands the lines to the blender as the factor for
// the frame behind the empty pixels. One pass over the window instead of two (the picture, then
// the lines reading the frame back) is most of a still frame's cost under a software renderer.
// The lines are taken as grey (their green channel scales the frame behind the empty pixels),
// which the generated "interlaced.png" is.
// Main thread, GL context current.

#include "gfx/RenderTarget.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "utils/Referenced.h"

#include <functional>

// Everything the picture depends on: its place in the viewport (pixels) and the map's view
// and drawing values. The mesh itself never changes after the map is built.
struct GPSMapPictureKey {
    int x = 0, y = 0, width = 0, height = 0;
    float yaw = 0.0f, tilt = 0.0f, distance = 0.0f, heightScale = 0.0f, texY = 0.0f;
    bool operator==(const GPSMapPictureKey& o) const;
    bool operator!=(const GPSMapPictureKey& o) const { return !(*this == o); }
};

// Scan lines over the window: a repeating texture, its coordinates at the window's top-left
// and bottom-right corners, and the share of the picture that multiplies the frame.
struct GPSScanLines {
    const Texture* texture = nullptr;
    float s0 = 0.0f, t0 = 0.0f, s1 = 0.0f, t1 = 0.0f;
    float opacity = 1.0f;
};

class GPSMapPicture {
  public:
    using Key = GPSMapPictureKey;
    using Lines = GPSScanLines;

    GPSMapPicture() = default;
    GPSMapPicture(const GPSMapPicture&) = delete;
    GPSMapPicture& operator=(const GPSMapPicture&) = delete;

    // Puts the picture for key on the screen. When the kept picture is not key's, drawScene is
    // called first with the off-screen target bound, the viewport (0, 0, width, height) and
    // colour (transparent black) and depth cleared; it must leave the viewport as it found it.
    // False (nothing drawn, drawScene not called) without framebuffer objects or when the
    // target cannot be made: the caller then draws the scene straight into the frame.
    // With lines (a texture given) the lines are laid over the whole of key's rectangle in the
    // same pass when linesInPass() is true; otherwise the picture alone is put back.
    bool show(const Key& key, const std::function<void()>& drawScene, const Lines& lines = Lines());
    // Whether show lays the lines over the picture itself (fragment programs available and the
    // lines have a texture).
    bool linesInPass(const Lines& lines);
    // Draws what draw draws (flat colours, window pixels as the caller has set up), multiplied
    // by the lines as show lays them over key's rectangle; for things drawn over the picture
    // after show, which the lines must cover as well. Needs linesInPass(lines).
    void drawUnderLines(const Key& key, const Lines& lines, const std::function<void()>& draw);

    // How many times the scene was drawn off screen.
    int renders() const { return renders_; }

  private:
    bool prepare(int width, int height);
    void release();
    void drawQuad(const Key& key, const Lines& lines);
    // Binds the program with the lines' parameters for key's rectangle; picture 1 takes the
    // colour from the kept picture, 0 from the fragment.
    void bindLines(const Key& key, const Lines& lines, float picture);

    RefPtr<RenderTarget> target_;
    RefPtr<Texture2> colour_;
    RefPtr<FragmentProgram> linesProgram_;
    bool linesProgramTried_ = false;
    Key kept_;
    bool holdsPicture_ = false;
    // Set once a target failed: the map is then drawn straight every frame.
    bool broken_ = false;
    int renders_ = 0;
};
