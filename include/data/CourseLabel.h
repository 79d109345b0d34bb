#pragma once
// The small label window that floats over the start buoy of a course and shows its challenge
// category and a text (best player and height difference). The window itself belongs to the
// HUD; the buoy manager only drives it through this interface, and the HUD registers the
// factory that makes the real window. Without a factory no label is made.

#include <functional>
#include <memory>
#include <string>

namespace Frost {
class Window;
}

class CourseLabel {
  public:
    virtual ~CourseLabel() = default;
    // Builds the window's panel for a challenge category (1 free race, 2 buoy race, 3 trick
    // style, 4 free ride) at a size in pixels.
    virtual void setCategory(int category, int width, int height) = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void setLabel(const std::string& text) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Adds the window to the window manager / takes it out again (before it is destroyed).
    virtual void addToWindowManager() = 0;
    virtual void removeFromWindowManager() = 0;
    // The toolkit window handed to the HUD entity that moves it over the buoy.
    virtual Frost::Window* window() = 0;
};

using CourseLabelFactory = std::function<std::unique_ptr<CourseLabel>()>;

// Installs the factory (the HUD does this at start-up; tests install fakes). An empty
// function removes it.
void setCourseLabelFactory(CourseLabelFactory factory);
// A new label, or null when no factory is installed.
std::unique_ptr<CourseLabel> makeCourseLabel();
