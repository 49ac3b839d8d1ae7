/*
 * Forwards each operation to the system call of its name, except dup, which goes through fcntl;
 * results and errno reach the caller untouched, and retrying an interrupted or short call is left
 * to the caller.
 */
#include "platform/foundation/DurableKeyValueFileOperations.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

int DurableKeyValueFileOperations::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int DurableKeyValueFileOperations::close(int fd) { return ::close(fd); }

// Sets close-on-exec in the same step as the copy; plain dup() would leave it clear, and a program
// started by exec would inherit the descriptor.
int DurableKeyValueFileOperations::dup(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

ssize_t DurableKeyValueFileOperations::write(int fd, const void* bytes, std::size_t length) {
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

int DurableKeyValueFileOperations::unlink(const char* path) { return ::unlink(path); }

int DurableKeyValueFileOperations::mkdir(const char* path, mode_t mode) {
  return ::mkdir(path, mode);
}

// One stateless object serves every caller; its first construction is thread-safe.
std::shared_ptr<DurableKeyValueFileOperations> DurableKeyValueFileOperations::system() {
  static const auto shared = std::make_shared<DurableKeyValueFileOperations>();
  return shared;
}

}  // namespace platform
