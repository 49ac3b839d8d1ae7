// Fixture of the unity-names check: file-local names that FirstHelpers.cpp shares with
// SecondHelpers.cpp, and names that may repeat in one translation unit.
#include <string>
#include <vector>

namespace fixture {

namespace {

constexpr double kLimit = 1.5;
struct Record {
  int value = 0;
};
std::string describe(int count) { return std::to_string(count); }
void expectNear(const std::vector<double>& actual) { (void)actual; }
using Names = std::vector<std::string>;
namespace fs = std::filesystem;
enum Shade { kLight, kDark };
bool operator==(const Record& a, const Record& b) { return a.value == b.value; }

}  // namespace

static int counter = 0;
const int kShared = 3;
int externalHelper() { return counter + kShared; }

struct Holder {
  Record record;
};

TEST(FixtureSuite, Repeats) { EXPECT_EQ(kLimit, 1.5); }

}  // namespace fixture

// A namespace that captures what a later source means by the global one of the same name.
namespace fixture::testing {
struct Message {};
}  // namespace fixture::testing
