class C { void M(dynamic gps) { gps.IsFix(); gps.Frobnicate(); } }
