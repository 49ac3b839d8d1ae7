#pragma once

#include <string>

#include "platform/foundation/PlistValue.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace corvane::testing {

// A temporary application bundle installed as the main bundle for the lifetime of the object,
// together with a temporary home directory. The previous settings are restored afterwards.
class TemporaryBundle {
 public:
  explicit TemporaryBundle(const platform::PlistValue::Dictionary& info = {});
  ~TemporaryBundle();
  TemporaryBundle(const TemporaryBundle&) = delete;
  TemporaryBundle& operator=(const TemporaryBundle&) = delete;

  // Replaces Info.plist (binary when `binary`, else XML).
  void writeInfo(const platform::PlistValue::Dictionary& info, bool binary = false);
  void removeInfo();
  // Writes "<language>.lproj/<table>.strings" with the given text.
  void writeStrings(const std::string& language, const std::string& text,
                    const std::string& table = "Localizable");
  // Writes a resource file at the bundle's top level.
  void writeResource(const std::string& fileName, const std::string& bytes);

  std::string bundlePath() const { return bundle_.string(); }
  std::string homePath() const { return home_.string(); }

 private:
  TemporaryDirectory bundle_;
  TemporaryDirectory home_;
};

}  // namespace corvane::testing
