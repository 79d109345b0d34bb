#pragma once
// A post effect works on the finished 3-D image of a frame, after the scene and before the 2-D
// overlays. The engine hub creates them at start-up, keeps those whose IsSupported and Init
// both succeed in an ordered chain and calls Render of each enabled member every frame.

#include "gfx/EffectParams.h"
#include "utils/Referenced.h"

#include <string>

class PostEffect : public Referenced {
  public:
    explicit PostEffect(std::string name) : name_(std::move(name)) {}
    // Builds programs and textures; false when something it needs cannot be built here.
    virtual bool Init() = 0;
    virtual void Render() = 0;
    virtual bool IsSupported() = 0;
    // Whether Render reads or tests the scene's depth (the frame may otherwise drop its depth
    // buffer before the chain runs).
    virtual bool ReadsDepth() const { return false; }

    const std::string& GetName() const { return name_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    EffectParams& GetParams() { return params_; }

  private:
    std::string name_;
    bool enabled_ = true;
    EffectParams params_;
};

// The side of the square textures the post effects copy the frame into: the smallest power of
// two not below the screen width (the game's screen; the current viewport without a game).
int postEffectTextureSize();
