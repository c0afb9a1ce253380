#include "activex/com/Enumerators.h"

namespace {

struct TPointTraits {
  static REFIID Iid() { return IID_IEnumConnectionPoints; }
  static bool CopyOut(const TComPtr<IConnectionPoint>& p, IConnectionPoint*& out) {
    out = nullptr;
    p.CopyTo(&out);
    return true;
  }
};

struct TConnectionTraits {
  static REFIID Iid() { return IID_IEnumConnections; }
  static bool CopyOut(const TConnection& c, CONNECTDATA& out) {
    out = CONNECTDATA{};
    c.Sink.CopyTo(&out.pUnk);
    out.dwCookie = c.Cookie;
    return true;
  }
};

using TPointEnumerator = TListEnumerator<IEnumConnectionPoints, TComPtr<IConnectionPoint>,
                                         IConnectionPoint*, TPointTraits>;
using TConnectionEnumerator =
    TListEnumerator<IEnumConnections, TConnection, CONNECTDATA, TConnectionTraits>;

}  // namespace

TComPtr<IEnumConnectionPoints> MakeConnectionPointEnumerator(
    std::vector<TComPtr<IConnectionPoint>> points) {
  return TPointEnumerator::Make(std::move(points));
}

TComPtr<IEnumConnections> MakeConnectionEnumerator(std::vector<TConnection> connections) {
  return TConnectionEnumerator::Make(std::move(connections));
}
