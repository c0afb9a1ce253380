' A script host without a message loop, as a host developer writes it: the second interface's
' talker list and lenient framing, WaitForData in a Do ... Loop until a live position is there,
' and For Each over the satellites of every system. The harness plays data/modern_route.nmea on
' COM7, every other line without its CR. cscript ends
' silently with status 0 on any error, so every check is counted and the tally printed last.
Option Explicit
On Error Resume Next

Dim checks, failures
checks = 0
failures = 0
Sub Check(name, ok)
  checks = checks + 1
  If Not ok Then
    failures = failures + 1
    WScript.Echo "FAIL: " & name & " (Err " & Hex(Err.Number) & " " & Err.Description & ")"
  End If
End Sub

Dim gps
Set gps = CreateObject("TavGPSReceiverAXControl.TavGPSReceiverAX")
Check "CreateObject by ProgID", Err.Number = 0 And IsObject(gps)
Check "Talkers default", gps.Talkers = "GP"
Check "an old member late bound", gps.Version = 3.12
Check "LenientFraming default", gps.LenientFraming = False
gps.LenientFraming = True
Check "LenientFraming put", Err.Number = 0 And gps.LenientFraming = True

gps.Talkers = "gp"
Check "an invalid list raises E_UNEXPECTED", Err.Number = &H8000FFFF
Check "with the component's message", Left(Err.Description, 21) = "Invalid talker list """
Err.Clear
Check "the refused list changed nothing", gps.Talkers = "GP"

gps.WaitForData 10
Check "WaitForData without a port", Err.Number = &H8000FFFF
Check "WaitForData's message", Err.Description = "WaitForData needs an open port."
Err.Clear

gps.Talkers = "*"
gps.Port = 7
gps.Delay = 50
gps.Open
Check "Open COM7", Err.Number = 0 And gps.IsConnected() = 7

Dim tries, latitude
tries = 0
latitude = 0
Do
  gps.WaitForData 500
  latitude = gps.GetLatitudeAsDecimalDegrees()
  tries = tries + 1
Loop Until latitude <> 0 Or tries >= 60 Or Err.Number <> 0
Check "no error while waiting", Err.Number = 0
Check "a live GN position: latitude", Abs(latitude - 47.3656) < 0.001
Check "a live GN position: longitude", Abs(gps.GetLongitudeAsDecimalDegrees() - 8.5418) < 0.001

tries = 0
Do While gps.GetSatellitesInViewCount() < 20 And tries < 20
  gps.WaitForData 500
  tries = tries + 1
Loop

Dim satellites, satellite, walked, talkers, used
Set satellites = gps.Satellites
Check "Satellites", Err.Number = 0 And IsObject(satellites)
walked = 0
used = 0
talkers = ""
For Each satellite In satellites
  walked = walked + 1
  If InStr(talkers, satellite.Talker) = 0 Then talkers = talkers & satellite.Talker & " "
  If satellite.Used Then used = used + 1
Next
Check "For Each walks every satellite", Err.Number = 0 And walked = satellites.Count
Check "twenty satellites of four systems", walked = 20
Check "the talkers of GPS, GLONASS, Galileo and BeiDou", talkers = "GP GL GA GB "
Check "some are used in the fix", used > 0
Check "Item is the default member", satellites(1).PseudoRandomCode = satellites.Item(1).PseudoRandomCode
Check "the first is a GPS satellite", satellites.Item(1).Talker = "GP"
Err.Clear
Dim beyond
Set beyond = satellites.Item(satellites.Count + 1)
' The script engine may report DISP_E_BADINDEX as its own "Subscript out of range" (9).
Check "past the end", Err.Number = &H8002000B Or Err.Number = 9
Err.Clear

gps.Close
Check "closed", Err.Number = 0 And gps.IsConnected() = 0
Check "the snapshot outlives the connection", satellites.Count = walked
Set satellites = Nothing
Set gps = Nothing
WScript.Echo "checks=" & checks & " failures=" & failures
