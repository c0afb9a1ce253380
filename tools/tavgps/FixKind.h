#pragma once
// The kind of fix a position holds, as monitor shows it and GPX records it.
#include "base/FixRecords.h"

namespace tavgps::tool {

// From GGA's quality (0 none, 2 differential) and GSA's mode (2 = 2D, 3 = 3D); a fix whose
// mode no GSA has told is fkUnknownMode.
enum TFixKind { fkNone, fkUnknownMode, fk2D, fk3D, fkDGPS };

TFixKind FixKindOf(const TGPSPosition& position);
// "no fix", "fix", "2D", "3D", "DGPS"
const char* FixKindText(TFixKind kind);

}  // namespace tavgps::tool
