#pragma once
// The talkers whose sentences the input accepts: a set of two-character talker identifiers, or
// any. An identifier is an upper-case letter other than P (which begins proprietary sentences)
// followed by an upper-case letter or a digit (the user talkers U0 to U9).
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace tavgps {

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
  // Inline: every framed sentence is asked.
  bool Admits(char first, char second) const {
    const auto index = Index(first, second);
    return index && (Any_ || Ids_.test(*index));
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
