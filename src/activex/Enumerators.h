#pragma once
// The two enumerators the connection-point interfaces hand out: of connection points and of
// connections. Each holds its own references to what it enumerates.
#include <windows.h>

#include <ocidl.h>

#include <vector>

#include "activex/ComPtr.h"

// An enumerator of the one connection point of a container.
TComPtr<IEnumConnectionPoints> MakeConnectionPointEnumerator(
    std::vector<TComPtr<IConnectionPoint>> points);

struct TConnection {
  TComPtr<IUnknown> Sink;
  DWORD Cookie = 0;
};
// An enumerator of the connections of a connection point.
TComPtr<IEnumConnections> MakeConnectionEnumerator(std::vector<TConnection> connections);
