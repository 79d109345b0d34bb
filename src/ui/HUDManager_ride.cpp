// The HUD manager's per-update half: the score line, the edge-pressure bar, the run message line
// and the impact indicator of a running ride, fed from the rider's gameplay parameters.
#include "ui/HUDManager.h"

#include "rider/RiderGamePlayParams.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/RideIndicators.h"
#include "utils/Log.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kImpactHold = 300;  // ms the impact indicator stays after the last impact
constexpr int kEdgeHold = 500;    // ms the edge bar stays after the pressure fell
constexpr int kMessageHold = 500; // ms a status text stays on the run message line
constexpr float kImpactShown = 0.02f;
constexpr float kEdgeShown = 0.1f;
constexpr float kRudidirShown = 0.01f;
constexpr int kNormalInterval = 8;

const char* const kImpactCaption = "Impact-O-Meter";
const char* const kImpactNote = "Indicator for hard landings and collisions";

// The engine's current update interval as the query tells; the normal 8-ms tick without one.
int intervalOf(const std::function<int()>& query)
{
    return query ? query() : kNormalInterval;
}

int percent(float value)
{
    return static_cast<int>(value * 100.0f);
}

// How hard the board's edge bites: the carving strength the edge tracker averages from the
// steering and the speed. It is the Rudidir bonus's value as well.
float edgePressureOf(RiderGamePlayParams& rider)
{
    return rider.edgeTracker().carvingStrength;
}

template <class Screen> void hideScreen(const std::unique_ptr<Screen>& screen)
{
    if (screen)
        screen->hide();
}

template <class Screen> void showScreen(const std::unique_ptr<Screen>& screen)
{
    if (screen)
        screen->show();
}

} // namespace

void HUDManager::setRider(RiderGamePlayParams* params, std::function<float()> heightMeters)
{
    rider_ = params;
    heightMeters_ = std::move(heightMeters);
    missingRiderLogged_ = false;
}

void HUDManager::showRideInfo()
{
    scoreLine_ = true;
    showScreen(freerideInfo_);
}

void HUDManager::showTrickText(const std::string& text, int milliseconds)
{
    if (trickText_) {
        trickText_->setText(text);
        trickText_->show();
    }
    messageTimer_ = milliseconds;
}

bool HUDManager::countDown(int& timer, int interval)
{
    if (timer <= 0)
        return false;
    timer -= interval;
    if (timer > 0)
        return false;
    // Also at exactly 0: every hold time is a whole number of 8-ms ticks, so a timer that
    // stopped there without hiding would leave its screen up for good.
    timer = 0;
    return true;
}

bool HUDManager::hasRider(const char* step)
{
    if (rider_)
        return true;
    if (!missingRiderLogged_) {
        missingRiderLogged_ = true;
        logMessage(LOG_WARNING, "HUDManager: %s before setRider, skipped", step);
    }
    return false;
}

void HUDManager::showImpact(float level)
{
    if (!impactMeter_)
        return;
    impactMeter_->setText(kImpactCaption, kImpactNote);
    impactMeter_->setValue(percent(level));
    impactMeter_->show();
}

void HUDManager::updateScoreHUD()
{
    if (!hasRider("updateScoreHUD"))
        return;
    RiderGamePlayParams& rider = *rider_;

    const float impact = rider.impact().getImpactLevel();
    if (impact > kImpactShown)
        impactTimer_ = kImpactHold;

    const float pressure = edgePressureOf(rider);
    if (pressure > kEdgeShown)
        edgeTimer_ = kEdgeHold;
    if ((pressure > kEdgeShown || edgeTimer_ > 0) && edgePressure_) {
        edgePressure_->show();
        edgePressure_->setValue(percent(pressure));
    }

    if (freerideInfo_) {
        freerideInfo_->setScoreText("Score: " + std::to_string(rider.score().getDisplayedScore()));
        const float height = heightMeters_ ? heightMeters_() : 0.0f;
        freerideInfo_->setHeightText("Heightmeters: " + std::to_string(static_cast<int>(height)));
    }

    if (speed_) {
        if (rider.speed().speedRange < 0) {
            speed_->hide();
        } else {
            speed_->show();
            const float kmh = SpeedParams::toKmh(rider.speed().speed);
            speed_->setSpeedText(std::to_string(static_cast<int>(kmh)) + " km/h");
        }
    }

    const float rudidir = rider.edgeTracker().carvingStrength;
    if (rudidir > kRudidirShown)
        statusText_ = "Rudidir Bonus " + std::to_string(percent(rudidir));

    if (!statusText_.empty()) {
        hideScreen(trickText_);
        if (runInfoText_) {
            runInfoText_->setText(statusText_);
            runInfoText_->show();
        }
        statusText_.clear();
        messageTimer_ = kMessageHold;
    }

    if (AbstractBonusEvent* bonus = rider.bonusEvents().getCurrent()) {
        const std::string letters = bonus->getVisibleText();
        if (!letters.empty() && freerideBonus_) {
            freerideBonus_->setText(letters);
            freerideBonus_->show();
        } else {
            hideScreen(freerideBonus_);
        }
    }

    if (impactTimer_ > 0)
        showImpact(impact);

    const int interval = intervalOf(updateInterval_);
    if (countDown(messageTimer_, interval)) {
        hideScreen(trickText_);
        hideScreen(runInfoText_);
    }
    if (countDown(impactTimer_, interval))
        hideScreen(impactMeter_);
    if (countDown(edgeTimer_, interval))
        hideScreen(edgePressure_);

    if (rider.airGround().tookOff)
        hideScreen(runInfoText_);
}

void HUDManager::updateBailHUD()
{
    logMessage(LOG_TRACE, "updateBailHUD");
    if (!hasRider("updateBailHUD"))
        return;
    const float impact = rider_->impact().getImpactLevel();
    if (impact > kImpactShown)
        impactTimer_ = kImpactHold;
    if (impactTimer_ <= 0)
        return;
    showImpact(impact);
    if (countDown(impactTimer_, intervalOf(updateInterval_)))
        hideScreen(impactMeter_);
}
