#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class DurableKeyValueFile;

// The engines open in this process, one per file: a later open of the same file (under any
// spelling of its path) finds the live engine.
class DurableKeyValueFileRegistry {
 public:
  // The live engine for `path`, or the one `make` creates for its canonical form.
  static std::shared_ptr<DurableKeyValueFile> open(
      const std::filesystem::path& path,
      const std::function<std::shared_ptr<DurableKeyValueFile>(const std::string& key)>& make);
};

}  // namespace platform
