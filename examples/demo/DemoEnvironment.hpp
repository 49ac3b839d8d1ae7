#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace demo {

// The demo's application: a home directory and an application bundle with an Info.plist, both
// temporary unless a home is given, installed as the platform's home and main bundle.
class DemoEnvironment {
 public:
  // `home` empty: a fresh temporary home, removed at the end.
  explicit DemoEnvironment(const std::string& home);
  ~DemoEnvironment();
  DemoEnvironment(const DemoEnvironment&) = delete;
  DemoEnvironment& operator=(const DemoEnvironment&) = delete;

  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& bundle() const { return bundle_; }

  static constexpr const char* kBundleIdentifier = "com.example.notesplus";
  // The identifier the demo's lookup service knows the application by.
  static constexpr std::int64_t kTrackId = 1588347219;

 private:
  void writeBundle();

  std::filesystem::path root_;  // removed at the end when it is ours
  std::filesystem::path home_;
  std::filesystem::path bundle_;
};

}  // namespace demo
