#pragma once
// The frame drawn off screen. While the motion blur runs, the scene, the post effects and the
// interface's layers under the film grain draw into a screen-sized colour texture with a depth
// buffer of its own instead of the window. The blur then takes its previous frame out of that
// texture, which a software renderer does as a plain memory copy where a copy out of the window
// costs a full-screen pass.
// The frame reaches the window by way of a second texture: the frame is drawn into it upside down
// (the rows in the order the window keeps them), the grain multiplied over it, and the result
// blitted into the window. Mesa's llvmpipe draws such simple textured passes into a colour-only
// target stored blue first on a fast path (at 1280 x 1024, one thread: about 0.6 ms for the copy,
// 1.7 ms for the grain) and makes the blit a memory copy (0.15 ms), where one pass straight into
// the window, which has a depth buffer, costs 10-11 ms. Without the blit or that texture, the frame
// is drawn into the window in one pass as before. Without framebuffer objects or textures of any
// size, or when the driver refuses the attachments, nothing is redirected and everything is drawn
// into the window.

class Texture;

class OffscreenFrame {
  public:
    OffscreenFrame() = default;
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Redirects the drawing that follows into the off-screen frame, width x height pixels (made
    // again when the size changes). False when it cannot: the drawing stays in the window.
    bool begin(int width, int height);
    // True from a successful begin until present.
    bool pending() const { return pending_; }
    // From here to present nothing reads or tests the depth: the drawing goes to the frame's
    // colour alone, which a software renderer draws simple passes into on a faster path. Nothing
    // happens unless pending.
    void dropDepth();
    // Between the scene and its post effects the game's updates run, and what they draw (a
    // loading screen, an atlas of their own) must not land in the frame: park makes the window
    // the target until resume makes the frame's target, with or without its depth, current again.
    // Nothing happens unless pending.
    void park();
    void resume();
    // Forgets the pending frame: it will not be shown.
    void abandon() { pending_ = false; }

    // The film grain the frame is multiplied by: the grain texture, drawn texel for pixel and
    // repeating, starting at (u, v) of it (v measured down from its top row), plus tint, the sum
    // clamped at 1. It costs least as a texture of the frame's size, nearest filtered, stored in
    // the window's byte order, with the tint already in its texels and 0 here.
    struct Grain {
        const Texture* texture;
        float u, v;
        float tint;
    };
    // Makes the window the target again and draws the frame over all of it, unblended; with a
    // grain, multiplied by it. Nothing happens unless pending.
    void present(const Grain* grain);

  private:
    void release();
    // The program multiplying the frame by the grain, built at the first need; 0 where it cannot.
    unsigned int grainProgram();
    // The program drawing a texture as it is, built at the first need; 0 where it cannot.
    unsigned int copyProgram();
    // Whether the frame can reach the window by way of the upside-down copy and a blit.
    bool canPresentByBlit();
    // The frame times the grain, drawn into the bound target under an orthographic projection
    // whose y runs either way (the texture coordinates stay those of the window's picture).
    void drawUnderGrain(const Grain* grain, bool upsideDown);
    // The grain multiplied over the upside-down copy with a tint of 0, in up to four quads whose
    // texture coordinates stay within the grain, one texel to a pixel.
    void multiplyByGrain(const Grain& grain);

    unsigned int framebuffer_ = 0;
    unsigned int colourOnly_ = 0; // the same colour texture, no depth
    unsigned int colour_ = 0;
    unsigned int depth_ = 0;
    unsigned int upsideDown_ = 0; // the window's picture, rows in the window's order
    unsigned int upsideDownFramebuffer_ = 0;
    bool upsideDownComplete_ = false;
    bool colourOnlyComplete_ = false;
    unsigned int copyProgram_ = 0;
    bool copyTried_ = false;
    int width_ = 0, height_ = 0;
    bool pending_ = false;
    unsigned int parkedTarget_ = 0; // the frame buffer park left
    bool refused_ = false;          // the driver refused the attachments at this size
    unsigned int grainProgram_ = 0;
    int tintUniform_ = -1;
    bool programTried_ = false;
};
