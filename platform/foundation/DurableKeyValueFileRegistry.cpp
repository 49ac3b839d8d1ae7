/*
 * Maps each file's canonical path to a weak pointer, so the registry does not keep an engine
 * alive; lookup, creation and recording happen under one mutex.
 */
#include "platform/foundation/DurableKeyValueFileRegistry.hpp"

#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, std::weak_ptr<DurableKeyValueFile>>& registry() {
  static std::map<std::string, std::weak_ptr<DurableKeyValueFile>> engines;
  return engines;
}

std::string registryKey(const std::filesystem::path& path) {
  std::error_code error;
  // Links are resolved in the part of the path that exists, so a file not yet created still gets a
  // key.
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  return error ? path.lexically_normal().string() : canonical.string();
}

}  // namespace

std::shared_ptr<DurableKeyValueFile> DurableKeyValueFileRegistry::open(
    const std::filesystem::path& path,
    const std::function<std::shared_ptr<DurableKeyValueFile>(const std::string& key)>& make) {
  const std::string key = registryKey(path);
  std::lock_guard lock(registryMutex());
  std::erase_if(registry(), [](const auto& entry) { return entry.second.expired(); });
  auto& slot = registry()[key];
  if (auto existing = slot.lock()) return existing;
  // Runs under the mutex, so two threads cannot both build an engine for one file; `make` must not
  // call open, as the mutex is not recursive.
  auto engine = make(key);
  slot = engine;
  return engine;
}

}  // namespace platform
