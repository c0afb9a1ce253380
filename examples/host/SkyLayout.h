#pragma once
// Where the sky view writes each satellite's name: beside its mark, on whichever side leaves it
// clear of every name placed before and of every mark, moving further out when no side is free.
#include <windows.h>

#include <vector>

// One rectangle per mark, in the order given. A name that finds no free place within three
// steps goes to the right of its mark (the sky is then too crowded to name every satellite
// apart; the eight-by-three places around each of 36 marks make that rare).
std::vector<RECT> PlaceSkyLabels(const std::vector<POINT>& marks, int markRadius,
                                 const std::vector<SIZE>& sizes, const RECT& area);

bool Overlap(const RECT& a, const RECT& b);
