#pragma once
// Shared by the model tests: generates the stand-in models once into a scratch media folder,
// reads model configuration files by the loader's rules and loads what they name with Cal3D.

#include "CalModels.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace caltest {

namespace fs = std::filesystem;

// Every model the figure tests cover.
inline const std::vector<std::string>& figureModels()
{
    static const std::vector<std::string> names = {"jorry",      "jorselect", "alien",   "aliensel",
                                                   "helijorout", "pilot",     "pilotsel"};
    return names;
}
// Every world model, by the name its entity loads.
inline const std::vector<std::string>& worldModels()
{
    static const std::vector<std::string> names = {"iglo",
                                                   "inuhut_large",
                                                   "inuhut_small",
                                                   "strunk",
                                                   "staticheli",
                                                   "staticheli_ec",
                                                   "staticheli_ch",
                                                   "mil_landing",
                                                   "mil_base",
                                                   "mil_tents",
                                                   "mil_gun",
                                                   "science_helipad",
                                                   "science_satdish",
                                                   "science_base",
                                                   "drillcont",
                                                   "drillbase",
                                                   "snowmobile",
                                                   "helibase_mini",
                                                   "helibase_sat",
                                                   "tanks",
                                                   "akhut",
                                                   "akhut2",
                                                   "helibase_cargo",
                                                   "ufo",
                                                   "icebridge",
                                                   "banner4",
                                                   "adbanner",
                                                   "adtower",
                                                   "miniflag",
                                                   "adflagmm",
                                                   "adflagmm_o",
                                                   "rock",
                                                   "icon",
                                                   "adicon_o",
                                                   "bonus",
                                                   "runflag",
                                                   "totem",
                                                   "tree_broken",
                                                   "tree_log",
                                                   "sntree"};
    return names;
}
inline const std::vector<std::string>& allModels()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"jorry",   "jorselect", "alien",        "aliensel",    "helijorout",
                                        "pilot",   "pilotsel",  "board",        "heli",        "heli_ec",
                                        "heli_ch", "helirotor", "helirotor_ec", "helirotor_ch"};
        all.insert(all.end(), worldModels().begin(), worldModels().end());
        return all;
    }();
    return names;
}

inline mediagen::cal::MediaFiles buildAll()
{
    using namespace mediagen::cal;
    MediaFiles all;
    for (MediaFiles files : {buildMaterials(), buildRiders(), buildHelicopters(), buildWorldModels()})
        for (MediaFile& f : files)
            all.push_back(std::move(f));
    return all;
}

// The media root holding the generated files, made once per test program.
inline const std::string& mediaRoot()
{
    static const std::string root = [] {
        const fs::path dir = fs::temp_directory_path() / ("qb_calmodels_" + std::to_string(::getpid()));
        for (const auto& f : buildAll()) {
            const fs::path p = dir / f.path;
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << f.bytes;
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("qb_calmodels_" + std::to_string(::getpid())), ec);
        });
        return dir.string() + "/";
    }();
    return root;
}

struct Line {
    int number;
    std::string key, value;
};

// A configuration file split by the loader's rules: comments and blank lines skipped, the key up
// to " =\t\n\r", blanks, "=", blanks, the value to the line end. A last line without a line feed is
// not read (the loader drops it), so such a file reports endsWithLineFeed false.
struct Config {
    std::vector<Line> lines;
    std::vector<std::string> errors;
    bool endsWithLineFeed = false;

    std::vector<std::string> values(const std::string& key) const
    {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.key == key)
                out.push_back(l.value);
        return out;
    }
};

inline Config readConfig(const std::string& path)
{
    Config cfg;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    cfg.endsWithLineFeed = !text.empty() && text.back() == '\n';
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            break; // no line end: the loader does not handle it
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#' || line[i] == '\r')
            continue;
        const size_t keyEnd = line.find_first_of(" =\t\r", i);
        Line l{number, line.substr(i, keyEnd == std::string::npos ? std::string::npos : keyEnd - i), ""};
        size_t j = keyEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", keyEnd);
        if (j == std::string::npos || line[j] != '=') {
            cfg.errors.push_back(path + "(" + std::to_string(number) + "): Invalid syntax.");
            continue;
        }
        j = line.find_first_not_of(" \t", j + 1);
        l.value =
            j == std::string::npos
                ? ""
                : line.substr(j, line.find('\r', j) == std::string::npos ? std::string::npos : line.find('\r', j) - j);
        cfg.lines.push_back(l);
    }
    return cfg;
}

inline Config modelConfig(const std::string& model)
{
    return readConfig(mediaRoot() + "cal/" + model + ".cfg");
}

// The mesh set number and file of a `mesh` value ("set;file").
inline std::pair<int, std::string> meshValue(const std::string& v)
{
    const size_t semi = v.find(';');
    return {std::atoi(v.c_str()), semi == std::string::npos ? "" : v.substr(semi + 1)};
}

// A core model with everything the configuration names, loaded as the game loads it (ids in
// file order: animations, meshes, materials). Null when any file fails; `why` says which.
// Cal3D 0.11 leaves a loaded clip's tracks to the caller: they go with the core model.
struct CoreModelDeleter {
    void operator()(CalCoreModel* model) const
    {
        for (int i = 0; i < model->getCoreAnimationCount(); ++i)
            if (CalCoreAnimation* clip = model->getCoreAnimation(i)) {
                for (CalCoreTrack* track : clip->getListCoreTrack()) {
                    track->destroy();
                    delete track;
                }
                clip->getListCoreTrack().clear();
            }
        delete model;
    }
};

struct Loaded {
    std::unique_ptr<CalCoreModel, CoreModelDeleter> core;
    std::vector<int> meshSets; // mesh set of each core mesh, in load order
    std::string why;
};

inline Loaded loadModel(const std::string& model)
{
    Loaded out;
    const Config cfg = modelConfig(model);
    out.core.reset(new CalCoreModel(model));
    CalLoader::setLoadingMode(0);
    const std::string dir = mediaRoot() + "cal/";
    for (const Line& l : cfg.lines) {
        bool ok = true;
        if (l.key == "skeleton")
            ok = out.core->loadCoreSkeleton(dir + l.value);
        else if (l.key == "animation")
            ok = out.core->loadCoreAnimation(dir + l.value) >= 0;
        else if (l.key == "material")
            ok = out.core->loadCoreMaterial(dir + l.value) >= 0;
        else if (l.key == "mesh") {
            const auto [set, file] = meshValue(l.value);
            ok = out.core->loadCoreMesh(dir + file) >= 0;
            out.meshSets.push_back(set);
        }
        if (!ok) {
            out.why = model + ": cannot load " + l.key + " " + l.value + ": " + CalError::getLastErrorDescription();
            out.core.reset();
            return out;
        }
    }
    return out;
}

} // namespace caltest
