/*
 * Draws the map's scene into a texture and puts that texture on the screen as a quad. A call to
 * show() has prepare() make or keep a target of the key's size, draws the scene if the held
 * picture belongs to another key, then lets drawQuad() copy it to the window's place.
 * holdsPicture_ says whether kept_ describes what the texture holds; broken_, once set, makes
 * show() return false from then on.
 */
#include "GPSMapPicture.h"

#include "gfx/TextureFormat.h"
#include "utils/Log.h"

#include <GL/glew.h>

// The floats are compared exactly, so the slightest camera move asks for a new picture. x and y
// take part too, so a window that only changes place is also drawn afresh.
bool GPSMapPicture::Key::operator==(const Key& o) const
{
    return x == o.x && y == o.y && width == o.width && height == o.height && yaw == o.yaw && tilt == o.tilt &&
           distance == o.distance && heightScale == o.heightScale && texY == o.texY;
}

// kept_ may stay as it is: with holdsPicture_ false, show() draws again whatever the old key says.
void GPSMapPicture::release()
{
    target_.reset();
    colour_.reset();
    holdsPicture_ = false;
}

bool GPSMapPicture::prepare(int width, int height)
{
    // An empty size fails without setting broken_, so a later call with a real size can still
    // succeed.
    if (broken_ || width <= 0 || height <= 0)
        return false;
    // At the same size the texture and the picture in it stay; another size goes through
    // release(), which forces a new drawing.
    if (target_ && width == target_->GetWidth() && height == target_->GetHeight())
        return true;
    release();
    target_ = new RenderTarget(width, height, true);
    if (!target_->HasPlatform()) {
        // No framebuffer objects: the target would draw into the frame itself.
        release();
        broken_ = true;
        return false;
    }
    colour_ = new Texture2(width, height, gfx::TF_RGBA8);
    target_->SetTexture(colour_.get());
    colour_->SetWrapMode(Texture::ClampToEdge);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool GPSMapPicture::show(const Key& key, const std::function<void()>& drawScene)
{
    if (!prepare(key.width, key.height))
        return false;
    if (!holdsPicture_ || key != kept_) {
        glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT);
        const bool complete = target_->Begin();
        if (complete) {
            glViewport(0, 0, key.width, key.height);
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawScene();
        }
        target_->End();
        glPopAttrib();
        if (!complete) {
            logMessage(LOG_WARNING, "GPSMapPicture: off-screen target %dx%d refused; drawing the map directly",
                       key.width, key.height);
            release();
            // Later calls stop in prepare(), so the warning comes once and no target is tried
            // again each frame.
            broken_ = true;
            return false;
        }
        // Begin set the texture to linear filtering; the picture goes back pixel for pixel.
        colour_->SetMinFilter(Texture::Nearest);
        colour_->SetMagFilter(Texture::Nearest);
        glBindTexture(GL_TEXTURE_2D, 0);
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

    // With identity matrices the corners at -1 and 1 fall on the viewport's edges. Viewport and
    // texture have the same size, say 800 x 600, so each pixel samples the middle of one texel.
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
