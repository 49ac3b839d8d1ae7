// Fixture of the unity-names check: see FirstHelpers.cpp.
#include <string>
#include <vector>

namespace fixture {

namespace {

const auto kLimit = 2.0;
class Record {};
std::string describe(int total) { return std::to_string(total * 2); }
void expectNear(double actual, double expected) { (void)actual, (void)expected; }
using Names = std::vector<std::string_view>;
namespace fs = std::filesystem;
enum class Tone { kLight };
bool operator==(const Record&, const Record&) { return true; }
void describe(const std::string& text);  // a declaration only

}  // namespace

static int counter = 0;
int externalHelper();

TEST(FixtureSuite, Repeats) { EXPECT_EQ(kLimit, 2.0); }
TEST(FixtureSuite, Traces) { SCOPED_TRACE(testing::Message() << ::std::string("qualified")); }

}  // namespace fixture

namespace other {
namespace {
constexpr int kShade = 0;
int kDark = 1;
}  // namespace
}  // namespace other
