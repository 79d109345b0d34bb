#include "ui/menus/CreditsGameHUD.h"

#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/menus/MenuServices.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;

namespace {

// Entries of the text table: the button, then one for each line from the top (English where the
// table has none).
constexpr int kCreditsBackText = 2030;
constexpr int kCreditsFirstLineText = 2031;

} // namespace

CreditsGameHUD::~CreditsGameHUD()
{
    if (pProduct_)
        pProduct_->shutDown();
}

const std::vector<std::string>& CreditsGameHUD::lines()
{
    // Firms, persons, the rider and the artists are invented; the artists are those of the
    // generated tracks.
    static const std::vector<std::string> rows = {
        "Quelby Rider featuring Tove Lindqvar",
        "by Firnhang Interactive",
        "The first freeride snowboarding game was developed by:",
        "Ansgar Milde, Petra Hollenstein, Joris Vaukelmann,",
        "Ilka Sonnberg and Matthis Ruedlinger",
        "Thanks to Kaltfront Boards, Moraine Outerwear and Gratweg Optics for their support",
        "Special thanks to Wendelin Ast, Birte Kolm and Ruven Tessaro",
        "",
        "Tove Lindqvar appears by courtesy of Kaltfront Boards",
        "Music by Nordwand Ensemble, The Glacier Drifters, Mira Falkental, Low Pressure System "
        "and Kasimir and the Moraines",
        "Built with SDL, OpenGL, GLEW, Cal3D, DevIL, OpenAL Soft, libsndfile, Lua, Boost, FreeType and SQLite",
        "Gameplay physics are powered by our physics layer over Bullet 3",
        "Ride safe & stay tuned for more outdoor-sports coming from Quelby Rider",
    };
    return rows;
}

void CreditsGameHUD::build()
{
    pProduct_ = new IngameCtrlHUDCreditsGame();
    pProduct_->build(GuiProduct::kDefaultSkinFile, kWidth);
    IngameCtrlHUDCreditsGame& p = *pProduct_;
    StaticText* const texts[] = {p.pText0_, p.pText1_, p.pText2_, p.pText3_,  p.pText4_,  p.pText5_, p.pText6_,
                                 p.pText7_, p.pText8_, p.pText9_, p.pText10_, p.pText11_, p.pText12_};
    for (std::size_t i = 0; i < lines().size(); ++i) {
        const std::string& line = lines()[i];
        // The empty line is a gap, with no text of its own.
        texts[i]->setText(line.empty() ? std::string()
                                       : localizedText(kCreditsFirstLineText + static_cast<int>(i), line.c_str()));
    }
    p.pButton0_->setText(localizedText(kCreditsBackText, "Back to game"));
    p.pButton0_->pressedOnce.connect(this, &CreditsGameHUD::backPressed);

    const setupdata& record = theSetupData();
    const Vector2 size = p.window()->size();
    p.window()->setPosition(Vector2(static_cast<float>(record.screenWidth) / 2 - size.x / 2,
                                    static_cast<float>(record.screenHeight) / 2 - size.y / 2));
}

void CreditsGameHUD::show()
{
    if (!pProduct_)
        return;
    WindowManager::instance()->modalWindow = pProduct_->window();
    pProduct_->window()->show();
}

void CreditsGameHUD::hide()
{
    if (!pProduct_)
        return;
    // A hidden window left modal would keep the clicks on its area from moving the keyboard focus
    // to the menu below it.
    WindowManager* wm = WindowManager::instance();
    if (wm->modalWindow == pProduct_->window())
        wm->modalWindow = nullptr;
    pProduct_->window()->hide();
}

void CreditsGameHUD::backPressed()
{
    if (GameStateQueue* states = menuServices().states())
        states->changeState(menu_states::kMainMenu);
}
