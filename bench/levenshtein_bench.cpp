// Edit-distance similarity score: our bit-parallel implementation against the two-row reference,
// on pairs of similar texts (the second a copy of the first with about one edit in ten
// characters, spread over the whole text) of several lengths, pure ASCII and mixed non-ASCII.
// Our score is also timed in its two halves: preparation (lower-casing, trimming, segmentation,
// normalisation, symbols) and the distance step over the prepared symbols. After the runs it
// prints, for each alphabet and length, how many times faster ours is and where its time goes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Corvane/util/EditDistance.hpp"
#include "Corvane/util/LevenshteinScore.hpp"
#include "Corvane/util/StringExtensions.hpp"
#include "tests/support/ReferenceLevenshtein.hpp"

namespace {

// Lengths count entries picked from a character table, not bytes. The registration loop in main
// and the table in printRatios both walk this array and build run names from it, so a length added
// here is timed and printed without further changes.
constexpr int kLengths[] = {16, 64, 256, 1000, 4000};

// Characters to build texts from, one character each.
const std::vector<std::string> kAsciiCharacters = [] {
  // Holds 60 entries: 52 letters and 8 others. The space is listed three times, so it is drawn
  // once in 20 picks on average. "\r\n" is a single entry of two bytes, which means a text can
  // have more bytes than its nominal length.
  std::vector<std::string> characters;
  for (char c = 'a'; c <= 'z'; ++c) characters.emplace_back(1, c);
  for (char c = 'A'; c <= 'Z'; ++c) characters.emplace_back(1, c);
  for (const char* c : {" ", " ", " ", ".", ",", "0", "7", "\r\n"}) characters.emplace_back(c);
  return characters;
}();
// Several entries are the same character spelled differently, such as U+00E9 beside e with U+0301,
// or U+D55C beside its three jamo, so normalisation has real work to do. Others span several code
// points, such as the flag and the thumb with a skin tone. 12 of the 36 entries are ASCII.
const std::vector<std::string> kMixedCharacters = {"a",
                                                   "b",
                                                   "c",
                                                   "d",
                                                   "e",
                                                   "n",
                                                   "o",
                                                   "r",
                                                   "s",
                                                   "t",
                                                   " ",
                                                   " ",
                                                   "\u00e9",
                                                   "e\u0301",
                                                   "\u00fc",
                                                   "u\u0308",
                                                   "\u00c5",
                                                   "\u212b",
                                                   "\u00df",
                                                   "\u03a3",
                                                   "\u03b1",
                                                   "\u03b2",
                                                   "\u0416",
                                                   "\u0436",
                                                   "\u4e2d",
                                                   "\u6587",
                                                   "\u5b57",
                                                   "\ud55c",
                                                   "\uae00",
                                                   "\u1112\u1161\u11ab",
                                                   "\U0001F44D",
                                                   "\U0001F44D\U0001F3FD",
                                                   "\U0001F1FA\U0001F1F8",
                                                   "a\u0323\u0307",
                                                   "\u0928\u093f",
                                                   "\u05e9"};

struct TextPair {
  std::string a;
  std::string b;
};

// Builds both texts as lists of whole characters and joins them to strings at the end, so an edit
// never splits a multi-byte or multi-code-point entry. The seed alone drives the generator, so
// equal arguments give equal pairs within one build.
TextPair similarPair(const std::vector<std::string>& characters, int length, unsigned seed) {
  std::mt19937 random(seed);
  // The upper bound is inclusive, hence the minus one. The table must not be empty, or the bound
  // would wrap around to a huge index.
  std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
  std::vector<std::string> a(static_cast<std::size_t>(length));
  for (auto& c : a) c = characters[pick(random)];
  std::vector<std::string> b = a;
  // Three of the 30 outcomes are edits, which gives the rate of one in ten: about 100 edits in a
  // text of 1000 characters.
  std::uniform_int_distribution<int> edit(0, 29);
  for (std::size_t i = 0; i < b.size(); ++i) {
    switch (edit(random)) {
      case 0:
        // The pick may return the character already there, so the true number of differences can
        // be slightly lower than the number of edits drawn.
        b[i] = characters[pick(random)];
        break;  // substitution
      case 1:
        // The slot is emptied rather than erased, so the indices of later characters stay put and
        // the loop still visits each original position once.
        b[i].clear();
        break;  // deletion
      case 2:
        // The new character goes into the same slot, after the original one, and is not itself
        // considered for an edit.
        b[i] += characters[pick(random)];
        break;  // insertion
      default:
        break;
    }
  }
  TextPair pair;
  for (const auto& c : a) pair.a += c;
  for (const auto& c : b) pair.b += c;
  return pair;
}

template <typename Score>
void registerRun(const std::string& name, TextPair pair, Score score) {
  // The closure owns its copy of the texts, because the benchmark runs from main long after this
  // function has returned.
  benchmark::RegisterBenchmark(name.c_str(),
                               [pair = std::move(pair), score](benchmark::State& state) {
                                 for (auto _ : state) {
                                   // The two flags must match those given to prepare in the other
                                   // runs, or the halves would time different work from the whole.
                                   benchmark::DoNotOptimize(score(pair.a, pair.b, true, true));
                                 }
                               });
}

void registerPreparation(const std::string& name, TextPair pair) {
  benchmark::RegisterBenchmark(name.c_str(), [pair = std::move(pair)](benchmark::State& state) {
    for (auto _ : state) {
      const auto symbols = corvane::LevenshteinScore::prepare(pair.a, pair.b, true, true);
      // Handing the result's buffers to DoNotOptimize keeps the compiler from dropping a
      // preparation whose result is otherwise unused.
      benchmark::DoNotOptimize(symbols.textBytes.data());
      benchmark::DoNotOptimize(symbols.text.data());
    }
  });
}

void registerDistance(const std::string& name, const TextPair& pair) {
  // Preparation happens once, at registration, so none of its cost enters the timed loop.
  const auto prepared = corvane::LevenshteinScore::prepare(pair.a, pair.b, true, true);
  if (prepared.ascii) {
    // The symbols are copied into vectors that the closure owns, as the prepared object is gone
    // before the runs start.
    std::vector<std::uint8_t> a(prepared.textBytes.begin(), prepared.textBytes.end());
    std::vector<std::uint8_t> b(prepared.otherBytes.begin(), prepared.otherBytes.end());
    benchmark::RegisterBenchmark(name.c_str(), [a = std::move(a), b = std::move(b),
                                                fold = prepared.foldCase](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(corvane::EditDistance::between(a, b, fold));
    });
    return;
  }
  // Non-ASCII pairs use 32-bit symbols, and the distance step takes the alphabet size in place of
  // the case-folding flag.
  std::vector<std::uint32_t> a(prepared.text.begin(), prepared.text.end());
  std::vector<std::uint32_t> b(prepared.other.begin(), prepared.other.end());
  benchmark::RegisterBenchmark(
      name.c_str(), [a = std::move(a), b = std::move(b),
                     alphabet = prepared.alphabetSize](benchmark::State& state) {
        for (auto _ : state)
          benchmark::DoNotOptimize(corvane::EditDistance::between(a, b, alphabet));
      });
}

// Keeps every run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // A failed run leaves no entry, so its figures come out as nan in the table instead of as a
      // misleading time.
      if (run.error_occurred) continue;
      seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // The base class still prints the usual console line for each run.
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    std::printf(
        "\nreference time / our time per score, in ns (higher ratio is better); our time\n"
        "split into preparation and distance step, and preparation per character of the pair\n");
    std::printf("%-8s %8s %12s %12s %10s %12s %12s %10s\n", "alphabet", "length", "reference",
                "ours", "ratio", "prepare", "distance", "per char");
    for (const char* alphabet : {"ascii", "mixed"}) {
      for (const int length : kLengths) {
        const std::string suffix = std::string("/") + alphabet + "/" + std::to_string(length);
        const double reference = timeOf("reference" + suffix);
        const double ours = timeOf("ours" + suffix);
        const double prepare = timeOf("prepare" + suffix);
        // The pair holds about twice the length in characters, so 5000 ns of preparation at length
        // 1000 prints as 2.50 per character. Preparation and distance come from separate runs and
        // need not add up exactly to our total.
        std::printf("%-8s %8d %12.1f %12.1f %9.1fx %12.1f %12.1f %10.2f\n", alphabet, length,
                    reference, ours, reference / ours, prepare, timeOf("distance" + suffix),
                    prepare / (2.0 * length));
      }
    }
  }

 private:
  double timeOf(const std::string& name) const {
    const auto found = seconds_.find(name);
    // Runs left out by a command-line filter land here too; nan then spreads through the ratio
    // without stopping the table.
    return found == seconds_.end() ? std::nan("") : found->second;
  }

  // Keyed by full run name, such as "ours/ascii/16". The values are real time per iteration in the
  // run's time unit, which is nanoseconds by default.
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [alphabet, characters] :
       {std::pair{"ascii", &kAsciiCharacters}, std::pair{"mixed", &kMixedCharacters}}) {
    for (const int length : kLengths) {
      // All four runs of one alphabet and length share this pair, so their times can be compared.
      // The length doubles as the seed, which keeps the texts the same from one execution to the
      // next.
      const TextPair pair = similarPair(*characters, length, static_cast<unsigned>(length));
      const std::string suffix = std::string("/") + alphabet + "/" + std::to_string(length);
      registerRun("ours" + suffix, pair, corvane::levenshteinDistanceScore);
      registerPreparation("prepare" + suffix, pair);
      registerDistance("distance" + suffix, pair);
      registerRun("reference" + suffix, pair, corvane::reference::levenshteinDistanceScore);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The reporter is filled while the benchmarks run, so the ratios can only be printed afterwards.
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
