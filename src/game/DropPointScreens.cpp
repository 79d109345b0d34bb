/*
 * Keeps three separately installed things for the drop point: its screens, the maker of the
 * challenge browser and the taker of lesson offers. Each lives in a function-local static, built
 * on first use.
 */
#include "game/DropPointScreens.h"

namespace {

DropPointScreens& screens()
{
    static DropPointScreens installed;
    return installed;
}

ChallengeBrowserMaker& browserMaker()
{
    static ChallengeBrowserMaker maker;
    return maker;
}

LessonOffer& lessons()
{
    static LessonOffer offer;
    return offer;
}

} // namespace

void setDropPointScreens(const DropPointScreens& installed)
{
    screens() = installed;
}

const DropPointScreens& dropPointScreens()
{
    return screens();
}

void setChallengeBrowserMaker(ChallengeBrowserMaker maker)
{
    browserMaker() = std::move(maker);
}

std::unique_ptr<ChallengeBrowserScreen> makeChallengeBrowser()
{
    // Null until a maker is installed.
    return browserMaker() ? browserMaker()() : nullptr;
}

void setLessonOffer(LessonOffer offer)
{
    lessons() = std::move(offer);
}

void offerLesson(int lesson)
{
    // An empty offer is passed on as a null pointer, so it is never invoked as an empty function.
    callScreen(lessons() ? &lessons() : nullptr, "TutorialManager", [lesson](LessonOffer& offer) { offer(lesson); });
}
