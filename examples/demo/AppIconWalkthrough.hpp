#pragma once

#include <memory>
#include <string>

namespace platform {
class UIImage;
}

namespace demo {

// The icon section of the demo: the bundle's alternate icons with their previews, the icon
// picker drawn to a picture, a tap on one preview that switches the application's icon, a
// relaunch of the demo over the same home that finds the chosen icon still current, and a strip
// of pictures of a shimmering placeholder at moments of the manual clock.
class AppIconWalkthrough {
 public:
  // `outDir` empty: no pictures are written.
  AppIconWalkthrough(std::string outDir, std::string home);

  // Runs the section; false when something did not happen as it should.
  bool run();
  // In the relaunched demo: prints the current icon and whether it is `expected`. Returns the
  // process exit status.
  static int runCheck(const std::string& expected);

 private:
  bool pickAnIcon();
  bool shimmerStrip();
  void writePicture(const std::shared_ptr<platform::UIImage>& image, const std::string& name,
                    const std::string& what);
  bool check(bool condition, const std::string& what);

  std::string outDir_;
  std::string home_;
  std::string chosen_;
  bool ok_ = true;
};

}  // namespace demo
