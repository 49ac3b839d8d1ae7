/*
 * Makes a uniquely named directory and deletes its tree again on destruction.
 */
#include "tests/support/TemporaryDirectory.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "platform/foundation/NSPathUtilities.hpp"

namespace corvane::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = platform::NSTemporaryDirectory() + "/corvane-test-XXXXXX";
  // mkdtemp overwrites the X's in this buffer, so afterwards it holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace corvane::testing
