#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/uikit/UIImage.hpp"

namespace corvane::testing {

// Snapshot tests: a picture compared with a reference PNG kept next to the test.
//
// The reference of `name` is <folder of the test source>/snapshots/<name>.png. The image matches
// when it has the reference's pixel size and every channel of every pixel (premultiplied red,
// green, blue and alpha, 0...255) is within `tolerance` of the reference's. On a mismatch the
// actual picture and a difference picture (differing pixels in red, the rest faded) are written
// to <build folder>/snapshot-failures/<name>.actual.png and <name>.difference.png, and the failure
// names both files. A missing reference fails.
//
// To record new references, run the tests with CORVANE_RECORD_SNAPSHOTS=1, for example
//   CORVANE_RECORD_SNAPSHOTS=1 ./dev test -R DevMessageView
// which writes each compared picture as its reference (and reports it as a failure-free
// recording). Recording is refused when CI is set, so a run in CI never writes references.
::testing::AssertionResult matchesSnapshot(const platform::UIImage& image, const std::string& name,
                                           const std::string& testFile, int tolerance = 2);

}  // namespace corvane::testing

// EXPECT_SNAPSHOT(image, "name"): the image (a UIImage or a pointer to one) matches the reference
// "name" in this test file's snapshots folder.
#define EXPECT_SNAPSHOT(image, name) \
  EXPECT_TRUE(::corvane::testing::matchesSnapshot(*(image), (name), __FILE__))
