#pragma once

#include <memory>

#include "Corvane/review/Daroravu.hpp"

namespace corvane {

// Lets tests make engines of their own: the process-wide instance() is made only once, but each
// test needs one over its own fresh store.
struct DaroravuTestPeer {
  // A started engine, as instance() makes it (lookup and launch counting included).
  static std::shared_ptr<Daroravu> make() { return Daroravu::create(); }
  // An engine that only read its stored state: no lookup, no observer.
  static std::shared_ptr<Daroravu> makeWithoutLookup() {
    return std::shared_ptr<Daroravu>(new Daroravu());
  }
  // Breaks the engine's hold on its last evaluation (which holds the engine), so that a test's
  // engine is freed when the test drops it. The process-wide engine never needs this.
  static void discard(const std::shared_ptr<Daroravu>& engine) {
    std::lock_guard lock(engine->mutex_);
    engine->requestWorkItem_.reset();
  }
};

}  // namespace corvane
