#include "GPSMapPicture.h"

#include "gfx/TextureFormat.h"
#include "utils/Log.h"

#include <GL/glew.h>

bool GPSMapPicture::Key::operator==(const Key& o) const
{
    return x == o.x && y == o.y && width == o.width && height == o.height && yaw == o.yaw && tilt == o.tilt &&
           distance == o.distance && heightScale == o.heightScale && texY == o.texY;
}

GPSMapPicture::~GPSMapPicture()
{
    release();
}

void GPSMapPicture::release()
{
    if (framebuffer_) {
        GLuint fb = framebuffer_;
        glDeleteFramebuffersEXT(1, &fb);
    }
    if (depth_) {
        GLuint rb = depth_;
        glDeleteRenderbuffersEXT(1, &rb);
    }
    framebuffer_ = depth_ = 0;
    colour_.reset();
    width_ = height_ = 0;
    holdsPicture_ = false;
}

bool GPSMapPicture::prepare(int width, int height)
{
    if (broken_ || !GLEW_EXT_framebuffer_object || width <= 0 || height <= 0)
        return false;
    if (framebuffer_ && width == width_ && height == height_)
        return true;
    release();

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    colour_ = new Texture2(width, height, gfx::TF_RGBA8);
    colour_->Bind();
    // The picture goes back pixel for pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLuint rb = 0;
    glGenRenderbuffersEXT(1, &rb);
    depth_ = rb;
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

    GLuint fb = 0;
    glGenFramebuffersEXT(1, &fb);
    framebuffer_ = fb;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour_->GetName(), 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, rb);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        logMessage(LOG_WARNING,
                   "GPSMapPicture: off-screen target %dx%d refused (status 0x%x); drawing the map directly", width,
                   height, static_cast<unsigned>(status));
        release();
        broken_ = true;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool GPSMapPicture::show(const Key& key, const std::function<void()>& drawScene)
{
    if (!prepare(key.width, key.height))
        return false;
    if (!holdsPicture_ || key != kept_) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
        glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
        glViewport(0, 0, key.width, key.height);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawScene();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
        glPopAttrib();
        kept_ = key;
        holdsPicture_ = true;
        ++renders_;
    }
    drawQuad(key);
    return true;
}

void GPSMapPicture::drawQuad(const Key& key) const
{
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_CURRENT_BIT);
    glViewport(key.x, key.y, key.width, key.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    // The map was drawn without blending, its every pixel at alpha 1, the empty ones at 0: the
    // alpha test puts the drawn ones back unchanged and leaves the empty ones to what is behind
    // (cheaper than blending, which reads every pixel of the frame back).
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    if (GLEW_ARB_multitexture)
        glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    colour_->Bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}
