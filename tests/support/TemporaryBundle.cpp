/*
 * Builds a throwaway bundle folder and points the platform's main bundle and home directory at
 * temporary folders while the object lives. The constructor writes Info.plist before redirecting
 * the platform, so the file is in place for the first lookup.
 */
#include "tests/support/TemporaryBundle.hpp"

#include <filesystem>
#include <fstream>

#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSPathUtilities.hpp"

namespace corvane::testing {

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  // An ofstream does not create folders, and writeStrings() may name an .lproj folder that does
  // not exist yet.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TemporaryBundle::TemporaryBundle(const platform::PlistValue::Dictionary& info) {
  writeInfo(info);
  platform::NSBundle::setMainBundlePath(bundle_.string());
  platform::setHomeDirectory(home_.string());
}

TemporaryBundle::~TemporaryBundle() {
  // The destructor body runs before the members are destroyed, so both paths are replaced while
  // bundle_ and home_ still exist.
  platform::NSBundle::setMainBundlePath("");
  platform::setHomeDirectory("");
}

void TemporaryBundle::writeInfo(const platform::PlistValue::Dictionary& info, bool binary) {
  const platform::PlistValue value(info);
  writeFile(bundle_.path() / "Info.plist",
            binary ? value.toBinaryPlist().toString() : value.toXMLPlist());
}

void TemporaryBundle::removeInfo() {
  // With an error_code, remove() does not throw, and an absent file is no error.
  std::error_code ignored;
  std::filesystem::remove(bundle_.path() / "Info.plist", ignored);
}

void TemporaryBundle::writeStrings(const std::string& language, const std::string& text,
                                   const std::string& table) {
  // Language "en" and table "Localizable" give en.lproj/Localizable.strings.
  writeFile(bundle_.path() / (language + ".lproj") / (table + ".strings"), text);
}

void TemporaryBundle::writeResource(const std::string& fileName, const std::string& bytes) {
  writeFile(bundle_.path() / fileName, bytes);
}

}  // namespace corvane::testing
