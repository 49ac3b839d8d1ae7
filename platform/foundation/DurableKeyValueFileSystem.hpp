#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DurableKeyValueFileOperations.hpp"

namespace platform {

// The file steps the store is built from: reading a whole file, writing all of a buffer,
// flushing a folder or a file. Changes go through the given operations; reading does not.
class DurableKeyValueFileSystem {
 public:
  enum class ReadOutcome { Missing, Unreadable, Read };
  static ReadOutcome readFile(const std::filesystem::path& path, Data& out);

  // A regular file's bytes mapped for reading, without copying them (a large snapshot at open).
  class Mapping {
   public:
    Mapping() = default;
    ~Mapping();
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(address_); }
    std::size_t size() const { return size_; }
    // Lets go of the pages read so far: the mapping stays valid, and a later read brings a page
    // back from the file.
    void dropPages() const;

   private:
    friend class DurableKeyValueFileSystem;
    void* address_ = nullptr;
    std::size_t size_ = 0;
  };
  static ReadOutcome mapFile(const std::filesystem::path& path, Mapping& out);
  // True once every byte was written (retrying short writes and interruptions).
  static bool writeAll(DurableKeyValueFileOperations& files, int fd, const std::uint8_t* bytes,
                       std::size_t length);
  // True once the folder's names are on disk.
  static bool syncDirectory(DurableKeyValueFileOperations& files,
                            const std::filesystem::path& directory);
  // Flushes `fd` and closes it; true when the flush succeeded.
  static bool flushAndClose(DurableKeyValueFileOperations& files, int fd);
  static std::filesystem::path withSuffix(const std::filesystem::path& path,
                                          const std::string& suffix);
};

}  // namespace platform
