#pragma once
// TTavGPSReceiverX: the receiver component. It owns the line settings, the current fix, the open
// connection and its event slots, and answers every query about the fix. Everything runs
// on the thread that owns it; event handlers are called synchronously.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/EventSlot.h"
#include "base/FixRecords.h"
#include "base/Types.h"
#include "base/Version.h"
#include "nmea/StreamFramer.h"
#include "nmea/SentenceTable.h"
#include "nmea/Talkers.h"
#include "receiver/InputStatistics.h"
#include "receiver/ComThread.h"
#include "receiver/LiveFrame.h"
#include "receiver/LogState.h"
#include "receiver/ReconnectAttempt.h"
#include "receiver/Services.h"
#include "serial/LineSettings.h"
#include "serial/NetworkSource.h"

namespace tavgps {

class TTavGPSReceiverX;

using TNotifyEvent = TEventSlot<void(TTavGPSReceiverX& Sender)>;
using TParamChangeEvent = TEventSlot<void(TTavGPSReceiverX& Sender, double Value)>;
using TPositionChangeEvent = TEventSlot<void(TTavGPSReceiverX& Sender, std::int32_t Degree,
                                                std::int32_t Minute, double Second,
                                                TCardinalPoint Direction)>;
using TShortPositionChangeEvent =
    TEventSlot<void(TTavGPSReceiverX& Sender, double Latitude, double Longitude)>;
using TShortPosition3DChangeEvent = TEventSlot<void(TTavGPSReceiverX& Sender, double Latitude,
                                                       double Longitude, double Altitude)>;
using TConnectEvent = TEventSlot<void(TTavGPSReceiverX& Sender, TCommPort Port)>;
using TSatelliteReceiveEvent =
    TEventSlot<void(TTavGPSReceiverX& Sender, const TSatellite& Satellite)>;
using TArrivalEvent = TEventSlot<void(TTavGPSReceiverX& Sender, std::string Waypoint,
                                         double CircleRadius)>;

class TTavGPSReceiverX final : private IComThreadOwner {
 public:
  explicit TTavGPSReceiverX(TReceiverServices services = TReceiverServices::System());
  ~TTavGPSReceiverX();
  TTavGPSReceiverX(const TTavGPSReceiverX&) = delete;
  TTavGPSReceiverX& operator=(const TTavGPSReceiverX&) = delete;

  // ---- Event slots (declaration order of the published list) ----
  TNotifyEvent OnReceive;
  TPositionChangeEvent OnLatitudeChange;
  TPositionChangeEvent OnLongitudeChange;
  TParamChangeEvent OnAltitudeChange;
  TParamChangeEvent OnSpeedChange;
  TParamChangeEvent OnHeadingChange;
  TShortPositionChangeEvent OnPosition2DChange;
  TShortPosition3DChangeEvent OnPosition3DChange;
  TConnectEvent OnConnect;
  TConnectEvent OnDisconnect;
  TSatelliteReceiveEvent OnSatelliteReceive;
  TNotifyEvent OnSatellitesReceive;
  TArrivalEvent OnArrival;

  // ---- The fix records (read access for the owner) ----
  const TGPSPosition& Position() const { return Fix_.Position; }
  const TReceiverStatus& Status() const { return Fix_.Status; }
  const TNavigationInfo& Navigation() const { return Fix_.Navigation; }
  // The satellites in view: every talker's, talker after talker, as pointers that stay valid
  // until that talker's list is next emptied. The snapshot copies them.
  const TSatelliteSky& Satellites() const { return Fix_.Position.Satellites; }
  std::vector<TSatellite> SatellitesSnapshot() const;
  std::int32_t GetSatellitesInViewCount() const {
    return static_cast<std::int32_t>(Fix_.Position.Satellites.size());
  }

  // ---- Published settings ----
  TCommPort Port() const;
  void SetPort(TCommPort value);
  TBaudRate BaudRate() const;
  void SetBaudRate(TBaudRate value);
  TDataWidth DataWidth() const;
  void SetDataWidth(TDataWidth value);
  TStopBits StopBits() const;
  void SetStopBits(TStopBits value);
  TParityBits Parity() const;
  void SetParity(TParityBits value);
  bool EnableDTROnOpen() const { return Line_.EnableDTR(); }
  void SetEnableDTROnOpen(bool value);
  bool EnableRTSOnOpen() const { return Line_.EnableRTS(); }
  void SetEnableRTSOnOpen(bool value);
  bool ForceCheckSum() const { return ForceCheckSum_; }
  void SetForceCheckSum(bool value) { ForceCheckSum_ = value; }
  bool NMEALog() const { return NMEALog_; }
  void SetNMEALog(bool value);
  TNMEACommands Commands() const { return Commands_; }
  void SetCommands(TNMEACommands value) { Commands_ = value; }
  // The talkers whose sentences are accepted: "GP" (the default), a list such as "GP,GN,GL",
  // or "*" for any; kept normalised (see TTalkerSet). An invalid list raises EReceiverError
  // and leaves the setting as it was. With more than one talker, a talker's satellites age
  // out once it missed three of its own GSV cycles and SatelliteAgeLimitMs has passed since
  // its last GSV, by the sentences' own UTC time.
  std::string Talkers() const { return Talkers_.Text(); }
  void SetTalkers(std::string_view value);
  static constexpr std::int32_t SatelliteAgeLimitMs = 5000;
  std::int32_t Delay() const { return Delay_; }
  void SetDelay(std::int32_t value) { Delay_ = value; }
  // Off (the default): what arrives is delivered at the next poll, once per Delay. On: a poll
  // runs as soon as bytes arrive, on the owning thread, and the Delay tick stays as well.
  // Applies at once, also while connected.
  bool PromptDelivery() const { return PromptDelivery_; }
  void SetPromptDelivery(bool value);
  // The bytes the port's reader holds for the next poll; when more arrive, the oldest go. 0
  // (the default) sizes it at Open for two Delays at 921,600 baud, at least 64 KiB. Taken at
  // the next Open. More than MaxReceiveBufferBytes raises EReceiverError and leaves the
  // setting as it was; only the part of the buffer that bytes reach takes memory.
  static constexpr std::uint32_t MaxReceiveBufferBytes = 64u * 1024u * 1024u;
  std::uint32_t ReceiveBufferBytes() const { return ReceiveBufferBytes_; }
  void SetReceiveBufferBytes(std::uint32_t value);
  // Off (the default): a sentence ends at "\r\n". On: also at "\n" alone, without the "\r"s
  // before it, and a "$$" start counts as one "$" (see SentenceFramer.h). A change drops the
  // sentence begun under the other framing.
  bool LenientFraming() const { return LenientFraming_; }
  void SetLenientFraming(bool value);
  // The network source Open reads instead of the serial port: "tcp://HOST:PORT",
  // "udp://[HOST]:PORT" or "gpsd://HOST[:PORT][/DEVICE]"; empty (the default) for Port. A
  // malformed one raises EReceiverError with the accepted forms and leaves the setting as it
  // was. Taken at the next Open. The line settings are kept but have no effect on a network
  // source, and OnConnect and OnDisconnect carry Port all the same.
  const std::string& Source() const { return Source_; }
  void SetSource(std::string_view value);
  // Off (the default): a lost source stays closed. On: a lost TCP or gpsd source is connected
  // again after 1, 2, 4 ... 30 s (from the end of one attempt to the start of the next) until
  // Open or Close; OnDisconnect comes at the loss and OnConnect, on the owning thread, when it
  // is back. Each attempt connects on a worker: the owning thread never waits for it, and Open,
  // Close or destroying the component cancel it at once.
  bool AutoReconnect() const { return AutoReconnect_; }
  void SetAutoReconnect(bool value);
  // True while a lost source waits for its next attempt or one is under way.
  bool Reconnecting() const { return Reconnecting_; }
  // The time until the next attempt, for tests and diagnostics.
  std::uint32_t ReconnectDelayMs() const { return ReconnectDelayMs_; }
  static constexpr std::uint32_t FirstReconnectDelayMs = 1000;
  static constexpr std::uint32_t LongestReconnectDelayMs = 30000;
  double Version() const { return Version_; }

  // ---- Queries over the fix; none changes anything or raises ----
  std::string GetRawData() const { return RawData_; }
  double GetUTCDateTime() const;
  double GetLocalDateTime() const;
  double GetSpeed_KMH() const { return Fix_.Position.SpeedKmh; }
  double GetSpeed_Knots() const { return Fix_.Position.SpeedKnots; }
  double GetHeading() const { return Fix_.Position.Heading; }
  double GetMagnetic_Heading() const { return Fix_.Position.MagneticHeading; }
  double GetMagnetic_Variation() const;
  double GetAltitude() const { return Fix_.Position.Altitude; }
  double GetGeo_Height() const { return Fix_.Position.GeoHeight; }
  double GetPDOP() const { return Fix_.Position.PDOP; }
  double GetHDOP() const { return Fix_.Position.HDOP; }
  double GetVDOP() const { return Fix_.Position.VDOP; }
  std::int32_t GetSatelliteCount() const { return Fix_.Position.SatelliteCount; }
  std::int32_t IsFix() const { return Fix_.Position.Fix; }
  std::int32_t GetMode1() const { return Fix_.Position.Mode1; }
  std::int32_t GetMode2() const { return Fix_.Position.Mode2; }
  std::int32_t GetLatitudeDegree() const { return Fix_.Position.LatitudeDegree; }
  std::int32_t GetLatitudeMinute() const { return Fix_.Position.LatitudeMinute; }
  double GetLatitudeSecond() const { return Fix_.Position.LatitudeSecond; }
  TCardinalPoint GetLatitudeDirection() const { return Fix_.Position.LatitudeDirection; }
  std::int32_t GetLongitudeDegree() const { return Fix_.Position.LongitudeDegree; }
  std::int32_t GetLongitudeMinute() const { return Fix_.Position.LongitudeMinute; }
  double GetLongitudeSecond() const { return Fix_.Position.LongitudeSecond; }
  TCardinalPoint GetLongitudeDirection() const { return Fix_.Position.LongitudeDirection; }
  double GetLatitudeAsDecimalDegrees() const;
  double GetLongitudeAsDecimalDegrees() const;
  double GetLatitudeAsRadians() const;
  double GetLongitudeAsRadians() const;
  std::string GetLatitudeAsStr() const;
  std::string GetLongitudeAsStr() const;
  // GST's error estimates in metres (the orientation in degrees true), -1 until a GST.
  const TAccuracyInfo& Accuracy() const { return Fix_.Accuracy; }
  double GetPseudorangeRms() const { return Fix_.Accuracy.PseudorangeRms; }
  double GetErrorEllipseMajor() const { return Fix_.Accuracy.ErrorEllipseMajor; }
  double GetErrorEllipseMinor() const { return Fix_.Accuracy.ErrorEllipseMinor; }
  double GetErrorEllipseOrientation() const { return Fix_.Accuracy.ErrorEllipseOrientation; }
  double GetLatitudeError() const { return Fix_.Accuracy.LatitudeError; }
  double GetLongitudeError() const { return Fix_.Accuracy.LongitudeError; }
  double GetAltitudeError() const { return Fix_.Accuracy.AltitudeError; }
  // The true heading of HDT or THS in degrees; -1 before one and while THS says "V".
  const TTrueHeadingInfo& TrueHeading() const { return Fix_.TrueHeading; }
  double GetTrueHeading() const { return Fix_.TrueHeading.Heading; }
  // "HDT", "THS" or "" before either.
  std::string GetTrueHeadingSource() const;
  // THS's mode letter, "" after an HDT and before either.
  std::string GetTrueHeadingMode() const;
  // The last complete TXT message and how many have completed.
  std::string GetReceiverText() const { return Fix_.ReceiverText.Text; }
  std::int32_t GetReceiverTextCount() const;
  // GBS: expected errors in metres (-1 until given), the most likely failed satellite (0 none)
  // and its probability, bias and deviation (-1 not given by the last GBS).
  const TFaultDetection& Faults() const { return Fix_.Faults; }
  double GetFaultLatitudeError() const { return Fix_.Faults.LatitudeError; }
  double GetFaultLongitudeError() const { return Fix_.Faults.LongitudeError; }
  double GetFaultAltitudeError() const { return Fix_.Faults.AltitudeError; }
  std::int32_t GetFaultSatellite() const { return Fix_.Faults.Satellite; }
  double GetFaultProbability() const { return Fix_.Faults.Probability; }
  double GetFaultBias() const { return Fix_.Faults.Bias; }
  double GetFaultBiasDeviation() const { return Fix_.Faults.BiasDeviation; }
  // GNS's mode letters as sent ("AAN"), "" before a GNS.
  std::string GetPositionModes() const;
  TCommPort IsConnected() const { return Claim_.ConnectedPort; }
  // The fix as a point (latitude, longitude), for the distance and bearing queries.
  TDMSPoint CurrentPoint() const;

  // Exact equality of two doubles, the change test of the decoders.
  static bool ValuesEqual(double a, double b) { return a == b; }

  // ---- Unit and angle conversions (pure) ----
  static double KmhToKnots(double pSpeed);
  static double KnotsToKmh(double pSpeed);
  static double KmToMiles(double pDist);
  static double MilesToKm(double pDist);
  static double KmToNauticalMiles(double pDist);
  static double NauticalMilesToKm(double pDist);
  static double MetersToFeet(double pDist);
  static double FeetToMeters(double pDist);
  static double DecimalDegreesToRadians(double Degree);
  static double RadiansToDecimalDegrees(double Radian);
  static double DMSToDecimalDegrees(std::int32_t Degree, std::int32_t Minute, double Second,
                                    TCardinalPoint Direction);
  static double DMSToRadians(std::int32_t Degree, std::int32_t Minute, double Second,
                             TCardinalPoint Direction);
  static TDMSAngle LatitudeDecimalDegreesToDMS(double DecDegree);
  static TDMSAngle LongitudeDecimalDegreesToDMS(double DecDegree);

  // ---- Distance and bearing ----
  static double Distance_KM(const TDMSPoint& p1, const TDMSPoint& p2);
  static double Distance_Miles(const TDMSPoint& p1, const TDMSPoint& p2);
  static double Bearing(const TDMSPoint& p1, const TDMSPoint& p2);
  double DistanceTo_KM(const TDMSPoint& p) const;
  double DistanceTo_Miles(const TDMSPoint& p) const;
  double BearingTo(const TDMSPoint& p) const;

  // ---- Port names and the line ----
  static TCommPort StringToCommPort(std::string_view name);
  static std::string CommPortToString(TCommPort port);
  // Applies the line settings to an open device; false when there is none. Raises
  // "Cannot connect to <PortName>." when the device refuses them.
  bool ConfigureLine(ISerialDevice* device);

  // ---- Connection ----
  void Open();
  void Close();
  // The operating system's text for why the last Open or write failed; empty after a
  // successful Open.
  std::string LastErrorText() const { return LastErrorText_; }
  // Received bytes lost because the host's thread did not poll before the receive buffer
  // filled up; counted at the poll after the loss, over the component's whole life.
  std::uint64_t DroppedBytes() const { return DroppedBytes_; }
  // Polls the open port on the calling thread, as the poll timer does (OnReceive included),
  // until a sentence has been decoded or the time-out has passed; true when one was. Raises
  // EReceiverError from inside an event handler of this component or with no port open.
  bool WaitForData(std::int32_t TimeoutMs);

  // ---- Output to the receiver ----
  std::int32_t SendString(std::string_view str);
  std::int32_t SendByte(std::uint8_t number);
  void UploadWaypoint(std::string_view strName, double dLatitude, double dLongitude);
  void UploadRoute(std::string_view strRoute);

  // ---- NMEA input ----
  // Frames, checks, filters, logs and decodes one received chunk. Raises nothing.
  void ProcessReceived(std::string_view chunk) { static_cast<void>(DeliverChunk(chunk)); }
  std::vector<std::string> ExtractSentences(std::string_view chunk);
  bool IsSentenceAccepted(std::string_view sentence) const;
  // What became of everything ProcessReceived and ExtractSentences were given since the
  // component was made, judged by the settings in force as each sentence was framed.
  TInputStatistics InputStatistics() const { return Lines_.Closed(InputStatistics_); }
  // Appends the sentence's record to NMEA.log beside the host executable. Raises "Cannot write
  // to <path>." when it cannot; the failure counts for LogState like one of the input's own.
  void WriteLog(std::string_view sentence);
  std::string PendingData() const { return std::string(Framer_.Pending()); }

  // The platform services this component was built with.
  TReceiverServices& Services() { return Services_; }

  // ---- The log's health: a record that cannot be written is reported, once per episode ----
  // Raised after the chunk's framing, before its first sentence is decoded, when a failure
  // episode began in it, with the message of the episode's first failure (as LogLastError).
  TLogErrorEvent OnLogError;
  TLogState LogState() const;
  // "Cannot write to <path>: <system's reason>." while the log is failing, else empty.
  std::string LogLastError() const;

 private:
  // Raises OnLogError when the framing just done began a failure episode; raises nothing.
  // False when the handler destroyed the component.
  bool ReportLogFailure();
  TLogHealth LogHealth_;
  // ---- end of the log's health ----

  // Decodes and announces one sentence; false when a handler destroyed the component (alive
  // expired), which is then not touched.
  bool ParseSentence(const TKnownSentence& sentence, const TLiveFrame& frame);
  // Counts a host handler of this component running, for the calls it may not make.
  class THandlerScope {
   public:
    explicit THandlerScope(int& depth) : Depth_(depth) { ++Depth_; }
    ~THandlerScope() { --Depth_; }
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;

   private:
    int& Depth_;
  };
  // Applies the line settings again when a port is open.
  void ReconfigureOpenPort();
  // The device the component writes to and reconfigures: its poll timer's, and during an
  // OnDisconnect still that of the timer being released, which is purged only afterwards.
  ISerialDevice* DeviceInUse() const;
  // True when the sentence passes the filter; logs it then when NMEALog is on, and keeps what
  // the filter learnt of it for its decoding.
  bool AcceptAndLog(std::string_view sentence, TKnownSentence& known);

  // Schedules the next attempt to connect a lost source again, or stops them.
  void ScheduleReconnect(std::uint32_t delayMs);
  void CancelReconnect();
  void ReconnectTick();
  // Installs the device a finished attempt connected, or schedules the next attempt.
  void FinishReconnect();
  std::unique_ptr<ISerialDevice> PollOpenedDevice() override { return std::move(ReadyDevice_); }

  // The poll timer's view of the component.
  TReceiverServices& PollServices() override { return Services_; }
  const std::string& PollPortName() const override { return PortName_; }
  const std::string& PollSourceName() const override {
    return Source_.empty() ? PortName_ : Source_;
  }
  // What a write that finds no connection names: the port, or a source read on no port.
  const std::string& OutputName() const {
    return PortName_.empty() && !Source_.empty() ? Source_ : PortName_;
  }
  std::int32_t PollDelay() const override { return Delay_; }
  std::size_t PollBufferBytes() const override;
  bool PollPromptDelivery() const override { return PromptDelivery_; }
  void BytesDropped(std::uint64_t count) override { DroppedBytes_ += count; }
  // The sentence begun before the gap is not finished by the bytes after it.
  void InputGap() override { Framer_.clear(); }
  bool ConnectionLost(const std::string& reason) override;
  void ConfigurePolledLine(ISerialDevice& device) override { ConfigureLine(&device); }
  TPortClaim& PortClaim() override { return Claim_; }
  std::weak_ptr<const void> PollLifetime() const override { return Lifetime_; }
  // Close, false when an OnDisconnect handler destroyed this component: it is not touched then.
  bool CloseConnection();
  void RaiseConnectionEvent(const TConnectEvent& event, TCommPort port);
  void RaiseConnect(TCommPort port) override;
  void RaiseDisconnect(TCommPort port) override;
  bool RaiseReceive() override;
  bool ChunkReceived(const std::string& chunk) override;
  // Frees a poll timer whose release was deferred until its running poll returned.
  void PollReturnedReleased(TComThread* timer) override;

  TReceiverServices Services_;
  // Lives as long as this component, for the calls that raise an event and must then learn
  // whether the host destroyed it.
  std::shared_ptr<const int> Lifetime_ = std::make_shared<const int>(0);
  // The innermost call of the input path on the stack, told when this component is closed (a
  // chunk in progress then raises no more events) or destroyed.
  TLiveFrame* LiveFrames_ = nullptr;

  std::string PortName_;
  TLineSettings Line_;
  std::string RawData_;
  // The framing's state: the begun sentence and how far it is scanned.
  TSentenceFramer Framer_;
  // Framing scratch, reused so that a chunk costs no allocation: the sentence joined across
  // two chunks and the accepted sentences of the chunk being decoded. While they are decoded
  // a handler may feed the component a chunk of its own: that chunk gets scratch of its own.
  struct TInputScratch {
    TJoinedLine Joined;
    std::vector<TKnownSentence> Accepted;
  };
  // ProcessReceived, false when a handler destroyed the component: nothing of it is touched
  // then, the scratch included.
  // Inline, to the framing with no call between: at small chunks a call costs as much as
  // a chunk's framing.
  bool DeliverChunk(std::string_view chunk) {
    if (InputScratchInUse_) return DeliverNestedChunk(chunk);
    InputScratchInUse_ = true;
    bool alive = false;
    try {
      // A small chunk is framed in the framer's own buffer: the outermost chunk may leave its
      // sentences there, as a chunk a handler feeds while they are decoded never does.
      alive = Framer_.Stages(LenientFraming_, chunk) ? ProcessStaged(chunk, InputScratch_)
                                                     : ProcessReceived(chunk, InputScratch_);
    } catch (...) {
      // Only the framing raises (handlers' errors stop at their sentence): the component lives.
      InputScratchInUse_ = false;
      throw;
    }
    if (alive) InputScratchInUse_ = false;
    return alive;
  }
  // A chunk a handler feeds while the scratch is in use, with scratch of its own.
  bool DeliverNestedChunk(std::string_view chunk);
  bool ProcessReceived(std::string_view chunk, TInputScratch& scratch);
  // ProcessReceived for a small chunk framed in the framer's own buffer; apart, so that the
  // other chunks' path keeps its own registers.
  [[gnu::noinline]] bool ProcessStaged(std::string_view chunk, TInputScratch& scratch);
  // The decoding of a chunk's accepted sentences, false when a handler destroyed the component.
  bool DecodeAccepted(std::vector<TKnownSentence>& accepted);
  auto AcceptInto(std::vector<TKnownSentence>& accepted);
  TInputScratch InputScratch_;
  bool InputScratchInUse_ = false;
  TInputStatistics InputStatistics_;
  TLineTally Lines_;
  TFixRecords Fix_;
  std::unique_ptr<TComThread> PollTimer_;
  // Poll timers closed from inside their own poll, kept until that poll returns.
  std::vector<std::unique_ptr<TComThread>> RetiredTimers_;
  TComThread* BuildingTimer_ = nullptr;  // the poll timer Open is building, if any
  TPortClaim Claim_;                     // the connected port and the poll timer it belongs to
  bool ForceCheckSum_ = true;
  bool NMEALog_ = false;
  TNMEACommands Commands_ = TNMEACommands::All();
  TTalkerSet Talkers_;
  std::string LastErrorText_;
  std::uint32_t SentencesDecoded_ = 0;  // sentences handed to the decoders, for WaitForData
  int HandlerDepth_ = 0;                // host handlers of this component on the stack
  std::int32_t Delay_ = 1000;
  bool PromptDelivery_ = false;
  bool LenientFraming_ = false;
  std::uint32_t ReceiveBufferBytes_ = 0;
  std::uint64_t DroppedBytes_ = 0;
  // The device of the connection went away and the host has not opened or closed since:
  // writes raise rather than quietly do nothing.
  bool PortLost_ = false;
  double Version_ = VersionNumber;
  std::string Source_;
  std::optional<TNetworkSource> NetworkSource_;  // Source_ parsed
  bool AutoReconnect_ = false;
  bool Reconnecting_ = false;
  bool ConnectFailed_ = false;  // the last Open found no device to open
  std::uint32_t ReconnectDelayMs_ = 0;
  // After Services_: destroyed before the timers it came from.
  std::unique_ptr<ITimer> ReconnectTimer_;
  // The attempt under way, if any; after Services_, whose ports it uses.
  std::unique_ptr<TReconnectAttempt> Attempt_;
  // What an attempt connected, for the Open that installs it.
  std::unique_ptr<ISerialDevice> ReadyDevice_;
};

}  // namespace tavgps
