/*
 * Ties the serial line options to the component's enumerations through four tables. The same
 * tables limit what the command line accepts and translate the accepted values, so a new table
 * entry reaches both. AddLineOptions binds the options to a TLineOptions, which must live until
 * parsing is done; ApplyLineOptions then passes the values to the receiver, and LineText shows
 * them in the usual short form.
 */
#include "tavgps/LineOptions.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <map>
#include <utility>

#include "base/ReceiverError.h"
#include "tavgps/Command.h"

namespace tavgps::tool {
namespace {

// The speeds of TBaudRate, in its order; the enumerators name them.
const std::map<std::int32_t, TBaudRate> kBaudRates = {
    {110, br000110},     {300, br000300},     {600, br000600},     {1200, br001200},
    {2400, br002400},    {4800, br004800},    {9600, br009600},    {14400, br014400},
    {19200, br019200},   {38400, br038400},   {56000, br056000},   {57600, br057600},
    {115200, br115200},  {128000, br128000},  {256000, br256000},  {460800, br460800},
    {921600, br921600}};
const std::map<int, TDataWidth> kDataWidths = {
    {5, dw5Bits}, {6, dw6Bits}, {7, dw7Bits}, {8, dw8Bits}};
const std::map<std::string, TParityBits> kParities = {
    {"none", pbNone}, {"odd", pbOdd}, {"even", pbEven}, {"mark", pbMark}, {"space", pbSpace}};
const std::map<std::string, TStopBits> kStopBits = {
    {"1", sb1Bit}, {"1.5", sb1_5Bits}, {"2", sb2Bits}};

// Lists a table's keys in ascending order, for the membership check and its message.
template <class Map>
std::vector<typename Map::key_type> Keys(const Map& map) {
  std::vector<typename Map::key_type> keys;
  for (const auto& item : map) keys.push_back(item.first);
  return keys;
}

}  // namespace

void AddLineOptions(CLI::App& app, TLineOptions& line) {
  // The default shown in the help is read from the field at this moment, so defaults are changed
  // in TLineOptions, not here.
  app.add_option("--baud", line.Baud,
                 "Line speed, one of the component's: 110 ... 921600. Example: --baud 38400")
      ->check(CLI::IsMember(Keys(kBaudRates)))
      ->capture_default_str()
      ->group("Serial line");
  app.add_option("--data-bits", line.DataBits, "5, 6, 7 or 8. Example: --data-bits 7")
      ->check(CLI::IsMember(Keys(kDataWidths)))
      ->capture_default_str()
      ->group("Serial line");
  app.add_option("--parity", line.Parity,
                 "none, odd, even, mark or space. Example: --parity even")
      ->check(CLI::IsMember(Keys(kParities)))
      ->capture_default_str()
      ->group("Serial line");
  app.add_option("--stop-bits", line.StopBits,
                 "1, 1.5 (5 data bits only) or 2 (not with 5 data bits). Example: --stop-bits 2")
      ->check(CLI::IsMember(Keys(kStopBits)))
      ->capture_default_str()
      ->group("Serial line");
}

// Data bits first: each setter checks the new value against the other one, so this order
// accepts every combination the component allows at all.
void ApplyLineOptions(const TLineOptions& line, TTavGPSReceiverX& receiver) {
  try {
    // The lookups rely on values that passed the membership checks: at() throws std::out_of_range
    // for others, which the handler below does not catch.
    receiver.SetBaudRate(kBaudRates.at(line.Baud));
    receiver.SetDataWidth(kDataWidths.at(line.DataBits));
    // Going from 8 data bits and 1 stop bit to 5 and 1.5 shows the order at work: 1.5 is checked
    // when the width is already 5, while against 8 it would be refused.
    receiver.SetStopBits(kStopBits.at(line.StopBits));
    receiver.SetParity(kParities.at(line.Parity));
  } catch (const EReceiverError& e) {
    throw EUsageError("--data-bits " + std::to_string(line.DataBits) + " --stop-bits " +
                      line.StopBits + ": " + e.what());
  }
}

std::string LineText(const TLineOptions& line) {
  // The first letters of the five parity names differ, so one capital tells them apart: "even"
  // gives E, "mark" gives M. Parity must not be empty.
  return std::to_string(line.Baud) + " " + std::to_string(line.DataBits) +
         static_cast<char>(std::toupper(static_cast<unsigned char>(line.Parity[0]))) +
         line.StopBits;
}

}  // namespace tavgps::tool
