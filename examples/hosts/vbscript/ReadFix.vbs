' ReadFix.vbs: reads a live fix from a receiver and prints it, or says that there is none.
' Run with: cscript //nologo ReadFix.vbs [port number] [seconds to wait]
Option Explicit

Dim portNumber, seconds
portNumber = 1
seconds = 20
If WScript.Arguments.Count > 0 Then portNumber = CInt(WScript.Arguments(0))
If WScript.Arguments.Count > 1 Then seconds = CInt(WScript.Arguments(1))

Dim gps
Set gps = CreateObject("TavGPSReceiverAXControl.TavGPSReceiverAX")
gps.Port = portNumber     ' COMn; 0 is no port
gps.BaudRate = 5          ' br004800, the NMEA 0183 rate
gps.Talkers = "*"         ' every talker: GP, GN, GL, GA, GB...

On Error Resume Next
gps.Open
If Err.Number <> 0 Then
  WScript.Echo "Cannot open COM" & portNumber & ": " & Err.Description & " " & gps.LastErrorText
  WScript.Quit 2
End If
On Error GoTo 0

' Open only starts reading: nothing is known yet. WaitForData reads the port (no message loop
' needed here) and returns True once a sentence has been decoded. A receiver that has not fixed
' yet sends sentences too, so the fix itself is asked for: IsFix is GGA's quality, 0 for none.
Dim started, decoded
started = Timer
decoded = False
Do While gps.IsFix() = 0 And Timer - started < seconds
  If gps.WaitForData(1000) Then decoded = True
Loop

If gps.IsFix() = 0 Then
  If decoded Then
    WScript.Echo "No fix after " & seconds & " s: the receiver sends, but has no position yet."
  Else
    WScript.Echo "No data after " & seconds & " s: is the receiver on COM" & portNumber & "?"
  End If
Else
  WScript.Echo "Latitude  " & FormatNumber(gps.GetLatitudeAsDecimalDegrees(), 6) & " deg"
  WScript.Echo "Longitude " & FormatNumber(gps.GetLongitudeAsDecimalDegrees(), 6) & " deg"
  WScript.Echo "Altitude  " & FormatNumber(gps.GetAltitude(), 1) & " m"
  WScript.Echo "Fix       quality " & gps.IsFix() & ", mode " & gps.GetMode2() & "D, " & _
               gps.GetSatelliteCount() & " satellites used, HDOP " & gps.GetHDOP()
End If

' The satellites in view, of every system. For Each works as well.
Dim satellites, i, s
Set satellites = gps.Satellites
WScript.Echo "In view   " & satellites.Count & " satellites"
For i = 1 To satellites.Count
  Set s = satellites.Item(i)
  WScript.Echo "  " & s.Talker & " " & s.PseudoRandomCode & ": elevation " & s.Elevation & _
               ", azimuth " & s.Azimuth & ", " & s.SignalToNoiseRatio & " dB-Hz, used " & s.Used
Next
gps.Close
