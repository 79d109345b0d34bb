#pragma once
// The player's outfit and progress record (a character-model configuration) as the rider's rules
// see it. It looks the record up again on every call, so a record the configuration manager
// reloads or removes meanwhile is never read through a stale pointer: without one, reads answer
// 0 and writes do nothing.

#include "rider/RiderConfiguration.h"

#include <functional>
#include <memory>
#include <string>

class MeshConfigManager;
class MeshConfigObject;

class MeshRiderConfiguration : public RiderConfiguration {
  public:
    using Lookup = std::function<std::shared_ptr<MeshConfigObject>()>;
    explicit MeshRiderConfiguration(Lookup lookup);

    // For kCategoryBoard the board type: the selected board item + 1 (board types count from 1,
    // as the configurator's board statistics show them). Any other category: its selected item.
    // 0 for a category the record does not have.
    int getUnlocked(int category) const override;
    void addFreestyleScore(int points) override;
    int getTotalHeightMeters() const override;
    int getGlobalBonus() const override;
    int getHelibaseRange() const override;
    void setHelibaseRange(int range) override;
    int getSongRange() const override;
    void setSongRange(int range) override;
    int getBoardRange() const override;
    void setBoardRange(int range) override;

  private:
    Lookup lookup_;
};
