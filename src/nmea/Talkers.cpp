/*
 * Turns the text of a talker set into bits and back, one bit per identifier at the number Index
 * gives it, so that walking the bits in order yields each identifier once.
 */
#include "nmea/Talkers.h"

namespace tavgps {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

TTalkerSet::TTalkerSet() { Ids_.set(*Index('G', 'P')); }

std::optional<TTalkerSet> TTalkerSet::Parse(std::string_view text) {
  TTalkerSet set;
  // Drops the GP that the constructor put in, else "GL" would admit GP too.
  set.Ids_.reset();
  if (TrimBlanks(text) == "*") {
    set.Any_ = true;
    return set;
  }
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view id = TrimBlanks(text.substr(0, comma));
    const auto index = id.size() == 2 ? Index(id[0], id[1]) : std::nullopt;
    // A trailing comma, as in "GP,", fails here on its empty last piece.
    if (!index) return std::nullopt;
    set.Ids_.set(*index);
    if (comma == std::string_view::npos) return set;
    text.remove_prefix(comma + 1);
  }
}

std::string TTalkerSet::Text() const {
  if (Any_) return "*";
  std::string text;
  for (std::size_t i = 0; i < Ids_.size(); ++i) {
    if (!Ids_.test(i)) continue;
    if (!text.empty()) text += ',';
    // Undoes Index: bit 746 is 20 * 36 + 26, hence "U0".
    text += static_cast<char>('A' + i / SecondKinds);
    const std::size_t kind = i % SecondKinds;
    text += static_cast<char>(kind < 26 ? 'A' + kind : '0' + (kind - 26));
  }
  return text;
}

}  // namespace tavgps
