#pragma once
// The talkers whose sentences the input accepts: a set of two-character talker identifiers, or
// any. An identifier is an upper-case letter other than P (which begins proprietary sentences)
// followed by an upper-case letter or a digit (the user talkers U0 to U9).
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavgps {

namespace detail {
// A talker identifier's two characters as TTalkerSet::Index counts them, for every byte; -1 for
// one not allowed there.
constexpr int TalkerFirst(int c) { return c >= 'A' && c <= 'Z' && c != 'P' ? c - 'A' : -1; }
constexpr int TalkerSecond(int c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' : c >= '0' && c <= '9' ? 26 + (c - '0') : -1;
}
constexpr std::array<std::int8_t, 256> TalkerTable(bool first) {
  std::array<std::int8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] =
        static_cast<std::int8_t>(first ? TalkerFirst(c) : TalkerSecond(c));
  return table;
}
inline constexpr std::array<std::int8_t, 256> TalkerFirsts = TalkerTable(true);
inline constexpr std::array<std::int8_t, 256> TalkerSeconds = TalkerTable(false);
}  // namespace detail

class TTalkerSet {
 public:
  // GP only.
  TTalkerSet();
  // "*" for any, or identifiers separated by commas, blanks around them ignored; nothing for
  // any other text (empty, an empty or malformed identifier, "*" beside identifiers).
  static std::optional<TTalkerSet> Parse(std::string_view text);

  // Whether the talker of the sentence's address ("$GPGGA" has GP) is in the set.
  bool AdmitsSentence(std::string_view sentence) const {
    return sentence.size() >= 3 && Admits(sentence[1], sentence[2]);
  }
  // Inline, and by two table loads: every framed sentence is asked.
  bool Admits(char first, char second) const {
    const int a = detail::TalkerFirsts[static_cast<unsigned char>(first)];
    const int b = detail::TalkerSeconds[static_cast<unsigned char>(second)];
    if ((a | b) < 0) return false;
    return Any_ || Ids_.test(static_cast<std::size_t>(a) * SecondKinds + static_cast<std::size_t>(b));
  }
  // Any talker, or more than one.
  bool AdmitsSeveral() const { return Any_ || Ids_.count() > 1; }
  // The normalised text: "*", or the identifiers in alphabetical order, each once, joined by
  // commas without blanks.
  std::string Text() const;

 private:
  static constexpr std::size_t SecondKinds = 36;  // A-Z then 0-9
  static std::optional<std::size_t> Index(char first, char second) {
    if (first < 'A' || first > 'Z' || first == 'P') return std::nullopt;
    std::size_t kind = 0;
    if (second >= 'A' && second <= 'Z') {
      kind = static_cast<std::size_t>(second - 'A');
    } else if (second >= '0' && second <= '9') {
      kind = 26 + static_cast<std::size_t>(second - '0');
    } else {
      return std::nullopt;
    }
    return static_cast<std::size_t>(first - 'A') * SecondKinds + kind;
  }

  bool Any_ = false;
  std::bitset<26 * SecondKinds> Ids_;
};

}  // namespace tavgps
