#include "GPSMapPicture.h"

#include "gfx/TextureFormat.h"
#include "utils/Log.h"

#include <GL/glew.h>

namespace {

// Texture units of the lines program.
enum LinesUnit { kPictureUnit = 0, kLinesUnit = 1 };
// Its local parameters.
enum LinesParameter { kLinesScale = 0, kLinesBias = 1, kLinesOpacity = 2, kLinesSource = 3 };

// The lines' coordinates come from the window position of the fragment, so anything drawn with
// the program gets the lines of exactly the pixels it covers. The colour is the kept picture's
// (source 1) or the fragment's own (source 0), times the lines; alpha is the factor the blender
// (one, source alpha) gives the frame behind: the lines where the colour is empty, else 0.
constexpr const char* kLinesProgram = "!!ARBfp1.0\n"
                                      "PARAM scale = program.local[0];\n"
                                      "PARAM bias = program.local[1];\n"
                                      "PARAM opacity = program.local[2];\n"
                                      "PARAM source = program.local[3];\n"
                                      "PARAM one = {1.0, 1.0, 1.0, 1.0};\n"
                                      "TEMP at, lines, picture, colour;\n"
                                      "MAD at, fragment.position, scale, bias;\n"
                                      "TEX lines, at, texture[1], 2D;\n"
                                      "MUL lines, lines, opacity;\n"
                                      "TEX picture, fragment.texcoord[0], texture[0], 2D;\n"
                                      "LRP colour, source.x, picture, fragment.color;\n"
                                      "MUL result.color.xyz, colour, lines;\n"
                                      "SUB colour.w, one.w, colour.w;\n"
                                      "MUL result.color.w, colour.w, lines.y;\n"
                                      "END\n";

} // namespace

bool GPSMapPictureKey::operator==(const GPSMapPictureKey& o) const
{
    return x == o.x && y == o.y && width == o.width && height == o.height && yaw == o.yaw && tilt == o.tilt &&
           distance == o.distance && heightScale == o.heightScale && texY == o.texY;
}

void GPSMapPicture::release()
{
    target_.reset();
    colour_.reset();
    holdsPicture_ = false;
}

bool GPSMapPicture::prepare(int width, int height)
{
    if (broken_ || width <= 0 || height <= 0)
        return false;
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

bool GPSMapPicture::show(const Key& key, const std::function<void()>& drawScene, const Lines& lines)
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
    drawQuad(key, lines);
    return true;
}

bool GPSMapPicture::linesInPass(const Lines& lines)
{
    if (!lines.texture)
        return false;
    if (!linesProgramTried_) {
        linesProgramTried_ = true;
        if (GLEW_ARB_fragment_program && GLEW_ARB_multitexture) {
            linesProgram_ = new FragmentProgram(kLinesProgram);
            if (!linesProgram_->IsValid())
                linesProgram_.reset();
        }
        if (!linesProgram_)
            logMessage(LOG_WARNING, "GPSMapPicture: no fragment programs; the scan lines take a pass of their own");
    }
    return linesProgram_.valid();
}

void GPSMapPicture::bindLines(const Key& key, const Lines& lines, float picture)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + kLinesUnit);
    lines.texture->Bind();
    glActiveTextureARB(GL_TEXTURE0_ARB + kPictureUnit);
    if (colour_)
        colour_->Bind();
    // Window pixels to the lines' coordinates: s0 at the left edge, s1 at the right; t0 along
    // the top, t1 along the bottom (window y runs upwards).
    const float w = static_cast<float>(key.width), h = static_cast<float>(key.height);
    const float sScale = (lines.s1 - lines.s0) / w, tScale = (lines.t0 - lines.t1) / h;
    linesProgram_->Bind();
    linesProgram_->SetLocalParameter(kLinesScale, sScale, tScale, 0.0f, 0.0f);
    linesProgram_->SetLocalParameter(kLinesBias, lines.s0 - static_cast<float>(key.x) * sScale,
                                     lines.t1 - static_cast<float>(key.y) * tScale, 0.0f, 1.0f);
    linesProgram_->SetLocalParameter(kLinesOpacity, lines.opacity, lines.opacity, lines.opacity, lines.opacity);
    linesProgram_->SetLocalParameter(kLinesSource, picture, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
}

void GPSMapPicture::drawUnderLines(const Key& key, const Lines& lines, const std::function<void()>& draw)
{
    if (!linesInPass(lines))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    bindLines(key, lines, 0.0f);
    draw();
    linesProgram_->Unbind();
    glPopAttrib();
}

void GPSMapPicture::drawQuad(const Key& key, const Lines& lines)
{
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_CURRENT_BIT);
    glViewport(key.x, key.y, key.width, key.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    const bool withLines = linesInPass(lines);
    if (withLines) {
        bindLines(key, lines, 1.0f);
    } else {
        // The map was drawn without blending, its every pixel at alpha 1, the empty ones at 0:
        // the alpha test puts the drawn ones back unchanged and leaves the empty ones to what is
        // behind (cheaper than blending, which reads every pixel of the frame back).
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
        if (GLEW_ARB_multitexture)
            glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_TEXTURE_2D);
        colour_->Bind();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }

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
    if (withLines)
        linesProgram_->Unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}
