#pragma once
// The pieces a dressed figure is made of: the body and every outfit item, built around a biped
// skeleton. Each builder returns one mesh; the catalogue (CalRider.cpp) decides which mesh-set
// number it gets.

#include "CalBiped.h"
#include "CalMaterials.h"

namespace mediagen::cal {

struct Figure {
    BipedBuild build;
    Skeleton skeleton;
    bool alien = false;
    const MaterialList* materials = nullptr;

    Vec3 at(int bone) const { return skeleton.bindPosition(bone); }
    int mat(const char* name) const { return materials->id(name); }
    Vec3 headCenter() const;
    Vec3 headRadii() const;
};

// The material list shared by every figure model (rider, alien, door figure, board), so their
// shared board and binding meshes carry the same material ids everywhere.
const MaterialList& figureMaterials();

Mesh bodyMesh(const Figure& f);
Mesh boardMesh(int boardType);                       // 1..11, sized by the board table
Mesh bindingMesh(const Figure& f, int variant);      // 0..3
Mesh bootGloveMesh(const Figure& f, int variant);    // 0..2
Mesh pantsMesh(const Figure& f, int variant);        // 0..3
Mesh jacketMesh(const Figure& f, int variant);       // 0..2
Mesh jacketTailMesh(const Figure& f, int variant);   // 0..2 (the skirt below a jacket)
Mesh gogglesMesh(const Figure& f, int variant);      // 0..2
Mesh gogglesStrapMesh(const Figure& f, int variant); // 0, 1 around the head; 2 around a helmet
Mesh backbagMesh(const Figure& f, int variant);      // 0..2
Mesh charmMesh(const Figure& f);
enum class HeadGear { Helmet, StripedHelmet, Beanie, PompomBeanie, Cap, Headband, Hood, Earmuffs, TrapperHat };
Mesh headGearMesh(const Figure& f, HeadGear kind);

// The pilot: flight suit, gloves, boots, helmet with a dark visor; one mesh.
Mesh pilotMesh(const Figure& f);

} // namespace mediagen::cal
