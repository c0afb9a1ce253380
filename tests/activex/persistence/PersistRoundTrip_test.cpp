// The control's settings through the three persistence forms a container uses: a stream, a
// structured storage and a property bag; and what a damaged stream or a wrong value does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/PersistFormat.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives an empty pointer both for a null source and for an interface the object does not offer.
// The HRESULT is dropped, so callers that need the interface have to test the pointer itself.
template <class I>
TComPtr<I> Query(IUnknown* from, REFIID iid) {
  TComPtr<I> to;
  if (from) from->QueryInterface(iid, to.ReceiveVoid());
  return to;
}

// Every property of the interfaces that has a get and a put, as read through the vtable.
struct TSnapshot {
  // Enumerations are kept as LONG so that Text prints their ordinals.
  LONG Port, BaudRate, DataWidth, StopBits, Parity, Delay;
  VARIANT_BOOL Dtr, Rts, CheckSum, Log, DoubleBuffered, Enabled, Visible, AutoReconnect;
  std::wstring Talkers, Source;
  VARIANT_BOOL Lenient = VARIANT_FALSE;

  static TSnapshot Of(ITavGPSReceiverAX* c) {
    // Everything starts at zero because the results of most getters below are ignored: a getter
    // that fails without writing shows up as 0 or as empty text when the snapshots are compared.
    TSnapshot s = {};
    // Talkers, LenientFraming, Source and AutoReconnect belong to the second interface. On a
    // control without it they keep their zero values and the other properties are still read.
    TComPtr<ITavGPSReceiverAX2> second = Query<ITavGPSReceiverAX2>(c, IID_ITavGPSReceiverAX2);
    BSTR talkers = nullptr;
    if (second && SUCCEEDED(second->get_Talkers(&talkers)) && talkers) s.Talkers = talkers;
    // The BSTR a getter hands out belongs to the caller. SysFreeString accepts null, so the
    // failure path needs no test of its own.
    SysFreeString(talkers);
    if (second) second->get_LenientFraming(&s.Lenient);
    BSTR source = nullptr;
    if (second && SUCCEEDED(second->get_Source(&source)) && source) s.Source = source;
    SysFreeString(source);
    if (second) second->get_AutoReconnect(&s.AutoReconnect);
    // The getters take pointers to the enumeration types, so the values go through typed locals
    // before they are widened into the LONG fields.
    TxCommPort port{};
    TxBaudRate baud{};
    TxDataWidth width{};
    TxStopBits stop{};
    TxParityBits parity{};
    c->get_Port(&port);
    c->get_BaudRate(&baud);
    c->get_DataWidth(&width);
    c->get_StopBits(&stop);
    c->get_Parity(&parity);
    s.Port = port;
    s.BaudRate = baud;
    s.DataWidth = width;
    s.StopBits = stop;
    s.Parity = parity;
    c->get_Delay(&s.Delay);
    c->get_EnableDTROnOpen(&s.Dtr);
    c->get_EnableRTSOnOpen(&s.Rts);
    c->get_ForceCheckSum(&s.CheckSum);
    c->get_NMEALog(&s.Log);
    c->get_DoubleBuffered(&s.DoubleBuffered);
    c->get_Enabled(&s.Enabled);
    c->get_Visible(&s.Visible);
    return s;
  }
  // Builds the one line that the tests compare with literals, so names, order and spacing here
  // must match Everything, Defaults and the texts written out in the tests. A set VARIANT_BOOL
  // prints as -1, the value of VARIANT_TRUE. Talkers and Source are narrowed character by
  // character, which is exact only for ASCII. An empty Source leaves two spaces before
  // AutoReconnect.
  std::string Text() const {
    return "Port " + std::to_string(Port) + " BaudRate " + std::to_string(BaudRate) +
           " DataWidth " + std::to_string(DataWidth) + " StopBits " + std::to_string(StopBits) +
           " Parity " + std::to_string(Parity) + " Delay " + std::to_string(Delay) + " DTR " +
           std::to_string(Dtr) + " RTS " + std::to_string(Rts) + " ForceCheckSum " +
           std::to_string(CheckSum) + " NMEALog " + std::to_string(Log) + " DoubleBuffered " +
           std::to_string(DoubleBuffered) + " Enabled " + std::to_string(Enabled) + " Visible " +
           std::to_string(Visible) + " Talkers " + std::string(Talkers.begin(), Talkers.end()) +
           " LenientFraming " + std::to_string(Lenient) + " Source " +
           std::string(Source.begin(), Source.end()) + " AutoReconnect " +
           std::to_string(AutoReconnect);
  }
};

// A control with every stream setting away from its default (5 data bits with 1.5 stop bits,
// which only one order of the two puts reaches).
void SetEverything(ITavGPSReceiverAX* c) {
  // A gtest ASSERT returns only from the function it stands in. A failure in this helper is
  // recorded, but the calling test goes on with a control that is only partly set.
  ASSERT_HR(S_OK, c->put_Port(static_cast<TxCommPort>(12)));
  ASSERT_HR(S_OK, c->put_BaudRate(br115200));
  // The width goes first: a control at its default of 8 data bits refuses 1.5 stop bits, as the
  // property bag test below shows with E_UNEXPECTED.
  ASSERT_HR(S_OK, c->put_DataWidth(dw5Bits));
  ASSERT_HR(S_OK, c->put_StopBits(sb1_5Bits));
  ASSERT_HR(S_OK, c->put_Parity(pbMark));
  ASSERT_HR(S_OK, c->put_EnableDTROnOpen(VARIANT_FALSE));
  ASSERT_HR(S_OK, c->put_EnableRTSOnOpen(VARIANT_FALSE));
  ASSERT_HR(S_OK, c->put_ForceCheckSum(VARIANT_FALSE));
  ASSERT_HR(S_OK, c->put_NMEALog(VARIANT_TRUE));
  ASSERT_HR(S_OK, c->put_Delay(250));
  // DoubleBuffered, Enabled and Visible are left alone here. The stream does not carry them, so a
  // loaded control shows them at their defaults.
  TComPtr<ITavGPSReceiverAX2> second = Query<ITavGPSReceiverAX2>(c, IID_ITavGPSReceiverAX2);
  ASSERT_TRUE(second);
  // Written with a space and GP first, the list reads back as "GL,GP". The snapshot therefore also
  // checks that the control puts the list into its own form.
  BSTR talkers = SysAllocString(L"GP, GL");
  const HRESULT hr = second->put_Talkers(talkers);
  // Freed before the result is checked, because a failing ASSERT returns at once and would leak
  // the string.
  SysFreeString(talkers);
  ASSERT_HR(S_OK, hr);
  ASSERT_HR(S_OK, second->put_LenientFraming(VARIANT_TRUE));
  BSTR source = SysAllocString(L"tcp://[::1]:10110");
  const HRESULT sourceHr = second->put_Source(source);
  SysFreeString(source);
  ASSERT_HR(S_OK, sourceHr);
  ASSERT_HR(S_OK, second->put_AutoReconnect(VARIANT_TRUE));
}

// What Text gives after SetEverything. The numbers are ordinals, not quantities: br115200 prints
// as 12, dw5Bits as 0, sb1_5Bits as 1 and pbMark as 3. A change to SetEverything has to be
// repeated here.
const char* const Everything =
    "Port 12 BaudRate 12 DataWidth 0 StopBits 1 Parity 3 Delay 250 DTR 0 RTS 0 ForceCheckSum 0 "
    "NMEALog -1 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GL,GP LenientFraming -1 Source tcp://[::1]:10110 "
    "AutoReconnect -1";
// What Text gives for a new control and again after InitNew. BaudRate 5 and DataWidth 3 are
// ordinals too. The two spaces after Source stand around its empty value.
const char* const Defaults =
    "Port 0 BaudRate 5 DataWidth 3 StopBits 0 Parity 0 Delay 1000 DTR -1 RTS -1 ForceCheckSum -1 "
    "NMEALog 0 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GP LenientFraming 0 Source  AutoReconnect 0";

// Copies the bytes into a memory stream that frees its memory with its last reference. With no
// bytes it gives an empty stream, ready to be saved into.
TComPtr<IStream> StreamOf(const Bytes& bytes) {
  TComPtr<IStream> stream;
  CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive());
  ULONG written = 0;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  // Write leaves the position behind the last byte, and a Load from there would find nothing to
  // read.
  LARGE_INTEGER zero = {};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Takes the whole stream from its start, wherever the position stands, and leaves the position at
// the end. STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
Bytes BytesOf(IStream* stream) {
  STATSTG stat = {};
  stream->Stat(&stat, STATFLAG_NONAME);
  Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER zero = {};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  return bytes;
}

// Saves with clear-dirty set, so a call also resets the control's dirty flag. Check IsDirty before
// calling this, not after.
Bytes Saved(ITavGPSReceiverAX* c) {
  auto persist = Query<IPersistStreamInit>(c, IID_IPersistStreamInit);
  TComPtr<IStream> stream = StreamOf({});
  EXPECT_HR(S_OK, persist->Save(stream.Get(), TRUE));
  return BytesOf(stream.Get());
}

class PersistRoundTrip : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the apartment is there before the
  // module and outlasts it. The controls are locals of the test bodies and are released before
  // either.
  TComApartment apartment_;
  TAxModule module_;
};

TEST_F(PersistRoundTrip, StreamCarriesEveryPublishedProperty) {
  TComPtr<ITavGPSReceiverAX> from = module_.CreateControl();
  auto save = Query<IPersistStreamInit>(from.Get(), IID_IPersistStreamInit);
  ASSERT_TRUE(save);
  EXPECT_HR(S_OK, save->InitNew());
  // IsDirty answers S_FALSE for clean and S_OK for dirty. Both are success codes, so SUCCEEDED
  // could not tell them apart.
  EXPECT_HR(S_FALSE, save->IsDirty());
  SetEverything(from.Get());
  EXPECT_HR(S_OK, save->IsDirty());
  ULARGE_INTEGER size = {};
  EXPECT_HR(S_OK, save->GetSizeMax(&size));
  // A record is a two-byte tag, a two-byte length and the value. "GL,GP" therefore takes 4 + 5 = 9
  // bytes and the 17 characters of the source take 4 + 17 = 21. In all: 75 + 9 + 8 + 5 + 21 + 5 =
  // 123.
  EXPECT_EQ(123u, size.QuadPart)
      << "75 bytes of version 1.0, the talkers GL,GP in 9, the full Commands set in 8, "
         "LenientFraming in 5, the source in 21, AutoReconnect in 5";
  TComPtr<IStream> stream = StreamOf({});
  ASSERT_HR(S_OK, save->Save(stream.Get(), TRUE));
  EXPECT_HR(S_FALSE, save->IsDirty()) << "saved with clear-dirty";
  CLSID clsid = {};
  EXPECT_HR(S_OK, save->GetClassID(&clsid));
  EXPECT_TRUE(IsEqualCLSID(CLSID_TavGPSReceiverAX, clsid));

  TComPtr<ITavGPSReceiverAX> to = module_.CreateControl();
  auto load = Query<IPersistStreamInit>(to.Get(), IID_IPersistStreamInit);
  LARGE_INTEGER zero = {};
  // Save left the position at the end of what it wrote, so the stream is rewound for the second
  // control.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  const HRESULT hr = load->Load(stream.Get());
  ASSERT_HR(S_OK, hr);
  EXPECT_EQ(Everything, TSnapshot::Of(to.Get()).Text());
  EXPECT_HR(S_FALSE, load->IsDirty()) << "just loaded";
  // The Commands set has no getter and is absent from the snapshot. Comparing the saved bytes is
  // what covers it.
  EXPECT_EQ(Saved(from.Get()), Saved(to.Get())) << "the same bytes, Commands included";

  // The stream form accepts InitNew on a control that has already been loaded and resets it. The
  // storage form, tested further down, refuses a second initialisation.
  EXPECT_HR(S_OK, load->InitNew());
  EXPECT_EQ(Defaults, TSnapshot::Of(to.Get()).Text()) << "InitNew gives the defaults";
}

TEST_F(PersistRoundTrip, TwoControlsInOneStreamEachReadTheirOwn) {
  TComPtr<ITavGPSReceiverAX> first = module_.CreateControl();
  TComPtr<ITavGPSReceiverAX> second = module_.CreateControl();
  SetEverything(first.Get());
  // A value that is neither the default 1000 nor the 250 of the first control, so a mix-up of the
  // two records would show.
  second->put_Delay(40);
  TComPtr<IStream> stream = StreamOf({});
  Query<IPersistStreamInit>(first.Get(), IID_IPersistStreamInit)->Save(stream.Get(), TRUE);
  Query<IPersistStreamInit>(second.Get(), IID_IPersistStreamInit)->Save(stream.Get(), TRUE);
  LARGE_INTEGER zero = {};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  TComPtr<ITavGPSReceiverAX> a = module_.CreateControl();
  TComPtr<ITavGPSReceiverAX> b = module_.CreateControl();
  // Load must stop exactly behind the record it owns. If it read on to the end of the stream, or
  // stopped short, the second Load would not begin at its own header.
  EXPECT_HR(S_OK, Query<IPersistStreamInit>(a.Get(), IID_IPersistStreamInit)->Load(stream.Get()));
  EXPECT_HR(S_OK, Query<IPersistStreamInit>(b.Get(), IID_IPersistStreamInit)->Load(stream.Get()));
  EXPECT_EQ(Everything, TSnapshot::Of(a.Get()).Text());
  LONG delay = 0;
  b->get_Delay(&delay);
  EXPECT_EQ(40, delay);
}

TEST_F(PersistRoundTrip, DamagedStreamsFailAndChangeNothing) {
  TComPtr<ITavGPSReceiverAX> source = module_.CreateControl();
  SetEverything(source.Get());
  const Bytes good = Saved(source.Get());
  ASSERT_EQ(123u, good.size());

  TComPtr<ITavGPSReceiverAX> target = module_.CreateControl();
  // Values that differ both from the defaults and from the saved stream. A Load that resets the
  // control before it fails, or applies some records first, would change the snapshot.
  target->put_Delay(333);
  target->put_Port(static_cast<TxCommPort>(3));
  const std::string before = TSnapshot::Of(target.Get()).Text();
  auto load = Query<IPersistStreamInit>(target.Get(), IID_IPersistStreamInit);
  // Each shorter length is tried, from the empty stream to 122 of the 123 bytes, so cuts fall
  // inside the header, the records and the CRC alike.
  for (size_t len = 0; len < good.size(); ++len) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    const HRESULT hr = load->Load(StreamOf(cut).Get());
    EXPECT_HR(E_FAIL, hr) << "truncated to " << len << ": " << Hex(hr);
  }
  // One bit is flipped in each position in turn, header and CRC included. In byte 8 the length 111
  // (0x6F) becomes 127 (0x7F), more than the stream holds. In a value byte the record still has
  // its proper shape, and the checksum has to catch the change.
  for (size_t at = 0; at < good.size(); ++at) {
    Bytes bad = good;
    bad[at] = static_cast<std::uint8_t>(bad[at] ^ 0x10);
    const HRESULT hr = load->Load(StreamOf(bad).Get());
    EXPECT_HR(E_FAIL, hr) << "byte " << at << " changed: " << Hex(hr);
  }
  // Compared once after all 246 failed loads, as any lasting change by one of them would still be
  // visible here.
  EXPECT_EQ(before, TSnapshot::Of(target.Get()).Text());
  // The failures must not leave the control unable to load a sound stream.
  EXPECT_HR(S_OK, load->Load(StreamOf(good).Get()));
  EXPECT_EQ(Everything, TSnapshot::Of(target.Get()).Text());
}

TEST_F(PersistRoundTrip, StreamOfANewerVersionLoadsWhatItKnows) {
  // Version 1.4 with a property this version has never heard of, between two it knows.
  Bytes s = {'T', 'G', 'P', 'S', 1, 4, 0, 0, 0, 0, 0, 0,
             11, 0, 4, 0, 0x2C, 0x01, 0, 0,   // Delay 300
             0x90, 0x01, 3, 0, 9, 9, 9,       // tag 400, three bytes
             2, 0, 1, 0, 9};                  // BaudRate br038400
  // The length in the header counts everything behind the 12 header bytes, including the CRC still
  // to come: 32 - 12 + 4 = 24. It fits one byte, so the other bytes of the field stay 0.
  const auto body = static_cast<std::uint8_t>(s.size() - 12 + 4);
  s[8] = body;
  // The checksum covers header and records but not itself, so the length has to be filled in
  // before it is computed. The loop below appends it low byte first, giving 36 bytes in all.
  const std::uint32_t crc = tavgps::Crc32(s.data(), s.size());
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
  ASSERT_HR(S_OK,
            Query<IPersistStreamInit>(c.Get(), IID_IPersistStreamInit)->Load(StreamOf(s).Get()));
  LONG delay = 0;
  TxBaudRate baud{};
  c->get_Delay(&delay);
  c->get_BaudRate(&baud);
  // Delay stands before the unknown record and BaudRate behind it. The second value proves that
  // the unknown record was skipped by its length, 4 + 3 bytes, and did not end the reading.
  EXPECT_EQ(300, delay);
  EXPECT_EQ(br038400, baud);
}

// A container's document saved by a control before the talker list existed: version 1.0, here
// byte for byte with Delay 300, loads into a control listening to every talker as "GP", and
// with lenient framing as strict.
TEST_F(PersistRoundTrip, StreamOfTheVersionBeforeTalkersLoadsWithGP) {
  // The length 0x3F is 63: eleven records of 59 bytes together and 4 bytes of CRC. The CRC is a
  // literal and not computed, so a change to the checksum routine would make this stream fail to
  // load.
  const Bytes version10 = {
      0x54, 0x47, 0x50, 0x53, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,  // header
      0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x05,              // Port, BaudRate
      0x03, 0x00, 0x01, 0x00, 0x03, 0x04, 0x00, 0x01, 0x00, 0x00,              // DataWidth, StopBits
      0x05, 0x00, 0x01, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01,              // Parity, DTR
      0x07, 0x00, 0x01, 0x00, 0x01, 0x08, 0x00, 0x01, 0x00, 0x01,              // RTS, ForceCheckSum
      0x09, 0x00, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x02, 0x00, 0xFF, 0x07,        // NMEALog, Commands
      0x0B, 0x00, 0x04, 0x00, 0x2C, 0x01, 0x00, 0x00,                          // Delay 300
      0x2B, 0x07, 0xC8, 0x18,                                                  // CRC-32
  };
  TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
  TComPtr<ITavGPSReceiverAX2> second = Query<ITavGPSReceiverAX2>(c.Get(), IID_ITavGPSReceiverAX2);
  ASSERT_TRUE(second);
  // Talkers and LenientFraming are first moved off their defaults. The GP and 0 expected below can
  // then only come from Load resetting properties that the stream does not mention.
  BSTR any = SysAllocString(L"*");
  EXPECT_HR(S_OK, second->put_Talkers(any));
  SysFreeString(any);
  EXPECT_HR(S_OK, second->put_LenientFraming(VARIANT_TRUE));
  const HRESULT hr =
      Query<IPersistStreamInit>(c.Get(), IID_IPersistStreamInit)->Load(StreamOf(version10).Get());
  ASSERT_HR(S_OK, hr);
  EXPECT_EQ("Port 0 BaudRate 5 DataWidth 3 StopBits 0 Parity 0 Delay 300 DTR -1 RTS -1 "
            "ForceCheckSum -1 NMEALog 0 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GP LenientFraming 0 Source  "
            "AutoReconnect 0",
            TSnapshot::Of(c.Get()).Text());
  // Saved again, it is written in the present version, talkers and source included.
  const Bytes resaved = Saved(c.Get());
  // Guards the index into byte 5 below, since a failed save may give fewer bytes.
  ASSERT_GE(resaved.size(), 6u);
  EXPECT_EQ(2, resaved[5]) << "minor version";
  // The 75 bytes of version 1.0 plus Talkers "GP" (6), the full command set (8), LenientFraming
  // (5), an empty Source (4) and AutoReconnect (5) make 103. An empty source is still written, as
  // a record without a value.
  EXPECT_EQ(103u, resaved.size());
}

// The record of the full Commands set (tag 13) through the control: a 1.2 stream's set comes
// back whole when saved again, and a 1.1 stream's set, which knows eleven types, comes back with
// the later ones at their default, on. The control has no member for the set: the stream is
// its only way in and out.
TEST_F(PersistRoundTrip, TheFullCommandSetRoundTripsThroughTheControl) {
  // Reads the set through the codec's own decoder, while tag13Of below walks the raw bytes. Using
  // both shows that the record is in the stream and that the decoder understands it the same way.
  const auto commandsOf = [](const Bytes& b) {
    const tavgps::TDecodedSettings d = tavgps::DecodeSettings(b.data(), b.size());
    EXPECT_EQ(tavgps::TSettingsError::None, d.Error);
    return d.Settings.Commands.Bits();
  };
  const auto tag13Of = [](const Bytes& b) -> std::uint32_t {
    // Starts behind the 12 header bytes. After the last record only the 4 CRC bytes remain, so at
    // + 8 passes the end and the loop stops before taking the checksum for a record.
    for (size_t at = 12; at + 8 <= b.size(); ) {
      const unsigned tag = b[at] | (b[at + 1] << 8);
      const unsigned len = b[at + 2] | (b[at + 3] << 8);
      if (tag == 13 && len == 4) {
        // The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24
        // would not fit a signed int.
        return b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) |
               (static_cast<std::uint32_t>(b[at + 7]) << 24);
      }
      at += 4 + len;
    }
    // Returned when there is no such record. It cannot be mistaken for a set expected here, the
    // fullest of which is 0x1FFFF.
    return 0xFFFFFFFFu;
  };
  tavgps::TPersistedSettings gnsOff;
  gnsOff.Commands = tavgps::TNMEACommands::All().Without(tavgps::GPGNS).Without(tavgps::GPGBS);
  const Bytes stream12 = tavgps::EncodeSettings(gnsOff);
  TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
  auto persist = Query<IPersistStreamInit>(c.Get(), IID_IPersistStreamInit);
  ASSERT_HR(S_OK, persist->Load(StreamOf(stream12).Get()));
  const Bytes resaved = Saved(c.Get());
  EXPECT_EQ(stream12, resaved);
  // All seventeen types are 0x1FFFF. Taking away bit 11 (0x00800) and bit 16 (0x10000) leaves
  // 0x0F7FF.
  EXPECT_EQ(0x0F7FFu, tag13Of(resaved)) << "GNS (bit 11) and GBS (bit 16) off";

  tavgps::TPersistedSettings ggaOnly;
  ggaOnly.Commands = tavgps::TNMEACommands().With(tavgps::GPGGA);
  Bytes stream11 = tavgps::EncodeSettings(ggaOnly);
  // Without tags 13 (8 bytes), 14 (5), 15 (4, no source) and 16 (5), and the CRC.
  stream11.resize(stream11.size() - 26);
  stream11[5] = 1;
  // The length is now 77 - 12 + 4 = 69. Version and length are both patched before the CRC is
  // computed, since the CRC covers them.
  stream11[8] = static_cast<std::uint8_t>(stream11.size() - 12 + 4);
  const std::uint32_t crc = tavgps::Crc32(stream11.data(), stream11.size());
  for (int i = 0; i < 4; ++i) stream11.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  ASSERT_EQ(81u, stream11.size()) << "the 1.1 form";
  ASSERT_HR(S_OK, persist->Load(StreamOf(stream11).Get()));
  const Bytes fromOld = Saved(c.Get());
  // Bit 2 (0x00004) is GGA from the old record. Bits 11 to 16 (0x1F800) did not exist in version
  // 1.1 and are filled in as on.
  EXPECT_EQ(0x1F804u, tag13Of(fromOld)) << "GGA, and the six later types on";
  EXPECT_EQ(0x1F804u, commandsOf(fromOld));

  EXPECT_HR(S_OK, persist->InitNew());
  EXPECT_EQ(0x1FFFFu, tag13Of(Saved(c.Get()))) << "InitNew: every type";
}

// ---- structured storage ----

TComPtr<IStorage> NewStorage() {
  // Makes a compound file in memory. The storage holds its own reference to the byte array, so the
  // local pointer may go at the end of this function.
  TComPtr<ILockBytes> bytes;
  EXPECT_HR(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Receive()));
  TComPtr<IStorage> storage;
  EXPECT_HR(S_OK, StgCreateDocfileOnILockBytes(bytes.Get(),
                                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                               0, storage.Receive()));
  return storage;
}

TEST_F(PersistRoundTrip, StorageCarriesTheSettingsAndKeepsItsProtocol) {
  TComPtr<IStorage> storage = NewStorage();
  ASSERT_TRUE(storage);
  TComPtr<ITavGPSReceiverAX> from = module_.CreateControl();
  auto save = Query<IPersistStorage>(from.Get(), IID_IPersistStorage);
  ASSERT_TRUE(save);
  // Nothing but InitNew or Load makes the control ready for this interface, and each of them is
  // accepted only once.
  EXPECT_HR(E_UNEXPECTED, save->Save(storage.Get(), TRUE)) << "not initialised";
  EXPECT_HR(S_OK, save->InitNew(storage.Get()));
  EXPECT_HR(CO_E_ALREADYINITIALIZED, save->InitNew(storage.Get()));
  SetEverything(from.Get());
  EXPECT_HR(S_OK, save->IsDirty());
  EXPECT_HR(S_OK, save->Save(storage.Get(), TRUE));
  // After a successful Save the control must leave the storage alone until SaveCompleted, so a
  // second Save in between is refused.
  EXPECT_HR(E_UNEXPECTED, save->Save(storage.Get(), TRUE)) << "no scribbling before completion";
  // Null means that the control goes on with the storage it already has.
  EXPECT_HR(S_OK, save->SaveCompleted(nullptr));
  EXPECT_HR(E_UNEXPECTED, save->SaveCompleted(nullptr)) << "nothing to complete";
  // The flag is read only after SaveCompleted, which ends the save sequence.
  EXPECT_HR(S_FALSE, save->IsDirty());
  EXPECT_HR(S_OK, save->HandsOffStorage());
  // After HandsOffStorage there is no present storage for a null to refer to, so the container has
  // to pass one, as the next call does.
  EXPECT_HR(E_INVALIDARG, save->SaveCompleted(nullptr)) << "the storage was given up";
  EXPECT_HR(S_OK, save->SaveCompleted(storage.Get()));
  ASSERT_HR(S_OK, storage->Commit(STGC_DEFAULT));

  TComPtr<ITavGPSReceiverAX> to = module_.CreateControl();
  auto load = Query<IPersistStorage>(to.Get(), IID_IPersistStorage);
  const HRESULT hr = load->Load(storage.Get());
  ASSERT_HR(S_OK, hr);
  EXPECT_EQ(Everything, TSnapshot::Of(to.Get()).Text());
  EXPECT_HR(CO_E_ALREADYINITIALIZED, load->Load(storage.Get()));
  // Both controls are told to give up the storage before the test releases it.
  load->HandsOffStorage();
  save->HandsOffStorage();
}

TEST_F(PersistRoundTrip, StorageWithoutOrWithADamagedStreamFails) {
  TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
  // A value off the default, read again at the end to show that neither failed Load touched the
  // control.
  c->put_Delay(77);
  TComPtr<IStorage> empty = NewStorage();
  auto persist = Query<IPersistStorage>(c.Get(), IID_IPersistStorage);
  // A missing stream keeps its own error code and is not folded into the E_FAIL used for damaged
  // contents.
  EXPECT_HR(STG_E_FILENOTFOUND, persist->Load(empty.Get()));
  TComPtr<IStorage> damaged = NewStorage();
  TComPtr<IStream> contents;
  ASSERT_HR(S_OK,
            damaged->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0,
                                  0, contents.Receive()));
  // The text begins with the right four letters, so the loader cannot reject it on those alone.
  // The terminating zero is written too, 20 bytes in all.
  const char junk[] = "TGPS but not really";
  contents->Write(junk, sizeof junk, nullptr);
  // The stream was opened for exclusive use. Unless it is released first, Load could not open it
  // and would fail for another reason than its contents.
  contents.Reset();
  // E_FAIL and not CO_E_ALREADYINITIALIZED: the failed Load above did not count as an
  // initialisation.
  EXPECT_HR(E_FAIL, persist->Load(damaged.Get()));
  LONG delay = 0;
  c->get_Delay(&delay);
  EXPECT_EQ(77, delay);
}

TEST_F(PersistRoundTrip, OleSaveAndOleLoadRecreateTheControlFromItsStorage) {
  TComPtr<IStorage> storage = NewStorage();
  {
    // The inner block releases the first control before the load, so OleLoad has to create a new
    // one from what the storage holds.
    TComPtr<ITavGPSReceiverAX> from = module_.CreateControl();
    SetEverything(from.Get());
    auto persist = Query<IPersistStorage>(from.Get(), IID_IPersistStorage);
    ASSERT_HR(S_OK, persist->InitNew(storage.Get()));
    // Set again after InitNew, so that the saved values do not depend on what InitNew did to the
    // earlier ones.
    SetEverything(from.Get());
    // OleSave writes the class identifier into the storage and then calls the control's Save. It
    // does not call SaveCompleted, which is why that call follows here.
    ASSERT_HR(S_OK, OleSave(persist.Get(), storage.Get(), TRUE));
    persist->SaveCompleted(nullptr);
    persist->HandsOffStorage();
    storage->Commit(STGC_DEFAULT);
  }
  // The registered class, found through the class identifier the storage carries.
  TComPtr<IOleObject> object;
  // Reads the class identifier, creates the object through its registration and calls its
  // IPersistStorage::Load. No client site is given.
  const HRESULT hr = OleLoad(storage.Get(), IID_IOleObject, nullptr, object.ReceiveVoid());
  ASSERT_HR(S_OK, hr);
  auto control = Query<ITavGPSReceiverAX>(object.Get(), IID_ITavGPSReceiverAX);
  ASSERT_TRUE(control);
  EXPECT_EQ(Everything, TSnapshot::Of(control.Get()).Text());
  Query<IPersistStorage>(object.Get(), IID_IPersistStorage)->HandsOffStorage();
}

// ---- property bag ----

class TPropertyBag final : public IPropertyBag, public IErrorLog {
 public:
  // The map owns its VARIANTs, including any BSTR they hold, and a VARIANT has no destructor to
  // free them.
  ~TPropertyBag() {
    for (auto& [name, value] : values_) VariantClear(&value);
  }
  void Set(const std::wstring& name, VARIANT v) {
    VARIANT copy;
    VariantInit(&copy);
    VariantCopy(&copy, &v);
    // A new name gets a zeroed entry, which is VT_EMPTY, so clearing it does nothing. For a name
    // already present this frees the old value before it is overwritten.
    VariantClear(&values_[name]);
    // A plain structure copy: ownership passes from the local to the map, so the local must not be
    // cleared.
    values_[name] = copy;
  }
  // The pointer is into the map. It is null for a missing name and must not be used after the bag
  // is gone.
  const VARIANT* Find(const std::wstring& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
  }
  size_t Size() const { return values_.size(); }
  // Filled together by AddError, so the same index in both lists belongs to the same error.
  std::vector<std::wstring> Errors;
  std::vector<std::wstring> ErrorTexts;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // Both bases bring an IUnknown of their own. Answering with the one under IPropertyBag each
    // time keeps the object's identity the same for every caller.
    if (riid == IID_IUnknown || riid == IID_IPropertyBag) {
      *ppv = static_cast<IPropertyBag*>(this);
    } else if (riid == IID_IErrorLog) {
      *ppv = static_cast<IErrorLog*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // The bag lives on the test's stack and its counts are fixed, so Release never deletes it. A
  // control must not keep a pointer to it beyond the test.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The documented answer for a missing name is E_INVALIDARG; VT_EMPTY asks for the stored type.
  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    auto it = values_.find(name);
    if (it == values_.end()) return E_INVALIDARG;
    if (value->vt == VT_EMPTY) return VariantCopy(value, &it->second);
    // Converts to the type the caller asked for and passes on the conversion's own error, such as
    // a type mismatch for text that is no number.
    return VariantChangeType(value, &it->second, 0, value->vt);
  }
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override {
    // Set makes a deep copy, so the caller keeps its VARIANT and frees it as usual.
    Set(name, *value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR name, EXCEPINFO* info) override {
    Errors.push_back(name);
    ErrorTexts.push_back(info && info->bstrDescription ? info->bstrDescription : L"");
    return S_OK;
  }

 private:
  std::map<std::wstring, VARIANT> values_;
};

VARIANT I4(LONG v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}

TEST_F(PersistRoundTrip, PropertyBagByNameRoundTrip) {
  TComPtr<ITavGPSReceiverAX> from = module_.CreateControl();
  SetEverything(from.Get());
  // These three are missing from the stream form but present in the bag, so they are moved off
  // their defaults here as well.
  ASSERT_HR(S_OK, from->put_DoubleBuffered(VARIANT_TRUE));
  ASSERT_HR(S_OK, from->put_Enabled(VARIANT_FALSE));
  ASSERT_HR(S_OK, from->put_Visible(VARIANT_FALSE));
  TPropertyBag bag;
  auto save = Query<IPersistPropertyBag>(from.Get(), IID_IPersistPropertyBag);
  ASSERT_TRUE(save);
  // The last argument does not ask for every property. As each published one now differs from its
  // default, all are expected either way.
  ASSERT_HR(S_OK, save->Save(&bag, TRUE, FALSE));
  struct Row {
    const wchar_t* name;
    VARTYPE type;
    LONG value;
  };
  const Row rows[] = {
      {L"Port", VT_I4, 12},
      {L"BaudRate", VT_I4, 12},
      {L"DataWidth", VT_I4, 0},
      {L"StopBits", VT_I4, 1},
      {L"Parity", VT_I4, 3},
      {L"EnableDTROnOpen", VT_BOOL, 0},
      {L"EnableRTSOnOpen", VT_BOOL, 0},
      {L"ForceCheckSum", VT_BOOL, 0},
      {L"NMEALog", VT_BOOL, -1},
      {L"Delay", VT_I4, 250},
      {L"DoubleBuffered", VT_BOOL, -1},
      {L"Enabled", VT_BOOL, 0},
      {L"Visible", VT_BOOL, 0},
      {L"LenientFraming", VT_BOOL, -1},
  };
  // The 14 rows plus Talkers, Source and AutoReconnect, which are checked one by one. The command
  // set has no entry in the bag.
  EXPECT_EQ(17u, bag.Size());
  const VARIANT* talkers = bag.Find(L"Talkers");
  ASSERT_NE(nullptr, talkers);
  ASSERT_EQ(VT_BSTR, talkers->vt);
  EXPECT_STREQ(L"GL,GP", talkers->bstrVal);
  const VARIANT* source = bag.Find(L"Source");
  ASSERT_NE(nullptr, source);
  ASSERT_EQ(VT_BSTR, source->vt);
  EXPECT_STREQ(L"tcp://[::1]:10110", source->bstrVal);
  const VARIANT* reconnect = bag.Find(L"AutoReconnect");
  ASSERT_NE(nullptr, reconnect);
  ASSERT_EQ(VT_BOOL, reconnect->vt);
  EXPECT_EQ(VARIANT_TRUE, reconnect->boolVal);
  for (const Row& row : rows) {
    const VARIANT* v = bag.Find(row.name);
    ASSERT_NE(nullptr, v) << "missing " << std::string(row.name, row.name + wcslen(row.name));
    EXPECT_EQ(row.type, v->vt);
    // A flag occupies only the 16-bit member of the union, so it is read from there and widened,
    // -1 staying -1. Reading lVal would take in bytes that do not belong to it.
    EXPECT_EQ(row.value, row.type == VT_BOOL ? v->boolVal : v->lVal);
  }

  TComPtr<ITavGPSReceiverAX> to = module_.CreateControl();
  auto load = Query<IPersistPropertyBag>(to.Get(), IID_IPersistPropertyBag);
  // The bag serves as its own error log, so the check below sees any complaint the control makes
  // while loading.
  const HRESULT hr = load->Load(&bag, &bag);
  EXPECT_HR(S_OK, hr);
  EXPECT_TRUE(bag.Errors.empty());
  EXPECT_EQ("Port 12 BaudRate 12 DataWidth 0 StopBits 1 Parity 3 Delay 250 DTR 0 RTS 0 "
            "ForceCheckSum 0 NMEALog -1 DoubleBuffered -1 Enabled 0 Visible 0 Talkers GL,GP LenientFraming -1 "
            "Source tcp://[::1]:10110 AutoReconnect -1",
            TSnapshot::Of(to.Get()).Text());
}

TEST_F(PersistRoundTrip, PropertyBagMissingNamesKeepTheirDefaults) {
  TPropertyBag bag;
  bag.Set(L"Delay", I4(120));
  TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
  auto load = Query<IPersistPropertyBag>(c.Get(), IID_IPersistPropertyBag);
  // InitNew followed by Load is accepted for a property bag, unlike for a storage.
  EXPECT_HR(S_OK, load->InitNew());
  EXPECT_HR(S_OK, load->Load(&bag, &bag));
  EXPECT_EQ("Port 0 BaudRate 5 DataWidth 3 StopBits 0 Parity 0 Delay 120 DTR -1 RTS -1 "
            "ForceCheckSum -1 NMEALog 0 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GP LenientFraming 0 Source  "
            "AutoReconnect 0",
            TSnapshot::Of(c.Get()).Text());
}

TEST_F(PersistRoundTrip, PropertyBagValuesAreJudgedByThePropertysOwnRules) {
  // The string belongs to the row. Set copies it into the bag, so the two are freed separately.
  auto text = [](const wchar_t* t) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(t);
    return v;
  };
  auto real = [](double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
  };
  struct Row {
    const char* what;
    const wchar_t* name;
    VARIANT value;
    HRESULT status;
    const char* after;  // the snapshot afterwards
  };
  // Each row loads one property into a new control. 1e12 is beyond the LONG maximum of 2147483647.
  // Port 300 becomes 300 - 256 = 44. BaudRate 17 succeeds although the value does not change, so
  // S_OK does not prove that a value was taken. StopBits 1 is refused because the control still
  // has its 8 data bits.
  const Row rows[] = {
      {"text that is no number", L"BaudRate", text(L"fast"), DISP_E_TYPEMISMATCH, Defaults},
      {"too large for a long", L"Delay", real(1e12), DISP_E_OVERFLOW, Defaults},
      {"number as text", L"BaudRate", text(L"6"), S_OK,
       "Port 0 BaudRate 6 DataWidth 3 StopBits 0 Parity 0 Delay 1000 DTR -1 RTS -1 "
       "ForceCheckSum -1 NMEALog 0 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GP LenientFraming 0 "
       "Source  AutoReconnect 0"},
      {"speed outside the table: the setter keeps the old one", L"BaudRate", I4(17), S_OK,
       Defaults},
      {"port ordinal keeps its low 8 bits", L"Port", I4(300), S_OK,
       "Port 44 BaudRate 5 DataWidth 3 StopBits 0 Parity 0 Delay 1000 DTR -1 RTS -1 "
       "ForceCheckSum -1 NMEALog 0 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GP LenientFraming 0 "
       "Source  AutoReconnect 0"},
      {"1.5 stop bits with 8 data bits", L"StopBits", I4(1), E_UNEXPECTED, Defaults},
      {"a talker list the component refuses", L"Talkers", text(L"gp"), E_UNEXPECTED, Defaults},
      {"any talker", L"Talkers", text(L"*"), S_OK,
       "Port 0 BaudRate 5 DataWidth 3 StopBits 0 Parity 0 Delay 1000 DTR -1 RTS -1 "
       "ForceCheckSum -1 NMEALog 0 DoubleBuffered 0 Enabled -1 Visible -1 Talkers * LenientFraming 0 "
       "Source  AutoReconnect 0"},
      {"flag from text", L"NMEALog", text(L"True"), S_OK,
       "Port 0 BaudRate 5 DataWidth 3 StopBits 0 Parity 0 Delay 1000 DTR -1 RTS -1 "
       "ForceCheckSum -1 NMEALog -1 DoubleBuffered 0 Enabled -1 Visible -1 Talkers GP LenientFraming 0 "
       "Source  AutoReconnect 0"},
  };
  for (const Row& row : rows) {
    TPropertyBag bag;
    bag.Set(row.name, row.value);
    // A new control for each row, so a value accepted in one row cannot show in the next.
    TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
    const HRESULT hr =
        Query<IPersistPropertyBag>(c.Get(), IID_IPersistPropertyBag)->Load(&bag, &bag);
    EXPECT_HR(row.status, hr) << row.what << ": " << Hex(hr);
    EXPECT_EQ(row.after, TSnapshot::Of(c.Get()).Text()) << row.what;
    // Exactly one logged error for a refused value and none otherwise. This also shows that the
    // many names missing from the bag are not reported.
    EXPECT_EQ(FAILED(row.status) ? 1u : 0u, bag.Errors.size()) << row.what;
    if (!bag.Errors.empty()) EXPECT_EQ(std::wstring(row.name), bag.Errors[0]) << row.what;
  }
  for (const Row& row : rows) VariantClear(const_cast<VARIANT*>(&row.value));
}

TEST_F(PersistRoundTrip, PropertyBagFramingLoadsFromAnyPresentFraming) {
  // From 5 data bits with 1.5 stop bits to 8 with 2 neither order of the puts is accepted.
  TComPtr<ITavGPSReceiverAX> c = module_.CreateControl();
  ASSERT_HR(S_OK, c->put_DataWidth(dw5Bits));
  ASSERT_HR(S_OK, c->put_StopBits(sb1_5Bits));
  TPropertyBag bag;
  // Going to 8 data bits first would meet 1.5 stop bits, and going to 2 stop bits first would meet
  // 5 data bits. A Load that just put one property after the other would fail here in either
  // order.
  bag.Set(L"DataWidth", I4(dw8Bits));
  bag.Set(L"StopBits", I4(sb2Bits));
  EXPECT_HR(S_OK, Query<IPersistPropertyBag>(c.Get(), IID_IPersistPropertyBag)->Load(&bag, &bag));
  TxDataWidth width{};
  TxStopBits stop{};
  c->get_DataWidth(&width);
  c->get_StopBits(&stop);
  EXPECT_EQ(dw8Bits, width);
  EXPECT_EQ(sb2Bits, stop);

  // Each value is valid alone, but 5 data bits with 2 stop bits are refused as a pair, whatever
  // framing the control has at present.
  TPropertyBag invalid;
  invalid.Set(L"DataWidth", I4(dw5Bits));
  invalid.Set(L"StopBits", I4(sb2Bits));
  const HRESULT hr =
      Query<IPersistPropertyBag>(c.Get(), IID_IPersistPropertyBag)->Load(&invalid, &invalid);
  EXPECT_HR(E_UNEXPECTED, hr);
  ASSERT_FALSE(invalid.Errors.empty());
  // Only the last entry is compared, so the test does not depend on how many errors the load
  // reports.
  EXPECT_EQ(L"Invalid data-width and stop-bits combination.", invalid.ErrorTexts.back());
}

}  // namespace
