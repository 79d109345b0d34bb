// The model configuration file: one "key = value" per line naming the skeleton, clips, meshes (by
// mesh set), materials, display names, dependencies and special effects of a model. The tables
// it fills are fixed-size, so every number that indexes one is checked and a value outside the
// format rejects the file with the line's invalid-syntax message.

#include "mesh/Cal3DObject.h"

#include "MeshPrivate.h"
#include "mesh/CalFileCheck.h"
#include "mesh/MeshServices.h"
#include "platform/MediaManifest.h"
#include "services/ModelConfig.h"
#include "utils/Assert.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>

namespace {

constexpr int kOutfitSelections = 12;

// A non-negative decimal number at the start of text (blanks skipped), as atoi reads it, with
// the end of the digits in end. False when there is no digit or a sign.
bool readNumber(const std::string& text, size_t& pos, int& out)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
        return false;
    long v = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        v = v * 10 + (text[pos] - '0');
        if (v > 1000000)
            return false;
        ++pos;
    }
    out = static_cast<int>(v);
    return true;
}

// "a<sep>rest": the number before the separator and the text after it.
bool splitNumber(const std::string& value, char sep, int& number, std::string& rest)
{
    const size_t at = value.find(sep);
    if (at == std::string::npos)
        return false;
    size_t pos = 0;
    if (!readNumber(value.substr(0, at), pos, number))
        return false;
    rest = value.substr(at + 1);
    return true;
}

int fxKindOf(const std::string& word)
{
    if (word == "glass")
        return Cal3DObject::FxGlass;
    if (word == "metal")
        return Cal3DObject::FxMetal;
    if (word == "snow")
        return Cal3DObject::FxIce;
    if (word == "flag")
        return Cal3DObject::FxFlag;
    if (word == "bflag")
        return Cal3DObject::FxBannerFlag;
    return Cal3DObject::FxNone;
}

const char* const kFxLimitFormat[Cal3DObject::kFxLists] = {
    "::CAL3DERROR:: GLASS FX ID exceeded limit of %i with %i !! QUITTING ..\n",
    "::CAL3DERROR:: METALL FX ID exceeded limit of %i with %i !! QUITTING ..\n",
    "::CAL3DERROR:: ICE FX ID exceeded limit of %i with %i !! QUITTING ..\n",
    "::CAL3DERROR:: FLAG FX ID exceeded limit of %i with %i !! QUITTING ..\n",
    "::CAL3DERROR:: BANNERFLAG FX ID exceeded limit of %i with %i !! QUITTING ..\n"};

// A model configuration is a few kilobytes.
constexpr std::size_t kMaxConfigBytes = 1u << 20;

// Cal3D trusts what it reads: a damaged file crashes or hangs inside it. It gets a file's bytes
// only after they matched the media manifest (a mismatch stops the game naming the file) and
// passed the structural check; false (with the loader's FAILED line, and a log line naming the
// file for a damaged one) when the file is missing or damaged.
bool readModelFile(const std::string& path, const char* what, std::string& bytes,
                   const std::function<bool(const std::string&, std::string&)>& check)
{
    std::string why;
    if (!media::readMediaFileOrStop(meshServices().mediaDir(), path, bytes, why, calcheck::kMaxModelFileBytes)) {
        logStream(LOG_ERROR) << "::CAL3DERROR:: Loading " << what << " '" << path << "'...FAILED (" << why << ")"
                             << std::endl;
        return false;
    }
    if (check(bytes, why))
        return true;
    logMessage(&LOG_ERROR, "Model file %s is damaged: %s", path.c_str(), why.c_str());
    logStream(LOG_ERROR) << "::CAL3DERROR:: Loading " << what << " '" << path << "'...FAILED (damaged: " << why << ")"
                         << std::endl;
    return false;
}

// The keys a model configuration may hold; any other line but a comment or a blank one is damage.
bool knownKey(const std::string& key)
{
    static const char* const kKeys[] = {"scale", "skeleton", "animation", "mesh",     "material",
                                        "info",  "deps",     "fxid",      "HWskinned"};
    for (const char* k : kKeys)
        if (key == k)
            return true;
    return false;
}

} // namespace

void Cal3DObject::resetConfigTables()
{
    for (int& id : m_AnimId)
        id = -1;
    for (int s = 0; s < MAX_MAT_SETS; ++s) {
        m_SubmeshCount[s] = 0;
        for (int k = 0; k < kSlotsPerSet; ++k)
            m_MatSet_ID[s][k] = kNone;
        for (int t = 0; t < MAX_MAT_SETS; ++t)
            m_Deps[s][t] = kNone;
    }
    for (int& t : m_SubmeshMatThread)
        t = kNone;
    for (FxSubmeshList& list : m_FxSubmeshes) {
        list.count = 0;
        for (int& e : list.entries)
            e = kNone;
    }
}

bool Cal3DObject::loadModelConfig(const std::string& path, bool useOutfitSelection)
{
    // 1-2: outfit selections and empty tables.
    m_bHWSkinned = false;
    int selections[kOutfitSelections];
    for (int& s : selections)
        s = kNone;
    if (useOutfitSelection) {
        ModelConfig* config = ModelConfig::instance();
        std::unique_ptr<ModelConfig> local;
        if (!config) {
            local.reset(new ModelConfig);
            local->setMediaDir(meshServices().mediaDir());
            config = local.get();
        }
        config->init(m_ModelName);
        for (int i = 0; i < kOutfitSelections; ++i)
            selections[i] = config->getValue(i);
    }
    int materialKind[MAX_MATERIAL_IDS];
    for (int& k : materialKind)
        k = FxNone;
    resetConfigTables();
    int groupCount[kGroups] = {};
    int animCount = 0;
    int totalSubmeshes = 0;

    // 3: the file, read whole, checked against the media manifest like the model files it names.
    std::string text;
    {
        std::string why;
        const media::FileCheck check =
            media::readCheckedFile(meshServices().mediaDir(), path, text, why, kMaxConfigBytes);
        if (check == media::FileCheck::Missing) {
            logErrorStream(LOG_ERROR) << "::CAL3DERROR:: Failed to open model configuration file '" << path << "'."
                                      << std::endl;
            return false;
        }
        if (check == media::FileCheck::Mismatch) {
            logMessage(&LOG_ERROR, "Model configuration file %s %s", path.c_str(), why.c_str());
            logErrorStream(LOG_ERROR) << "::CAL3DERROR:: Model configuration file '" << path << "' " << why << "."
                                      << std::endl;
            return false;
        }
    }

    // 4: one core model per object.
    if (m_pCalCoreModel) {
        logOutput(LOG_ERROR, "::CAL3DERROR:: COREMODEL ALREADY EXISTS !! QUITTING ..\n");
        QB_FATAL("::CAL3DERROR:: COREMODEL ALREADY EXISTS");
    }
    m_pCalCoreModel = new CalCoreModel(path);
    CalLoader::setLoadingMode(0);
    const std::string calDir = meshServices().mediaDir() + "cal/";
    // The bones the skeleton line loaded: what the influences and tracks of later files may name.
    auto boneCount = [this] {
        CalCoreSkeleton* skeleton = m_pCalCoreModel->getCoreSkeleton();
        return skeleton ? static_cast<int>(skeleton->getVectorCoreBone().size()) : 0;
    };

    // 5: the lines.
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const bool lastWithoutEnd = end == std::string::npos;
        const std::string line = text.substr(pos, lastWithoutEnd ? std::string::npos : end - pos);
        pos = lastWithoutEnd ? text.size() : end + 1;
        ++lineNumber;
        // One line on standard error and in the log, naming the file and the line.
        auto invalid = [&](const std::string& reason = std::string()) {
            logErrorStream(LOG_ERROR) << path << "(" << lineNumber << "): Invalid syntax."
                                      << (reason.empty() ? "" : " ") << reason << std::endl;
            logMessage(&LOG_ERROR, "Model configuration file %s, line %d: invalid syntax%s%s", path.c_str(), lineNumber,
                       reason.empty() ? "" : ": ", reason.c_str());
            return false;
        };

        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#' || line[i] == '\r')
            continue;
        // A file cut short ends inside a line: "animati" or "material=mate" would name nothing or
        // another file.
        if (lastWithoutEnd)
            return invalid("The line has no line end: the file is cut short.");
        if (!knownKey(line.substr(i, std::min(line.find_first_of(" =\t\r", i), line.size()) - i)))
            return invalid("Unknown key.");
        const size_t keyEnd = std::min(line.find_first_of(" =\t\r", i), line.size());
        const std::string key = line.substr(i, keyEnd - i);
        size_t j = keyEnd;
        while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
            ++j;
        if (j >= line.size() || line[j] != '=')
            return invalid();
        ++j;
        while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
            ++j;
        std::string value = line.substr(j);
        const size_t cr = value.find('\r');
        if (cr != std::string::npos)
            value.erase(cr);
        const std::string valuePath = calDir + value;
        // Every file it names lies in the model folder: a name that leaves it is refused before
        // anything is opened.
        const bool namesFile = key == "skeleton" || key == "animation" || key == "material";
        if (namesFile && !media::staysInside(value))
            return invalid("The file '" + value + "' lies outside the model folder.");
        std::string bytes;

        if (key == "scale") {
            m_Scale = static_cast<float>(std::atof(value.c_str()));
        } else if (key == "skeleton") {
            int bones = 0;
            auto check = [&bones](const std::string& b, std::string& why) {
                return calcheck::checkSkeleton(b, bones, why);
            };
            if (!readModelFile(valuePath, "skeleton", bytes, check))
                return false;
            std::istringstream stream(bytes);
            CalCoreSkeletonPtr skeleton = CalLoader::loadCoreSkeleton(stream);
            if (!skeleton) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Loading skeleton '" << valuePath << "'...FAILED" << std::endl;
                return false;
            }
            m_pCalCoreModel->setCoreSkeleton(skeleton.get());
        } else if (key == "animation") {
            if (animCount == 0) {
                if (m_pRagdollCoreAnim) {
                    logOutput(LOG_ERROR, "::CAL3DERROR:: COREANIMATION ALREADY EXISTS !! QUITTING ..\n");
                    QB_FATAL("::CAL3DERROR:: COREANIMATION ALREADY EXISTS");
                }
                CalCoreSkeleton* skeleton = m_pCalCoreModel->getCoreSkeleton();
                if (!skeleton)
                    return invalid(); // the skeleton line must come first
                m_pRagdollCoreAnim.reset(new mesh::PoseAnimation);
                m_pRagdollCoreAnim->setDuration(0.0f);
                m_pRagdollCoreAnim->setTrackAssignments(std::vector<int>(skeleton->getVectorCoreBone().size(), -1));
                m_RagdollAnimId = m_pCalCoreModel->addCoreAnimation(m_pRagdollCoreAnim->core());
                m_AnimId[0] = m_RagdollAnimId;
            }
            if (animCount + 1 >= kMaxAnimations) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Max Anim Sets limit " << kMaxAnimations << " exceeded with '"
                                     << valuePath << "'" << std::endl;
                return invalid();
            }
            int id = -1;
            if (readModelFile(valuePath, "Animation", bytes, [&](const std::string& b, std::string& why) {
                    return calcheck::checkAnimation(b, boneCount(), why);
                })) {
                std::istringstream stream(bytes);
                CalCoreAnimationPtr clip = CalLoader::loadCoreAnimation(stream, m_pCalCoreModel->getCoreSkeleton());
                if (clip)
                    id = m_pCalCoreModel->addCoreAnimation(clip.get());
            }
            if (id == -1) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Loading Animation '" << valuePath << "'...FAILED" << std::endl;
                return false;
            }
            m_AnimId[++animCount] = id;
        } else if (key == "mesh") {
            int set = 0;
            std::string file;
            if (!splitNumber(value, ';', set, file))
                return invalid();
            if (useOutfitSelection) {
                bool selected = false;
                for (int s : selections)
                    selected = selected || s == set;
                if (!selected)
                    continue;
            }
            if (set >= MAX_MAT_SETS) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Max Mesh Sets limit " << MAX_MAT_SETS << " exceeded with '"
                                     << valuePath << "'" << std::endl;
                return false;
            }
            if (!media::staysInside(file))
                return invalid("The file '" + file + "' lies outside the model folder.");
            int id = -1;
            if (m_pCalCoreModel->getCoreSkeleton() &&
                readModelFile(calDir + file, "mesh", bytes, [&](const std::string& b, std::string& why) {
                    return calcheck::checkMesh(b, boneCount(), why);
                })) {
                std::istringstream stream(bytes);
                CalCoreMeshPtr mesh = CalLoader::loadCoreMesh(stream);
                if (mesh)
                    id = m_pCalCoreModel->addCoreMesh(mesh.get());
            }
            if (id == -1) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Loading mesh '" << calDir + file << "'...FAILED" << std::endl;
                return false;
            }
            const int n = m_pCalCoreModel->getCoreMesh(m_MeshCount++)->getCoreSubmeshCount();
            m_SubmeshCount[set] += n;
            totalSubmeshes += n;
            if (m_SubmeshCount[set] > kSlotsPerSet) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Mesh Set SUBMESH limit " << kSlotsPerSet << " exceeded with '"
                                     << valuePath << "' : " << m_SubmeshCount[set] << std::endl;
                return false;
            }
            if (n > 0)
                m_MatSet_ID[set][m_SubmeshCount[set] - n] = totalSubmeshes - n;
        } else if (key == "material") {
            int id = -1;
            if (readModelFile(valuePath, "material", bytes, calcheck::checkMaterial)) {
                std::istringstream stream(bytes);
                CalCoreMaterialPtr material = CalLoader::loadCoreMaterial(stream);
                if (material)
                    id = m_pCalCoreModel->addCoreMaterial(material.get());
            }
            if (id == -1) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Loading material '" << valuePath << "'...FAILED" << std::endl;
                return false;
            }
        } else if (key == "info") {
            int set = 0, group = 0;
            std::string rest;
            if (!splitNumber(value, ';', set, rest) || rest.empty())
                return invalid();
            const std::string afterSkip = rest.substr(1);
            std::string name;
            if (!splitNumber(afterSkip, ':', group, name) || group >= kGroups || groupCount[group] >= kGroupEntries)
                return invalid();
            const int k = groupCount[group]++;
            m_SetName[group][k] = name;
            m_SetId[group][k] = set;
            m_SetCount[group] = groupCount[group];
        } else if (key == "deps") {
            int first = 0, second = 0;
            std::string rest;
            size_t p = 0;
            if (!splitNumber(value, ':', first, rest) || !readNumber(rest, p, second) || first >= MAX_MAT_SETS ||
                second >= MAX_MAT_SETS)
                return invalid();
            m_Deps[first][second] = 1;
        } else if (key == "fxid") {
            int material = 0;
            std::string word;
            if (!splitNumber(value, ':', material, word))
                return invalid();
            if (material >= MAX_MATERIAL_IDS) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: Max Material limit " << MAX_MATERIAL_IDS << " exceeded with '"
                                     << valuePath << "'" << std::endl;
                return false;
            }
            const int kind = fxKindOf(word);
            if (kind == FxNone) {
                logStream(LOG_ERROR) << "::CAL3DERROR:: WRONG MATERIAL ID '" << word << "' FOUND: " << material
                                     << std::endl;
                return false;
            }
            materialKind[material] = kind;
        } else if (key == "HWskinned") {
            m_bHWSkinned = true;
        }
    }

    // A model without a skeleton cannot be posed or drawn (Cal3D asserts on one): the file is
    // refused like a malformed one.
    if (!m_pCalCoreModel->getCoreSkeleton()) {
        logErrorStream(LOG_ERROR) << "::CAL3DERROR:: " << path << ": no skeleton line." << std::endl;
        return false;
    }

    // 6: the slots after a mesh's first submesh follow consecutively.
    for (int s = 0; s < MAX_MAT_SETS; ++s)
        for (int k = 1; k < m_SubmeshCount[s]; ++k)
            if (m_MatSet_ID[s][k] == kNone)
                m_MatSet_ID[s][k] = m_MatSet_ID[s][k - 1] + 1;

    // 7: material thread of every submesh in running order.
    if (totalSubmeshes >= kMaxSubmeshes) {
        logOutput(LOG_ERROR, "::CAL3DERROR:: MAX SUBMESHOBJECT COUNT (%i) REACHED\n", kMaxSubmeshes);
        QB_FATAL("::CAL3DERROR:: MAX SUBMESHOBJECT COUNT REACHED");
    }
    int n = 0;
    for (int m = 0; m < m_MeshCount; ++m) {
        CalCoreMesh* coreMesh = m_pCalCoreModel->getCoreMesh(m);
        for (int s = 0; s < coreMesh->getCoreSubmeshCount(); ++s)
            m_SubmeshMatThread[n++] = coreMesh->getCoreSubmesh(s)->getCoreMaterialThreadId();
    }

    // 8: the special-effect lists.
    for (int s = 0; s < n; ++s) {
        const int thread = m_SubmeshMatThread[s];
        if (thread < 0 || thread >= MAX_MATERIAL_IDS || materialKind[thread] == FxNone)
            continue;
        const int list = materialKind[thread] - FxGlass;
        FxSubmeshList& l = m_FxSubmeshes[list];
        l.entries[l.count++] = s;
        if (l.count >= kFxListLimit) {
            logOutput(LOG_PROGRESS, kFxLimitFormat[list], kFxListLimit, l.count);
            return false;
        }
    }

    // 9: the scale goes into the core model (Cal3D's scale needs a skeleton: a file of comments
    // alone has none).
    if (m_pCalCoreModel->getCoreSkeleton())
        m_pCalCoreModel->scale(m_Scale);
    m_ModelScale = m_Scale;
    m_Scale = 1.0f;
    return true;
}
