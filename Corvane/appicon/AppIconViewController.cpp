#include "Corvane/appicon/AppIconViewController.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Corvane/appicon/AppIconView.hpp"
#include "Corvane/appicon/NSBundleExtensions.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/swiftui/UIHostingController.hpp"

namespace corvane {

namespace {

// The composed canonical form of `text` as UTF-8, whose byte order is the order of its scalar
// values. Text that ICU cannot normalise is compared as it is.
std::string canonicalForm(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || nfc == nullptr) return text;
  const icu::UnicodeString normalized = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  std::string out;
  normalized.toUTF8String(out);
  return out;
}

}  // namespace

std::vector<AppIcon> AppIconViewController::fetchData() {
  std::vector<std::pair<std::string, std::string>> keyed;  // canonical form, name
  for (auto& name : listIcons(*platform::NSBundle::mainBundle()))
    keyed.emplace_back(canonicalForm(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AppIcon> icons;
  icons.reserve(keyed.size());
  for (auto& [canonical, name] : keyed) icons.push_back(AppIcon(std::move(name)));
  return icons;
}

std::shared_ptr<platform::UIViewController> AppIconViewController::makeViewController(
    std::function<void(const std::string&)> selection) {
  return platform::swiftui::UIHostingController::make(
      AppIconView(fetchData(), std::move(selection)));
}

}  // namespace corvane
