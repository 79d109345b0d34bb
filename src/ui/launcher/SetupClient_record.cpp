// The setup record's operations: thin members over the record's own functions, so the launcher,
// its windows and the game reach the one record through the launcher.
#include "ui/launcher/SetupClient.h"

#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/LauncherWindow.h"
#include "ui/launcher/SetupClientFileTransHUD.h"

namespace {
GlobalMessageDatabase* g_textTable = nullptr;
} // namespace

bool SetupClient::loadSetupData(const std::string& name, bool binary)
{
    const bool loaded = ::loadSetupData(getSetupData(), name, binary);
    gameVersion_ = getSetupData().gameVersion;
    applyLanguage();
    return loaded;
}

GlobalMessageDatabase& SetupClient::textTable()
{
    return g_textTable ? *g_textTable : *GlobalMessageDatabase::instance();
}

void SetupClient::useTextTable(GlobalMessageDatabase* table)
{
    g_textTable = table;
}

std::vector<SetupClient::LanguageRow> SetupClient::languageRows()
{
    const std::vector<std::string> names = textTable().getLanguageNames();
    std::vector<LanguageRow> rows;
    // Element 0 holds no language.
    for (std::size_t number = 1; number < names.size(); ++number)
        if (!names[number].empty())
            rows.push_back(LanguageRow{static_cast<int>(number), names[number]});
    return rows;
}

void SetupClient::applyLanguage()
{
    const std::vector<LanguageRow> rows = languageRows();
    if (rows.empty())
        return; // no languages loaded: the table keeps reading its default
    setupdata& record = getSetupData();
    record.sanitize(static_cast<int>(rows.size()));
    GlobalMessageDatabase& table = textTable();
    table.currentLanguage_ = rows[static_cast<std::size_t>(record.languageIndex)].number;
    table.checkMetricUnits();
    for (LauncherWindow* w : windows_)
        if (w)
            w->refreshCaptions();
    // The course window is kept apart from the switched windows, but it is shown too.
    if (transferWindow_)
        transferWindow_->refreshCaptions();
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
    const std::vector<LanguageRow> rows = languageRows();
    const std::int32_t index = getSetupData().languageIndex;
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size())
        return rows[static_cast<std::size_t>(index)].name;
    // An index from an older file may lie beyond the rows: the texts then come in the table's
    // current language, so that is named.
    const GlobalMessageDatabase& table = textTable();
    const std::vector<std::string> names = table.getLanguageNames();
    const int current = table.currentLanguage_;
    return current > 0 && static_cast<std::size_t>(current) < names.size() ? names[static_cast<std::size_t>(current)]
                                                                           : std::string();
}

std::string SetupClient::getResolutionText() const
{
    return toString(getSetupData().screenWidth) + "x" + toString(getSetupData().screenHeight);
}
