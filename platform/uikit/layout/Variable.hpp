#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::layout {

// An unknown of a linear constraint system. Copies share one identity and one value: the value is
// written by SimplexSolver::updateVariables. A default-made variable is a fresh unknown too.
class Variable {
 public:
  explicit Variable(std::string name = {});

  const std::string& name() const { return data_->name; }
  double value() const { return data_->value; }
  void setValue(double value) { data_->value = value; }

  // Identity: copies of one variable are equal; two separately made variables are not.
  bool operator==(const Variable& other) const { return data_ == other.data_; }
  bool operator<(const Variable& other) const { return id() < other.id(); }
  std::uint64_t id() const { return data_->id; }
  struct Hash {
    std::size_t operator()(const Variable& v) const { return static_cast<std::size_t>(v.id()); }
  };

 private:
  struct Data {
    std::string name;
    double value = 0;
    std::uint64_t id = 0;
  };
  std::shared_ptr<Data> data_;
};

}  // namespace platform::layout
