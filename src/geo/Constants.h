#pragma once
// Constants of the conversions, held in extended precision like the arithmetic that uses them.

namespace tavgps::geo {

constexpr long double Pi = 3.14159265358979323846L;
constexpr long double HalfPi = Pi / 2;
// Kept as a double: the bearing's modulo works on doubles.
constexpr double TwoPi = 6.283185307179586;

// Not 1 / 1.852: the receiver component has always converted with this factor.
constexpr long double KnotsPerKmh = 0.5397L;
constexpr long double KmPerMile = 1.609344L;
constexpr long double KmPerNauticalMile = 1.852L;
constexpr long double FeetPerMeter = 3.2808399L;
constexpr long double EarthRadiusKm = 6378.14L;

}  // namespace tavgps::geo
