/*
 * Works out the application's directories from a stored setting or, failing that, from the
 * environment. The first read of the home directory stores the default it computes, so later
 * changes to the environment go unnoticed until an empty path is set, which makes the next read
 * compute it again. Paths are only put together here; no directory is created.
 */
#include "platform/foundation/NSPathUtilities.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

std::mutex& settingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& homeSetting() {
  static std::string home;
  return home;
}

std::string executableName() {
  const std::string path = executablePath();
  return path.empty() ? std::string("app") : std::filesystem::path(path).filename().string();
}

std::string defaultHome() {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = NSTemporaryDirectory();
  }
  return (base / "corvane-apps" / executableName()).string();
}

}  // namespace

std::string NSHomeDirectory() {
  std::lock_guard lock(settingMutex());
  // Runs with the lock held, so defaultHome() and whatever it calls must not take settingMutex().
  if (homeSetting().empty()) homeSetting() = defaultHome();
  return homeSetting();
}

void setHomeDirectory(const std::string& path) {
  std::lock_guard lock(settingMutex());
  homeSetting() = path;
}

std::string executablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string NSTemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

}  // namespace platform
