// A host that creates the control on its window thread (a single-threaded apartment) and hands it
// to a worker in the multithreaded apartment, through a stream and through the global interface
// table: both dual interfaces, the satellite collection and one of its items, called there early
// and late bound, errors included. The proxies come from the type-library marshaller, which reads
// the registered library: run by EmbeddingUnderWine.sh (the module registered; COM8 the control's
// end of a pty pair, COM9 the receiver's, so the collection has satellites).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/PtyHarness.h"

namespace {

// Copies each wide character into one char, so only ASCII text comes through unchanged. A null
// pointer gives "(null)", so a string that never arrived fails its comparison and can be
// recognised in the message.
std::string Narrow(const wchar_t* w) { return w ? std::string(w, w + wcslen(w)) : "(null)"; }

// What the worker saw that it should not have; reported by the test's thread.
class TFindings {
 public:
  void Expect(bool ok, const std::string& what) {
    if (!ok) list_.push_back(what);
  }
  void ExpectHr(HRESULT want, HRESULT got, const std::string& what) {
    if (want != got) list_.push_back(what + ": " + Hex(got) + ", want " + Hex(want));
  }
  // Gives the empty string when nothing was recorded, which is how RunWorker recognises a clean
  // pass. Each finding starts on a new line of its own.
  std::string Text() const {
    std::string text;
    for (const std::string& f : list_) text += "\n  " + f;
    return text;
  }

 private:
  // Has no lock: the worker appends to it, and the test's thread reads it only after joining the
  // worker.
  std::vector<std::string> list_;
};

// IDispatch::Invoke with the arguments given last first, as Invoke takes them.
HRESULT Invoke(IUnknown* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args,
               VARIANT* result, EXCEPINFO* error) {
  // The dispatch interface is queried from the pointer passed in, so in the worker both the name
  // lookup and the call go through a proxy.
  TComPtr<IDispatch> dispatch;
  HRESULT hr = object->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid());
  if (FAILED(hr)) return hr;
  DISPID id = 0;
  // GetIDsOfNames takes non-const strings although it only reads them, hence the cast.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  // A property put must pass its new value as the argument named DISPID_PROPERTYPUT. Methods and
  // gets leave both named-argument fields empty.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  UINT badArg = 0;
  // When this returns DISP_E_EXCEPTION the strings in `error` belong to the caller, who has to
  // free them.
  return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, error,
                          &badArg);
}

// Wine 8's channel carries no error object back to the caller's apartment (Windows does, for an
// object with ISupportErrorInfo): the failing status arrives, GetErrorInfo then finds nothing.
// Late-bound callers get the text in EXCEPINFO either way.
bool ErrorObjectCrossesApartments() {
  // Wine's ntdll exports this function and the one in Windows does not, so a null address means
  // Windows.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

// Takes what the caller read straight after the failing call. Under Wine the expectation is
// reversed: an error object that is present becomes a finding, so a change in Wine's behaviour
// shows up in the test.
void ExpectErrorObject(const TErrorInfoSeen& info, const std::string& what, TFindings& f) {
  if (!ErrorObjectCrossesApartments()) {
    f.Expect(!info.Present, what + ": Wine carried an error object after all (" +
                                Narrow(info.Description.c_str()) + "): see docs/wine-notes.md");
    return;
  }
  f.Expect(info.Present && info.Description == L"Invalid data-width and stop-bits combination." &&
               info.Source == L"TavGPSReceiverAXControl.TavGPSReceiverAX",
           what + ": error information " + Narrow(info.Description.c_str()));
}

// The calls a worker makes on each interface; `f` collects what went wrong.
void CallSecondInterface(ITavGPSReceiverAX2* c, TFindings& f) {
  // Compared exactly below: marshalling carries the double bit for bit, so no tolerance is needed.
  double version = 0;
  f.ExpectHr(S_OK, c->get_Version(&version), "AX2 get_Version");
  f.Expect(version == 3.12, "AX2 Version " + std::to_string(version));
  // Starts at a value other than 8, so a call that succeeds without writing the port is still
  // noticed.
  TxCommPort port = spNone;
  f.ExpectHr(S_OK, c->IsConnected(&port), "AX2 IsConnected");
  f.Expect(port == 8, "AX2 IsConnected " + std::to_string(port));
  LONG inView = 0;
  f.ExpectHr(S_OK, c->GetSatellitesInViewCount(&inView), "AX2 GetSatellitesInViewCount");
  f.Expect(inView == 3, "AX2 satellites in view " + std::to_string(inView));
  TBstr talkers;
  f.ExpectHr(S_OK, c->get_Talkers(talkers.Receive()), "AX2 get_Talkers");
  f.Expect(Narrow(talkers.Get()) == "GP", "AX2 Talkers " + Narrow(talkers.Get()));
  // This collection comes back to the worker as an out parameter, so it is marshalled during the
  // call and not by the transport under test. If it is null, `count` stays 0 and the check for 3
  // fails as well.
  TComPtr<ITavGPSSatellites> sats;
  f.ExpectHr(S_OK, c->get_Satellites(sats.Receive()), "AX2 get_Satellites");
  LONG count = 0;
  if (sats) f.ExpectHr(S_OK, sats->get_Count(&count), "a collection made from the worker: Count");
  f.Expect(count == 3, "a collection made from the worker: Count " + std::to_string(count));

  // An error raised in the control's apartment reaches the worker with its error information.
  SetErrorInfo(0, nullptr);
  f.ExpectHr(E_UNEXPECTED, c->put_StopBits(sb1_5Bits), "AX2 put_StopBits 1.5 with 8 bits");
  ExpectErrorObject(TakeErrorInfo(), "AX2 put_StopBits", f);

  VARIANT result;
  VariantInit(&result);
  // Shared by both Invoke calls below and freed once at the end. Only the second is expected to
  // fill it, and SysFreeString accepts the null pointers that remain if neither does.
  EXCEPINFO error{};
  f.ExpectHr(S_OK, Invoke(c, L"CommPortToString", DISPATCH_METHOD, {I4Variant(12)}, &result, &error),
             "AX2 Invoke CommPortToString");
  f.Expect(V_VT(&result) == VT_BSTR && Narrow(V_BSTR(&result)) == "COM12",
           "AX2 Invoke CommPortToString: result");
  VariantClear(&result);
  // Late bound, the same refusal arrives as DISP_E_EXCEPTION; the status that the early-bound call
  // returned, E_UNEXPECTED, is then found in the scode field.
  f.ExpectHr(DISP_E_EXCEPTION,
             Invoke(c, L"StopBits", DISPATCH_PROPERTYPUT, {I4Variant(1)}, nullptr, &error),
             "AX2 Invoke put StopBits 1.5");
  f.ExpectHr(E_UNEXPECTED, error.scode, "AX2 Invoke put StopBits: EXCEPINFO scode");
  f.Expect(Narrow(error.bstrDescription) == "Invalid data-width and stop-bits combination.",
           "AX2 Invoke put StopBits: EXCEPINFO description " + Narrow(error.bstrDescription));
  f.Expect(Narrow(error.bstrSource) == "TavGPSReceiverAXControl.TavGPSReceiverAX",
           "AX2 Invoke put StopBits: EXCEPINFO source " + Narrow(error.bstrSource));
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrHelpFile);
}

void CallFirstInterface(ITavGPSReceiverAX* c, TFindings& f) {
  LONG delay = 0;
  f.ExpectHr(S_OK, c->get_Delay(&delay), "AX get_Delay");
  // SetUp set 20 through the second interface, so reading it here shows that both interfaces reach
  // the same control.
  f.Expect(delay == 20, "AX Delay " + std::to_string(delay));
  double km = 0;
  // The result is in miles despite the variable's name: 1.609344 km is one mile, so the value must
  // lie within a millionth of 1.
  f.ExpectHr(S_OK, c->KmToMiles(1.609344, &km), "AX KmToMiles");
  f.Expect(km > 0.999999 && km < 1.000001, "AX KmToMiles " + std::to_string(km));
  // Clears this thread's error object, so that one left by an earlier call cannot be taken for the
  // one the next call should raise.
  SetErrorInfo(0, nullptr);
  f.ExpectHr(E_UNEXPECTED, c->put_StopBits(sb1_5Bits), "AX put_StopBits 1.5 with 8 bits");
  ExpectErrorObject(TakeErrorInfo(), "AX put_StopBits", f);

  VARIANT result;
  VariantInit(&result);
  EXCEPINFO error{};
  f.ExpectHr(S_OK, Invoke(c, L"Delay", DISPATCH_PROPERTYGET, {}, &result, &error),
             "AX Invoke get Delay");
  f.Expect(V_VT(&result) == VT_I4 && V_I4(&result) == 20, "AX Invoke get Delay: result");
  VariantClear(&result);
  f.ExpectHr(DISP_E_EXCEPTION,
             Invoke(c, L"StopBits", DISPATCH_PROPERTYPUT, {I4Variant(1)}, nullptr, &error),
             "AX Invoke put StopBits 1.5");
  f.Expect(Narrow(error.bstrDescription) == "Invalid data-width and stop-bits combination.",
           "AX Invoke put StopBits: EXCEPINFO description " + Narrow(error.bstrDescription));
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrHelpFile);
}

void CallCollection(ITavGPSSatellites* sats, TFindings& f) {
  LONG count = 0;
  f.ExpectHr(S_OK, sats->get_Count(&count), "Satellites get_Count");
  f.Expect(count == 3, "Satellites Count " + std::to_string(count));
  TComPtr<ITavGPSSatellite> second;
  // Items are counted from 1: SetUp reports satellites 02, 05 and 12 in that order, so item 2 has
  // the code 5.
  f.ExpectHr(S_OK, sats->get_Item(2, second.Receive()), "Satellites get_Item(2)");
  LONG prn = 0;
  if (second) f.ExpectHr(S_OK, second->get_PseudoRandomCode(&prn), "Item(2) PseudoRandomCode");
  f.Expect(prn == 5, "Item(2) PseudoRandomCode " + std::to_string(prn));
  TComPtr<ITavGPSSatellite> none;
  // With three satellites, 4 is the first index past the end.
  f.ExpectHr(DISP_E_BADINDEX, sats->get_Item(4, none.Receive()), "Satellites get_Item(4)");

  // _NewEnum hands out a plain IUnknown, so the enumerator's own interface has to be asked for,
  // which needs a proxy of its own.
  TComPtr<IUnknown> unknown;
  f.ExpectHr(S_OK, sats->get__NewEnum(unknown.Receive()), "Satellites get__NewEnum");
  TComPtr<IEnumVARIANT> walk;
  if (unknown) f.ExpectHr(S_OK, unknown->QueryInterface(IID_IEnumVARIANT, walk.ReceiveVoid()),
                          "_NewEnum: IEnumVARIANT");
  if (walk) {
    VARIANT items[4];
    // Four slots are requested for three satellites, so Next answers S_FALSE and leaves the last
    // one unfilled. Initialising them all makes it valid to clear all four afterwards, which also
    // releases the items received.
    for (VARIANT& v : items) VariantInit(&v);
    ULONG fetched = 0;
    f.ExpectHr(S_FALSE, walk->Next(4, items, &fetched), "IEnumVARIANT Next(4)");
    f.Expect(fetched == 3, "IEnumVARIANT fetched " + std::to_string(fetched));
    for (VARIANT& v : items) VariantClear(&v);
  }

  VARIANT result;
  VariantInit(&result);
  EXCEPINFO error{};
  f.ExpectHr(S_OK, Invoke(sats, L"Count", DISPATCH_PROPERTYGET, {}, &result, &error),
             "Satellites Invoke get Count");
  f.Expect(V_VT(&result) == VT_I4 && V_I4(&result) == 3, "Satellites Invoke get Count: result");
  VariantClear(&result);
  // Early bound, a bad index is the return value itself; late bound it is wrapped, with
  // DISP_E_BADINDEX moved into scode.
  f.ExpectHr(DISP_E_EXCEPTION, Invoke(sats, L"Item", DISPATCH_PROPERTYGET, {I4Variant(9)}, &result,
                                      &error),
             "Satellites Invoke Item(9)");
  f.ExpectHr(DISP_E_BADINDEX, error.scode, "Satellites Invoke Item(9): EXCEPINFO scode");
  f.Expect(error.bstrDescription != nullptr, "Satellites Invoke Item(9): EXCEPINFO description");
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrHelpFile);
}

// Expects item 1, satellite 02, whose entry 02,55,130,40 in SetUp's GPGSV sentence gives elevation
// 55 and azimuth 130. The elevation is read early bound and the azimuth late bound.
void CallItem(ITavGPSSatellite* s, TFindings& f) {
  LONG elevation = 0, azimuth = 0;
  f.ExpectHr(S_OK, s->get_Elevation(&elevation), "Satellite get_Elevation");
  f.Expect(elevation == 55, "Satellite Elevation " + std::to_string(elevation));
  TBstr talker;
  f.ExpectHr(S_OK, s->get_Talker(talker.Receive()), "Satellite get_Talker");
  f.Expect(Narrow(talker.Get()) == "GP", "Satellite Talker " + Narrow(talker.Get()));
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO error{};
  f.ExpectHr(S_OK, Invoke(s, L"Azimuth", DISPATCH_PROPERTYGET, {}, &result, &error),
             "Satellite Invoke get Azimuth");
  // Reads the union only when the type matches; otherwise the azimuth stays 0 and the next check
  // reports it.
  if (V_VT(&result) == VT_I4) azimuth = V_I4(&result);
  f.Expect(azimuth == 130, "Satellite Invoke Azimuth " + std::to_string(azimuth));
  VariantClear(&result);
}

// How a pointer travels to the worker.
struct TTransport {
  const char* Name;
  // On the control's thread: makes the token; in the worker: gets the proxy from it.
  std::function<HRESULT(REFIID, IUnknown*, DWORD&, IStream*&)> Send;
  // Called once for each Send, because the stream transport releases its stream here. A transport
  // uses either the cookie or the stream and ignores the other.
  std::function<HRESULT(REFIID, DWORD, IStream*, void**)> Receive;
};

class MarshallingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = std::make_unique<TLineEnd>("COM9");
    ASSERT_TRUE(line_->Ok()) << "COM9, error " << GetLastError();
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_TavGPSReceiverAX, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ITavGPSReceiverAX2, control_.ReceiveVoid()));
    ASSERT_HR(S_OK, control_->put_Delay(20));
    ASSERT_HR(S_OK, control_->put_Port(static_cast<TxCommPort>(8)));
    ASSERT_HR(S_OK, control_->Open());
    ASSERT_TRUE(line_->Write(Sentence("GPGSA,A,3,02,05,,,,,,,,,,,1.5,0.9,1.2") +
                             Sentence("GPGSV,1,1,03,02,55,130,40,05,23,060,35,12,71,280,")));
    // The sentences are decoded while this thread pumps, so the collection is fetched only once
    // the count is 3, the number the worker's checks rely on.
    ASSERT_TRUE(PumpUntil([&] {
      LONG n = 0;
      return SUCCEEDED(control_->GetSatellitesInViewCount(&n)) && n == 3;
    })) << "the satellites never arrived";
    ASSERT_HR(S_OK, control_->get_Satellites(satellites_.Receive()));
    ASSERT_HR(S_OK, satellites_->get_Item(1, satellite_.Receive()));
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, possibly before the control was created.
    if (control_) control_->Close();
  }

  // Sends the four pointers, runs the worker and pumps this thread's messages (the calls reach
  // the control as messages) until it is done.
  void RunWorker(const TTransport& t) {
    SCOPED_TRACE(t.Name);
    TComPtr<ITavGPSReceiverAX> first;
    ASSERT_HR(S_OK, control_->QueryInterface(IID_ITavGPSReceiverAX, first.ReceiveVoid()));
    // One entry per pointer, holding the token that Send fills and Receive uses. The worker refers
    // to this array directly, so it must stay alive until the join.
    struct TSent {
      REFIID Iid;
      IUnknown* Object;
      DWORD Cookie = 0;
      IStream* Stream = nullptr;
    } sent[] = {{IID_ITavGPSReceiverAX2, control_.Get()},
                {IID_ITavGPSReceiverAX, first.Get()},
                {IID_ITavGPSSatellites, satellites_.Get()},
                {IID_ITavGPSSatellite, satellite_.Get()}};
    for (TSent& s : sent)
      ASSERT_HR(S_OK, t.Send(s.Iid, s.Object, s.Cookie, s.Stream)) << "marshalling " << Hex(s.Iid.Data1);

    TFindings findings;
    std::atomic<bool> done{false};
    // From here to the join no fatal assertion may be used: returning early would destroy a thread
    // that can still be joined, which ends the process. The marshalling above can use them because
    // the thread does not exist yet.
    std::thread worker([&] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      {
        // The inner block releases the proxies before CoUninitialize, while the worker's apartment
        // still exists.
        TComPtr<ITavGPSReceiverAX2> second;
        TComPtr<ITavGPSReceiverAX> firstProxy;
        TComPtr<ITavGPSSatellites> sats;
        TComPtr<ITavGPSSatellite> sat;
        // The order here must match that of `sent` and `names`, since one index serves all three.
        void* const out[] = {second.ReceiveVoid(), firstProxy.ReceiveVoid(), sats.ReceiveVoid(),
                             sat.ReceiveVoid()};
        const char* const names[] = {"ITavGPSReceiverAX2", "ITavGPSReceiverAX",
                                     "ITavGPSSatellites", "ITavGPSSatellite"};
        // A failed unmarshalling is recorded and the loop goes on; the null checks below then skip
        // only that interface.
        for (int i = 0; i < 4; ++i)
          findings.ExpectHr(S_OK,
                            t.Receive(sent[i].Iid, sent[i].Cookie, sent[i].Stream,
                                      static_cast<void**>(out[i])),
                            std::string("unmarshalling ") + names[i]);
        if (second) CallSecondInterface(second.Get(), findings);
        if (firstProxy) CallFirstInterface(firstProxy.Get(), findings);
        if (sats) CallCollection(sats.Get(), findings);
        if (sat) CallItem(sat.Get(), findings);
      }
      CoUninitialize();
      // Set last, because releasing the proxies can also call into the control's apartment and
      // needs the other thread to be pumping still.
      done = true;
    });
    const bool finished = PumpUntil([&] { return done.load(); });
    if (!finished) ADD_FAILURE() << "the worker did not finish in ten seconds";
    worker.join();
    EXPECT_EQ(findings.Text(), "");
  }

  // Declared first and so destroyed last: the interface pointers below are released while COM is
  // still initialised on this thread.
  TComApartment apartment_;
  std::unique_ptr<TLineEnd> line_;
  TComPtr<ITavGPSReceiverAX2> control_;
  TComPtr<ITavGPSSatellites> satellites_;
  TComPtr<ITavGPSSatellite> satellite_;
};

TEST_F(MarshallingTest, AWorkerInTheMultithreadedApartmentCallsThroughAStream) {
  RunWorker({"stream",
             [](REFIID iid, IUnknown* object, DWORD&, IStream*& stream) {
               return CoMarshalInterThreadInterfaceInStream(iid, object, &stream);
             },
             [](REFIID iid, DWORD, IStream* stream, void** out) {
               return CoGetInterfaceAndReleaseStream(stream, iid, out);
             }});
}

TEST_F(MarshallingTest, AWorkerInTheMultithreadedApartmentCallsThroughTheGlobalTable) {
  TComPtr<IGlobalInterfaceTable> table;
  ASSERT_HR(S_OK, CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IGlobalInterfaceTable, table.ReceiveVoid()));
  // Filled by the Send function and needed after RunWorker returns, to undo each registration.
  std::vector<DWORD> cookies;
  RunWorker({"global interface table",
             [&](REFIID iid, IUnknown* object, DWORD& cookie, IStream*&) {
               const HRESULT hr = table->RegisterInterfaceInGlobal(object, iid, &cookie);
               if (SUCCEEDED(hr)) cookies.push_back(cookie);
               return hr;
             },
             [&](REFIID iid, DWORD cookie, IStream*, void** out) {
               // The table may be called from any apartment of the process, so the worker uses
               // this pointer without marshalling it.
               return table->GetInterfaceFromGlobal(cookie, iid, out);
             }});
  // The table holds a reference to each registered object until its cookie is revoked. This waits
  // until the worker is done, since a revoked cookie no longer yields a proxy.
  for (DWORD cookie : cookies) EXPECT_HR(S_OK, table->RevokeInterfaceFromGlobal(cookie));
}

}  // namespace
