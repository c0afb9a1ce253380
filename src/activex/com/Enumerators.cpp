/*
 * Builds the three COM enumerators over lists supplied by the caller. Each traits struct tells
 * TListEnumerator which interface to answer for and how to fill one caller element, and each Make
 * function moves its vector into a new enumerator at position zero. The lists are snapshots, so
 * later changes in the source do not show.
 */
#include "activex/com/Enumerators.h"

namespace {

struct TPointTraits {
  static REFIID Iid() { return IID_IEnumConnectionPoints; }
  static bool CopyOut(const TComPtr<IConnectionPoint>& p, IConnectionPoint*& out) {
    out = nullptr;
    // The caller receives a reference of its own and must release it.
    p.CopyTo(&out);
    return true;
  }
};

struct TConnectionTraits {
  static REFIID Iid() { return IID_IEnumConnections; }
  static bool CopyOut(const TConnection& c, CONNECTDATA& out) {
    // Zeroed first, so an empty Sink leaves no stray pointer in the caller's element.
    out = CONNECTDATA{};
    c.Sink.CopyTo(&out.pUnk);
    out.dwCookie = c.Cookie;
    return true;
  }
};

struct TObjectTraits {
  static REFIID Iid() { return IID_IEnumVARIANT; }
  static bool CopyOut(const TComPtr<IDispatch>& p, VARIANT& out) {
    // VariantInit, not VariantClear: the caller's element may be uninitialised, and clearing it
    // would free garbage.
    VariantInit(&out);
    V_VT(&out) = VT_DISPATCH;
    p.CopyTo(&V_DISPATCH(&out));
    return true;
  }
};

using TPointEnumerator = TListEnumerator<IEnumConnectionPoints, TComPtr<IConnectionPoint>,
                                         IConnectionPoint*, TPointTraits>;
using TConnectionEnumerator =
    TListEnumerator<IEnumConnections, TConnection, CONNECTDATA, TConnectionTraits>;
using TObjectEnumerator =
    TListEnumerator<IEnumVARIANT, TComPtr<IDispatch>, VARIANT, TObjectTraits>;

}  // namespace

TComPtr<IEnumConnectionPoints> MakeConnectionPointEnumerator(
    std::vector<TComPtr<IConnectionPoint>> points) {
  return TPointEnumerator::Make(std::move(points));
}

TComPtr<IEnumConnections> MakeConnectionEnumerator(std::vector<TConnection> connections) {
  return TConnectionEnumerator::Make(std::move(connections));
}

TComPtr<IEnumVARIANT> MakeObjectEnumerator(std::vector<TComPtr<IDispatch>> objects) {
  return TObjectEnumerator::Make(std::move(objects));
}
