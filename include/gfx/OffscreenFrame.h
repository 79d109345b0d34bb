#pragma once
// The frame drawn off screen. While the motion blur runs, the scene, the post effects and the
// interface's layers under the film grain draw into a screen-sized colour texture with a depth
// buffer of its own instead of the window. The blur then takes its previous frame out of that
// texture, which a software renderer does as a plain memory copy where a copy out of the window
// costs a full-screen pass; and the frame reaches the window in one full-screen pass that
// multiplies it by the film grain on the way, so the grain needs no pass of its own. Without
// framebuffer objects or textures of any size, or when the driver refuses the attachments,
// nothing is redirected and everything is drawn into the window as before.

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

    // The film grain the frame is multiplied by: the grain texture, drawn texel for pixel and
    // repeating, starting at (u, v) of it (v measured down from its top row), plus tint, the sum
    // clamped at 1.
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

    unsigned int framebuffer_ = 0;
    unsigned int colour_ = 0;
    unsigned int depth_ = 0;
    int width_ = 0, height_ = 0;
    bool pending_ = false;
    bool refused_ = false; // the driver refused the attachments at this size
    unsigned int grainProgram_ = 0;
    int tintUniform_ = -1;
    bool programTried_ = false;
};
