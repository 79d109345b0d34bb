/*
 * Chooses the view that the online client reports to. A maker function registered beforehand
 * builds it; without one, a silent view swallows every call, so the client can run without
 * windows. The maker is atomic, and a change affects only views made afterwards.
 */
#include "net/NetClientView.h"

#include <atomic>

namespace {

class SilentView : public NetClientView {
  public:
    void createConnectionWindows(CancelHandler) override {}
    void createActionWindows(CancelHandler) override {}
    void setTitle(NetBox, const std::string&) override {}
    void setMainLine(NetBox, const std::string&) override {}
    void setSecondLine(NetBox, const std::string&) override {}
    void setButtonText(NetBox, int) override {}
    void hideButton(NetBox) override {}
    void setProgress(NetBox, float) override {}
    void show(NetBox) override {}
    void hide(NetBox) override {}
    void showInfo(bool) override {}
    void setInfoText(const std::string&) override {}
};

std::atomic<NetClientViewMaker> g_maker{nullptr};

} // namespace

NetClientViewMaker setNetClientViewMaker(NetClientViewMaker maker)
{
    // Returns the previous maker, so that a caller can put it back.
    return g_maker.exchange(maker);
}

std::unique_ptr<NetClientView> makeNetClientView()
{
    if (NetClientViewMaker maker = g_maker.load())
        return maker();
    return std::make_unique<SilentView>();
}
