#pragma once
// The texts of numbers as nlohmann's compact dump writes them, by its Grisu2 routine (not the
// shortest text std::to_chars gives: the two differ for about one double in a thousand,
// 274.84178000000003 against 274.84178), by ways that cost less and give the same text.
namespace tavgps::tool {

// Room a number's text may take: Grisu2's longest is 24 bytes, and the writers below copy
// some of their parts in whole blocks.
constexpr int kNumberRoom = 40;

// The text of a finite value above zero that is a short decimal (at most eight fraction
// digits; most of a receiver's numbers), at out; its end, or null when it is left to Grisu2.
char* ShortDecimalText(char* out, double value);

// Grisu2's text of a finite value at out, with its sign: what nlohmann::detail::to_chars
// writes. Its end.
char* Grisu2Text(char* out, double value);

}  // namespace tavgps::tool
