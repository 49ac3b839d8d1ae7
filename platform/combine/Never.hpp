#pragma once

namespace platform {

// The failure type of a stream that cannot fail: it has no values, so no failure can be sent.
enum class Never {};

}  // namespace platform
