#pragma once
// The first loader asked for pictures ("jpg", "png", any case): a name that belongs to an
// advertising spot with content loads as the advert's texture, every other name falls through to
// the image loader. Only the three-argument form loads (b = generated mipmaps).

#include "services/ResourceEngine.h"

class AdSpotManager;

class AdvertisingLoader : public ResourceLoader {
  public:
    static constexpr int kPriority = 100;

    // A null manager is fatal.
    explicit AdvertisingLoader(AdSpotManager* manager);
    ~AdvertisingLoader() override;

    int getPriority() const override { return kPriority; }
    bool canLoad(const std::string& extension) const override;
    Resource* load(const std::string& path, const ResourceArgument* argument) override;
    // AdSpotManager::getContent(path, b): the advert texture, or null.
    Resource* loadWithArgs(const std::string& path, int a, int b, const std::string& c) override;

  private:
    RefPtr<AdSpotManager> manager_;
};
