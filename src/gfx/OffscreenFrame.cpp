#include "gfx/OffscreenFrame.h"

#include "utils/Log.h"

#include "gfx/Texture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

// The frame times the grain plus the tint, the sum clamped at 1, as the grain's blend over the
// window gave it. A software renderer runs this in about two thirds of the time it needs for the
// same product from two fixed-function texture units.
const char* kGrainProgram = R"(
uniform sampler2D frame;
uniform sampler2D grain;
uniform float tint;
void main()
{
    vec3 f = texture2D(frame, gl_TexCoord[0].st).rgb;
    vec3 g = min(texture2D(grain, gl_TexCoord[1].st).rgb + vec3(tint), vec3(1.0));
    gl_FragColor = vec4(f * g, 1.0);
}
)";

// The texture as it is. Not the fixed-function REPLACE: llvmpipe takes only a program this plain
// onto its fast path (the fixed-function one costs 13 times as much there).
const char* kCopyProgram = R"(
uniform sampler2D picture;
void main()
{
    gl_FragColor = texture2D(picture, gl_TexCoord[0].st);
}
)";

unsigned int buildFragmentProgram(const char* text, const char* what)
{
    const GLhandleARB shader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    glShaderSourceARB(shader, 1, &text, nullptr);
    glCompileShaderARB(shader);
    const GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, shader);
    glLinkProgramARB(program);
    glDeleteObjectARB(shader);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        logOutput(LOG_PROGRESS, "OffscreenFrame: the %s program does not build\n", what);
        std::fflush(stdout);
        glDeleteObjectARB(program);
        return 0;
    }
    return static_cast<unsigned int>(program);
}

// A colour texture of the frame's size, texel for pixel, in the window's byte order.
unsigned int newColourTexture(int width, int height)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Unsized, so the GL keeps the upload's order (blue first), the window's own.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Drawn back texel for pixel: no filter to choose between at every pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// A frame buffer drawing into the texture alone; whether it is complete.
bool colourOnlyFramebuffer(unsigned int texture, unsigned int& framebuffer)
{
    GLuint fb = 0;
    glGenFramebuffersEXT(1, &fb);
    framebuffer = fb;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return complete;
}

} // namespace

OffscreenFrame::~OffscreenFrame()
{
    release();
}

void OffscreenFrame::release()
{
    for (unsigned int name : {framebuffer_, colourOnly_, upsideDownFramebuffer_}) {
        GLuint fb = name;
        if (fb)
            glDeleteFramebuffersEXT(1, &fb);
    }
    if (depth_) {
        GLuint rb = depth_;
        glDeleteRenderbuffersEXT(1, &rb);
    }
    for (unsigned int name : {colour_, upsideDown_}) {
        GLuint tex = name;
        if (tex)
            glDeleteTextures(1, &tex);
    }
    for (unsigned int program : {grainProgram_, copyProgram_})
        if (program)
            glDeleteObjectARB(static_cast<GLhandleARB>(program));
    framebuffer_ = colourOnly_ = upsideDownFramebuffer_ = depth_ = colour_ = upsideDown_ = 0;
    grainProgram_ = copyProgram_ = 0;
    programTried_ = copyTried_ = false;
    upsideDownComplete_ = colourOnlyComplete_ = false;
    width_ = height_ = 0;
}

bool OffscreenFrame::begin(int width, int height)
{
    pending_ = false;
    if (width < 1 || height < 1 || !GLEW_EXT_framebuffer_object || !GLEW_ARB_texture_non_power_of_two)
        return false;
    if (width != width_ || height != height_) {
        release();
        refused_ = false;
        width_ = width;
        height_ = height;
        GLuint rb = 0, fb = 0;
        const GLuint tex = newColourTexture(width, height);
        colour_ = tex;
        glGenRenderbuffersEXT(1, &rb);
        depth_ = rb;
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        glGenFramebuffersEXT(1, &fb);
        framebuffer_ = fb;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, tex, 0);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, rb);
        const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            logOutput(LOG_PROGRESS,
                      "OffscreenFrame: the driver refuses a %d x %d frame (status 0x%x); drawing into the window\n",
                      width, height, static_cast<unsigned>(status));
            std::fflush(stdout);
            refused_ = true;
        }
        colourOnlyComplete_ = colourOnlyFramebuffer(colour_, colourOnly_);
        upsideDown_ = newColourTexture(width, height);
        upsideDownComplete_ = colourOnlyFramebuffer(upsideDown_, upsideDownFramebuffer_);
    }
    if (refused_)
        return false;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    pending_ = true;
    return true;
}

void OffscreenFrame::dropDepth()
{
    if (pending_ && colourOnlyComplete_)
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, colourOnly_);
}

void OffscreenFrame::park()
{
    if (!pending_)
        return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    parkedTarget_ = static_cast<unsigned int>(bound);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void OffscreenFrame::resume()
{
    if (pending_)
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, parkedTarget_);
}

unsigned int OffscreenFrame::copyProgram()
{
    if (copyTried_)
        return copyProgram_;
    copyTried_ = true;
    if (!GLEW_ARB_shading_language_100 || !GLEW_ARB_fragment_shader)
        return 0;
    copyProgram_ = buildFragmentProgram(kCopyProgram, "copy");
    if (copyProgram_) {
        glUseProgramObjectARB(static_cast<GLhandleARB>(copyProgram_));
        glUniform1iARB(glGetUniformLocationARB(static_cast<GLhandleARB>(copyProgram_), "picture"), 0);
        glUseProgramObjectARB(0);
    }
    return copyProgram_;
}

bool OffscreenFrame::canPresentByBlit()
{
    return upsideDownComplete_ && GLEW_EXT_framebuffer_blit && copyProgram() != 0;
}

unsigned int OffscreenFrame::grainProgram()
{
    if (programTried_)
        return grainProgram_;
    programTried_ = true;
    if (!GLEW_ARB_shading_language_100 || !GLEW_ARB_fragment_shader)
        return 0;
    const GLhandleARB program = static_cast<GLhandleARB>(buildFragmentProgram(kGrainProgram, "grain"));
    if (!program) {
        logOutput(LOG_PROGRESS, "OffscreenFrame: the texture units multiply by the grain instead\n");
        std::fflush(stdout);
        return 0;
    }
    grainProgram_ = static_cast<unsigned int>(program);
    glUseProgramObjectARB(program);
    glUniform1iARB(glGetUniformLocationARB(program, "frame"), 0);
    glUniform1iARB(glGetUniformLocationARB(program, "grain"), 1);
    tintUniform_ = glGetUniformLocationARB(program, "tint");
    glUseProgramObjectARB(0);
    return grainProgram_;
}

void OffscreenFrame::present(const Grain* grain)
{
    if (!pending_)
        return;
    pending_ = false;
    const bool byBlit = canPresentByBlit();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, byBlit ? upsideDownFramebuffer_ : 0);

    GLint previousProgram = 0, activeUnit = GL_TEXTURE0_ARB;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &activeUnit);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgramObjectARB(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // The grain's own multiply needs it as large as the frame (one texel a pixel) and no tint.
    const bool grainAlone = grain && grain->tint <= 0.0f && grain->texture && grain->texture->GetWidth() == width_ &&
                            grain->texture->GetHeight() == height_;
    if (byBlit && (!grain || grainAlone)) {
        // The frame as it is, upside down: y runs up from the top row of the window's picture.
        glMatrixMode(GL_PROJECTION);
        glOrtho(0.0, width_, 0.0, height_, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glUseProgramObjectARB(static_cast<GLhandleARB>(copyProgram_));
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, colour_);
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(0.0f, h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(w, h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(w, 0.0f);
        glEnd();
        if (grain)
            multiplyByGrain(*grain);
    } else {
        drawUnderGrain(grain, byBlit);
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glActiveTextureARB(static_cast<GLenum>(activeUnit));
    glUseProgramObjectARB(static_cast<GLhandleARB>(previousProgram));

    if (byBlit) {
        // Rows reversed once more on the way: the window's picture, copied as it lies in memory.
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, upsideDownFramebuffer_);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
        glBlitFramebufferEXT(0, height_, width_, 0, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    // What is drawn over the frame in the window is drawn without the scene's depth.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
}

void OffscreenFrame::multiplyByGrain(const Grain& grain)
{
    // The grain texel a pixel shows: column (x + k) mod w, and, counted from the bottom, row
    // (h - 1 - r - m) mod h for the pixel r rows below the top; k and m are the offsets rounded
    // to whole texels as a nearest-filtered pass over the repeating grain rounds them. Split at
    // the seams, every quad's coordinates stay within the texture: llvmpipe's fast path refuses
    // coordinates that wrap.
    const int w = width_, h = height_;
    const int k = ((static_cast<int>(std::floor(grain.u * w + 0.5f)) % w) + w) % w;
    const int m = ((static_cast<int>(std::ceil(grain.v * h - 0.5f)) % h) + h) % h;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    grain.texture->Bind();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glBegin(GL_QUADS);
    const int xs[3] = {0, w - k, w}, rs[3] = {0, h - m, h};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const int x0 = xs[i], x1 = xs[i + 1], r0 = rs[j], r1 = rs[j + 1];
            if (x0 == x1 || r0 == r1)
                continue;
            const float s0 = static_cast<float>(x0 + k - i * w) / fw, s1 = static_cast<float>(x1 + k - i * w) / fw;
            const float t0 = static_cast<float>((j + 1) * h - m - r0) / fh;
            const float t1 = static_cast<float>((j + 1) * h - m - r1) / fh;
            glTexCoord2f(s0, t0);
            glVertex2i(x0, r0);
            glTexCoord2f(s0, t1);
            glVertex2i(x0, r1);
            glTexCoord2f(s1, t1);
            glVertex2i(x1, r1);
            glTexCoord2f(s1, t0);
            glVertex2i(x1, r0);
        }
    }
    glEnd();
}

void OffscreenFrame::drawUnderGrain(const Grain* grain, bool upsideDown)
{
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    glMatrixMode(GL_PROJECTION);
    if (upsideDown)
        glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    else
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);

    const unsigned int program = grain ? grainProgram() : 0;
    // With the program: the frame on unit 0, the grain on unit 1. Without: the grain plus the
    // tint (clamped at 1) on unit 0 and the frame multiplying it on unit 1, or the frame alone.
    const GLenum frameUnit = grain && !program ? GL_TEXTURE1_ARB : GL_TEXTURE0_ARB;
    const GLenum grainUnit = frameUnit == GL_TEXTURE0_ARB ? GL_TEXTURE1_ARB : GL_TEXTURE0_ARB;
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    if (grain) {
        glActiveTextureARB(grainUnit);
        glEnable(GL_TEXTURE_2D);
        grain->texture->Bind();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        glColor4f(grain->tint, grain->tint, grain->tint, 1.0f);
        glActiveTextureARB(frameUnit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (program) {
            glUseProgramObjectARB(static_cast<GLhandleARB>(program));
            glUniform1fARB(tintUniform_, grain->tint);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    const float u = grain ? grain->u : 0.0f, v = grain ? grain->v : 0.0f;
    // Corners from the top left, anticlockwise on screen: the frame's texture has its bottom row
    // first; the grain's v runs down from its top row.
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        glMultiTexCoord2fARB(frameUnit, c[0], 1.0f - c[1]);
        if (grain)
            glMultiTexCoord2fARB(grainUnit, u + c[0], 1.0f - (v + c[1]));
        glVertex2f(c[0] * w, c[1] * h);
    }
    glEnd();
}
