' A script host reading the control's network sources with WaitForData: a malformed source and
' a refused port fail with their messages, a TCP peer's sentences are read and a line is sent
' back, the peer closing is a lost device, and UDP datagrams are read but writes refused. The
' harness (NetworkSource_test.sh) runs the peer and passes its ports. Every check is counted and
' the tally printed last (cscript ends silently on any error).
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

Dim tcpPort, refusedPort, udpPort
tcpPort = WScript.Arguments(0)
refusedPort = WScript.Arguments(1)
udpPort = WScript.Arguments(2)

Dim gps
Set gps = CreateObject("TavGPSReceiverAXControl.TavGPSReceiverAX")
Check "CreateObject by ProgID", Err.Number = 0 And IsObject(gps)
Check "Source is empty by default", gps.Source = ""
Check "AutoReconnect is off by default", gps.AutoReconnect = False

gps.Source = "tcp://127.0.0.1"
Check "a malformed source raises E_UNEXPECTED", Err.Number = &H8000FFFF
Check "with the reason and the accepted forms", InStr(Err.Description, _
  """tcp://127.0.0.1"" is not a source (the port is missing). Accepted sources: tcp://HOST:PORT") = 1
Err.Clear
Check "the refused source changed nothing", gps.Source = ""

Dim refused, started
refused = "tcp://127.0.0.1:" & refusedPort
gps.Source = refused
gps.Port = 7
started = Timer
gps.Open
Check "a refused port raises", Err.Number = &H8000FFFF
Check "with where and why", Err.Description = "Cannot connect to " & refused & _
  " (host 127.0.0.1 port " & refusedPort & "): Connection refused."
Err.Clear
Check "within seconds", Abs(Timer - started) < 5
Check "LastErrorText is the system's reason", gps.LastErrorText = "Connection refused"
Check "nothing connected", gps.IsConnected() = 0

gps.Source = "tcp://127.0.0.1:" & tcpPort
gps.Delay = 20
gps.Open
Check "Open a TCP source", Err.Number = 0 And gps.IsConnected() = 7
Dim tries
tries = 0
Do While gps.GetAltitude() < 200 And tries < 100 And Err.Number = 0
  gps.WaitForData 200
  tries = tries + 1
Loop
Check "the last of the peer's sentences decoded", gps.GetAltitude() = 200
Check "SendString goes to the peer", gps.SendString("$PTEST,1*00" & vbCrLf) = 13
tries = 0
Do While gps.IsConnected() <> 0 And tries < 100
  gps.WaitForData 100
  tries = tries + 1
Loop
Err.Clear
Check "the peer closing is a lost device", gps.IsConnected() = 0
Check "LastErrorText says why", gps.LastErrorText = "The peer at host 127.0.0.1 port " & _
  tcpPort & " closed the connection."
Check "the half sentence before the close was not decoded", gps.GetAltitude() = 200
gps.SendString "x"
Check "a write after the loss raises", Err.Number = &H8000FFFF And _
  Err.Description = "COM7 is not open."
Err.Clear

gps.AutoReconnect = True
Check "AutoReconnect set", gps.AutoReconnect = True And Err.Number = 0
gps.AutoReconnect = False

gps.Source = "udp://127.0.0.1:" & udpPort
gps.Open
Check "Open a UDP source", Err.Number = 0 And gps.IsConnected() = 7
tries = 0
Do While gps.GetAltitude() < 1000 And tries < 100 And Err.Number = 0
  gps.WaitForData 200
  tries = tries + 1
Loop
Check "datagrams decoded", gps.GetAltitude() > 1000
gps.SendString "$PTEST,2*00" & vbCrLf
Check "a UDP source refuses writes", Err.Number = &H8000FFFF And _
  Err.Description = "A udp:// source only receives: it sends nothing to the receiver."
Err.Clear
Check "and stays open", gps.IsConnected() = 7
gps.Close
Check "Close", Err.Number = 0 And gps.IsConnected() = 0

WScript.Echo "checks=" & checks & " failures=" & failures
