#include "gfx/OffscreenFrame.h"

#include "gfx/Texture.h"

#include <GL/glew.h>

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

} // namespace

OffscreenFrame::~OffscreenFrame()
{
    release();
}

void OffscreenFrame::release()
{
    if (framebuffer_) {
        GLuint fb = framebuffer_;
        glDeleteFramebuffersEXT(1, &fb);
    }
    if (depth_) {
        GLuint rb = depth_;
        glDeleteRenderbuffersEXT(1, &rb);
    }
    if (colour_) {
        GLuint tex = colour_;
        glDeleteTextures(1, &tex);
    }
    if (grainProgram_)
        glDeleteObjectARB(static_cast<GLhandleARB>(grainProgram_));
    framebuffer_ = depth_ = colour_ = grainProgram_ = 0;
    programTried_ = false;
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
        GLuint tex = 0, rb = 0, fb = 0;
        glGenTextures(1, &tex);
        colour_ = tex;
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Drawn back texel for pixel: no filter to choose between at every pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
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
            std::printf("OffscreenFrame: the driver refuses a %d x %d frame (status 0x%x); drawing into the window\n",
                        width, height, static_cast<unsigned>(status));
            std::fflush(stdout);
            refused_ = true;
        }
    }
    if (refused_)
        return false;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    pending_ = true;
    return true;
}

unsigned int OffscreenFrame::grainProgram()
{
    if (programTried_)
        return grainProgram_;
    programTried_ = true;
    if (!GLEW_ARB_shading_language_100 || !GLEW_ARB_fragment_shader)
        return 0;
    const GLhandleARB shader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    const GLcharARB* source = kGrainProgram;
    glShaderSourceARB(shader, 1, &source, nullptr);
    glCompileShaderARB(shader);
    const GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, shader);
    glLinkProgramARB(program);
    glDeleteObjectARB(shader);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        std::printf("OffscreenFrame: the grain program does not build; the texture units multiply instead\n");
        std::fflush(stdout);
        glDeleteObjectARB(program);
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
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    GLint previousProgram = 0, activeUnit = GL_TEXTURE0_ARB;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &activeUnit);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgramObjectARB(0);
    // What is drawn over the frame in the window is drawn without the scene's depth.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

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

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glActiveTextureARB(static_cast<GLenum>(activeUnit));
    glUseProgramObjectARB(static_cast<GLhandleARB>(previousProgram));
}
