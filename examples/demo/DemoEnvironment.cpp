/*
 * Builds a throwaway application on disk, a home directory and a bundle with a binary Info.plist,
 * then points the platform's home and main bundle at it. The bundle, and the home unless one is
 * given, lie under one temporary root that the destructor removes.
 */
#include "DemoEnvironment.hpp"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "DemoIcons.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSPathUtilities.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace demo {

namespace fs = std::filesystem;

DemoEnvironment::DemoEnvironment(const std::string& home) {
  // mkdtemp replaces the six X characters in place, so afterwards pattern holds the real path.
  std::string pattern = platform::NSTemporaryDirectory() + "/corvane-demo-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  root_ = pattern;
  home_ = home.empty() ? root_ / "home" : fs::path(home);
  bundle_ = root_ / "NotesPlus.app";
  fs::create_directories(home_);
  writeBundle();
  platform::setHomeDirectory(home_.string());
  platform::NSBundle::setMainBundlePath(bundle_.string());
}

DemoEnvironment::~DemoEnvironment() {
  std::error_code ignored;
  // The error_code overload does not throw for file system errors, which would end the program if
  // one escaped a destructor.
  fs::remove_all(root_, ignored);
}

void DemoEnvironment::writeBundle() {
  fs::create_directories(bundle_ / "en.lproj");
  const platform::PlistValue info(platform::PlistValue::Dictionary{
      {"CFBundleIdentifier", kBundleIdentifier},
      {"CFBundleDisplayName", "Notes Plus"},
      {"CFBundleName", "NotesPlus"},
      {"CFBundleShortVersionString", "2.4.1"},
      {"CFBundleVersion", "311"},
      {"CFBundleDevelopmentRegion", "en"},
      {"appFiguresAppId", "214587623"},
      {"CFBundleIcons", DemoIcons::bundleIconsDeclaration()},
  });
  const platform::Data bytes = info.toBinaryPlist();
  std::ofstream(bundle_ / "Info.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.bytes()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace demo
