/*
 * Describes the four terrain parameter forms (fractal, erosion, filter and mesh) as tables and
 * connects them to the terrain editor. Each spec function lists the window's size, title, buttons,
 * grid and rows, and each row binds a field to a member of the form's record. TerrainParameterHUD
 * hands the spec to FormWindow and keeps the owner with one of its apply methods. OK calls that
 * method and leaves the window open, while Cancel only hides it.
 */
#include "editor/windows/TerrainParameterHUDs.h"

#include "EditorSkin.h"

namespace editorui {

namespace {

FormSpec<FractalStruct> fractalSpec()
{
    using F = FractalStruct;
    // The window's 288 px of columns: the first column's captions are the long ones (German
    // "Verstärkung: ", 86 px, wrapped in a column of 100), the third column's the short
    // literals ("offsetY", 45 px).
    FormSpec<F> s{300, 360, 1453, {1504, ""}, {1505, ""}, {104, 50, 86, 48}, 11, {0, 10, 2}, {2, 10, 2}, {}};
    // Each row carries its own grid cell, so the order of the list does not set the place on
    // screen. Captions stand in columns 0 and 2 with their fields in 1 and 3; rows 7 and 9 have no
    // right-hand pair. Row 10, the last of the 11, is kept for the buttons, each two columns wide.
    // Captions with id 0 have no entry in the message table and show their literal.
    s.rows = {
        {"Frac T.: ", {1435, ""}, kInteger, 0, 0, bind(&F::fractype)},
        {"H: ", {1436, ""}, kFloat, 0, 1, bind(&F::H)},
        {"Lacunarity: ", {1437, ""}, kFloat, 0, 2, bind(&F::lacunarity)},
        {"Octaves: ", {1438, ""}, kFloat, 0, 3, bind(&F::octaves)},
        {"Offset: ", {1439, ""}, kFloat, 0, 4, bind(&F::offset)},
        {"Threshold: ", {1440, ""}, kFloat, 0, 5, bind(&F::threshold)},
        {"Gain: ", {1441, ""}, kFloat, 0, 6, bind(&F::gain)},
        {"Scale: ", {1442, ""}, kFloat, 0, 7, bind(&F::fractal_scale)},
        {"Scale: ", {0, "tscale"}, kFloat, 2, 1, bind(&F::terrain_scale)},
        {"Scale: ", {0, "hscale"}, kFloat, 2, 0, bind(&F::height_scale)},
        {"Scale: ", {0, "start"}, kFloat, 2, 3, bind(&F::heightfield_fade_start)},
        {"Scale: ", {0, "end"}, kFloat, 2, 4, bind(&F::heightfield_fade_end)},
        {"Scale: ", {0, "start2"}, kFloat, 2, 5, bind(&F::heightfield_raise_start)},
        {"Scale: ", {0, "end2"}, kFloat, 2, 6, bind(&F::heightfield_raise_end)},
        {"Factor: ", {0, "factor"}, kFloat, 2, 2, bind(&F::heightfield_raise_factor)},
        {"Factor: ", {0, "offsetX"}, kFloat, 0, 8, bind(&F::offset_x)},
        {"Factor: ", {0, "offsetY"}, kFloat, 2, 8, bind(&F::offset_y)},
        {"Factor: ", {0, "offsetZ"}, kFloat, 0, 9, bind(&F::offset_z)},
    };
    return s;
}

// The three small forms: two columns, caption and field in row n, OK and Cancel one column each.
template <class Record>
FormSpec<Record> smallSpec(float height, int title, Caption ok, Caption cancel, std::vector<FormRow<Record>> rows)
{
    // The buttons go directly below the last field, which works only if the rows are numbered from
    // 0 without gaps. Four rows give button row 4 and a grid of 5 rows, 150 px at 30 px each, in a
    // window 180 high. Mesh has seven, so its buttons are in row 7 of 8, 240 px in a window 270
    // high. A new row therefore needs a greater height too.
    const int buttonRow = static_cast<int>(rows.size());
    return FormSpec<Record>{250,
                            height,
                            title,
                            ok,
                            cancel,
                            {150, 100},
                            buttonRow + 1,
                            {0, buttonRow, 1},
                            {1, buttonRow, 1},
                            std::move(rows)};
}

FormSpec<ErosionStruct> erosionSpec()
{
    using E = ErosionStruct;
    // The button texts are the ids the forest form uses; the other forms here take 1504 and 1505.
    return smallSpec<E>(180, 1451, {1412, ""}, {1413, ""},
                        {
                            {"Sed Satur: ", {1427, ""}, kFloat, 0, 0, bind(&E::sediment_saturation)},
                            {"Soil Transport: ", {1428, ""}, kFloat, 0, 1, bind(&E::soil_transport)},
                            {"Erosion Path L.: ", {1429, ""}, kFloat, 0, 2, bind(&E::erosion_path_length)},
                            {"Num Passes: ", {1430, ""}, kFloat, 0, 3, bind(&E::num_passes)},
                        });
}

FormSpec<FilterStruct> filterSpec()
{
    using F = FilterStruct;
    // The filter size starts from the integer text, the other three fields from the floating-point
    // one.
    return smallSpec<F>(180, 1452, {1504, ""}, {1505, ""},
                        {
                            {"F. Size: ", {1431, ""}, kInteger, 0, 0, bind(&F::filter_size)},
                            {"X Offset: ", {1432, ""}, kFloat, 0, 1, bind(&F::offset_x)},
                            {"Y Offset: ", {1433, ""}, kFloat, 0, 2, bind(&F::offset_y)},
                            {"Radius: ", {1434, ""}, kFloat, 0, 3, bind(&F::radius)},
                        });
}

FormSpec<MeshStruct> meshSpec()
{
    using M = MeshStruct;
    // Named so that the bare flag can be read at the call; octaves is the one mesh field bound
    // with it.
    const bool truncated = true;
    return smallSpec<M>(270, 1454, {1504, ""}, {1505, ""},
                        {
                            {"Octaves: ", {1443, ""}, kFloat, 0, 0, bind(&M::octaves, truncated)},
                            {"Amplitude: ", {1444, ""}, kFloat, 0, 1, bind(&M::amplitude)},
                            {"Persist.: ", {1445, ""}, kFloat, 0, 2, bind(&M::persistance)},
                            {"Base F: ", {1446, ""}, kFloat, 0, 3, bind(&M::basefrequ)},
                            {"Snow: ", {1447, ""}, kFloat, 0, 4, bind(&M::snow)},
                            {"Ice.: ", {1448, ""}, kFloat, 0, 5, bind(&M::ice)},
                            {"Rock: ", {1449, ""}, kFloat, 0, 6, bind(&M::rock)},
                        });
}

} // namespace

// The owner is not owned here and may be null, in which case OK does nothing.
template <class Record>
TerrainParameterHUD<Record>::TerrainParameterHUD(EditorTerrain* owner, const FormSpec<Record>& spec, Apply apply)
    : FormWindow<Record>(spec), owner_(owner), apply_(apply)
{
    // The base class depends on Record, so its members are found only through this.
    this->okButton().clicked.connect(this, &TerrainParameterHUD::onOk);
    this->cancelButton().clicked.connect(this, &TerrainParameterHUD::onCancel);
}

template <class Record> void TerrainParameterHUD<Record>::setVisible(bool visible)
{
    if (visible)
        this->show();
    else
        this->hide();
}

template <class Record> void TerrainParameterHUD<Record>::onOk()
{
    // The method gets no arguments: the form's values are not passed along with the call.
    if (owner_)
        (owner_->*apply_)();
}

template <class Record> void TerrainParameterHUD<Record>::onCancel()
{
    // The fields are not reset here, so edited text is not undone by this handler.
    this->hide();
}

// The member templates are defined in this source file, so other sources can link only against the
// records instantiated here. A form with a new record needs its own line.
template class TerrainParameterHUD<FractalStruct>;
template class TerrainParameterHUD<ErosionStruct>;
template class TerrainParameterHUD<FilterStruct>;
template class TerrainParameterHUD<MeshStruct>;

// The record type ties the spec to its form, but the apply method is paired with it by hand, here
// and in the constructors below.
FractalHUD::FractalHUD(EditorTerrain* owner)
    : TerrainParameterHUD<FractalStruct>(owner, fractalSpec(), &EditorTerrain::applyFractal)
{
}

ErosionHUD::ErosionHUD(EditorTerrain* owner)
    : TerrainParameterHUD<ErosionStruct>(owner, erosionSpec(), &EditorTerrain::applyErosion)
{
}

FilterHUD::FilterHUD(EditorTerrain* owner)
    : TerrainParameterHUD<FilterStruct>(owner, filterSpec(), &EditorTerrain::applyFilter)
{
}

MeshHUD::MeshHUD(EditorTerrain* owner) : TerrainParameterHUD<MeshStruct>(owner, meshSpec(), &EditorTerrain::applyMesh)
{
}

} // namespace editorui
