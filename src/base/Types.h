#pragma once
// Enumerations shared by every subsystem; the numeric values are part of the automation contract.
#include <cstdint>

namespace tavgps {

enum TCardinalPoint : std::uint8_t { cpNorth = 0, cpSouth = 1, cpEast = 2, cpWest = 3 };

// spNone, then spCOMn = n for n = 1..254. Any byte value can be held; above 254 names no port.
enum TCommPort : std::uint8_t { spNone = 0, spCOM1 = 1, spCOM254 = 254 };
constexpr TCommPort spCOM(unsigned n) { return static_cast<TCommPort>(n); }

enum TBaudRate : std::uint8_t {
  br000110 = 0, br000300, br000600, br001200, br002400, br004800, br009600, br014400, br019200,
  br038400, br056000, br057600, br115200, br128000, br256000, br460800, br921600
};
enum TDataWidth : std::uint8_t { dw5Bits = 0, dw6Bits = 1, dw7Bits = 2, dw8Bits = 3 };
enum TStopBits : std::uint8_t { sb1Bit = 0, sb1_5Bits = 1, sb2Bits = 2 };
enum TParityBits : std::uint8_t { pbNone = 0, pbOdd = 1, pbEven = 2, pbMark = 3, pbSpace = 4 };

enum TNMEACommand : std::uint8_t {
  GPAAM = 0, GPBWC, GPGGA, GPGLL, GPMSS, GPRMB, GPRMC, GPGSA, GPGSV, GPVTG, GPZDA,
  GPGNS = 11, GPGST, GPHDT, GPTHS, GPTXT, GPGBS
};
constexpr int NMEACommandCount = 17;
// The commands of the first settings format, bits 0..10: what a 1.x reader of the 16-bit
// record knows.
constexpr int NMEACommandCount10 = 11;

// A set of sentence types, stored as a 32-bit bit set: bit n for the command of ordinal n.
class TNMEACommands {
 public:
  constexpr TNMEACommands() = default;
  constexpr explicit TNMEACommands(std::uint32_t bits) : Bits_(bits) {}
  static constexpr TNMEACommands All() { return TNMEACommands((1u << NMEACommandCount) - 1); }
  constexpr bool Contains(TNMEACommand c) const { return (Bits_ >> c) & 1u; }
  constexpr TNMEACommands With(TNMEACommand c) const { return TNMEACommands(Bits_ | (1u << c)); }
  constexpr TNMEACommands Without(TNMEACommand c) const {
    return TNMEACommands(Bits_ & ~(1u << c));
  }
  constexpr std::uint32_t Bits() const { return Bits_; }
  constexpr bool operator==(TNMEACommands o) const { return Bits_ == o.Bits_; }
  constexpr bool operator!=(TNMEACommands o) const { return Bits_ != o.Bits_; }

 private:
  std::uint32_t Bits_ = 0;
};

// A coordinate in degree/minute/second form with its hemisphere.
struct TDMSAngle {
  std::int32_t Degree = 0;
  std::int32_t Minute = 0;
  double Second = 0.0;
  TCardinalPoint Direction = cpNorth;
};

// A point: latitude first, then longitude.
struct TDMSPoint {
  TDMSAngle Latitude;
  TDMSAngle Longitude{0, 0, 0.0, cpEast};
};

}  // namespace tavgps
