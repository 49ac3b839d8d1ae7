/*
 * Checks timing curves in two ways: the control points of named and custom functions are read
 * back, and the progress computed for a time fraction is compared with a separate solution that
 * sampled derives from those same points. A curve is a cubic with its ends fixed at (0, 0) and (1,
 * 1), so the two middle points determine it. Time runs along x and progress along y.
 */
#include "platform/quartz/CAMediaTimingFunction.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

TEST(CAMediaTimingFunctionTest, NamedCurvesHaveThePlatformControlPoints) {
  struct Case {
    std::string_view name;
    std::array<double, 2> c1, c2;
  };
  for (const auto& c : {Case{kCAMediaTimingFunctionLinear, {0, 0}, {1, 1}},
                        Case{kCAMediaTimingFunctionEaseIn, {0.42, 0}, {1, 1}},
                        Case{kCAMediaTimingFunctionEaseOut, {0, 0}, {0.58, 1}},
                        Case{kCAMediaTimingFunctionEaseInEaseOut, {0.42, 0}, {0.58, 1}},
                        Case{kCAMediaTimingFunctionDefault, {0.25, 0.1}, {0.25, 1}}}) {
    auto function = CAMediaTimingFunction::functionWithName(c.name);
    ASSERT_TRUE(function) << c.name;
    EXPECT_EQ(function->getControlPointAtIndex(0), (std::array<double, 2>{0, 0}));
    EXPECT_EQ(function->getControlPointAtIndex(1), c.c1) << c.name;
    EXPECT_EQ(function->getControlPointAtIndex(2), c.c2) << c.name;
    EXPECT_EQ(function->getControlPointAtIndex(3), (std::array<double, 2>{1, 1}));
  }
  EXPECT_EQ(CAMediaTimingFunction::functionWithName("bouncy"), nullptr);
}

// y at x found by sampling the curve densely: the reference the solver must agree with.
double sampled(const CAMediaTimingFunction& f, double x) {
  auto [x1, y1] = f.getControlPointAtIndex(1);
  auto [x2, y2] = f.getControlPointAtIndex(2);
  // One coordinate of the cubic Bezier curve at parameter t. The outer points are 0 and 1, so the
  // first term drops out and the last is just t cubed.
  auto at = [](double p1, double p2, double t) {
    return 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
  };
  // Halving the interval works because x does not fall as t grows, provided both middle points
  // have an x within 0...1. Two hundred rounds go beyond what a double can resolve, so low ends at
  // the solution, and y is then read at that same t.
  double low = 0, high = 1;
  for (int i = 0; i < 200; ++i) {
    double mid = (low + high) / 2;
    (at(x1, x2, mid) < x ? low : high) = mid;
  }
  return at(y1, y2, low);
}

TEST(CAMediaTimingFunctionTest, EvaluatesProgressAtTimeFractions) {
  auto linear = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
  auto easeInOut = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  EXPECT_NEAR(linear->valueAtFraction(0.3), 0.3, 1e-7);
  EXPECT_NEAR(easeInOut->valueAtFraction(0.5), 0.5, 1e-7);  // symmetric curve
  EXPECT_LT(easeInOut->valueAtFraction(0.25), 0.25);        // slow start
  EXPECT_GT(easeInOut->valueAtFraction(0.75), 0.75);        // slow end
  for (auto name : {kCAMediaTimingFunctionEaseIn, kCAMediaTimingFunctionEaseOut,
                    kCAMediaTimingFunctionEaseInEaseOut, kCAMediaTimingFunctionDefault}) {
    auto f = CAMediaTimingFunction::functionWithName(name);
    for (double x : {0.01, 0.1, 0.37, 0.5, 0.81, 0.99}) {
      EXPECT_NEAR(f->valueAtFraction(x), sampled(*f, x), 1e-6) << name << " at " << x;
    }
  }
  // Outside 0...1 and NaN are clamped.
  EXPECT_EQ(easeInOut->valueAtFraction(-2), 0);
  EXPECT_EQ(easeInOut->valueAtFraction(7), 1);
  EXPECT_EQ(easeInOut->valueAtFraction(std::nan("")), 0);
  // Control points with x outside 0...1 are clamped, so the curve stays a function of time.
  auto wild = CAMediaTimingFunction::functionWithControlPoints(-1, 2, 3, -1);
  // Only x is limited: -1 becomes 0 and 3 becomes 1, while the y values 2 and -1 stay as given.
  EXPECT_EQ(wild->getControlPointAtIndex(1), (std::array<double, 2>{0, 2}));
  EXPECT_EQ(wild->getControlPointAtIndex(2), (std::array<double, 2>{1, -1}));
  EXPECT_NEAR(wild->valueAtFraction(0.5), sampled(*wild, 0.5), 1e-6);
}

}  // namespace
}  // namespace platform
