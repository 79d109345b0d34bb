#pragma once
// Off-screen drawing into a texture. A RenderTarget redirects drawing between Begin and End into
// its colour texture (and a depth texture or depth buffer) through a platform part; the one
// platform is a framebuffer object (EXT_framebuffer_object). Without that extension (or with the
// shader switch off) the target has no platform and the drawing lands in the current frame
// buffer. Two free functions copy the frame buffer into a texture and draw it back for the post
// effects.

#include "gfx/Texture.h"
#include "utils/Referenced.h"

#include <vector>

class RenderTarget : public Referenced {
  public:
    class Platform {
      public:
        // True when the drawing that follows goes into the texture.
        virtual bool Begin() = 0;
        virtual void End() = 0;
        virtual void SetTexture(Texture2* texture) = 0;
        virtual void SetDepthTexture(Texture2* texture) = 0;
        virtual bool Init(int width, int height) = 0;
        virtual ~Platform() = default;
    };

    RenderTarget(int width, int height, bool withDepth);
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The colour texture (held); makes the target usable.
    void SetTexture(Texture2* texture);
    // A depth texture to draw depth into instead of the depth buffer.
    void SetDepthTexture(Texture2* texture);
    // Fatal without a colour texture. True when the drawing up to End goes into the texture;
    // false without a platform or when the driver refuses the attachments (an incomplete
    // framebuffer: the message goes to standard output, as before). Callers that can do
    // without the texture (e.g. draw straight into the frame) use it to give up the target.
    bool Begin();
    void End();
    // Ends after copying the target's picture (the whole of it, as RGB or RGBA bytes) into
    // texture's level 0. For textures a later draw samples: the software renderer makes a draw
    // that samples a texture its threads drew into wait until all drawing queued before that draw
    // is done (the sky and the ground with it), while a texture written from memory is sampled
    // without waiting. The copy itself waits for what was queued up to here.
    void EndInto(Texture2& texture, bool withAlpha);
    // The same for the rectangle (x, y, width, height in texels, inside the target) alone: the
    // rest of texture keeps what it held. Nothing is read when the rectangle is empty.
    void EndInto(Texture2& texture, bool withAlpha, int x, int y, int width, int height);
    // False without a platform.
    bool Init(int width, int height);

    bool HasPlatform() const { return platform_ != nullptr; }
    bool IsValid() const { return valid_; }
    Texture2* GetTexture() const { return texture_.get(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

  private:
    RefPtr<Texture2> texture_;
    Platform* platform_ = nullptr;
    bool valid_ = false;
    bool withDepth_;
    std::vector<unsigned char> pixels_;
    int width_;
    int height_;
};

class Platform_FBO : public RenderTarget::Platform {
  public:
    Platform_FBO(int width, int height, bool withDepth);
    ~Platform_FBO() override;
    bool Begin() override;
    void End() override;
    void SetTexture(Texture2* texture) override;
    void SetDepthTexture(Texture2* texture) override;
    bool Init(int, int) override { return true; }

  private:
    bool textureSet_ = false;
    unsigned int framebuffer_ = 0;
    unsigned int previousFramebuffer_ = 0;
    unsigned int depthBuffer_ = 0;
    unsigned int colourTexture_ = 0;
    int width_ = 0;
    int height_ = 0;
    RefPtr<Texture2> depthTexture_;
    bool withDepth_;
};

// The smallest power of two not below the width (1 for widths of 1 or less): the side of the
// square texture the screen copies use.
int screenCopySize(int viewportWidth);
// Copies the viewport into the lower-left corner of the texture (level 0), which should be
// screenCopySize(width) square. Only pixels inside the window are read.
void CopyScreenToTexture(Texture2* texture);
// Draws a texture filled by CopyScreenToTexture back over the viewport. margin 0 puts every
// pixel back where it was copied from; a positive margin shrinks the picture towards the
// viewport's centre (m of the square's side on each edge).
void DrawTextureToScreen(Texture2* texture, float margin);
