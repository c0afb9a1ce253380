' A script host that knows only the ProgID: creates the control, reads and writes properties, calls
' conversions and distance, and sees the error of an invalid line-setting combination. cscript
' ends silently with status 0 on any error, so every check is counted and the tally printed last.
Option Explicit
On Error Resume Next

Dim checks, failures
checks = 0
failures = 0
Sub Check(name, ok)
  checks = checks + 1
  If Not ok Then
    failures = failures + 1
    WScript.Echo "FAIL: " & name
  End If
End Sub

' The script host must be of the bitness given as the argument (x86 or x64), or the module of the
' other bitness could be the one that answers.
Dim arch
arch = CreateObject("WScript.Shell").Environment("PROCESS")("PROCESSOR_ARCHITECTURE")
If arch = "AMD64" Then arch = "x64"
Check "script host bitness " & arch, WScript.Arguments.Count = 1 And arch = WScript.Arguments(0)

Dim gps
Set gps = CreateObject("TavGPSReceiverAXControl.TavGPSReceiverAX")
Check "CreateObject by ProgID", Err.Number = 0 And IsObject(gps)
Check "Version", gps.Version = 3.12
Check "GetLatitudeAsStr", gps.GetLatitudeAsStr() = "0"
Check "IsConnected", gps.IsConnected() = 0
Check "Delay", gps.Delay = 1000
gps.BaudRate = 6
Check "BaudRate", gps.BaudRate = 6
gps.Port = 4
Check "Port", gps.Port = 4
gps.ForceCheckSum = False
Check "ForceCheckSum", gps.ForceCheckSum = False
gps.ForceCheckSum = True
Check "ForceCheckSum true", gps.ForceCheckSum = -1
Check "CommPortToString", gps.CommPortToString(12) = "COM12"
Check "StringToCommPort", gps.StringToCommPort("COM7") = 7
Check "KmhToKnots", Abs(gps.KmhToKnots(100) - 53.97) < 1E-9
Check "DMSToDecimalDegrees", Abs(gps.DMSToDecimalDegrees(48, 7, 2.28, 1) + 48.1173) < 1E-9
Check "Distance_KM", Abs(gps.Distance_KM(0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 2) - 111.3195) < 1E-4
Check "DistanceTo_Miles", Abs(gps.DistanceTo_Miles(0, 0, 0, 0, 1, 0, 0, 2) - 69.1707) < 1E-4
Check "no error so far", Err.Number = 0

Err.Clear
gps.StopBits = 1
Check "Err.Number is E_UNEXPECTED", Err.Number = &H8000FFFF
Check "Err.Description", Err.Description = "Invalid data-width and stop-bits combination."
Check "Err.Source", Err.Source = "TavGPSReceiverAXControl.TavGPSReceiverAX"
Err.Clear
Check "StopBits unchanged", gps.StopBits = 0

Set gps = Nothing
WScript.Echo "checks=" & checks & " failures=" & failures
