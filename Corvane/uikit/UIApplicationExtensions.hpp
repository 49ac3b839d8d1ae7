#pragma once

#include <memory>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace corvane {

// The controller on top of everything the application shows: the end of the chain of presented
// controllers that starts at the root controller of the foreground window. The foreground window
// is the key window of the first window scene that is foreground-active or foreground-inactive;
// only when no scene is in the foreground is it the application's own key window. Containers are
// not entered: a navigation controller on top is itself the result. Absent when there is no such
// window or it has no root controller. Main thread only.
std::shared_ptr<platform::UIViewController> topMostViewController(
    const platform::UIApplication& application);

}  // namespace corvane
