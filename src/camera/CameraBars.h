#pragma once
// The dark bars some cameras draw over the picture.

namespace camera_detail {

// A black bar of 70 % opacity, 60 pixels high, across the top of a width x height screen, and
// with bottomToo one across the bottom (a letterbox). Needs a GL context; leaves depth testing
// on and blending off.
void drawBars(int width, int height, bool bottomToo);

} // namespace camera_detail
