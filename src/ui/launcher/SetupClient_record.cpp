// The setup record's operations: thin members over the record's own functions, so the launcher,
// its windows and the game reach the one record through the launcher.
#include "ui/launcher/SetupClient.h"

#include "core/GlobalMessageDatabase.h"

bool SetupClient::loadSetupData(const std::string& name, bool binary)
{
    const bool loaded = ::loadSetupData(getSetupData(), name, binary);
    gameVersion_ = getSetupData().gameVersion;
    return loaded;
}

bool SetupClient::saveSetupData(const std::string& name, bool binary)
{
    return ::saveSetupData(getSetupData(), name, binary);
}

std::int32_t SetupClient::readVersionFile(const std::string& file)
{
    const std::int32_t version = ::readVersionFile(getSetupData(), file);
    gameVersion_ = getSetupData().gameVersion;
    return version;
}

bool SetupClient::writeVersionFile(std::int32_t version, const std::string& file)
{
    const bool written = ::writeVersionFile(getSetupData(), version, file);
    gameVersion_ = getSetupData().gameVersion;
    return written;
}

void SetupClient::setResolution(std::int32_t width, std::int32_t height)
{
    setupdata& record = getSetupData();
    record.screenWidth = width;
    record.screenHeight = height;
    record.fullscreen = false;
}

void SetupClient::setVolumes(std::int32_t music, std::int32_t effects)
{
    getSetupData().musicVolume = music;
    getSetupData().sfxVolume = effects;
}

void SetupClient::setSensitivity(std::int32_t x, std::int32_t y)
{
    getSetupData().sensX = x;
    getSetupData().sensY = y;
}

std::string SetupClient::getLanguageName() const
{
    const GlobalMessageDatabase* table = GlobalMessageDatabase::instance();
    const std::vector<std::string> names = table->getLanguageNames();
    auto nameAt = [&names](int index) -> std::string {
        return index > 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                           : std::string();
    };
    // Slot 0 of the table holds no language; an index from an older file may lie beyond the
    // list. Either way the texts come in the table's current language, so that is named.
    const std::string name = nameAt(getSetupData().languageIndex);
    return name.empty() ? nameAt(table->currentLanguage_) : name;
}

std::string SetupClient::getResolutionText() const
{
    return toString(getSetupData().screenWidth) + "x" + toString(getSetupData().screenHeight);
}
