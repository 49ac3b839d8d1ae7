#include "platform/uikit/layout/Variable.hpp"

#include <atomic>

namespace platform::layout {

namespace {
// Ids order variables in the solver's maps, which keeps pivoting (and so the chosen solution of an
// under-determined system) the same from run to run.
std::atomic<std::uint64_t> nextVariableId{1};
}  // namespace

Variable::Variable(std::string name) : data_(std::make_shared<Data>()) {
  data_->name = std::move(name);
  data_->id = nextVariableId.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::layout
