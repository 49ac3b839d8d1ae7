#pragma once

#include <string>

namespace corvane::testing {

// PNG bytes of a `width` x `height` image filled with one opaque colour (components 0...1), for
// bundle resources that tests write.
std::string solidColorPNG(int width, int height, double red = 0, double green = 0, double blue = 0);

}  // namespace corvane::testing
