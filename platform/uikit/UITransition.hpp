#pragma once

#include <functional>

namespace platform {

// When the second half of a UIKit transition (presentation, dismissal, push, pop) runs: animated
// transitions finish on the main queue, after the call that started them returns; others finish
// at once. One rule for every controller so that tests can drive them alike with
// RunLoop::main().runUntilIdle().
void finishUITransition(bool animated, std::function<void()> finish);

}  // namespace platform
