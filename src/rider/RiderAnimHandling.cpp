#include "rider/RiderAnimHandling.h"

#include "rider/RiderAnimPlayer.h"
#include "rider/RiderGamePlayParams.h"

RiderAnimHandling::RiderAnimHandling(RiderGamePlayParams* params, Cal3DObject* model, RiderAnimPlayer* player)
    : params_(params), model_(model), player_(player)
{
}

RiderAnimHandling::~RiderAnimHandling()
{
    delete player_;
}

// The animation choice belongs to the animation rules; until then the player keeps playing
// what it was last asked.
void RiderAnimHandling::update()
{
    if (player_)
        player_->tick();
}

void RiderAnimHandling::playAnim(unsigned id)
{
    if (!player_)
        return;
    const float fakey = params_ && params_->control().fakey ? 1.0f : 0.0f;
    const float record[RiderAnimPlayer::kRecordSize] = {0, 0, 0, 0, 0.5f, 0.5f, fakey, 0, 0, 0};
    currentAnimation = static_cast<int>(id);
    player_->request(currentAnimation, kPlayLength, record);
}
