#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace platform {

// The system calls through which DurableKeyValueFile changes its files. Each behaves as the call
// of the same name (the result, and errno on failure). Tests give a subclass that fails some of
// them (short writes, ENOSPC, EIO, failed flushes) to check what the store does then.
class DurableKeyValueFileOperations {
 public:
  virtual ~DurableKeyValueFileOperations() = default;

  virtual ssize_t write(int fd, const void* bytes, std::size_t length);
  virtual int fdatasync(int fd);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int rename(const char* from, const char* to);

  // The operations as the system performs them.
  static std::shared_ptr<DurableKeyValueFileOperations> system();
};

}  // namespace platform
