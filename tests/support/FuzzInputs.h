// Mutated inputs for the bounded fuzz tests of the file and markup readers: TFuzzRandom (a small
// generator that gives the same cases with every standard library) and TFuzzMutator, which
// derives damaged inputs from a reader's good fixtures: flipped bytes, cut-off ends, duplicated
// and deleted runs, splices of two fixtures and, for text formats, deep nesting, huge numbers
// and long attribute values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FuzzInputs {

struct TFuzzRandom {
  uint64_t State;
  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t N) { return N == 0 ? 0 : size_t(Next() % N); }
};

// What a text format nests and how its numbers look, for the structural mutations.
struct TTextShape {
  std::string Open;   // one nesting level opened ("<a>", "{", "(")
  std::string Close;  // and closed
};

class TFuzzMutator {
 public:
  TFuzzMutator(std::vector<std::string> Seeds, uint64_t Seed) : FSeeds(std::move(Seeds)), FRandom{Seed} {}

  // With a shape the mutations include the structural ones of text formats.
  void SetTextShape(const TTextShape& Shape) {
    FShape = Shape;
    FText = true;
  }
  TFuzzRandom& Random() { return FRandom; }

  // One damaged input: one to four edits on a fixture picked at random.
  std::string Next() {
    std::string s = FSeeds[FRandom.Below(FSeeds.size())];
    const size_t edits = 1 + FRandom.Below(4);
    for (size_t e = 0; e < edits; ++e) Edit(s);
    return s;
  }

 private:
  void Edit(std::string& S) {
    const size_t kinds = FText ? 9 : 6;
    const size_t at = FRandom.Below(S.size() + 1);
    switch (FRandom.Below(kinds)) {
      case 0:  // flipped bits
        if (!S.empty()) S[at % S.size()] = char(Byte(S[at % S.size()]) ^ Byte(1u << FRandom.Below(8)));
        break;
      case 1:  // a random byte, often one that means something to a parser
        if (!S.empty()) S[at % S.size()] = Interesting();
        break;
      case 2:  // cut off
        S.resize(at);
        break;
      case 3:  // a run deleted
        if (at < S.size()) S.erase(at, 1 + FRandom.Below(64));
        break;
      case 4:  // a run duplicated
        if (!S.empty()) {
          const size_t from = FRandom.Below(S.size());
          const std::string run = S.substr(from, 1 + FRandom.Below(256));
          S.insert(at, run);
        }
        break;
      case 5: {  // the head of one fixture joined to the tail of another
        const std::string& other = FSeeds[FRandom.Below(FSeeds.size())];
        S = S.substr(0, at) + other.substr(FRandom.Below(other.size() + 1));
        break;
      }
      case 6: {  // deep nesting
        const size_t depth = 100 + FRandom.Below(5000);
        std::string deep;
        for (size_t i = 0; i < depth; ++i) deep += FShape.Open;
        if (FRandom.Below(2))
          for (size_t i = 0; i < depth; ++i) deep += FShape.Close;
        S.insert(at, deep);
        break;
      }
      case 7:  // a huge or odd number in place of a digit
        S.insert(at, HugeNumber());
        break;
      default: {  // a long value: a run of one character
        const size_t len = 1000 + FRandom.Below(30000);
        S.insert(at, std::string(len, "aZ9\"' ;&#"[FRandom.Below(9)]));
        break;
      }
    }
  }

  using Byte = unsigned char;

  char Interesting() {
    static const char special[] = {'\0', '\xff', '\x7f', '\x80', '<', '>', '/', '"', '\'', '=', '&', ';',
                                   '#', '{', '}', '\\', '[', ']', '(', ')', '\n', '\r', ' ', '0', '9', '-'};
    if (FRandom.Below(2)) return special[FRandom.Below(sizeof special)];
    return char(FRandom.Below(256));
  }

  std::string HugeNumber() {
    static const char* const numbers[] = {"99999999999999999999999999", "-2147483648", "2147483647",
                                          "4294967296", "-9223372036854775808", "1e308", "1e-400",
                                          "-0", "0x7FFFFFFF", "$FFFFFFFF", "&#1114112;", "&#99999999999;",
                                          "NaN", "-1", "65536"};
    return numbers[FRandom.Below(std::size(numbers))];
  }

  std::vector<std::string> FSeeds;
  TFuzzRandom FRandom;
  TTextShape FShape;
  bool FText = false;
};

}  // namespace FuzzInputs
