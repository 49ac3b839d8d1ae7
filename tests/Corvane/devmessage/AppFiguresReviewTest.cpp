/*
 * Checks how review lists are read from and written to JSON, how a review is identified, compared
 * and hashed, and how three-letter store front codes become two-letter countries. Decoding is all
 * or nothing: one malformed review fails the entire body, while unknown keys and a null index do
 * not. The tests call plain functions on fixed inputs, mostly as tables of cases, and need no
 * server, screen or set-up order.
 */
#include "Corvane/devmessage/AppFiguresReview.hpp"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "Corvane/devmessage/IsoCountryCodes.hpp"
#include "Corvane/devmessage/ReviewsService.hpp"

namespace corvane {
namespace {

platform::Data bytes(std::string_view text) { return platform::Data::fromString(text); }

// Title, text and stars stay fixed, so two reviews built here can differ only in author, date and
// index.
AppFiguresReview review(std::string author, std::string date,
                        std::optional<std::int64_t> index = std::nullopt) {
  return {std::move(author), "Title", "Lovely", "5", std::move(date), index};
}

TEST(AppFiguresReviewTest, BodiesDecodeOnlyWhenEveryReviewHasItsFiveTexts) {
  struct Case {
    const char* title;
    const char* body;
    std::optional<std::size_t> count;  // absent: the body fails as a whole
  };
  const Case cases[] = {
      {"extra keys at both levels", R"({"total":2,"reviews":[
          {"author":"Ann","title":"T","review":"R","stars":"4","date":"2024-01-02","id":9,
           "index":7},
          {"author":"Bo","title":"T","review":"R","stars":"1","date":"2024-01-03","index":null}]})",
       2},
      {"an empty list", R"({"reviews":[]})", 0},
      {"stars as a number", R"({"reviews":[
          {"author":"Ann","title":"T","review":"R","stars":"4","date":"d"},
          {"author":"Bo","title":"T","review":"R","stars":4,"date":"d"}]})",
       std::nullopt},
      {"a missing date", R"({"reviews":[{"author":"A","title":"T","review":"R","stars":"4"}]})",
       std::nullopt},
      {"a null title", R"({"reviews":[{"author":"A","title":null,"review":"R","stars":"4",
          "date":"d"}]})",
       std::nullopt},
      {"an index that is text", R"({"reviews":[{"author":"A","title":"T","review":"R",
          "stars":"4","date":"d","index":"1"}]})",
       std::nullopt},
      {"no reviews member", R"({"data":[]})", std::nullopt},
      {"reviews not an array", R"({"reviews":{}})", std::nullopt},
      {"not JSON", "<html>", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto response = decodeAppFiguresReviewResponse(bytes(c.body));
    // The assertion ends the test on a mismatch, so `*c.count` below is read only when a count is
    // present.
    ASSERT_EQ(response.has_value(), c.count.has_value()) << c.title;
    if (response) {
      EXPECT_EQ(response->reviews.size(), *c.count) << c.title;
    }
  }
  // `auto` copies the list out of the temporary response, which is gone after this statement. A
  // reference would dangle.
  const auto first = decodeAppFiguresReviewResponse(bytes(cases[0].body))->reviews;
  EXPECT_EQ(first[0], (AppFiguresReview{"Ann", "T", "R", "4", "2024-01-02", 7}));
  EXPECT_EQ(first[1].index, std::nullopt);
}

TEST(AppFiguresReviewTest, EncodingWritesTheIndexOnlyWhenPresentAndReadsBackEqual) {
  const AppFiguresReviewResponse response{{review("Ann", "d1", 3), review("Bo", "d2")}};
  const auto body = encodeAppFiguresReviewResponse(response);
  // The comparison is on exact text: keys come out in alphabetical order, and the second review
  // has no "index" key at all rather than a null one.
  EXPECT_EQ(body.toString(),
            R"({"reviews":[{"author":"Ann","date":"d1","index":3,"review":"Lovely","stars":"5",)"
            R"("title":"Title"},{"author":"Bo","date":"d2","review":"Lovely","stars":"5",)"
            R"("title":"Title"}]})");
  EXPECT_EQ(decodeAppFiguresReviewResponse(body), response);
}

TEST(AppFiguresReviewTest, IdentityEqualityAndHashCoverTheFields) {
  // The id is the date followed by the author with nothing between them, and the index takes no
  // part in it.
  EXPECT_EQ(review("Ann", "2024-01-02").id(), "2024-01-02Ann");
  EXPECT_EQ(review("Ann", "d").id(), review("Ann", "d", 4).id()) << "the id is not unique";

  const std::hash<AppFiguresReview> hash;
  EXPECT_EQ(review("Ann", "d", 1), review("Ann", "d", 1));
  EXPECT_EQ(hash(review("Ann", "d", 1)), hash(review("Ann", "d", 1)));
  // Records that differ in one field only, or whose texts shift across a field boundary.
  const AppFiguresReview distinct[] = {
      review("Ann", "d"),
      review("Ann", "d", 0),
      review("Ann", "d", 1),
      review("Anna", "d"),
      {"ab", "c", "Lovely", "5", "d", std::nullopt},
      {"a", "bc", "Lovely", "5", "d", std::nullopt},
  };
  std::unordered_set<AppFiguresReview> set(std::begin(distinct), std::end(distinct));
  EXPECT_EQ(set.size(), std::size(distinct));
  // An unordered set would keep all six records even if their hashes collided, so the hashes are
  // compared separately. The pair "ab", "c" and "a", "bc" would collide if the texts were simply
  // joined before hashing.
  std::set<std::size_t> hashes;
  for (const auto& r : distinct) hashes.insert(hash(r));
  EXPECT_EQ(hashes.size(), std::size(distinct));
}

TEST(IsoCountryCodesTest, TheTableHoldsEveryAssignedCodeOnce) {
  const auto codes = isoCountryCodes();
  EXPECT_EQ(codes.size(), 249u);
  std::set<std::string_view> alpha2, alpha3;
  // A repeated code would be dropped by its set and leave it smaller than the table.
  for (const auto& code : codes) {
    alpha2.insert(code.alpha2);
    alpha3.insert(code.alpha3);
  }
  EXPECT_EQ(alpha2.size(), codes.size());
  EXPECT_EQ(alpha3.size(), codes.size());
}

// The code is looked up, not shortened: "ALA" gives "AX", where its first two letters would give
// "AL". The match is case-sensitive, so "fra" falls back to "US" like an unknown, empty or absent
// code.
TEST(IsoCountryCodesTest, AStoreFrontCodeGivesItsTwoLetterCountryOrUS) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"FRA", "FR"}, {"GBR", "GB"}, {"USA", "US"}, {"JPN", "JP"}, {"ALA", "AX"},
      {"fra", "US"}, {"FR", "US"},  {"XYZ", "US"}, {"", "US"},    {std::nullopt, "US"},
  };
  for (const auto& [alpha3, expected] : cases)
    EXPECT_EQ(reviewsCountry(alpha3), expected) << alpha3.value_or("(none)");
}

}  // namespace
}  // namespace corvane
