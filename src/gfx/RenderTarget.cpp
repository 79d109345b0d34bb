/*
 * Redirects drawing into a texture through a framebuffer object, and copies the screen to a
 * texture and back. RenderTarget forwards to Platform_FBO, which it owns and creates when the
 * driver has the extension. SetTexture must come before Begin; Begin attaches the textures and
 * binds the framebuffer, and End or EndInto returns to the one bound before. CopyScreenToTexture
 * and DrawTextureToScreen work apart from this and share screenCopySize, so that both agree on the
 * part of the texture in use.
 */
#include "gfx/RenderTarget.h"

#include "utils/Log.h"

#include "utils/Assert.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

// ---- RenderTarget ----

RenderTarget::RenderTarget(int width, int height, bool withDepth)
    : withDepth_(withDepth), width_(width), height_(height)
{
    if (GLEW_EXT_framebuffer_object)
        platform_ = new Platform_FBO(width, height, withDepth);
    if (platform_)
        platform_->Init(width, height);
}

RenderTarget::~RenderTarget()
{
    delete platform_;
    platform_ = nullptr;
    texture_.reset();
}

void RenderTarget::SetTexture(Texture2* texture)
{
    valid_ = true;
    texture_ = texture;
    if (platform_)
        platform_->SetTexture(texture);
}

void RenderTarget::SetDepthTexture(Texture2* texture)
{
    if (platform_)
        platform_->SetDepthTexture(texture);
}

bool RenderTarget::Begin()
{
    QB_ASSERT(valid_ && "No texture render target set!");
    // False without the framebuffer extension, in which case nothing was bound and End does
    // nothing.
    return platform_ ? platform_->Begin() : false;
}

void RenderTarget::End()
{
    if (platform_)
        platform_->End();
}

void RenderTarget::EndInto(Texture2& texture, bool withAlpha)
{
    EndInto(texture, withAlpha, 0, 0, width_, height_);
}

// Ends the pass and also copies the drawn rectangle through system memory into the same place in
// another texture. That texture needs storage covering the rectangle already, as glTexSubImage2D
// allocates none.
void RenderTarget::EndInto(Texture2& texture, bool withAlpha, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        // An empty rectangle copies nothing but must still restore the previous framebuffer.
        End();
        return;
    }
    const GLenum format = withAlpha ? GL_RGBA : GL_RGB;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * (withAlpha ? 4u : 3u));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows must be packed tightly to fit pixels_. At the default alignment of 4, an RGB row 5
    // pixels wide would take 16 bytes instead of 15 and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Read before End, which rebinds the previous framebuffer and would make this read from there.
    glReadPixels(x, y, width, height, format, GL_UNSIGNED_BYTE, pixels_.data());
    End();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, pixels_.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glPopClientAttrib();
}

bool RenderTarget::Init(int width, int height)
{
    return platform_ ? platform_->Init(width, height) : false;
}

// ---- Platform_FBO ----

Platform_FBO::Platform_FBO(int width, int height, bool withDepth)
    : width_(width), height_(height), withDepth_(withDepth)
{
    GLuint fb = 0;
    glGenFramebuffersEXT(1, &fb);
    framebuffer_ = fb;
    // Begin attaches this buffer beside the colour texture. EXT_framebuffer_object wants all
    // attachments the same size, so width and height must match that texture.
    if (withDepth_) {
        GLuint rb = 0;
        glGenRenderbuffersEXT(1, &rb);
        depthBuffer_ = rb;
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    }
}

Platform_FBO::~Platform_FBO()
{
    GLuint fb = framebuffer_;
    if (fb)
        glDeleteFramebuffersEXT(1, &fb);
    if (withDepth_ && depthBuffer_) {
        GLuint rb = depthBuffer_;
        glDeleteRenderbuffersEXT(1, &rb);
    }
    depthTexture_.reset();
}

void Platform_FBO::SetTexture(Texture2* texture)
{
    // The GL name and size are copied, so call this again if the texture gets a new name.
    colourTexture_ = texture ? texture->GetName() : 0;
    width_ = texture ? texture->GetWidth() : 0;
    height_ = texture ? texture->GetHeight() : 0;
    textureSet_ = true;
}

void Platform_FBO::SetDepthTexture(Texture2* texture)
{
    depthTexture_ = texture;
}

bool Platform_FBO::Begin()
{
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    // End goes back to the frame buffer drawn into before (the window, or the off-screen frame).
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    // There is one slot: a second Begin before End would save this object's own framebuffer, and
    // End could not get back to the earlier one.
    previousFramebuffer_ = static_cast<unsigned int>(previous);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    // Attached on each Begin, so a texture set since the last pass takes effect here.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colourTexture_, 0);
    // A depth texture takes precedence over the renderbuffer made in the constructor.
    if (depthTexture_) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depthTexture_->GetName(),
                                  0);
    } else if (withDepth_) {
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depthBuffer_);
    }
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT)
            logOutput(LOG_PROGRESS, "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n");
        else
            logOutput(LOG_ERROR, "!!!!!FBO Error: %d", static_cast<int>(status));
        std::fflush(stdout);
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    // The framebuffer stays bound even when this is false, so End is still needed to return to the
    // previous one.
    return status == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void Platform_FBO::End()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, previousFramebuffer_);
}

// ---- screen copies ----

int screenCopySize(int viewportWidth)
{
    // Smallest power of two not below the width: 800 gives 1024, 1024 stays 1024, and 0 gives 1.
    int p = 1;
    while (p < viewportWidth)
        p <<= 1;
    return p;
}

void CopyScreenToTexture(Texture2* texture)
{
    if (!texture)
        return;
    texture->Bind();
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // The width alone decides p. An 800 x 600 viewport gives 1024, and a 1024 x 1024 texture then
    // receives 800 x 600 texels from its first corner, the rest keeping its old content.
    const int p = screenCopySize(vp[2]);
    // A p x p square would read rows above a window that is wider than high, which the GL leaves
    // undefined; copy what the window holds and let DrawTextureToScreen scale accordingly.
    const int w = std::min(vp[2], std::min(p, texture->GetWidth() > 0 ? texture->GetWidth() : p));
    const int h = std::min(vp[3], std::min(p, texture->GetHeight() > 0 ? texture->GetHeight() : p));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vp[0], vp[1], w, h);
}

void DrawTextureToScreen(Texture2* texture, float margin)
{
    if (!texture)
        return;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const float W = static_cast<float>(vp[2]);
    const float H = static_cast<float>(vp[3]);
    const float p = static_cast<float>(screenCopySize(vp[2]));
    // The copy fills texture coordinates 0..W/p and 0..H/p. The margin scales them about their
    // centre: with m, the picture spans 1 / (1 + 2m) of the viewport.
    const float su = W / p, tv = H / p;
    // At 800 x 600, su is 0.78125. A margin of 0.5 gives k = 2, so s runs from -0.390625 to
    // 1.171875, twice su, and the picture covers the middle half. Coordinates outside the copy
    // sample whatever the texture and its wrap mode give there.
    const float k = 1.0f + 2.0f * margin;
    const float s0 = su * 0.5f - su * 0.5f * k, s1 = su * 0.5f + su * 0.5f * k;
    const float t0 = tv * 0.5f - tv * 0.5f * k, t1 = tv * 0.5f + tv * 0.5f * k;

    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    // The matrices are restored at the end, but the active unit, texture enables, environment mode
    // and binding stay as set here.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    texture->Bind();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Puts y = 0 at the top, while the copy has its bottom row first, so the top corners take t1
    // and the bottom ones t0.
    glOrtho(0, W, H, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t1);
    glVertex2f(0, 0);
    glTexCoord2f(s1, t1);
    glVertex2f(W, 0);
    glTexCoord2f(s1, t0);
    glVertex2f(W, H);
    glTexCoord2f(s0, t0);
    glVertex2f(0, H);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
