/*
 * Puts one receiver component, its event path and its embedding side behind a single COM identity.
 * Host calls arrive at the interface methods, and those for reception settings and sentence
 * records reach the component through Receiver(). Events run the other way: the component raises
 * them into events_, which passes them to the sink that connectionPoint_ handed over. Reference
 * counting and interface queries go through outer_, which is either an aggregating object or the
 * control's own inner_, so both cases share one path. The order of the data members matters,
 * because later ones are built from earlier ones and are destroyed before them.
 */
#pragma once
// TTavGPSReceiverAX: the ActiveX control object. It makes one receiver component available through
// the dual interface ITavGPSReceiverAX2 (which derives from, and answers as, ITavGPSReceiverAX),
// forwards twelve of the component's events to the host's
// sink through its connection point, and carries the embedding and persistence interfaces of
// TControlEmbedding on the same object. Apartment-threaded: every call arrives on its thread.
#include <windows.h>

#include <ocidl.h>

#include <memory>

#include "activex/com/ComObject.h"
#include "activex/control/ControlBaseState.h"
#include "activex/embedding/ControlEmbedding.h"
#include "activex/com/Dispatch.h"
#include "activex/events/EventConnectionPoint.h"
#include "activex/events/EventForwarder.h"
#include "activex/module/ModuleTypeInfo.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "receiver/TavGPSReceiverX.h"

// Each COM base brings its own IUnknown part, and the one set of QueryInterface, AddRef and
// Release overrides below serves them all. A plain conversion of this object to IUnknown would be
// ambiguous, so InnerQueryInterface names the base it casts to. Serving another interface from
// this class takes both a base here and a branch there; an IID without a branch is passed to
// embedding_.
class TTavGPSReceiverAX final : public TRefCounted,
                                public TDispatchImpl<ITavGPSReceiverAX2, &IID_ITavGPSReceiverAX2,
                                                     TModuleTypeInfo>,
                                public ISupportErrorInfo,
                                public IConnectionPointContainer,
                                public IProvideClassInfo2 {
 public:
  // Builds a control and hands out riid of it. With an outer object only IUnknown may be asked
  // for (the inner, non-delegating one). Raises what the construction of the component raises.
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv);

  // ---- IUnknown (delegating to the controlling unknown) ----
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  // Counts on outer_. In an aggregate that is the outer object's count; otherwise outer_ is
  // &inner_, and the call ends in this object's own AddRefImpl().
  ULONG STDMETHODCALLTYPE AddRef() override;
  // The last release can end the control during the call, so code that goes on to use members
  // after running a host's handler needs a KeepAlive() reference first.
  ULONG STDMETHODCALLTYPE Release() override;

  // ---- ISupportErrorInfo ----
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // ---- IConnectionPointContainer ----
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  // Knows one source interface, DIID_ITavGPSReceiverAXEvents. Any other IID leaves *ppCP null and
  // returns CONNECT_E_NOCONNECTION. The pointer handed out already carries a reference, which the
  // caller releases.
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  // ---- IProvideClassInfo2 ----
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) override;
  // Answers only GUIDKIND_DEFAULT_SOURCE_DISP_IID, with the IID of the event interface, so a host
  // can find the events without walking the type information. Another kind writes GUID_NULL and
  // returns E_INVALIDARG; a null pGUID returns E_POINTER.
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD dwGuidKind, GUID* pGUID) override;

  // ---- ITavGPSReceiverAX: the 100 entries, in the order of the interface ----
  HRESULT STDMETHODCALLTYPE get_Version(double* Value) override;
  // By the COM rule for returned strings, the BSTR belongs to the caller, who frees it with
  // SysFreeString. This holds for the other BSTR* results of the class too.
  HRESULT STDMETHODCALLTYPE GetLatitudeAsStr(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeAsStr(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeAsDecimalDegrees(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeAsDecimalDegrees(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeAsRadians(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeAsRadians(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeParams(LONG* Degree, LONG* Minute, double* Second,
                                              TxCardinalPoint* Direction) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeParams(LONG* Degree, LONG* Minute, double* Second,
                                               TxCardinalPoint* Direction) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeDegree(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeMinute(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeSecond(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeDirection(TxCardinalPoint* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeDegree(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeMinute(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeSecond(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeDirection(TxCardinalPoint* Value) override;
  HRESULT STDMETHODCALLTYPE GetSatelliteCount(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetAltitude(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetSpeed_KMH(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetSpeed_Knots(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetHeading(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetUTCDateTime(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLocalDateTime(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetMagnetic_Variation(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetMagnetic_Heading(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetPDOP(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetHDOP(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetVDOP(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetGeo_Height(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetRawData(BSTR* Value) override;
  // A LONG, where the Boolean properties further down use VARIANT_BOOL. The parameter type is part
  // of the interface's binary contract and has to match the type library, so it cannot be changed
  // here alone.
  HRESULT STDMETHODCALLTYPE IsFix(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetMode1(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetMode2(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE Open() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE IsConnected(TxCommPort* Value) override;
  // Port is an input string and stays the caller's: under COM rules the callee neither frees it
  // nor keeps the pointer after returning.
  HRESULT STDMETHODCALLTYPE StringToCommPort(BSTR Port, TxCommPort* Value) override;
  HRESULT STDMETHODCALLTYPE CommPortToString(TxCommPort Port, BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE KmhToKnots(double pSpeed, double* Value) override;
  HRESULT STDMETHODCALLTYPE KnotsToKmh(double pSpeed, double* Value) override;
  HRESULT STDMETHODCALLTYPE KmToMiles(double pDist, double* Value) override;
  HRESULT STDMETHODCALLTYPE MilesToKm(double pDist, double* Value) override;
  HRESULT STDMETHODCALLTYPE NauticalMilesToKm(double pDist, double* Value) override;
  HRESULT STDMETHODCALLTYPE KmToNauticalMiles(double pDist, double* Value) override;
  HRESULT STDMETHODCALLTYPE MetersToFeet(double pDist, double* Value) override;
  HRESULT STDMETHODCALLTYPE FeetToMeters(double pDist, double* Value) override;
  HRESULT STDMETHODCALLTYPE DMSToDecimalDegrees(LONG Degree, LONG Minute, double Second,
                                                TxCardinalPoint Direction, double* Value) override;
  HRESULT STDMETHODCALLTYPE DMSToRadians(LONG Degree, LONG Minute, double Second,
                                         TxCardinalPoint Direction, double* Value) override;
  HRESULT STDMETHODCALLTYPE DecimalDegreesToRadians(double Degree, double* Value) override;
  HRESULT STDMETHODCALLTYPE RadiansToDecimalDegrees(double Radian, double* Value) override;
  HRESULT STDMETHODCALLTYPE LatitudeDecimalDegreesToDMS(double DecDegree, LONG* Degree,
                                                        LONG* Minute, double* Second,
                                                        TxCardinalPoint* Direction) override;
  HRESULT STDMETHODCALLTYPE LatitudeRadiansToDMS(double Radian, LONG* Degree, LONG* Minute,
                                                 double* Second,
                                                 TxCardinalPoint* Direction) override;
  HRESULT STDMETHODCALLTYPE LongitudeDecimalDegreesToDMS(double DecDegree, LONG* Degree,
                                                         LONG* Minute, double* Second,
                                                         TxCardinalPoint* Direction) override;
  HRESULT STDMETHODCALLTYPE LongitudeRadiansToDMS(double Radian, LONG* Degree, LONG* Minute,
                                                  double* Second,
                                                  TxCardinalPoint* Direction) override;
  // The suffixes 1 and 2 mark the two positions, each given as latitude then longitude, and each
  // of those as degree, minute, second and direction. Degree and minute are both LONG, so swapping
  // them in a call compiles without complaint.
  HRESULT STDMETHODCALLTYPE
  Distance_KM(LONG Latitude_Degree1, LONG Latitude_Minute1, double Latitude_Second1,
              TxCardinalPoint Latitude_Direction1, LONG Longitude_Degree1, LONG Longitude_Minute1,
              double Longitude_Second1, TxCardinalPoint Longitude_Direction1, LONG Latitude_Degree2,
              LONG Latitude_Minute2, double Latitude_Second2, TxCardinalPoint Latitude_Direction2,
              LONG Longitude_Degree2, LONG Longitude_Minute2, double Longitude_Second2,
              TxCardinalPoint Longitude_Direction2, double* Value) override;
  // Takes a single position in the same order of parts as Distance_KM; the other end of the
  // distance is not an argument.
  HRESULT STDMETHODCALLTYPE DistanceTo_KM(LONG Latitude_Degree, LONG Latitude_Minute,
                                          double Latitude_Second,
                                          TxCardinalPoint Latitude_Direction, LONG Longitude_Degree,
                                          LONG Longitude_Minute, double Longitude_Second,
                                          TxCardinalPoint Longitude_Direction,
                                          double* Value) override;
  HRESULT STDMETHODCALLTYPE Distance_Miles(
      LONG Latitude_Degree1, LONG Latitude_Minute1, double Latitude_Second1,
      TxCardinalPoint Latitude_Direction1, LONG Longitude_Degree1, LONG Longitude_Minute1,
      double Longitude_Second1, TxCardinalPoint Longitude_Direction1, LONG Latitude_Degree2,
      LONG Latitude_Minute2, double Latitude_Second2, TxCardinalPoint Latitude_Direction2,
      LONG Longitude_Degree2, LONG Longitude_Minute2, double Longitude_Second2,
      TxCardinalPoint Longitude_Direction2, double* Value) override;
  HRESULT STDMETHODCALLTYPE DistanceTo_Miles(
      LONG Latitude_Degree, LONG Latitude_Minute, double Latitude_Second,
      TxCardinalPoint Latitude_Direction, LONG Longitude_Degree, LONG Longitude_Minute,
      double Longitude_Second, TxCardinalPoint Longitude_Direction, double* Value) override;
  // Unlike a distance, a bearing depends on which point comes first: along the equator, going from
  // 0 to 10 degrees east is a course of 90 degrees, and the way back is 270. The two groups of
  // arguments are therefore not interchangeable.
  HRESULT STDMETHODCALLTYPE Bearing(LONG Latitude_Degree1, LONG Latitude_Minute1,
                                    double Latitude_Second1, TxCardinalPoint Latitude_Direction1,
                                    LONG Longitude_Degree1, LONG Longitude_Minute1,
                                    double Longitude_Second1, TxCardinalPoint Longitude_Direction1,
                                    LONG Latitude_Degree2, LONG Latitude_Minute2,
                                    double Latitude_Second2, TxCardinalPoint Latitude_Direction2,
                                    LONG Longitude_Degree2, LONG Longitude_Minute2,
                                    double Longitude_Second2, TxCardinalPoint Longitude_Direction2,
                                    double* Value) override;
  HRESULT STDMETHODCALLTYPE BearingTo(LONG Latitude_Degree, LONG Latitude_Minute,
                                      double Latitude_Second, TxCardinalPoint Latitude_Direction,
                                      LONG Longitude_Degree, LONG Longitude_Minute,
                                      double Longitude_Second, TxCardinalPoint Longitude_Direction,
                                      double* Value) override;
  HRESULT STDMETHODCALLTYPE SendString(BSTR str, LONG* Value) override;
  HRESULT STDMETHODCALLTYPE SendByte(unsigned char number, LONG* Value) override;
  HRESULT STDMETHODCALLTYPE UploadWaypoint(BSTR strName, double dLatitude,
                                           double dLongitude) override;
  HRESULT STDMETHODCALLTYPE UploadRoute(BSTR strRoute) override;
  HRESULT STDMETHODCALLTYPE get_Port(TxCommPort* Value) override;
  HRESULT STDMETHODCALLTYPE put_Port(TxCommPort Value) override;
  HRESULT STDMETHODCALLTYPE get_BaudRate(TxBaudRate* Value) override;
  HRESULT STDMETHODCALLTYPE put_BaudRate(TxBaudRate Value) override;
  HRESULT STDMETHODCALLTYPE get_DataWidth(TxDataWidth* Value) override;
  HRESULT STDMETHODCALLTYPE put_DataWidth(TxDataWidth Value) override;
  HRESULT STDMETHODCALLTYPE get_StopBits(TxStopBits* Value) override;
  HRESULT STDMETHODCALLTYPE put_StopBits(TxStopBits Value) override;
  HRESULT STDMETHODCALLTYPE get_Parity(TxParityBits* Value) override;
  HRESULT STDMETHODCALLTYPE put_Parity(TxParityBits Value) override;
  // VARIANT_BOOL is a 16-bit integer in which true is -1 (VARIANT_TRUE) and false is 0. A C++ true
  // stored directly would be 1 and fail a comparison with VARIANT_TRUE, which is why flag entries
  // such as get_PromptDelivery convert with FlagOut and FlagIn.
  HRESULT STDMETHODCALLTYPE get_EnableDTROnOpen(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_EnableDTROnOpen(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_EnableRTSOnOpen(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_EnableRTSOnOpen(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_ForceCheckSum(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_ForceCheckSum(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_NMEALog(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_NMEALog(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_Delay(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE put_Delay(LONG Value) override;
  HRESULT STDMETHODCALLTYPE get_DoubleBuffered(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_DoubleBuffered(VARIANT_BOOL Value) override;
  // Read-only, as is get_VisibleDockClientCount: there is no put half for a host's assignment to
  // reach.
  HRESULT STDMETHODCALLTYPE get_AlignDisabled(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE get_VisibleDockClientCount(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE DrawTextBiDiModeFlagsReadingOnly(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE InitiateAction() override;
  HRESULT STDMETHODCALLTYPE IsRightToLeft(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE UseRightToLeftReading(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE UseRightToLeftScrollBar(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE SetSubComponent(VARIANT_BOOL IsSubComponent) override;
  HRESULT STDMETHODCALLTYPE AboutBox() override;

  // ---- ITavGPSReceiverAX2: its own entries, after the 100 it inherits ----
  HRESULT STDMETHODCALLTYPE get_Talkers(BSTR* Value) override;
  // By Automation convention a null BSTR means the empty string, so a host may pass null as Value.
  // The string remains the caller's.
  HRESULT STDMETHODCALLTYPE put_Talkers(BSTR Value) override;
  // Under COM rules the returned interface pointer carries a reference that the caller has to
  // release.
  HRESULT STDMETHODCALLTYPE get_Satellites(ITavGPSSatellites** Value) override;
  HRESULT STDMETHODCALLTYPE GetSatellitesInViewCount(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE WaitForData(LONG TimeoutMs, VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE get_LastErrorText(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetOriginWaypoint(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetDestinationWaypoint(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetDestinationRange(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetDestinationBearing(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetDestinationBearingMagnetic(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetClosingVelocity(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetCrossTrackError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetSteerDirection(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetBeaconSignalStrength(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetBeaconSignalToNoise(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetBeaconFrequency(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetBeaconBitRate(double* Value) override;
  HRESULT STDMETHODCALLTYPE get_PromptDelivery(VARIANT_BOOL* Value) override;
  // Holds KeepAlive() while the component takes the new setting, because a handler run during the
  // call may drop the host's last reference. The matching getter only reads and holds nothing.
  HRESULT STDMETHODCALLTYPE put_PromptDelivery(VARIANT_BOOL Value) override;
  // Above 2^53 neighbouring counts merge: 9007199254740993 would be reported as 9007199254740992.
  HRESULT STDMETHODCALLTYPE get_DroppedBytes(double* Value) override;
  // Hands the component's state value over as a number, so hosts depend on the numeric values;
  // renumbering the states would change what existing scripts see.
  HRESULT STDMETHODCALLTYPE get_LogState(LONG* Value) override;
  // Converted with Utf8Text, while the texts from sentence records go through Text. The two
  // helpers are not interchangeable for characters outside ASCII.
  HRESULT STDMETHODCALLTYPE get_LogLastError(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE get_ReceiveBufferBytes(LONG* Value) override;
  // The sign is tested before the cast to an unsigned 32-bit value, since -1 would otherwise turn
  // into 4294967295 bytes. A negative value raises EReceiverError before the component is touched,
  // so the old setting stays. Zero passes this test and goes on to the component, as does anything
  // up to 2147483647.
  HRESULT STDMETHODCALLTYPE put_ReceiveBufferBytes(LONG Value) override;
  HRESULT STDMETHODCALLTYPE get_LenientFraming(VARIANT_BOOL* Value) override;
  // Takes no KeepAlive(), which is meant for entries that can raise an event. If changing this
  // setting ever came to raise one, the reference would be needed here too.
  HRESULT STDMETHODCALLTYPE put_LenientFraming(VARIANT_BOOL Value) override;
  // From here to GetPositionModes each entry is a separate read of the component at the time of
  // the call. Values fetched by several calls are not a snapshot, unlike the fields of a
  // TSatelliteObject.
  HRESULT STDMETHODCALLTYPE GetPseudorangeRms(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetErrorEllipseMajor(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetErrorEllipseMinor(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetErrorEllipseOrientation(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLatitudeError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetLongitudeError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetAltitudeError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetTrueHeading(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetTrueHeadingSource(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetTrueHeadingMode(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetReceiverText(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE GetReceiverTextCount(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultLatitudeError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultLongitudeError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultAltitudeError(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultSatellite(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultProbability(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultBias(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetFaultBiasDeviation(double* Value) override;
  HRESULT STDMETHODCALLTYPE GetPositionModes(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE get_Source(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE put_Source(BSTR Value) override;
  HRESULT STDMETHODCALLTYPE get_AutoReconnect(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_AutoReconnect(VARIANT_BOOL Value) override;

 private:
  // A null outer makes outer_ point at inner_. Binding the events is left to the constructor body,
  // when all members exist: the freeze test given to events_ reads embedding_, which is built
  // last.
  explicit TTavGPSReceiverAX(IUnknown* outer);
  // Private, so a control cannot live on the stack or be deleted by outside code; its life ends
  // through the reference count.
  ~TTavGPSReceiverAX() override;

  // The non-delegating IUnknown that an aggregating outer object holds.
  class TInnerUnknown final : public IUnknown {
   public:
    // Runs while the control is still being built, so it may only store the reference and must not
    // call into owner.
    explicit TInnerUnknown(TTavGPSReceiverAX& owner) : owner_(owner) {}
    // Answers from the control itself and never from outer_. An aggregating object passes unknown
    // IIDs to this method, and sending them back to it would recurse without end.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // Works on the control's own count. In an aggregate this is separate from the outer object's
    // count; standing alone, references taken through the other interfaces arrive here as well.
    ULONG STDMETHODCALLTYPE AddRef() override;
    // Gives up a reference on the control itself, so an aggregating object ends the control by
    // releasing this interface.
    ULONG STDMETHODCALLTYPE Release() override;

   private:
    // Not counted: inner_ is a member of its owner and lives exactly as long, and a counted
    // reference would keep the control alive forever.
    TTavGPSReceiverAX& owner_;
  };

  // Only IID_IUnknown yields inner_; the other IIDs matched here yield a base of this object. The
  // reference is added through the pointer found, so in an aggregate IUnknown counts on the
  // control, while IDispatch, for example, counts on the outer object. An unmatched IID is left to
  // embedding_, whose answer is returned unchanged.
  HRESULT InnerQueryInterface(REFIID riid, void** ppv);
  // Needs no null test: the constructor either fills ReceiverComponent_ or throws, in which case
  // no control exists.
  tavgps::TTavGPSReceiverX& Receiver() { return *ReceiverComponent_; }
  // Held by every entry that can raise an event: a host may release its last reference from
  // its handler, and the control then goes only once the entry has returned.
  TComPtr<IUnknown> KeepAlive() const { return TComPtr<IUnknown>(outer_); }


  // Comes before outer_, which takes its address when there is no aggregating object.
  TInnerUnknown inner_;
  // Set before the component is built: its poll timers hold the control through it.
  IUnknown* outer_;
  // Declared before the component: its destruction may still raise OnDisconnect.
  TEventForwarder events_;
  // Owned here alone. embedding_ is given a reference to the component, so it has to stay declared
  // after it and thus be destroyed first.
  std::unique_ptr<tavgps::TTavGPSReceiverX> ReceiverComponent_;
  // Starts from whether Windows reports support for Hebrew and Arabic, read once at construction,
  // so a later change of the system does not reach an existing control.
  TControlBaseState BaseState_;
  // Calls back with the host's sink, which goes straight to events_.AttachSink(). The destructor
  // empties both, events_ first.
  TEventConnectionPoint connectionPoint_;
  // Has two ties to the rest: InnerQueryInterface sends it the IIDs it does not match, and events_
  // asks it whether the host has frozen events.
  TControlEmbedding embedding_;
};
