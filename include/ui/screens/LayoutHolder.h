#pragma once
// The part every skin-built ride screen shares: one owned layout product, show and hide of its
// window, and the shut-down step that takes the window off the window manager (run once, at the
// latest by the destructor). Before build the product is null and every operation does nothing.

#include "utils/Referenced.h"

#include "frostgui/core/FrameWindow.h"

template <class Layout> class LayoutHolder {
  public:
    LayoutHolder() = default;
    LayoutHolder(const LayoutHolder&) = delete;
    LayoutHolder& operator=(const LayoutHolder&) = delete;
    ~LayoutHolder() { shutDown(); }

    void show()
    {
        if (pProduct_)
            pProduct_->window()->show();
    }
    void hide()
    {
        if (pProduct_)
            pProduct_->window()->hide();
    }
    // Takes the window off the window manager; later calls do nothing.
    void shutDown()
    {
        if (pProduct_ && !shutDown_) {
            shutDown_ = true;
            pProduct_->shutDown();
        }
    }
    // Null before build.
    Layout* product() const { return pProduct_.get(); }

  protected:
    // A new product, not built yet.
    Layout& makeProduct()
    {
        pProduct_ = new Layout();
        return *pProduct_;
    }

    RefPtr<Layout> pProduct_;

  private:
    bool shutDown_ = false;
};
