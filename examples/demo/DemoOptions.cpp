/*
 * Turns the command line into a DemoOptions by walking it in pairs of option and value. Each
 * recognised option must have a value that passes its test; the first one that does not ends the
 * parse with a message and the usage text. A repeated option keeps its last value.
 */
#include "DemoOptions.hpp"

#include <charconv>
#include <string_view>

namespace demo {

namespace {

// Accepts the text only when from_chars consumes all of it, so "12" passes while "12x", " 12", an
// empty text and a number too large for T fail.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string DemoOptions::usage() {
  return "usage: corvane-demo [--days N] [--min-launches N] [--min-score N]\n"
         "                    [--repeat-interval SECONDS] [--home DIR] [--out DIR]\n"
         "  --days N                 simulated days of use (default 10, 1..365)\n"
         "  --min-launches N         launches before a rating may be asked (default 0)\n"
         "  --min-score N            user score before a rating may be asked (default 25)\n"
         "  --repeat-interval S      seconds between two requests (default 259200, 3 days)\n"
         "  --home DIR               keep the stores in DIR instead of a temporary home\n"
         "  --out DIR                write the pictures of the screens into DIR\n"
         "                           (default corvane-demo-pictures)\n";
}

std::optional<DemoOptions> DemoOptions::parse(int argc, char** argv, std::string& error) {
  DemoOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
    bool ok = hasValue;
    if (arg == "--days") {
      ok = ok && parseNumber(value, options.days) && options.days >= 1 && options.days <= 365;
    } else if (arg == "--min-launches") {
      ok = ok && parseNumber(value, options.minimalLaunches);
    } else if (arg == "--min-score") {
      ok = ok && parseNumber(value, options.minimalScore);
    } else if (arg == "--repeat-interval") {
      // The comparison also turns away NaN, which from_chars can parse.
      ok = ok && parseNumber(value, options.repeatInterval) && options.repeatInterval >= 0;
    } else if (arg == "--home") {
      ok = ok && !value.empty();
      if (ok) options.home = std::string(value);
    } else if (arg == "--out") {
      ok = ok && !value.empty();
      if (ok) options.out = std::string(value);
    } else if (arg == "--store-run") {
      // Parsed into a plain int first, since from_chars cannot fill an optional.
      int run = 0;
      ok = ok && parseNumber(value, run);
      if (ok) options.storeRun = run;
    } else if (arg == "--icon-check") {
      ok = ok && !value.empty();
      if (ok) options.iconCheck = std::string(value);
    } else {
      // Help takes the same path as an error: the result is absent and the text is the usage
      // alone.
      error = (arg == "--help" || arg == "-h" ? "" : "unknown option " + std::string(arg) + "\n") +
              usage();
      return std::nullopt;
    }
    if (!ok) {
      error = "bad value for " + std::string(arg) + "\n" + usage();
      return std::nullopt;
    }
    // Steps over the value just used; the loop's own increment moves to the next option.
    ++i;
  }
  return options;
}

}  // namespace demo
