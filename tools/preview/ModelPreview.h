#pragma once
// Pictures of character models drawn by the game's own classes: a model loaded through the
// resource engine's "cfg" loader, its mesh sets shown, a clip played to a time, optionally the
// ragdoll pose with both hands raised, drawn with its effects in one of its render modes, framed
// by its bounding box. Used by qb_model_preview and by the model GL tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Cal3DObject;

namespace preview {

struct Shot {
    std::string model;
    // Mesh sets to show; empty: every set that has meshes.
    std::vector<int> sets;
    int clip = 0;      // animation index, 0 for none
    float time = 0.5f; // seconds the clip is played
    int mode = 0;      // Cal3DObject render mode
    bool raiseHands = false;
    float yawDegrees = 30.0f; // camera position around the vertical axis, 0 looks at the face
};

// The default outfit of the rider: body, board, binding, boots, pants, jacket, tail, goggles,
// strap, cap, backpack, charm.
std::vector<int> riderDefaultOutfit();

class ModelPreview {
  public:
    // Needs a current GL context with a width x height back buffer and an initialised DevIL.
    // Sets up the effects (shader folder, sky, camera) and a resource engine over mediaDir.
    ModelPreview(const std::string& mediaDir, int width, int height);
    ~ModelPreview();
    ModelPreview(const ModelPreview&) = delete;
    ModelPreview& operator=(const ModelPreview&) = delete;

    // Draws the shot and returns its pixels (RGB, rows top to bottom). Empty when the model
    // cannot be found.
    std::vector<uint8_t> render(const Shot& shot);
    // Several shots side by side in rows of `columns` cells, each cellW x cellH (the context's
    // size), with a one-pixel grey frame.
    std::vector<uint8_t> sheet(const std::vector<Shot>& shots, int columns, int& width, int& height);

    static bool savePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);

    // When set, called after the model's first update in place of blending the shot's clip (an
    // animation manager playing a type, for instance).
    std::function<void(Cal3DObject& model, const Shot& shot)> animate;

  private:
    struct State;
    State* state_;
    int width_, height_;
};

} // namespace preview
