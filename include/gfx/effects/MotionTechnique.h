#pragma once
// The program of the motion-blur post effect ("Motionblur_.glsl", "Motionblur_PS_.glsl";
// priority 30, supported with GLSL). The post effect calls Init once and per frame Begin,
// SetFadeFactor, its own screen-quad drawing and End: the program draws the quad's texture (unit 0,
// the previous frame) as it is, and the post effect lays it over the frame blending with the
// constant alpha = the fade factor. It is never part of an effect; Render draws nothing.

#include "gfx/Effect.h"

#include <GL/glew.h>

class MotionTechnique : public Technique {
  public:
    enum Uniform { LightPos, ScreenTex, LastScreenTex, EyePos, LightColor, AmbientColor, FadeFactor, NumUniforms };

    MotionTechnique();
    ~MotionTechnique() override;
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk*) override {}
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override { return "MotionTechnique"; }

    // The blend's constant colour: alpha = f clamped to 0..1.
    void SetFadeFactor(float f);
    float GetFadeFactor() const { return fadeFactor_; }
    GLhandleARB GetProgram() const { return program_; }
    GLint GetUniformLocation(Uniform u) const { return uniforms_[u]; }

  private:
    GLhandleARB program_ = 0;
    GLint uniforms_[NumUniforms] = {};
    float fadeFactor_ = 0.0f;
};
