/*
 * Pins the binary form of the saved settings from both sides: what the encoder writes and what the
 * decoder accepts, refuses or fills in. Literal byte arrays fix the layout for three minor
 * versions, while small builders assemble other streams record by record with a valid size and
 * checksum, so that a refusal comes from the record under test. Most tests pass such bytes through
 * the decoder and compare the error code and the settings it returns. Two rules run through them:
 * a property without a record keeps its default, and a refused stream yields the defaults as a
 * whole, not a partly filled result.
 */
#include "settings/PersistFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavgps::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The defaults as version 1.2 writes them, byte for byte (docs/persistence-format.md).
const Bytes DefaultsEncoded = {
    0x54, 0x47, 0x50, 0x53, 0x01, 0x02, 0x00, 0x00, 0x5B, 0x00, 0x00, 0x00,  // header
    0x01, 0x00, 0x01, 0x00, 0x00,                                            // Port spNone
    0x02, 0x00, 0x01, 0x00, 0x05,                                            // BaudRate br004800
    0x03, 0x00, 0x01, 0x00, 0x03,                                            // DataWidth dw8Bits
    0x04, 0x00, 0x01, 0x00, 0x00,                                            // StopBits sb1Bit
    0x05, 0x00, 0x01, 0x00, 0x00,                                            // Parity pbNone
    0x06, 0x00, 0x01, 0x00, 0x01,                                            // EnableDTROnOpen
    0x07, 0x00, 0x01, 0x00, 0x01,                                            // EnableRTSOnOpen
    0x08, 0x00, 0x01, 0x00, 0x01,                                            // ForceCheckSum
    0x09, 0x00, 0x01, 0x00, 0x00,                                            // NMEALog
    0x0A, 0x00, 0x02, 0x00, 0xFF, 0x07,                                      // Commands: first 11
    0x0B, 0x00, 0x04, 0x00, 0xE8, 0x03, 0x00, 0x00,                          // Delay 1000
    0x0C, 0x00, 0x02, 0x00, 0x47, 0x50,                                      // Talkers "GP"
    0x0D, 0x00, 0x04, 0x00, 0xFF, 0xFF, 0x01, 0x00,                          // Commands: all 17
    0x0E, 0x00, 0x01, 0x00, 0x00,                                            // LenientFraming
    0x0F, 0x00, 0x00, 0x00,                                                  // Source ""
    0x10, 0x00, 0x01, 0x00, 0x00,                                            // AutoReconnect
    0xA2, 0x4D, 0xF4, 0x37,                                                  // CRC-32
};

// The defaults as version 1.1 wrote them: no record of the full Commands set, LenientFraming,
// the source or AutoReconnect.
const Bytes Version11DefaultsEncoded = {
    0x54, 0x47, 0x50, 0x53, 0x01, 0x01, 0x00, 0x00, 0x45, 0x00, 0x00, 0x00,  // header
    0x01, 0x00, 0x01, 0x00, 0x00,                                            // Port spNone
    0x02, 0x00, 0x01, 0x00, 0x05,                                            // BaudRate br004800
    0x03, 0x00, 0x01, 0x00, 0x03,                                            // DataWidth dw8Bits
    0x04, 0x00, 0x01, 0x00, 0x00,                                            // StopBits sb1Bit
    0x05, 0x00, 0x01, 0x00, 0x00,                                            // Parity pbNone
    0x06, 0x00, 0x01, 0x00, 0x01,                                            // EnableDTROnOpen
    0x07, 0x00, 0x01, 0x00, 0x01,                                            // EnableRTSOnOpen
    0x08, 0x00, 0x01, 0x00, 0x01,                                            // ForceCheckSum
    0x09, 0x00, 0x01, 0x00, 0x00,                                            // NMEALog
    0x0A, 0x00, 0x02, 0x00, 0xFF, 0x07,                                      // Commands: all
    0x0B, 0x00, 0x04, 0x00, 0xE8, 0x03, 0x00, 0x00,                          // Delay 1000
    0x0C, 0x00, 0x02, 0x00, 0x47, 0x50,                                      // Talkers "GP"
    0x82, 0x05, 0x20, 0xEB,                                                  // CRC-32
};

// The defaults as version 1.0 wrote them: no Talkers record.
const Bytes Version10DefaultsEncoded = {
    0x54, 0x47, 0x50, 0x53, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,  // header
    0x01, 0x00, 0x01, 0x00, 0x00,                                            // Port spNone
    0x02, 0x00, 0x01, 0x00, 0x05,                                            // BaudRate br004800
    0x03, 0x00, 0x01, 0x00, 0x03,                                            // DataWidth dw8Bits
    0x04, 0x00, 0x01, 0x00, 0x00,                                            // StopBits sb1Bit
    0x05, 0x00, 0x01, 0x00, 0x00,                                            // Parity pbNone
    0x06, 0x00, 0x01, 0x00, 0x01,                                            // EnableDTROnOpen
    0x07, 0x00, 0x01, 0x00, 0x01,                                            // EnableRTSOnOpen
    0x08, 0x00, 0x01, 0x00, 0x01,                                            // ForceCheckSum
    0x09, 0x00, 0x01, 0x00, 0x00,                                            // NMEALog
    0x0A, 0x00, 0x02, 0x00, 0xFF, 0x07,                                      // Commands: all
    0x0B, 0x00, 0x04, 0x00, 0xE8, 0x03, 0x00, 0x00,                          // Delay 1000
    0x14, 0xAA, 0x63, 0xE2,                                                  // CRC-32
};

// Builds one record: a 16-bit tag, a 16-bit value length and then the value, both numbers low byte
// first. Tag 300 with five value bytes starts 2C 01 05 00. Nothing is checked against the format,
// so tests can also build records the decoder must refuse. The length field holds at most 65535.
Bytes Record(std::uint16_t tag, Bytes value) {
  Bytes r = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8),
             static_cast<std::uint8_t>(value.size()), static_cast<std::uint8_t>(value.size() >> 8)};
  for (std::uint8_t b : value) r.push_back(b);
  return r;
}

// A stream as some writer of the given version would make it, with a correct checksum.
Bytes Stream(std::uint8_t major, std::uint8_t minor, const std::vector<Bytes>& records) {
  // The last four header bytes, 8 to 11, stay zero until the records are in place, because the
  // body size is known only then.
  Bytes s = {'T', 'G', 'P', 'S', major, minor, 0, 0, 0, 0, 0, 0};
  for (const Bytes& r : records) s.insert(s.end(), r.begin(), r.end());
  // The body counts the records and the four checksum bytes but not the header. A stream without
  // records has a body of 4; one record with a one-byte value makes it 5 + 4 = 9.
  const auto body = static_cast<std::uint32_t>(s.size() - SettingsHeaderSize + 4);
  for (int i = 0; i < 4; ++i) s[8 + i] = static_cast<std::uint8_t>(body >> (8 * i));
  // The checksum covers the header as well as the records, so it has to be taken after the size is
  // filled in and before its own bytes are appended.
  const std::uint32_t crc = Crc32(s.data(), s.size());
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return s;
}

// Hands over the vector's full length, so bytes that a test adds or leaves out reach the decoder
// unchanged.
TDecodedSettings Decode(const Bytes& b) { return DecodeSettings(b.data(), b.size()); }

// Stream() computes its checksums with the same Crc32 the library exports, so a wrong polynomial
// or bit order could go unnoticed there. This published check value, like the checksums in the
// literal arrays, ties the function to the standard CRC-32.
TEST(PersistFormat, Crc32MatchesTheStandardCheckValue) {
  const std::string check = "123456789";
  EXPECT_EQ(0xCBF43926u, Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()));
}

TEST(PersistFormat, DefaultsEncodeToTheDocumentedBytes) {
  // Comparing with literal bytes, not with a round trip, catches a layout change made in the
  // encoder and decoder alike, which would still leave old files unreadable.
  EXPECT_EQ(DefaultsEncoded, EncodeSettings(TPersistedSettings{}));
  const TDecodedSettings d = Decode(DefaultsEncoded);
  EXPECT_EQ(TSettingsError::None, d.Error);
  EXPECT_TRUE(d.Settings == TPersistedSettings{});
}

// A 1.1 stream loads with no source and AutoReconnect off; the tags of 1.2 properties this
// version does not hold are skipped; a source the component would refuse is a damaged stream.
TEST(PersistFormat, SourceAndAutoReconnectSinceVersion12) {
  const TDecodedSettings old = Decode(Version11DefaultsEncoded);
  EXPECT_EQ(TSettingsError::None, old.Error);
  EXPECT_TRUE(old.Settings == TPersistedSettings{});
  const std::string source = "gpsd://[::1]:2948/dev/ttyUSB0";
  // Tags 13 and 14 carry values of the right length and range, four bytes and a 1. A malformed one
  // would refuse the whole stream, and the source could not be checked.
  const TDecodedSettings d =
      Decode(Stream(1, 2, {Record(13, {1, 2, 3, 4}), Record(14, {1}),
                           Record(15, Bytes(source.begin(), source.end())), Record(16, {1})}));
  // Stops the test on failure, since a refused stream returns default settings and the checks
  // below would then only add noise.
  ASSERT_EQ(TSettingsError::None, d.Error);
  EXPECT_EQ(source, d.Settings.Source);
  EXPECT_TRUE(d.Settings.AutoReconnect);
  TPersistedSettings s;
  s.Source = "udp://:10110";
  s.AutoReconnect = true;
  const Bytes encoded = EncodeSettings(s);
  EXPECT_TRUE(Decode(encoded).Settings == s);
  const std::string bad = "tcp://nowhere";
  // The value is well formed as a record, so the error is BadValue: the text has a known look but
  // fails the check of its content. BadRecord is kept for wrong lengths, repeats and broken
  // structure.
  EXPECT_EQ(TSettingsError::BadValue,
            Decode(Stream(1, 2, {Record(15, Bytes(bad.begin(), bad.end()))})).Error);
  EXPECT_EQ(TSettingsError::BadValue, Decode(Stream(1, 2, {Record(16, {2})})).Error);
}

// Streams of 1.1 and 1.0, written before the later sentence types existed, load with those
// types at their default: on.
TEST(PersistFormat, OlderStreamsLoadWithTheNewCommandsOn) {
  // Pointers in the list avoid copying both arrays, which a braced list of Bytes would do.
  for (const Bytes* old : {&Version11DefaultsEncoded, &Version10DefaultsEncoded}) {
    const TDecodedSettings d = Decode(*old);
    EXPECT_EQ(TSettingsError::None, d.Error);
    EXPECT_TRUE(d.Settings == TPersistedSettings{});
  }
  // GGA and RMC alone in a 1.1 stream: the first eleven as stored, the six later ones on.
  const TDecodedSettings d = Decode(Stream(1, 1, {Record(10, {0x44, 0x00})}));
  ASSERT_EQ(TSettingsError::None, d.Error);
  // The stored value 0x0044 sets bits 2 and 6. The six later types occupy bits 11 to 16, which is
  // 0x1F800, and keep their default of on, so the result is 0x1F800 + 0x44 = 0x1F844.
  EXPECT_EQ(0x1F844u, d.Settings.Commands.Bits());
  EXPECT_TRUE(d.Settings.Commands.Contains(GPGNS) && d.Settings.Commands.Contains(GPGBS));
  EXPECT_FALSE(d.Settings.Commands.Contains(GPGSV));
}

// A 1.2 stream takes the full set from tag 13, whatever tag 10 says, and drops bits beyond the
// known types; tag 10 carries the first eleven alone, so a 1.1 reader keeps what it knows.
TEST(PersistFormat, Tag13CarriesTheFullCommandSet) {
  TPersistedSettings s;
  // A default-constructed command set is empty, unlike the Commands default in TPersistedSettings,
  // which has all types on. The three types chosen give bits 2, 12 and 15, or 0x9004.
  s.Commands = TNMEACommands().With(GPGGA).With(GPGST).With(GPTXT);
  const Bytes b = EncodeSettings(s);
  // The same set seen by each tag: tag 10 keeps just the low eleven bits, leaving 0x0004, while
  // tag 13 stores 0x00009004 as 04 90 00 00. The patterns include tag and length, so a match means
  // the full record and not a chance run of value bytes.
  const Bytes tag10 = {0x0A, 0x00, 0x02, 0x00, 0x04, 0x00};
  const Bytes tag13 = {0x0D, 0x00, 0x04, 0x00, 0x04, 0x90, 0x00, 0x00};
  EXPECT_NE(std::search(b.begin(), b.end(), tag10.begin(), tag10.end()), b.end()) << "GGA alone";
  EXPECT_NE(std::search(b.begin(), b.end(), tag13.begin(), tag13.end()), b.end());
  EXPECT_TRUE(Decode(b).Settings == s);

  struct Row {
    const char* name;
    std::vector<Bytes> records;
    std::uint32_t expected;
  };
  // The rows cover both record orders. With tag 13 first, 0x8004 must survive the later tag 10
  // value 0x0004, so the decoder cannot simply let the last record win. In the row with FE FF as
  // its upper bytes, bits 17 to 31 are set and all are dropped, leaving 0. An empty set is a valid
  // stored value and must not be taken for a missing record, which would switch every type on.
  const Row rows[] = {
      {"tag 13 alone: GNS only", {Record(13, {0x00, 0x08, 0x00, 0x00})}, 0x0800u},
      {"tag 13 after a different tag 10",
       {Record(10, {0xFF, 0x07}), Record(13, {0x04, 0x00, 0x01, 0x00})}, 0x10004u},
      {"tag 13 before tag 10 of the same low bits",
       {Record(13, {0x04, 0x80, 0x00, 0x00}), Record(10, {0x04, 0x00})}, 0x8004u},
      {"bits beyond GPGBS dropped", {Record(13, {0x00, 0x00, 0xFE, 0xFF})}, 0x0000u},
      {"no commands at all", {Record(13, {0, 0, 0, 0})}, 0x0000u},
  };
  for (const Row& row : rows) {
    const TDecodedSettings d = Decode(Stream(1, 2, row.records));
    EXPECT_EQ(TSettingsError::None, d.Error) << row.name;
    EXPECT_EQ(row.expected, d.Settings.Commands.Bits()) << row.name;
  }
  // Tag 13 takes exactly four bytes; one value here is too short and the other one byte too long.
  for (const Bytes& bad : {Bytes{0x04, 0x00}, Bytes{0x04, 0x00, 0x00, 0x00, 0x00}}) {
    EXPECT_EQ(TSettingsError::BadRecord, Decode(Stream(1, 2, {Record(13, bad)})).Error);
  }
  EXPECT_EQ(TSettingsError::BadRecord,
            Decode(Stream(1, 2, {Record(13, {0, 0, 0, 0}), Record(13, {0, 0, 0, 0})})).Error)
      << "tag 13 repeated";
}

// A 1.0 stream, written before the talker list existed, loads with the default "GP".
TEST(PersistFormat, Version10StreamsLoadWithTheDefaultTalkers) {
  // The stream has no record for Talkers, so "GP" can come only from the default.
  const TDecodedSettings d = Decode(Version10DefaultsEncoded);
  EXPECT_EQ(TSettingsError::None, d.Error);
  EXPECT_TRUE(d.Settings == TPersistedSettings{});
  EXPECT_EQ("GP", d.Settings.Talkers);
  // Values that differ from the defaults show that a 1.0 stream is really read: port byte 3 is
  // COM3, and F4 01 00 00 is 0x01F4, or 500.
  const TDecodedSettings changed =
      Decode(Stream(1, 0, {Record(1, {3}), Record(11, {0xF4, 0x01, 0, 0})}));
  ASSERT_EQ(TSettingsError::None, changed.Error);
  EXPECT_EQ(spCOM(3), changed.Settings.Port);
  EXPECT_EQ(500, changed.Settings.Delay);
  EXPECT_EQ("GP", changed.Settings.Talkers);
}

// A 1.1 stream loads with strict framing; 1.2 reads the flag, and refuses any other value.
TEST(PersistFormat, LenientFramingIsReadFrom12StreamsAndOffBefore) {
  const TDecodedSettings old = Decode(Version11DefaultsEncoded);
  EXPECT_EQ(TSettingsError::None, old.Error);
  EXPECT_TRUE(old.Settings == TPersistedSettings{});
  EXPECT_FALSE(old.Settings.LenientFraming);
  // A refused stream would return the defaults, with the flag off, so a true result also shows
  // that the stream was accepted.
  EXPECT_TRUE(Decode(Stream(1, 2, {Record(14, {1})})).Settings.LenientFraming);
  EXPECT_FALSE(Decode(Stream(1, 2, {Record(14, {0})})).Settings.LenientFraming);
  // A one-byte value other than 0 or 1 is a BadValue, while a two-byte value is a BadRecord
  // whatever it contains. The flag is not treated as "anything but zero is true".
  EXPECT_EQ(TSettingsError::BadValue, Decode(Stream(1, 2, {Record(14, {2})})).Error);
  EXPECT_EQ(TSettingsError::BadRecord, Decode(Stream(1, 2, {Record(14, {1, 0})})).Error);
  EXPECT_EQ(TSettingsError::BadRecord,
            Decode(Stream(1, 2, {Record(14, {1}), Record(14, {1})})).Error);
}

TEST(PersistFormat, TalkerListsAreReadInTheComponentsForm) {
  struct Row {
    const char* stored;
    const char* loaded;
  };
  // Loading trims spaces around the identifiers and sorts them, so "GP,GN,GL" comes back as
  // "GL,GN,GP". Settings can then be compared as plain text, whatever order the list was stored
  // in.
  const Row rows[] = {{"*", "*"}, {"GP,GN,GL", "GL,GN,GP"}, {" GA , GP ", "GA,GP"}, {"GN", "GN"}};
  for (const Row& row : rows) {
    const std::string text = row.stored;
    const TDecodedSettings d =
        Decode(Stream(1, 1, {Record(12, Bytes(text.begin(), text.end()))}));
    EXPECT_EQ(TSettingsError::None, d.Error) << row.stored;
    EXPECT_EQ(row.loaded, d.Settings.Talkers) << row.stored;
  }
}

TEST(PersistFormat, EverySettingRoundTripsExactly) {
  struct Row {
    const char* name;
    TPersistedSettings s;
  };
  std::vector<Row> rows;
  // Each row starts from fresh defaults and applies its own change, so a failure points to the
  // properties named in that row.
  auto add = [&](const char* name, auto change) {
    TPersistedSettings s;
    change(s);
    rows.push_back({name, s});
  };
  add("COM254, 921600, 5 bits, 1.5 stop, space", [](TPersistedSettings& s) {
    // COM254 is the highest port that loads; 255 is refused. Five data bits are the one width that
    // allows 1.5 stop bits, so these two values have to be chosen together.
    s.Port = spCOM254; s.BaudRate = br921600; s.DataWidth = dw5Bits; s.StopBits = sb1_5Bits;
    s.Parity = pbSpace;
  });
  add("COM1, 110, 7 bits, 2 stop, odd", [](TPersistedSettings& s) {
    s.Port = spCOM1; s.BaudRate = br000110; s.DataWidth = dw7Bits; s.StopBits = sb2Bits;
    s.Parity = pbOdd;
  });
  add("flags inverted", [](TPersistedSettings& s) {
    s.EnableDTROnOpen = false; s.EnableRTSOnOpen = false; s.ForceCheckSum = false;
    s.NMEALog = true;
  });
  add("no commands, negative delay", [](TPersistedSettings& s) {
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal. Together with the largest value below, it checks that Delay keeps its sign and all
    // four bytes.
    s.Commands = TNMEACommands(0); s.Delay = -2147483647 - 1;
  });
  add("GGA and ZDA only, largest delay", [](TPersistedSettings& s) {
    s.Commands = TNMEACommands().With(GPGGA).With(GPZDA); s.Delay = 2147483647;
  });
  add("the later commands only", [](TPersistedSettings& s) {
    // Types beyond the first eleven do not fit in tag 10, so this set survives only through tag
    // 13.
    s.Commands = TNMEACommands().With(GPGNS).With(GPHDT).With(GPGBS);
  });
  add("any talker", [](TPersistedSettings& s) { s.Talkers = "*"; });
  // The list is already in sorted order, because loading sorts it and an unsorted one would not
  // compare equal after the round trip.
  add("four talkers", [](TPersistedSettings& s) { s.Talkers = "GA,GL,GN,GP"; });
  add("lenient framing", [](TPersistedSettings& s) { s.LenientFraming = true; });
  for (const Row& row : rows) {
    const Bytes b = EncodeSettings(row.s);
    const TDecodedSettings d = Decode(b);
    EXPECT_EQ(TSettingsError::None, d.Error) << row.name;
    EXPECT_TRUE(d.Settings == row.s) << row.name;
  }
}

TEST(PersistFormat, EveryTruncationIsRefused) {
  // Lengths run from 0 to one byte short of the whole. Each must report Truncated, so the decoder
  // has to notice missing bytes before it judges the checksum, both inside the header and after
  // it.
  for (std::size_t len = 0; len < DefaultsEncoded.size(); ++len) {
    const TDecodedSettings d = DecodeSettings(DefaultsEncoded.data(), len);
    EXPECT_EQ(TSettingsError::Truncated, d.Error) << "length " << len;
  }
}

TEST(PersistFormat, EverySingleBitFlipIsRefused) {
  for (std::size_t at = 0; at < DefaultsEncoded.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes b = DefaultsEncoded;
      b[at] = static_cast<std::uint8_t>(b[at] ^ (1u << bit));
      const TDecodedSettings d = Decode(b);
      // The kind of error depends on where the bit lies: a flip in the magic, the version, the
      // size or a record can fail different checks. So the test asks only that some error is
      // reported.
      EXPECT_NE(TSettingsError::None, d.Error) << "byte " << at << " bit " << bit;
      // Even when most records are intact, nothing read from a damaged stream may reach the
      // caller.
      EXPECT_TRUE(d.Settings == TPersistedSettings{}) << "byte " << at << " bit " << bit;
    }
  }
}

TEST(PersistFormat, HeaderErrors) {
  struct Row {
    const char* name;
    Bytes bytes;
    TSettingsError expected;
  };
  Bytes magic = DefaultsEncoded;
  // The checksum is left as it was and no longer matches, yet NotSettings is expected, so the
  // magic is judged before the checksum.
  magic[0] = 'X';
  Bytes huge = Stream(1, 0, {});
  // The size bytes become 04 00 01 00, or 65540, though the buffer holds just 16 bytes. BadRecord
  // rather than Truncated shows that the size limit is tested before the available length.
  huge[10] = 0x01;  // body of 64 KiB + 4 bytes
  // The buffer holds the full declared body of 3 bytes, so it is not truncated, but 3 bytes cannot
  // hold the four-byte checksum. Without this check, subtracting 4 from the size would go below
  // zero.
  Bytes tiny = {'T', 'G', 'P', 'S', 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0};
  const Row rows[] = {
      {"foreign magic", magic, TSettingsError::NotSettings},
      {"major version 2", Stream(2, 0, {Record(11, {0x10, 0, 0, 0})}),
       TSettingsError::UnsupportedVersion},
      {"major version 0", Stream(0, 0, {}), TSettingsError::UnsupportedVersion},
      {"oversized body", huge, TSettingsError::BadRecord},
      {"body shorter than its checksum", tiny, TSettingsError::BadRecord},
  };
  for (const Row& row : rows) EXPECT_EQ(row.expected, Decode(row.bytes).Error) << row.name;
}

TEST(PersistFormat, MalformedRecordsAndValuesAreRefused) {
  struct Row {
    const char* name;
    std::vector<Bytes> records;
    TSettingsError expected;
  };
  // All rows carry a correct checksum, so the fault found is in the records. In the row with a cut
  // header, two bytes remain where four are needed, and the checksum bytes behind them must not be
  // read as the rest. The row with 1.5 stop bits has no DataWidth record: the pair is judged
  // against the default of 8 bits, so that check needs the final values, not single records.
  const Row rows[] = {
      {"tag repeated", {Record(11, {1, 0, 0, 0}), Record(11, {2, 0, 0, 0})},
       TSettingsError::BadRecord},
      {"Delay of two bytes", {Record(11, {1, 0})}, TSettingsError::BadRecord},
      {"Port of two bytes", {Record(1, {1, 0})}, TSettingsError::BadRecord},
      {"Commands of one byte", {Record(10, {1})}, TSettingsError::BadRecord},
      {"record header cut by the checksum", {Record(1, {1}), Bytes{0x02, 0x00}},
       TSettingsError::BadRecord},
      {"record value overruns the body", {Record(1, {1}), Bytes{0x02, 0x00, 0x09, 0x00, 0x05}},
       TSettingsError::BadRecord},
      {"Port 255", {Record(1, {255})}, TSettingsError::BadValue},
      {"BaudRate 17", {Record(2, {17})}, TSettingsError::BadValue},
      {"DataWidth 4", {Record(3, {4})}, TSettingsError::BadValue},
      {"StopBits 3", {Record(4, {3})}, TSettingsError::BadValue},
      {"Parity 5", {Record(5, {5})}, TSettingsError::BadValue},
      {"EnableDTROnOpen 2", {Record(6, {2})}, TSettingsError::BadValue},
      {"NMEALog 255", {Record(9, {255})}, TSettingsError::BadValue},
      {"8 bits with 1.5 stop bits", {Record(4, {1})}, TSettingsError::BadValue},
      {"5 bits with 2 stop bits", {Record(3, {0}), Record(4, {2})}, TSettingsError::BadValue},
      {"Talkers empty", {Record(12, {})}, TSettingsError::BadValue},
      {"Talkers in lower case", {Record(12, {'g', 'p'})}, TSettingsError::BadValue},
      {"Talkers of proprietary P", {Record(12, {'P', 'G'})}, TSettingsError::BadValue},
      {"Talkers * beside an identifier", {Record(12, {'*', ',', 'G', 'P'})},
       TSettingsError::BadValue},
      {"Talkers repeated", {Record(12, {'G', 'P'}), Record(12, {'G', 'N'})},
       TSettingsError::BadRecord},
  };
  for (const Row& row : rows) {
    // The streams are marked 1.0, yet the Talkers rows are still judged. A known tag is read by
    // its number, whatever the minor version says.
    const TDecodedSettings d = Decode(Stream(1, 0, row.records));
    EXPECT_EQ(row.expected, d.Error) << row.name;
    // In the repeated Delay row the first record is valid on its own, but its value must not
    // remain in the result.
    EXPECT_TRUE(d.Settings == TPersistedSettings{}) << row.name;
  }
}

TEST(PersistFormat, NewerMinorVersionLoadsWhatItKnows) {
  // A 1.7 writer with a property this reader has never heard of, a sentence type beyond the
  // eleven, and its records in another order.
  const Bytes b = Stream(1, 7,
                         {Record(11, {0xF4, 0x01, 0, 0}), Record(300, {1, 2, 3, 4, 5}),
                          Record(2, {12}), Record(10, {0x04, 0x18}), Record(40, {}),
                          Record(1, {7})});
  // Unknown tags 300 and 40 are skipped by their length, which has to work for an empty value too.
  // No step may depend on tags arriving in rising order.
  const TDecodedSettings d = Decode(b);
  ASSERT_EQ(TSettingsError::None, d.Error);
  EXPECT_EQ(500, d.Settings.Delay);
  EXPECT_EQ(br115200, d.Settings.BaudRate);
  // Tag 10 holds 0x1804, of which bits 11 and 12 lie outside its eleven types and are ignored. Bit
  // 2 remains, and the default supplies 0x1F800, giving 0x1F804.
  EXPECT_EQ(0x0004u | (TNMEACommands::All().Bits() & ~0x07FFu), d.Settings.Commands.Bits())
      << "tag 10 holds the first eleven types alone; without tag 13 the later ones keep their "
         "default";
  EXPECT_EQ(spCOM(7), d.Settings.Port);
  EXPECT_EQ(dw8Bits, d.Settings.DataWidth) << "absent: default";
  EXPECT_TRUE(d.Settings.ForceCheckSum) << "absent: default";
}

TEST(PersistFormat, TrailingBytesAfterTheEncodingAreNotRead) {
  // Containers write the next object's data right after the control's.
  Bytes b = Version10DefaultsEncoded;
  // The decoder gets a buffer longer than the encoding and must find the end from the header: 12 +
  // 63 = 75 bytes here. The checksum is therefore looked for at the end of the body, not at the
  // end of the buffer.
  b.insert(b.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(TSettingsError::None, Decode(b).Error);
  const THeaderInfo h = ReadSettingsHeader(b.data(), b.size());
  EXPECT_EQ(63u, h.BodySize);
  Bytes current = DefaultsEncoded;
  // The added bytes look like the start of another Talkers record. A reader that ran past the body
  // would meet tag 12 a second time or take the wrong bytes as the checksum.
  current.insert(current.end(), {0x0C, 0x00, 0x02, 0x00});
  EXPECT_EQ(TSettingsError::None, Decode(current).Error);
  EXPECT_EQ(91u, ReadSettingsHeader(current.data(), current.size()).BodySize);
}

TEST(PersistFormat, LineFramingRule) {
  struct Row {
    TDataWidth width;
    TStopBits stop;
    bool valid;
  };
  // The full table of four widths and three stop settings. One stop bit suits every width, 1.5
  // goes only with 5 bits, and 2 goes with 6, 7 and 8 bits.
  const Row rows[] = {
      {dw5Bits, sb1Bit, true},  {dw5Bits, sb1_5Bits, true}, {dw5Bits, sb2Bits, false},
      {dw6Bits, sb1Bit, true},  {dw6Bits, sb1_5Bits, false}, {dw6Bits, sb2Bits, true},
      {dw7Bits, sb1Bit, true},  {dw7Bits, sb1_5Bits, false}, {dw7Bits, sb2Bits, true},
      {dw8Bits, sb1Bit, true},  {dw8Bits, sb1_5Bits, false}, {dw8Bits, sb2Bits, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.valid, IsLineFramingValid(r.width, r.stop))
        << "width " << int(r.width) << " stop " << int(r.stop);
  }
}

}  // namespace
}  // namespace tavgps::test
