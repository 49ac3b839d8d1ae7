/*
 * Checks how a request and an HTTP response hold their fields, without any network traffic.
 * Request setters report nothing: a value they refuse leaves the previous one in force, so the
 * tests set a bad value and read the old one back. Header names are matched without regard to case
 * on both sides.
 */
#include "platform/foundation/URLRequest.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/NSHTTPURLResponse.hpp"

namespace platform {
namespace {

// Dereferencing is sound because the text is fixed and parses as an address.
URL exampleURL() { return *URL::URLWithString("https://reviews.example/reviews?product=1"); }

TEST(URLRequest, DefaultsAndRefusedValues) {
  URLRequest request(exampleURL());
  EXPECT_EQ(request.cachePolicy(), NSURLRequestUseProtocolCachePolicy);
  EXPECT_EQ(static_cast<int>(NSURLRequestUseProtocolCachePolicy), 0);
  EXPECT_EQ(request.timeoutInterval(), 60.0);
  EXPECT_EQ(request.httpMethod(), "GET");

  // NaN needs its own case, because a plain test for "less than or equal to zero" is false for it.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    request.setTimeoutInterval(bad);
    EXPECT_EQ(request.timeoutInterval(), 60.0);
  }
  // Spaces and line breaks in a method would let it carry a whole request line, so the earlier
  // "GET" stays.
  request.setHTTPMethod("GET /x HTTP/1.1\r\n");
  EXPECT_EQ(request.httpMethod(), "GET");

  request.setValueForHTTPHeaderField("text/plain", "Accept");
  // Replaces the value set under "Accept" instead of adding a second field. The next two calls
  // contain line breaks, one in the value and one in the name, and are dropped, which leaves one
  // field in all.
  request.setValueForHTTPHeaderField("application/json", "accept");
  request.setValueForHTTPHeaderField("x\r\nInjected: 1", "X-Note");
  request.setValueForHTTPHeaderField("1", "Bad\nName");
  EXPECT_EQ(request.allHTTPHeaderFields().size(), 1u);
  EXPECT_EQ(request.valueForHTTPHeaderField("ACCEPT"), "application/json");
  // Setting no value removes the field, whatever case its name was first given in.
  request.setValueForHTTPHeaderField(std::nullopt, "Accept");
  EXPECT_TRUE(request.allHTTPHeaderFields().empty());
}

TEST(NSHTTPURLResponse, ReadsFieldsWithoutRegardToCase) {
  // The type and the charset come back in lower case and without quotes, and repeated fields are
  // joined with a comma in the order given. "12x" is not a number, so the length counts as
  // unknown, which is -1.
  const auto response =
      NSHTTPURLResponse::make(exampleURL(), 203,
                              {{"Content-Type", "Application/JSON; Charset=\"UTF-8\""},
                               {"Set-Cookie", "a=1"},
                               {"set-cookie", "b=2"},
                               {"Content-Length", "12x"}});
  EXPECT_EQ(response->statusCode(), 203);
  EXPECT_EQ(response->mimeType(), "application/json");
  EXPECT_EQ(response->textEncodingName(), "utf-8");
  EXPECT_EQ(response->expectedContentLength(), -1);
  EXPECT_EQ(response->valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
  EXPECT_FALSE(response->valueForHTTPHeaderField("Location"));

  // Spaces around the number are allowed, unlike the stray letter above.
  const auto plain = NSHTTPURLResponse::make(exampleURL(), 200, {{"content-length", " 42 "}});
  EXPECT_EQ(plain->expectedContentLength(), 42);
  EXPECT_FALSE(plain->mimeType());
}

}  // namespace
}  // namespace platform
