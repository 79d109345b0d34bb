// Stand-in character, machine and world models (cal/*.cfg and the Cal3D files they name).
#include "CalModels.h"
#include "MediaWriter.h"

QB_MEDIA_GENERATOR(cal_models)
{
    using namespace mediagen::cal;
    for (const MediaFiles& files : {buildMaterials(), buildRiders(), buildHelicopters(), buildWorldModels()})
        for (const MediaFile& f : files)
            w.write(f.path, f.bytes);
}
