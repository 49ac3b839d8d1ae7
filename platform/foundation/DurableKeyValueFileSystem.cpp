/*
 * Reads or maps whole files with direct system calls, while writes and flushes go through the
 * operations object passed in. Both readers tell a missing file from one that cannot be read, and
 * the writing helpers reduce their outcome to a bool.
 */
#include "platform/foundation/DurableKeyValueFileSystem.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

DurableKeyValueFileSystem::ReadOutcome DurableKeyValueFileSystem::readFile(
    const std::filesystem::path& path, Data& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  // The size is only a hint for reserving memory: the loop reads until end of file, so a file that
  // grows meanwhile or reports size 0 is still read whole.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
  }
  ::close(fd);
  // Assigned only after a complete read, so a failure leaves `out` as it was.
  out = Data(std::move(bytes));
  return ReadOutcome::Read;
}

DurableKeyValueFileSystem::Mapping::~Mapping() {
  if (address_ != nullptr) ::munmap(address_, size_);
}

void DurableKeyValueFileSystem::Mapping::dropPages() const {
  // Nothing is lost, since the mapping is read-only and its pages can be fetched from the file
  // again.
  if (address_ != nullptr) ::madvise(address_, size_, MADV_DONTNEED);
}

// Expects `out` to hold no mapping yet, because its fields are overwritten without an munmap. The
// mapping outlives the descriptor closed here.
DurableKeyValueFileSystem::ReadOutcome DurableKeyValueFileSystem::mapFile(
    const std::filesystem::path& path, Mapping& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  struct stat info {};
  ReadOutcome outcome = ReadOutcome::Unreadable;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    outcome = ReadOutcome::Read;
    // mmap rejects length 0, so an empty file gives Read with a null address and size 0.
    if (info.st_size > 0) {
      void* address =
          ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (address == MAP_FAILED) {
        outcome = ReadOutcome::Unreadable;
      } else {
        out.address_ = address;
        out.size_ = static_cast<std::size_t>(info.st_size);
      }
    }
  }
  ::close(fd);
  return outcome;
}

// A short write advances the pointer: with 10 bytes to write and 4 taken, the next call offers the
// remaining 6. On false, a prefix may already be in the file.
bool DurableKeyValueFileSystem::writeAll(DurableKeyValueFileOperations& files, int fd,
                                         const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = files.write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure, since retrying it could loop forever.
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool DurableKeyValueFileSystem::syncDirectory(DurableKeyValueFileOperations& files,
                                              const std::filesystem::path& directory) {
  const int fd = files.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = files.fsync(fd) == 0;
  files.close(fd);
  return ok;
}

// The descriptor is closed even when the flush fails, so the caller must not use it again.
bool DurableKeyValueFileSystem::flushAndClose(DurableKeyValueFileOperations& files, int fd) {
  const bool ok = files.fdatasync(fd) == 0;
  files.close(fd);
  return ok;
}

std::filesystem::path DurableKeyValueFileSystem::withSuffix(const std::filesystem::path& path,
                                                            const std::string& suffix) {
  std::filesystem::path out = path;
  // Appends without a separator, where /= would add one: "a.plist" with ".journal" gives
  // "a.plist.journal".
  out += suffix;
  return out;
}

}  // namespace platform
