/*
 * Builds the editor's windows through one replaceable table of makers, which has to be set before
 * the windows are made, since a later table does not change those already built.
 */
#include "editor/EditorWindows.h"

#include "frostgui/core/FrameWindow.h"

namespace {

EditorWindowMakers g_makers;

// A maker that is null or returns null gives a default-made Window, so the result is not null.
template <class Window, class Maker, class... Args> std::unique_ptr<Window> make(Maker maker, Args... args)
{
    if (maker)
        if (std::unique_ptr<Window> window = maker(args...))
            return window;
    return std::make_unique<Window>();
}

} // namespace

void setEditorWindowMakers(const EditorWindowMakers& makers)
{
    g_makers = makers;
}

std::unique_ptr<Frost::FrameWindow> makeTerrainToolBar(EditorTerrain* owner)
{
    // No fallback here: null means there is no tool bar, and the caller must check.
    return g_makers.toolBar ? g_makers.toolBar(owner) : nullptr;
}

std::unique_ptr<FractalWindow> makeFractalWindow(EditorTerrain* owner)
{
    return make<FractalWindow>(g_makers.fractal, owner);
}

std::unique_ptr<ErosionWindow> makeErosionWindow(EditorTerrain* owner)
{
    return make<ErosionWindow>(g_makers.erosion, owner);
}

std::unique_ptr<FilterWindow> makeFilterWindow(EditorTerrain* owner)
{
    return make<FilterWindow>(g_makers.filter, owner);
}

std::unique_ptr<MeshWindow> makeMeshWindow(EditorTerrain* owner)
{
    return make<MeshWindow>(g_makers.mesh, owner);
}

std::unique_ptr<DetailNoiseWindow> makeDetailNoiseWindow()
{
    return make<DetailNoiseWindow>(g_makers.detailNoise);
}
