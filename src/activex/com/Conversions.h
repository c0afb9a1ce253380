#pragma once
// The conversions between the automation types of ITavGPSReceiverAX and the component's types.
#include <windows.h>

#include <oleauto.h>

#include <cstdint>

#include "base/Types.h"

// flag out: true is -1 (all bits set), false is 0.
inline VARIANT_BOOL FlagOut(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
// flag in: any non-zero value of the low 16 bits is true, so 1 is as true as -1.
inline bool FlagIn(VARIANT_BOOL value) { return static_cast<std::uint16_t>(value) != 0; }

// ordinal in: only the low 8 bits reach the component (259 arrives as 3).
template <class E, class Tx>
E OrdinalIn(Tx value) {
  return static_cast<E>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu));
}
// ordinal out: the component's one-byte value widened without sign.
template <class Tx, class E>
Tx OrdinalOut(E value) {
  return static_cast<Tx>(static_cast<std::uint8_t>(value));
}

// The angle of a direction given through the interface.
inline tavgps::TDMSAngle AngleIn(LONG degree, LONG minute, double second, long direction) {
  return {degree, minute, second, OrdinalIn<tavgps::TCardinalPoint>(direction)};
}
