/*
 * Reduces a position's quality and mode numbers to one kind and names it.
 */
#include "tavgps/FixKind.h"

namespace tavgps::tool {

TFixKind FixKindOf(const TGPSPosition& p) {
  if (p.Fix == 0) return fkNone;
  // Tested before the mode, so Fix 2 with Mode2 3 is fkDGPS, not fk3D.
  if (p.Fix == 2) return fkDGPS;
  if (p.Mode2 == 3) return fk3D;
  if (p.Mode2 == 2) return fk2D;
  return fkUnknownMode;
}

const char* FixKindText(TFixKind kind) {
  switch (kind) {
    case fkNone: return "no fix";
    case fkUnknownMode: return "fix";
    case fk2D: return "2D";
    case fk3D: return "3D";
    case fkDGPS: return "DGPS";
  }
  return "fix";
}

}  // namespace tavgps::tool
