// Wine's JScript walks the satellites and each satellite's signals with an Enumerator: the same
// items, in the same order, as the Count/Item loop. Prints one line per difference ("FAIL ...")
// and then the totals. Run by RunHostExample.sh: cscript ScriptEnumerator_test.js <port> <s>
var port = parseInt(WScript.Arguments(0), 10);
var seconds = parseInt(WScript.Arguments(1), 10);
var gps = new ActiveXObject("TavGPSReceiverAXControl.TavGPSReceiverAX");
gps.Port = port;
gps.BaudRate = 5;
gps.Talkers = "*";
gps.Open();
// Until satellites of several systems with their signals are in view.
var started = new Date().getTime();
while (new Date().getTime() - started < seconds * 1000 &&
       (gps.Satellites.Count < 20 || gps.IsFix() == 0)) {
  gps.WaitForData(1000);
}

function describe(s) {
  var text = s.Talker + " " + s.System + " " + s.SatelliteNumber + " " + s.PseudoRandomCode +
             " " + s.Elevation + " " + s.Azimuth + " " + s.SignalToNoiseRatio + " " + s.Used;
  var signals = s.Signals;
  var byIndex = [];
  for (var i = 1; i <= signals.Count; i++) {
    byIndex.push(signals.Item(i).SignalId + ":" + signals.Item(i).SignalToNoiseRatio);
  }
  var byEnumerator = [];
  for (var e = new Enumerator(signals); !e.atEnd(); e.moveNext()) {
    byEnumerator.push(e.item().SignalId + ":" + e.item().SignalToNoiseRatio);
  }
  if (byIndex.join(" ") != byEnumerator.join(" ")) {
    WScript.Echo("FAIL: signals of " + text + ": loop [" + byIndex.join(" ") +
                 "], Enumerator [" + byEnumerator.join(" ") + "]");
  }
  signalCount += byEnumerator.length;
  return text + " [" + byEnumerator.join(" ") + "]";
}

var signalCount = 0;
var satellites = gps.Satellites;  // one snapshot for both walks
var byIndex = [];
for (var i = 1; i <= satellites.Count; i++) byIndex.push(describe(satellites.Item(i)));
signalCount = 0;
var byEnumerator = [];
for (var e = new Enumerator(satellites); !e.atEnd(); e.moveNext()) {
  byEnumerator.push(describe(e.item()));
}
for (var n = 0; n < Math.max(byIndex.length, byEnumerator.length); n++) {
  if (byIndex[n] !== byEnumerator[n]) {
    WScript.Echo("FAIL: satellite " + (n + 1) + ": loop '" + byIndex[n] + "', Enumerator '" +
                 byEnumerator[n] + "'");
  }
}
var systems = {};
for (var k = 0; k < byEnumerator.length; k++) systems[byEnumerator[k].split(" ")[1]] = true;
var names = [];
for (var name in systems) names.push(name);
WScript.Echo("Enumerated " + byEnumerator.length + " satellites of " + names.length +
             " systems with " + signalCount + " signals, as the loop");
gps.Close();
