// ReadFix.js: reads a live fix from a receiver and prints it, or says that there is none.
// Run with: cscript //nologo ReadFix.js [port number] [seconds to wait]
var portNumber = WScript.Arguments.length > 0 ? parseInt(WScript.Arguments(0), 10) : 1;
var seconds = WScript.Arguments.length > 1 ? parseInt(WScript.Arguments(1), 10) : 20;

var gps = new ActiveXObject("TavGPSReceiverAXControl.TavGPSReceiverAX");
gps.Port = portNumber;   // COMn; 0 is no port
gps.BaudRate = 5;        // br004800, the NMEA 0183 rate
gps.Talkers = "*";       // every talker: GP, GN, GL, GA, GB...

try {
  gps.Open();
} catch (e) {
  // e.number is the HRESULT as a signed number: 0x8000FFFF is -2147418113.
  WScript.Echo("Cannot open COM" + portNumber + ": " + e.description + " " + gps.LastErrorText +
               " (0x" + (e.number >>> 0).toString(16).toUpperCase() + ")");
  WScript.Quit(2);
}

// Open only starts reading: nothing is known yet. WaitForData reads the port and returns true
// once a sentence has been decoded; a receiver without a fix sends sentences too, so the fix
// itself is asked for: IsFix is GGA's quality, 0 for none.
var started = new Date().getTime();
var decoded = false;
while (gps.IsFix() == 0 && new Date().getTime() - started < seconds * 1000) {
  if (gps.WaitForData(1000)) decoded = true;
}

if (gps.IsFix() == 0) {
  WScript.Echo(decoded
      ? "No fix after " + seconds + " s: the receiver sends, but has no position yet."
      : "No data after " + seconds + " s: is the receiver on COM" + portNumber + "?");
} else {
  WScript.Echo("Latitude  " + gps.GetLatitudeAsDecimalDegrees().toFixed(6) + " deg");
  WScript.Echo("Longitude " + gps.GetLongitudeAsDecimalDegrees().toFixed(6) + " deg");
  WScript.Echo("Altitude  " + gps.GetAltitude().toFixed(1) + " m");
  WScript.Echo("Fix       quality " + gps.IsFix() + ", mode " + gps.GetMode2() + "D, " +
               gps.GetSatelliteCount() + " satellites used, HDOP " + gps.GetHDOP());
}

// The satellites in view, of every system. Count and Item work with every script engine;
// new Enumerator(satellites) walks the same satellites.
var satellites = gps.Satellites;
WScript.Echo("In view   " + satellites.Count + " satellites");
for (var i = 1; i <= satellites.Count; i++) {
  var s = satellites.Item(i);
  WScript.Echo("  " + s.Talker + " " + s.PseudoRandomCode + ": elevation " + s.Elevation +
               ", azimuth " + s.Azimuth + ", " + s.SignalToNoiseRatio + " dB-Hz, used " + s.Used);
}
gps.Close();
