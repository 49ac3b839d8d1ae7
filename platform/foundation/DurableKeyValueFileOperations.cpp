/*
 * Passes each file operation straight to the system call, with no retry, so short writes and errno
 * reach the caller unchanged.
 */
#include "platform/foundation/DurableKeyValueFileOperations.hpp"

#include <unistd.h>

#include <cstdio>

namespace platform {

ssize_t DurableKeyValueFileOperations::write(int fd, const void* bytes, std::size_t length) {
  // Without the leading `::` the name would find this member and recurse forever.
  return ::write(fd, bytes, length);
}

int DurableKeyValueFileOperations::fdatasync(int fd) { return ::fdatasync(fd); }

int DurableKeyValueFileOperations::fsync(int fd) { return ::fsync(fd); }

int DurableKeyValueFileOperations::ftruncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}

int DurableKeyValueFileOperations::rename(const char* from, const char* to) {
  return ::rename(from, to);
}

std::shared_ptr<DurableKeyValueFileOperations> DurableKeyValueFileOperations::system() {
  // Built on the first call, once even when threads race; the class has no fields, so sharing it
  // needs no lock.
  static const auto shared = std::make_shared<DurableKeyValueFileOperations>();
  return shared;
}

}  // namespace platform
