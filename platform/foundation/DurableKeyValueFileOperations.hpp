#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace platform {

// The system calls through which DurableKeyValueFile creates, changes, flushes and names its
// files. Each behaves as the call of the same name (the result, and errno on failure); reading
// does not go through here. Tests give a subclass that fails some of them (short writes, ENOSPC,
// EIO, failed flushes), holds one back, or records them all to build the disk states a power
// loss could leave.
class DurableKeyValueFileOperations {
 public:
  virtual ~DurableKeyValueFileOperations() = default;

  virtual int open(const char* path, int flags, mode_t mode);
  virtual int close(int fd);
  virtual int dup(int fd);
  virtual ssize_t write(int fd, const void* bytes, std::size_t length);
  virtual int fdatasync(int fd);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  virtual int mkdir(const char* path, mode_t mode);

  // The operations as the system performs them.
  static std::shared_ptr<DurableKeyValueFileOperations> system();
};

}  // namespace platform
