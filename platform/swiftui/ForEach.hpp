#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/swiftui/ViewBase.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/StackLayout.hpp"

namespace platform::swiftui {

// Content made from a collection, one view per element, each identified by the element's
// identifier: what lazy stacks build on demand.
class DynamicViewContent {
 public:
  virtual ~DynamicViewContent() = default;
  virtual std::size_t count() const = 0;
  // The identifier of element i, as a text.
  virtual std::string identifier(std::size_t i) const = 0;
  // The view of element i.
  virtual AnyView view(std::size_t i) const = 0;
};

// ForEach(data, id:, content:): one view per element of `data`, identified by `id(element)`.
// Stacks place the views as if each were a child of their own. Elements with equal identifiers
// share an identity (and so their State), as on the platform.
template <typename T>
class ForEach final : public ViewBase<ForEach<T>>, public DynamicViewContent {
 public:
  ForEach(std::vector<T> data, std::function<std::string(const T&)> id,
          std::function<AnyView(const T&)> content)
      : data_(std::make_shared<const std::vector<T>>(std::move(data))),
        id_(std::move(id)),
        content_(std::move(content)) {}

  // The same over data shared with its owner (a State's snapshot): nothing is copied.
  ForEach(std::shared_ptr<const std::vector<T>> data, std::function<std::string(const T&)> id,
          std::function<AnyView(const T&)> content)
      : data_(data ? std::move(data) : std::make_shared<const std::vector<T>>()),
        id_(std::move(id)),
        content_(std::move(content)) {}

  // ForEach(data, content:) for elements that identify themselves with id().
  ForEach(std::vector<T> data, std::function<AnyView(const T&)> content) requires
      requires(const T& t) {
    { t.id() } -> std::convertible_to<std::string>;
  } : ForEach(
          std::move(data), [](const T& t) { return std::string(t.id()); }, std::move(content)) {
  }

  std::size_t count() const override { return data_->size(); }
  std::string identifier(std::size_t i) const override { return id_((*data_)[i]); }
  AnyView view(std::size_t i) const override { return content_((*data_)[i]); }

  ViewNode makeNode(const EnvironmentValues& environment) const override {
    ViewNode node =
        ViewNode::make("ForEach", std::make_shared<const ForEach>(*this), &StackLayout::group());
    node.children.reserve(count());
    for (std::size_t i = 0; i < count(); ++i) {
      IdentityScope scope("#" + identifier(i));
      node.children.push_back(view(i).makeNode(environment));
    }
    return node;
  }
  std::string typeName() const override { return "ForEach"; }

 private:
  std::shared_ptr<const std::vector<T>> data_;  // shared: the node keeps it for lazy stacks
  std::function<std::string(const T&)> id_;
  std::function<AnyView(const T&)> content_;
};

}  // namespace platform::swiftui
