/*
 * Builds the four editor components through replaceable factories held in file-wide pointers. Each
 * setter stores a maker, and the matching make function calls it and hands the caller sole
 * ownership of the result. A maker has to be installed before the make call it should affect,
 * since components already built stay as they are.
 */
#include "editor/EditorComponents.h"

namespace {

EditorRaceMaker g_raceMaker = nullptr;
EditorWorldMaker g_worldMaker = nullptr;
EditorTerrainMaker g_terrainMaker = nullptr;
EditorMenuMaker g_menuMaker = nullptr;

template <class Part, class Maker, class... Args> std::unique_ptr<Part> makeComponent(Maker maker, Args&&... args)
{
    // With no maker set, or one that returns null, the default-constructed Part below is used
    // instead, so callers never receive null.
    std::unique_ptr<Part> part = maker ? maker(std::forward<Args>(args)...) : nullptr;
    return part ? std::move(part) : std::make_unique<Part>();
}

} // namespace

void setEditorRaceMaker(EditorRaceMaker maker)
{
    g_raceMaker = maker;
}

void setEditorWorldMaker(EditorWorldMaker maker)
{
    g_worldMaker = maker;
}

void setEditorTerrainMaker(EditorTerrainMaker maker)
{
    g_terrainMaker = maker;
}

void setEditorMenuMaker(EditorMenuMaker maker)
{
    g_menuMaker = maker;
}

std::unique_ptr<EditorRace> makeEditorRace(const std::string& name)
{
    return makeComponent<EditorRace>(g_raceMaker, name);
}

std::unique_ptr<EditorWorld> makeEditorWorld()
{
    return makeComponent<EditorWorld>(g_worldMaker);
}

std::unique_ptr<EditorTerrain> makeEditorTerrain()
{
    return makeComponent<EditorTerrain>(g_terrainMaker);
}

std::unique_ptr<EditorMenu> makeEditorMenu()
{
    return makeComponent<EditorMenu>(g_menuMaker);
}
