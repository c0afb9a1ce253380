// The control inside containers: a recording site that checks what the control asks of its
// container and what each call returns, and Wine's own ATL host creating it by its ProgID.
#include <gtest/gtest.h>
#include <olectl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "activex/support/AutomationHarness.h"
#include "activex/support/EmbeddingSite.h"
#include "activex/support/HResultAssertions.h"

namespace {

using Calls = std::vector<std::string>;

// The ATL host test passes this string as the title of its AtlAxWin window, so it must match the
// ProgID the control is registered under.
constexpr wchar_t ProgID[] = L"TavGPSReceiverAXControl.TavGPSReceiverAX";

// A null source or a refused interface both end in an empty pointer, so a test can query several
// interfaces in a row and check them together with a single ASSERT_TRUE. The result owns its own
// reference, which has to be gone before a test counts live objects.
template <class I>
TComPtr<I> Query(IUnknown* from, REFIID iid) {
  TComPtr<I> to;
  if (from) from->QueryInterface(iid, to.ReceiveVoid());
  return to;
}

// GetWindowRect answers in screen coordinates. Mapping the RECT as two POINTs turns both corners
// into the parent's client coordinates, the same system as the rectangles given to DoVerb and
// SetObjectRects, so they can be compared directly.
RECT ChildRect(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The container's window stays hidden (showing a top-level window without a window manager costs
// Wine two seconds), so visibility is the window's own style bit.
bool ShownByStyle(HWND w) { return (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0; }

// Gives left, top, right, bottom, so a failed comparison prints readable numbers. The last two are
// edges and not a size: a 100 by 50 window at 10,20 reads "10,20,110,70".
std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The member order matters: the apartment is built first and destroyed last, so the module is torn
// down while COM is still initialised. Tests keep their control pointers in an inner block, or
// release them by hand, so that the counts can be checked while the fixture is alive.
class EmbeddingContainer : public ::testing::Test {
 protected:
  TComApartment apartment_;
  TAxModule module_;
};

TEST_F(EmbeddingContainer, InPlaceActivationFollowsTheSiteProtocol) {
  // Declared outside the block that holds the control, so it outlives every pointer the control
  // may keep to it. That is what makes the reference count after the block meaningful.
  TLogSite site;
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    ASSERT_TRUE(control);
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    auto persist = Query<IPersistStreamInit>(control.Get(), IID_IPersistStreamInit);
    auto inPlace = Query<IOleInPlaceObject>(control.Get(), IID_IOleInPlaceObject);
    ASSERT_TRUE(ole && persist && inPlace);

    DWORD misc = 0;
    EXPECT_HR(S_OK, ole->GetMiscStatus(DVASPECT_CONTENT, &misc));
    // QuickActivate must report this same value in dwMiscStatus; the quick activation test below
    // compares against it too, so change both together.
    EXPECT_EQ(131473u, misc);
    EXPECT_HR(S_OK, ole->SetClientSite(&site));
    TComPtr<IOleClientSite> back;
    EXPECT_HR(S_OK, ole->GetClientSite(back.Receive()));
    // The site implements several interfaces, so its address depends on which base is meant. The
    // cast picks the IOleClientSite part, the one GetClientSite returns.
    EXPECT_EQ(static_cast<IOleClientSite*>(&site), back.Get());
    back.Reset();
    EXPECT_HR(S_OK, ole->SetHostNames(L"test", L"form"));
    EXPECT_HR(S_OK, persist->InitNew());
    // Extents are in HIMETRIC, 2540 to the inch, so this is 2 inches by 1 inch.
    SIZEL extent = {5080, 2540};
    EXPECT_HR(S_OK, ole->SetExtent(DVASPECT_CONTENT, &extent));
    SIZEL read = {};
    EXPECT_HR(S_OK, ole->GetExtent(DVASPECT_CONTENT, &read));
    EXPECT_EQ(5080, read.cx);
    EXPECT_EQ(2540, read.cy);
    EXPECT_HR(DV_E_DVASPECT, ole->SetExtent(DVASPECT_ICON, &extent));
    DWORD cookie = 0;
    EXPECT_HR(S_OK, ole->Advise(&site, &cookie));
    EXPECT_NE(0u, cookie);
    // Take hands over the calls logged so far and empties the log, so each later comparison covers
    // just the steps since the previous Take.
    EXPECT_EQ(Calls{}, site.Take()) << "nothing asked of the site before activation";

    HRESULT hr = ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, site.Window(),
                             &site.PosRect);
    EXPECT_HR(S_OK, hr);
    // The order is part of the check: the control asks for permission before it announces
    // activation, and it needs the parent window and the window context before it can place its
    // own window. ShowObject closes the sequence.
    EXPECT_EQ((Calls{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow", "GetWindowContext",
                     "ShowObject"}),
              site.Take());
    HWND window = nullptr;
    ASSERT_HR(S_OK, inPlace->GetWindow(&window));
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(site.Window(), GetParent(window));
    // A window's messages go to the thread that created it, so the control's window has to belong
    // to the caller's thread for the container's message loop to serve it.
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(window, nullptr));
    EXPECT_EQ("10,20,110,70", Text(ChildRect(window)));
    EXPECT_TRUE(ShownByStyle(window));

    const RECT moved = {30, 40, 230, 140};
    const RECT clip = {0, 0, 400, 300};
    // The position lies wholly inside the clip rectangle, 230 by 140 against 400 by 300, so
    // nothing is cut off and the window must match the position exactly.
    EXPECT_HR(S_OK, inPlace->SetObjectRects(&moved, &clip));
    EXPECT_EQ("30,40,230,140", Text(ChildRect(window)));
    EXPECT_HR(E_POINTER, inPlace->SetObjectRects(nullptr, &clip));

    // The control is already active in place, so the permission and activation calls must not come
    // a second time; just the user interface steps are added.
    hr = ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, site.Window(), &moved);
    EXPECT_HR(S_OK, hr);
    EXPECT_EQ((Calls{"OnUIActivate", "SetActiveObject(object)", "SetBorderSpace(null)",
                     "ShowObject"}),
              site.Take());
    auto active = Query<IOleInPlaceActiveObject>(control.Get(), IID_IOleInPlaceActiveObject);
    // Compares the pointer the control passed to SetActiveObject with the one QueryInterface
    // returns for the same interface.
    EXPECT_EQ(active.Get(), site.ActiveObject);
    // The message is built by hand and goes straight to the control, not through a queue. S_FALSE
    // tells the container that the key was not used, so it can treat Tab as its own navigation
    // key.
    MSG key = {window, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_HR(S_FALSE, active->TranslateAccelerator(&key)) << "no accelerators of its own";
    active.Reset();
    // This takes back the user interface layer alone. The object lets go of the frame before it
    // tells the site, and its window stays in place for the checks that follow.
    EXPECT_HR(S_OK, inPlace->UIDeactivate());
    EXPECT_EQ((Calls{"SetActiveObject(null)", "OnUIDeactivate"}), site.Take());

    // The control's own Visible and Enabled reach its window.
    EXPECT_HR(S_OK, control->put_Visible(VARIANT_FALSE));
    EXPECT_FALSE(ShownByStyle(window));
    EXPECT_HR(S_OK, control->put_Visible(VARIANT_TRUE));
    EXPECT_TRUE(ShownByStyle(window));
    EXPECT_HR(S_OK, control->put_Enabled(VARIANT_FALSE));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_HR(S_OK, control->put_Enabled(VARIANT_TRUE));
    EXPECT_TRUE(IsWindowEnabled(window));

    // Hiding and showing by verb changes the style of the same window; it is not destroyed and
    // created again, as the unchanged handle shows.
    EXPECT_HR(S_OK, ole->DoVerb(OLEIVERB_HIDE, nullptr, &site, 0, site.Window(), &moved));
    EXPECT_FALSE(ShownByStyle(window));
    EXPECT_HR(S_OK, ole->DoVerb(OLEIVERB_SHOW, nullptr, &site, 0, site.Window(), &moved));
    EXPECT_TRUE(ShownByStyle(window));
    // Drops whatever the two verbs logged, so that the list after Close starts empty.
    site.Take();

    EXPECT_HR(S_OK, ole->Close(OLECLOSE_NOSAVE));
    // The first call goes to the in-place site, the second to the advise sink registered through
    // Advise above. Closing does not cancel that connection, which is why Unadvise still succeeds
    // once afterwards and fails the second time.
    EXPECT_EQ((Calls{"OnInPlaceDeactivate", "OnClose"}), site.Take());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_HR(E_FAIL, inPlace->GetWindow(&window));
    EXPECT_HR(S_OK, ole->Unadvise(cookie));
    EXPECT_HR(OLE_E_NOCONNECTION, ole->Unadvise(cookie));
    EXPECT_HR(S_OK, ole->SetClientSite(nullptr));
  }
  EXPECT_EQ(0, site.Refs()) << "the control keeps no reference to its site";
  EXPECT_EQ(0, module_.LiveObjects());
}

// Containers that skip the teardown protocol: the control lets go of its site and its window
// all the same, and never uses a window its container has destroyed.
TEST_F(EmbeddingContainer, TeardownWithoutTheProtocolLeavesNoWindowAndNoSite) {
  // Lives outside both halves of the test, because the handle is examined after the control or the
  // container that owned the window has gone.
  HWND window = nullptr;
  {
    TLogSite site;
    {
      TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
      auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
      auto inPlace = Query<IOleInPlaceObject>(control.Get(), IID_IOleInPlaceObject);
      ASSERT_TRUE(ole && inPlace);
      ole->SetClientSite(&site);
      // UI activation is the deepest state: the control then holds the client site, the in-place
      // site and the frame at once, so a reference left behind on any of them shows in the count.
      ASSERT_HR(S_OK,
                ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site, 0, site.Window(), &site.PosRect));
      ASSERT_HR(S_OK, inPlace->GetWindow(&window));
      site.Take();
      // Released while active in place, with no Close and no SetClientSite(NULL).
    }
    EXPECT_FALSE(IsWindow(window)) << "the control's window went with the control";
    EXPECT_EQ(Calls{}, site.Take()) << "a site that let the control go is not called back";
    EXPECT_EQ(0, site.Refs()) << "site, frame and in-place site all released";
    EXPECT_EQ(0, module_.LiveObjects());
  }

  // The second half turns the order round: the container's window dies first, while this one
  // control lives on and is later placed in a second container.
  TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
  auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
  auto inPlace = Query<IOleInPlaceObject>(control.Get(), IID_IOleInPlaceObject);
  {
    TLogSite site;
    ole->SetClientSite(&site);
    ASSERT_HR(S_OK, ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, site.Window(),
                                &site.PosRect));
    ASSERT_HR(S_OK, inPlace->GetWindow(&window));
    DestroyWindow(site.Window());  // and with it the control's child window
    EXPECT_FALSE(IsWindow(window));
    // Starts out as the dead handle rather than null, so the null check below proves that the
    // failing GetWindow cleared its output.
    HWND after = window;
    EXPECT_HR(E_FAIL, inPlace->GetWindow(&after)) << "no dead handle handed out";
    EXPECT_EQ(nullptr, after);
    // With the window gone, Visible must still be accepted as a plain property, in both
    // directions.
    EXPECT_HR(S_OK, control->put_Visible(VARIANT_FALSE));
    EXPECT_HR(S_OK, control->put_Visible(VARIANT_TRUE));
    site.Take();
    EXPECT_HR(S_OK, ole->Close(OLECLOSE_NOSAVE));
    // The control still counts as active in place, so Close reports the deactivation. There is no
    // OnClose here because this part of the test never called Advise.
    EXPECT_EQ(Calls{"OnInPlaceDeactivate"}, site.Take());
    ole->SetClientSite(nullptr);
    EXPECT_EQ(0, site.Refs());
  }
  // The window class is still usable: a new container gets a new window.
  TLogSite next;
  // Activating the same control under another site must build a fresh window under the new parent
  // and not reuse anything of the destroyed one.
  ole->SetClientSite(&next);
  ASSERT_HR(S_OK,
            ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &next, 0, next.Window(), &next.PosRect));
  ASSERT_HR(S_OK, inPlace->GetWindow(&window));
  EXPECT_EQ(next.Window(), GetParent(window));
  ole->Close(OLECLOSE_NOSAVE);
  ole->SetClientSite(nullptr);
}

TEST_F(EmbeddingContainer, CloseSavesADirtyControlThroughItsSite) {
  TLogSite site;
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    auto persist = Query<IPersistStreamInit>(control.Get(), IID_IPersistStreamInit);
    ASSERT_TRUE(ole && persist);
    ole->SetClientSite(&site);
    // Initialising leaves the control clean, so the first Close has nothing to save. Setting Delay
    // afterwards makes it dirty, and the same Close then asks the site for SaveObject.
    persist->InitNew();
    EXPECT_HR(S_OK, ole->Close(OLECLOSE_SAVEIFDIRTY));
    EXPECT_EQ(Calls{}, site.Take()) << "clean: nothing to save";
    control->put_Delay(250);
    EXPECT_HR(S_OK, ole->Close(OLECLOSE_SAVEIFDIRTY));
    EXPECT_EQ(Calls{"SaveObject"}, site.Take());
    // Closing without saving must not ask for SaveObject. The control was never activated either,
    // so there is no deactivation to report and the log stays empty.
    EXPECT_HR(S_OK, ole->Close(OLECLOSE_NOSAVE));
    EXPECT_EQ(Calls{}, site.Take());
    ole->SetClientSite(nullptr);
  }
  EXPECT_EQ(0, site.Refs());
}

TEST_F(EmbeddingContainer, SiteThatRefusesInPlaceGetsNoWindow) {
  TLogSite site;
  site.AllowInPlace = false;
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    auto inPlace = Query<IOleInPlaceObject>(control.Get(), IID_IOleInPlaceObject);
    ASSERT_TRUE(ole && inPlace);
    // Runs before SetClientSite and passes no site in the call, so the control has no site at all.
    // That is an error, unlike the refusal below.
    const HRESULT noSite = ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, nullptr,
                                       nullptr);
    EXPECT_HR(E_UNEXPECTED, noSite);
    ole->SetClientSite(&site);
    const HRESULT hr = ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, site.Window(),
                                   &site.PosRect);
    // A refusal is a success code, so a container that tests only SUCCEEDED would take it for an
    // activation. The missing window and the log, which ends at the first question, show that
    // nothing was started.
    EXPECT_HR(OLEOBJ_S_CANNOT_DOVERB_NOW, hr);
    EXPECT_EQ(Calls{"CanInPlaceActivate"}, site.Take());
    HWND window = nullptr;
    EXPECT_HR(E_FAIL, inPlace->GetWindow(&window));
    EXPECT_EQ(nullptr, window);
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
  }
  EXPECT_EQ(0, site.Refs());
}

TEST_F(EmbeddingContainer, VerbsAndTheirStatuses) {
  TLogSite site;
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    ASSERT_TRUE(ole);
    ole->SetClientSite(&site);
    struct Row {
      LONG verb;
      HRESULT expected;
    };
    // All rows run on one control from top to bottom, so order counts: the first six meet an
    // inactive control, and hide and show come after the activation they act on. An unknown
    // positive verb such as 7 gives a success status, while an unknown negative one such as -100
    // fails.
    const Row rows[] = {
        {0, OLEOBJ_S_CANNOT_DOVERB_NOW},  // "Properties", the primary verb: no page to show
        {OLEIVERB_PROPERTIES, OLEOBJ_S_CANNOT_DOVERB_NOW},
        {OLEIVERB_OPEN, E_NOTIMPL},
        {OLEIVERB_DISCARDUNDOSTATE, S_OK},
        {7, OLEOBJ_S_INVALIDVERB},
        {-100, E_NOTIMPL},
        {OLEIVERB_INPLACEACTIVATE, S_OK},
        {OLEIVERB_UIACTIVATE, S_OK},
        {OLEIVERB_HIDE, S_OK},
        {OLEIVERB_SHOW, S_OK},
    };
    for (const Row& row : rows) {
      const HRESULT hr = ole->DoVerb(row.verb, nullptr, &site, 0, site.Window(), &site.PosRect);
      EXPECT_HR(row.expected, hr) << "verb " << row.verb << ": " << Hex(hr);
    }

    TComPtr<IEnumOLEVERB> verbs;
    ASSERT_HR(S_OK, ole->EnumVerbs(verbs.Receive()));
    OLEVERB verb = {};
    ULONG fetched = 0;
    ASSERT_HR(S_OK, verbs->Next(1, &verb, &fetched));
    EXPECT_EQ(1u, fetched);
    EXPECT_EQ(0, verb.lVerb);
    EXPECT_EQ(std::wstring(L"Properties"), verb.lpszVerbName);
    EXPECT_EQ(0u, verb.fuFlags);
    EXPECT_EQ(2u, verb.grfAttribs);
    // The enumerator allocates the name with the COM task allocator and the caller owns it, so it
    // has to be freed here.
    CoTaskMemFree(verb.lpszVerbName);
    // Asking again shows that the list ends after one verb; the count must be set to 0 and not
    // keep the 1 from the first call.
    EXPECT_HR(S_FALSE, verbs->Next(1, &verb, &fetched));
    EXPECT_EQ(0u, fetched);
    verbs.Reset();

    LPOLESTR type = nullptr;
    ASSERT_HR(S_OK, ole->GetUserType(USERCLASSTYPE_FULL, &type));
    EXPECT_EQ(std::wstring(L"TavGPSReceiverAX Control"), type);
    CoTaskMemFree(type);
    CLSID clsid = {};
    EXPECT_HR(S_OK, ole->GetUserClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(CLSID_TavGPSReceiverAX, clsid));
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
  }
  EXPECT_EQ(0, site.Refs());
}

TEST_F(EmbeddingContainer, ViewObjectDrawsTheBackgroundOnly) {
  TLogSite site;
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    auto view = Query<IViewObject2>(control.Get(), IID_IViewObject2);
    ASSERT_TRUE(view);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a new memory DC holds a 1 by 1 monochrome bitmap, and a
    // bitmap compatible with that would lose the colours checked below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 40, 30};
    // A black ground tells pixels the control painted from those it left alone.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const RECTL bounds = {5, 5, 35, 25};
    EXPECT_HR(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds,
                               nullptr, nullptr, 0));
    // The bitmap may hold fewer colours than the system colour needs, so the expected value is
    // rounded the same way a painted pixel would be.
    const COLORREF face = GetNearestColor(dc, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(face, GetPixel(dc, 5, 5));
    // The right and bottom edges are exclusive: for bounds 5,5,35,25 the last painted pixel is
    // 34,24 and the first one outside is 35,25.
    EXPECT_EQ(face, GetPixel(dc, 34, 24));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 4, 4)) << "nothing outside the bounds";
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 35, 25));
    EXPECT_HR(DV_E_DVASPECT, view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds,
                                        nullptr, nullptr, 0));
    EXPECT_HR(E_INVALIDARG, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, nullptr,
                                       nullptr, nullptr, 0));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    SIZEL extent = {};
    EXPECT_HR(S_OK, view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent));
    // 32 pixels at 96 per inch are 32 x 2540 / 96 = 846.67 HIMETRIC, rounded to 847.
    EXPECT_EQ(847, extent.cx) << "32 pixels before a container sets an extent";
    // ADVF_PRIMEFIRST asks for one notification at once, before anything changes. The logged 1 is
    // DVASPECT_CONTENT and -1 is the index for the whole object.
    EXPECT_HR(S_OK, view->SetAdvise(DVASPECT_CONTENT, ADVF_PRIMEFIRST, &site));
    EXPECT_EQ(Calls{"OnViewChange(1,-1)"}, site.Take());
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    SIZEL bigger = {2000, 1000};
    ole->SetExtent(DVASPECT_CONTENT, &bigger);
    EXPECT_EQ(Calls{"OnViewChange(1,-1)"}, site.Take()) << "a new extent is a new picture";
    // Setting the extent it already has must not notify the view sink, which spares the container
    // a needless repaint.
    ole->SetExtent(DVASPECT_CONTENT, &bigger);
    EXPECT_EQ(Calls{}, site.Take());
    // The view sink is a reference to the site like any other; without this call the control would
    // hold it until its own release.
    EXPECT_HR(S_OK, view->SetAdvise(DVASPECT_CONTENT, 0, nullptr));
  }
  EXPECT_EQ(0, site.Refs());
}

TEST_F(EmbeddingContainer, ControlInfoPropertyPagesAndQuickActivation) {
  TLogSite site;
  TEventCounter events(DIID_ITavGPSReceiverAXEvents);
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    auto oleControl = Query<IOleControl>(control.Get(), IID_IOleControl);
    auto pages = Query<ISpecifyPropertyPages>(control.Get(), IID_ISpecifyPropertyPages);
    auto quick = Query<IQuickActivate>(control.Get(), IID_IQuickActivate);
    ASSERT_TRUE(oleControl && pages && quick);

    CONTROLINFO info = {};
    info.cb = sizeof info;
    EXPECT_HR(S_OK, oleControl->GetControlInfo(&info));
    EXPECT_EQ(0, info.cAccel);
    EXPECT_EQ(nullptr, info.hAccel);
    EXPECT_HR(S_OK, oleControl->OnAmbientPropertyChange(DISPID_UNKNOWN));
    EXPECT_HR(S_OK, oleControl->FreezeEvents(TRUE));
    EXPECT_HR(S_OK, oleControl->FreezeEvents(FALSE));

    // Filled with a false count and a pointer that is no array, so the checks prove that GetPages
    // writes both fields even when it has no pages to list.
    CAUUID ids = {5, reinterpret_cast<GUID*>(&info)};
    EXPECT_HR(S_OK, pages->GetPages(&ids));
    EXPECT_EQ(0u, ids.cElems);
    EXPECT_EQ(nullptr, ids.pElems);

    // One call stands in for the separate GetMiscStatus, SetClientSite and event Advise calls.
    // Both structures carry their own size, which has to be set before the call.
    QACONTAINER container = {};
    container.cbSize = sizeof container;
    container.pClientSite = &site;
    container.pAdviseSink = nullptr;  // wants IAdviseSinkEx; the view sink is tested above
    container.pUnkEventSink = &events;
    QACONTROL answer = {};
    answer.cbSize = sizeof answer;
    const HRESULT hr = quick->QuickActivate(&container, &answer);
    EXPECT_HR(S_OK, hr);
    EXPECT_EQ(131473u, answer.dwMiscStatus);
    EXPECT_EQ(1u, answer.dwEventCookie) << "the control's one connection";
    EXPECT_EQ(0u, answer.dwPropNotifyCookie);
    EXPECT_NE(0u, answer.dwViewStatus & VIEWSTATUS_OPAQUE);
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    TComPtr<IOleClientSite> back;
    ole->GetClientSite(back.Receive());
    EXPECT_EQ(static_cast<IOleClientSite*>(&site), back.Get());
    back.Reset();
    EXPECT_GT(events.Refs(), 0) << "the event sink is connected";

    SIZEL extent = {1234, 567};
    EXPECT_HR(S_OK, quick->SetContentExtent(&extent));
    SIZEL read = {};
    EXPECT_HR(S_OK, quick->GetContentExtent(&read));
    EXPECT_EQ(1234, read.cx);

    auto points = Query<IConnectionPointContainer>(control.Get(), IID_IConnectionPointContainer);
    TComPtr<IConnectionPoint> point;
    ASSERT_HR(S_OK, points->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive()));
    // The cookie from QuickActivate must work on the ordinary connection point, since it names the
    // same connection. Together with clearing the site this undoes the quick activation, so both
    // counts can fall to 0.
    EXPECT_HR(S_OK, point->Unadvise(answer.dwEventCookie));
    ole->SetClientSite(nullptr);
    auto view = Query<IViewObject2>(control.Get(), IID_IViewObject2);
    view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
  }
  EXPECT_EQ(0, site.Refs());
  EXPECT_EQ(0, events.Refs());
}

TEST_F(EmbeddingContainer, PollTimerKeepsReadingWhileTheControlIsInPlace) {
  TLogSite site;
  TEventCounter events(DIID_ITavGPSReceiverAXEvents);
  {
    TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
    auto ole = Query<IOleObject>(control.Get(), IID_IOleObject);
    auto points = Query<IConnectionPointContainer>(control.Get(), IID_IConnectionPointContainer);
    TComPtr<IConnectionPoint> point;
    ASSERT_HR(S_OK, points->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive()));
    DWORD cookie = 0;
    ASSERT_HR(S_OK, point->Advise(&events, &cookie));
    ole->SetClientSite(&site);
    ASSERT_HR(S_OK, ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, site.Window(),
                                &site.PosRect));
    // COM8 is the control's end of a pseudo-terminal pair, COM9 the test's (EmbeddingUnderWine.sh).
    control->put_Port(static_cast<TxCommPort>(8));
    // A short poll delay keeps the wait below brief.
    control->put_Delay(20);
    const HRESULT hr = control->Open();
    ASSERT_HR(S_OK, hr);
    HANDLE receiver = CreateFileW(L"\\\\.\\COM9", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, receiver) << "COM9, error " << GetLastError();
    const char sentence[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    DWORD written = 0;
    // The length leaves out the string's terminating zero, so the line carries exactly the
    // sentence and its CR LF.
    WriteFile(receiver, sentence, sizeof sentence - 1, &written, nullptr);
    // The container's own message loop is all that drives the poll timer.
    for (int turn = 0; turn < 200 && events.Count(204) == 0; ++turn) {
      // Wakes early when a message arrives, otherwise after 20 ms. With at most 200 turns the
      // waiting is bounded at about 4 seconds, so a missing event fails the test and does not hang
      // it.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      PumpMessages();
    }
    // The bytes may arrive spread over several polls, so the number of OnReceive events is open.
    // The altitude changes just once, from nothing to 545.4, however the bytes are split.
    EXPECT_GE(events.Count(201), 1) << "OnReceive";
    EXPECT_EQ(1, events.Count(204)) << "OnAltitudeChange";
    CloseHandle(receiver);
    control->Close();
    point->Unadvise(cookie);
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
  }
  EXPECT_EQ(0, site.Refs());
}

// ---- Wine's own container ----

class AtlHost {
 public:
  // A missing library or export leaves its pointer null instead of failing here; Ready() reports
  // it.
  AtlHost() : atl_(LoadLibraryW(L"atl.dll")) {
    if (!atl_) return;
    // GetProcAddress returns a generic function pointer; going through void* avoids the compiler's
    // warning about casting between unrelated function types.
    init_ = reinterpret_cast<BOOL(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(atl_, "AtlAxWinInit")));
    getControl_ = reinterpret_cast<HRESULT(WINAPI*)(HWND, IUnknown**)>(
        reinterpret_cast<void*>(GetProcAddress(atl_, "AtlAxGetControl")));
    attach_ = reinterpret_cast<HRESULT(WINAPI*)(IUnknown*, HWND, IUnknown**)>(
        reinterpret_cast<void*>(GetProcAddress(atl_, "AtlAxAttachControl")));
  }
  // atl.dll stays loaded: the window class it registers outlives any one host.
  bool Ready() const {
    WNDCLASSW registered;
    // The class lookup comes first because both host tests build their own AtlHost in one process:
    // the second finds the class already registered and skips the initialisation.
    return atl_ && init_ && getControl_ && attach_ &&
           (GetClassInfoW(atl_, L"AtlAxWin", &registered) || init_());
  }
  // Like Control, this calls through its pointer without a check, so Ready() must have returned
  // true first.
  HRESULT Attach(IUnknown* control, HWND host, TComPtr<IUnknown>& container) const {
    return attach_(control, host, container.Receive());
  }
  TComPtr<IUnknown> Control(HWND host) const {
    TComPtr<IUnknown> control;
    getControl_(host, control.Receive());
    return control;
  }

 private:
  HMODULE atl_;
  BOOL(WINAPI* init_)() = nullptr;
  HRESULT(WINAPI* getControl_)(HWND, IUnknown**) = nullptr;
  HRESULT(WINAPI* attach_)(IUnknown*, HWND, IUnknown**) = nullptr;
};

// Stands in for the control's IUnknown and records which interfaces a container asks it for.
class TQuerySpy final : public IUnknown {
 public:
  // Keeps a plain pointer without a reference, so the control has to outlive the spy.
  explicit TQuerySpy(IUnknown* control) : control_(control) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // A GUID in text form takes 38 characters and a terminating zero, so 40 is enough.
    wchar_t text[40] = {};
    StringFromGUID2(riid, text, 40);
    // The caller receives the control's own interface pointer, not a wrapper. References taken
    // through it count on the control, and later queries made on it do not pass the spy.
    const HRESULT hr = control_->QueryInterface(riid, ppv);
    asked_.push_back(Name(riid, text) + (SUCCEEDED(hr) ? "" : " (refused)"));
    return hr;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  // Reaching zero deletes nothing, as the spy lives on the test's stack. The count covers
  // references taken on the spy itself, and it must be back at 0 once the host has let go.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs_); }
  const std::vector<std::string>& Asked() const { return asked_; }
  LONG Refs() const { return refs_; }

 private:
  // An interface missing from the table is reported by its GUID text, so an unexpected request
  // still shows up in the log.
  static std::string Name(REFIID riid, const wchar_t* text) {
    const struct {
      const IID* iid;
      const char* name;
    } known[] = {
        {&IID_IUnknown, "IUnknown"},
        {&IID_IOleObject, "IOleObject"},
        {&IID_IPersistStreamInit, "IPersistStreamInit"},
        {&IID_IPersistStorage, "IPersistStorage"},
        {&IID_IPersistPropertyBag, "IPersistPropertyBag"},
        {&IID_IQuickActivate, "IQuickActivate"},
        {&IID_IViewObject, "IViewObject"},
        {&IID_IViewObject2, "IViewObject2"},
        {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
        {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
        {&IID_IOleControl, "IOleControl"},
        {&IID_IDispatch, "IDispatch"},
        {&IID_IConnectionPointContainer, "IConnectionPointContainer"},
        {&IID_IProvideClassInfo, "IProvideClassInfo"},
        {&IID_IProvideClassInfo2, "IProvideClassInfo2"},
    };
    for (const auto& k : known) {
      if (IsEqualIID(riid, *k.iid)) return k.name;
    }
    std::string s;
    // Narrowing by cast loses nothing, since GUID text is plain ASCII.
    for (const wchar_t* p = text; *p; ++p) s += static_cast<char>(*p);
    return s;
  }

  IUnknown* control_;
  LONG refs_ = 0;
  std::vector<std::string> asked_;
};

TEST_F(EmbeddingContainer, WineAtlHostCreatesTheControlByItsProgID) {
  AtlHost atl;
  ASSERT_TRUE(atl.Ready()) << "Wine's atl.dll with AtlAxWinInit and AtlAxGetControl";
  TLogSite frame;  // only its window: the top-level window of the form
  // AtlAxWin takes its window title as the name of the control to host, so creating this window
  // also creates, sites and activates the control.
  HWND host = CreateWindowExW(0, L"AtlAxWin", ProgID, WS_CHILD | WS_VISIBLE, 16, 16, 200, 100,
                              frame.Window(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(host) << "error " << GetLastError();
  PumpMessages();
  {
    TComPtr<IUnknown> unknown = atl.Control(host);
    ASSERT_TRUE(unknown) << "ATL made no control from the ProgID";
    auto control = Query<ITavGPSReceiverAX>(unknown.Get(), IID_ITavGPSReceiverAX);
    ASSERT_TRUE(control);
    double version = 0;
    EXPECT_HR(S_OK, control->get_Version(&version));
    EXPECT_DOUBLE_EQ(3.12, version);
    EXPECT_HR(S_OK, control->put_Port(static_cast<TxCommPort>(8)));
    // Starts at a different value, so the 8 must come from the getter. The port is stored but not
    // opened here.
    TxCommPort port = static_cast<TxCommPort>(0);
    EXPECT_HR(S_OK, control->get_Port(&port));
    EXPECT_EQ(8, port);

    auto ole = Query<IOleObject>(unknown.Get(), IID_IOleObject);
    TComPtr<IOleClientSite> site;
    EXPECT_HR(S_OK, ole->GetClientSite(site.Receive()));
    EXPECT_TRUE(site) << "ATL sited the control";
    auto inPlace = Query<IOleInPlaceObject>(unknown.Get(), IID_IOleInPlaceObject);
    HWND window = nullptr;
    ASSERT_HR(S_OK, inPlace->GetWindow(&window)) << "ATL activated the control in place";
    EXPECT_EQ(host, GetParent(window));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(200, client.right);
    EXPECT_EQ(100, client.bottom);
    SIZEL extent = {};
    ole->GetExtent(DVASPECT_CONTENT, &extent);
    // Wine's host sets the extent in pixels x 100 / 96, not in HIMETRIC: 200 x 100 pixels
    // arrive as 208 x 104.
    EXPECT_EQ(208, extent.cx);
    // 200 x 100 / 96 = 208.3 and 100 x 100 / 96 = 104.2, cut to whole numbers. In true HIMETRIC
    // the width would be about 5292.
    EXPECT_EQ(104, extent.cy);
  }
  DestroyWindow(host);
  PumpMessages();
  // Lets COM unload in-process servers that report nothing left alive, now that the host has
  // released the control.
  CoFreeUnusedLibraries();
}

TEST_F(EmbeddingContainer, WineAtlHostAttachesAControlAndActivatesIt) {
  AtlHost atl;
  ASSERT_TRUE(atl.Ready());
  TLogSite frame;
  // Created without a title, so the host starts empty and the control comes in through Attach.
  HWND host = CreateWindowExW(0, L"AtlAxWin", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 120, 60,
                              frame.Window(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(host);
  TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
  // Declared after the control, so it is destroyed first and its plain pointer stays valid for its
  // whole life.
  TQuerySpy spy(control.Get());
  {
    // Released at the end of the block, before the window is destroyed, so the test itself holds
    // nothing of the host when the reference count is checked.
    TComPtr<IUnknown> container;
    const HRESULT hr = atl.Attach(&spy, host, container);
    EXPECT_HR(S_OK, hr);
    PumpMessages();
    std::string asked;
    for (const std::string& a : spy.Asked()) asked += a + "; ";
    // Puts the list of requested interfaces into the test report as well, so a change in what the
    // host asks for can be seen even when the test passes.
    RecordProperty("AskedByAtlAxAttachControl", asked);
    std::printf("AtlAxAttachControl asked the control for: %s\n", asked.c_str());
    for (const std::string& a : spy.Asked()) {
      EXPECT_EQ(std::string::npos, a.find("refused")) << a;
    }
    // Queries the control directly and not through the spy, so the test's own request does not mix
    // with the host's.
    auto inPlace = Query<IOleInPlaceObject>(control.Get(), IID_IOleInPlaceObject);
    HWND window = nullptr;
    EXPECT_HR(S_OK, inPlace->GetWindow(&window));
    EXPECT_EQ(host, GetParent(window));
  }
  DestroyWindow(host);
  PumpMessages();
  EXPECT_EQ(0, spy.Refs()) << "ATL let go of the control when its window went";
}

}  // namespace
