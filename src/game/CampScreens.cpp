/*
 * Gives the camp's states their screens through one installed set of hooks, so callers need not
 * know who builds them. Each make or find function asks its hook anew, and a replaced set takes
 * effect at the next call.
 */
#include "game/CampScreens.h"

namespace {

CampScreenHooks& hooks()
{
    static CampScreenHooks installed;
    return installed;
}

// An empty hook yields Result(), which is a null pointer for the result types used below.
template <class Result, class Hook> Result ask(const Hook& hook)
{
    return hook ? hook() : Result();
}

} // namespace

void setCampScreenHooks(CampScreenHooks installed)
{
    hooks() = std::move(installed);
}

const CampScreenHooks& campScreenHooks()
{
    return hooks();
}

std::unique_ptr<PauseSettingsScreen> makePauseSettingsScreen()
{
    return ask<std::unique_ptr<PauseSettingsScreen>>(hooks().makeSettings);
}

std::unique_ptr<OutfitEditorScreen> makeOutfitEditorScreen()
{
    return ask<std::unique_ptr<OutfitEditorScreen>>(hooks().makeOutfitEditor);
}

ProgressReportScreen* findProgressReport()
{
    return ask<ProgressReportScreen*>(hooks().findReport);
}

JukeboxLineScreen* findJukeboxLine()
{
    return ask<JukeboxLineScreen*>(hooks().findJukeboxLine);
}

CreditsScreen* findCreditsScreen()
{
    return ask<CreditsScreen*>(hooks().findCredits);
}
