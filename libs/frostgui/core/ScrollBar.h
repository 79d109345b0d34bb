#pragma once
// A slideable drawn as a bar with an arrow button at each end, a draggable thumb whose length
// shows the visible share of the range, and a track that pages on releases. A held arrow
// repeats its step: first after 0.25 s, then every 0.05 s (checked once per drawn frame).
// Positions assume a minimum of 0 (the lists use pixels from 0).

#include "frostgui/core/Button.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/Timer.h"

#include <memory>

namespace Frost {

class ScrollBarDesc : public RenderDesc {
  public:
    ScrollBarDesc();
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.value("width", width);
    }
    RenderDescPtr background;
    RenderDescPtr border;
    float width = 16.0f; // the bar's thickness
};

class ScrollBarButton : public Button {
  public:
    enum Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
    ScrollBarButton(Window* parent, Direction direction) : Button(parent, "", nullptr), direction_(direction) {}
    // Draws as a button with the arrow of its direction.
    void draw() override;
    Direction direction() const { return direction_; }

  private:
    Direction direction_;
};

class ScrollBar;

class ScrollBarSlider : public Button, public MouseListener {
  public:
    explicit ScrollBarSlider(ScrollBar* bar);
    ~ScrollBarSlider() override;
    virtual void resetDragOffset() { dragOffset_ = 0.0f; }
    float dragOffset() const { return dragOffset_; }
    bool onMouseMove(const MouseMessage& message) override;
    void dragAlongX(float dx);
    void dragAlongY(float dy);

  private:
    // A drag is measured from where the thumb was pressed, not from a pointer position seen
    // long before (hover moves are taken by the button part and never reach the drag).
    void rememberPressPosition();

    ScrollBar* bar_;
    float lastX_ = -1.0f;
    float lastY_ = -1.0f;
    float dragOffset_ = 0.0f;
};

class ScrollBarMouseListener : public MouseListener {
  public:
    explicit ScrollBarMouseListener(ScrollBar* bar) : bar_(bar) {}
    // A release on the track before or after the thumb pages once.
    bool onMouseButton(const MouseClickMessage& message) override;

  private:
    ScrollBar* bar_;
};

class ScrollBar : public Slideable {
  public:
    // orientation 0 horizontal, 1 vertical; position and length of the bar.
    ScrollBar(Window* parent, int orientation, const Vector2& position, float length);
    ~ScrollBar() override;

    bool isHorizontal() const { return orientation_ == 0; }
    int orientation() const { return orientation_; }
    void setVisibleAmount(int amount) { visibleAmount_ = amount; }
    int visibleAmount() const { return visibleAmount_; }
    // The look's width (own look, else the scheme's).
    float thickness() const;
    float trackLength() const;
    float thumbLength() const;
    // Offset of the thumb from the bar's start along the orientation.
    float thumbPosition() const;
    float pixelsPerUnit() const;
    ScrollBarDesc* look() const;

    ScrollBarButton& forwardButton() { return *forwardButton_; }
    ScrollBarButton& backButton() { return *backButton_; }
    ScrollBarSlider& thumb() { return *thumb_; }
    Timer& forwardTimer() { return forwardTimer_; }
    Timer& backTimer() { return backTimer_; }
    // Places the thumb for the current value (drawing does this every frame).
    void placeThumb();

    bool hasFocus() const override;
    Vector2 defaultSize() const override;
    bool processMessage(const Message& message) override;
    bool isOrContains(const Window* window) const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    void onResize() override { layoutButtons(); }
    void onMove() override { layoutButtons(); }

  private:
    void layoutButtons();
    void lineForward();
    void lineBack();
    void stopForward() { forwardTimer_.stop(); }
    void stopBack() { backTimer_.stop(); }

    std::unique_ptr<ScrollBarButton> forwardButton_;
    std::unique_ptr<ScrollBarButton> backButton_;
    Timer forwardTimer_{1.0f};
    Timer backTimer_{1.0f};
    std::unique_ptr<ScrollBarSlider> thumb_;
    std::unique_ptr<ScrollBarMouseListener> mouseListener_;
    int orientation_;
    int visibleAmount_ = 1;
    std::unique_ptr<ScrollBarDesc> look_;
};

} // namespace Frost
