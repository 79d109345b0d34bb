#pragma once
// The windows the terrain-set and detail-noise editors drive: the terrain tool bar, the four
// parameter forms of a terrain set and the detail-noise form. They live with the editor
// windows, which the editor code does not include, so the editors reach them through the makers
// below. Until the windows install their makers the stand-ins do nothing (no window to register,
// values read back unchanged). Main thread only.

#include <functional>
#include <memory>
#include <string>

struct DetailNoiseStruct;
struct ErosionStruct;
struct FilterStruct;
struct FractalStruct;
struct MeshStruct;
class EditorTerrain;

namespace Frost {
class FrameWindow;
}

// A form of one parameter record of the current terrain set.
template <class Record> class TerrainParameterWindow {
  public:
    virtual ~TerrainParameterWindow() = default;
    // The window to register with the window manager (null: none).
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool) {}
    // Shows every field of the record as text.
    virtual void setValues(const Record&) {}
    // Reads every field back into the record; fields the form does not show keep their values.
    virtual void getValues(Record&) {}
};

using FractalWindow = TerrainParameterWindow<FractalStruct>;
using ErosionWindow = TerrainParameterWindow<ErosionStruct>;
using FilterWindow = TerrainParameterWindow<FilterStruct>;
using MeshWindow = TerrainParameterWindow<MeshStruct>;

// The form of one detail noise and an optional type name. It knows nothing of the editor: its
// Ok and Cancel reach the handlers set here, once per click.
class DetailNoiseWindow {
  public:
    virtual ~DetailNoiseWindow() = default;
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool) {}
    virtual void setValues(const DetailNoiseStruct&) {}
    virtual void getValues(DetailNoiseStruct&) {}
    // The typed type name as plain text (empty: no type).
    virtual std::string getName() const { return {}; }
    virtual void setHandlers(std::function<void()> /*ok*/, std::function<void()> /*cancel*/) {}
};

// Makers of the windows; the owner is the terrain-set editor the buttons call. A null maker
// restores the stand-in. The tool bar is a plain frame window (the editor shows, hides, titles
// and disables it as any window); its stand-in is null.
struct EditorWindowMakers {
    std::unique_ptr<Frost::FrameWindow> (*toolBar)(EditorTerrain* owner) = nullptr;
    std::unique_ptr<FractalWindow> (*fractal)(EditorTerrain* owner) = nullptr;
    std::unique_ptr<ErosionWindow> (*erosion)(EditorTerrain* owner) = nullptr;
    std::unique_ptr<FilterWindow> (*filter)(EditorTerrain* owner) = nullptr;
    std::unique_ptr<MeshWindow> (*mesh)(EditorTerrain* owner) = nullptr;
    std::unique_ptr<DetailNoiseWindow> (*detailNoise)() = nullptr;
};
void setEditorWindowMakers(const EditorWindowMakers& makers);

std::unique_ptr<Frost::FrameWindow> makeTerrainToolBar(EditorTerrain* owner);
std::unique_ptr<FractalWindow> makeFractalWindow(EditorTerrain* owner);
std::unique_ptr<ErosionWindow> makeErosionWindow(EditorTerrain* owner);
std::unique_ptr<FilterWindow> makeFilterWindow(EditorTerrain* owner);
std::unique_ptr<MeshWindow> makeMeshWindow(EditorTerrain* owner);
std::unique_ptr<DetailNoiseWindow> makeDetailNoiseWindow();
