// ReadFix.cs: reads a live fix through the interop assembly (a COM reference to
// "TavGPSReceiverAXControl Library", or tlbimp TavGPSReceiverAXControl.ocx) and prints it, or
// says that there is none. Build for the bitness of the registered module (x86, or x64 with the
// x64 module). Run with: ReadFix.exe [port number] [seconds to wait]
using System;
using System.Runtime.InteropServices;
using TavGPSReceiverAXControl;

static class ReadFix
{
    [STAThread]  // the control is apartment-threaded
    static int Main(string[] args)
    {
        int port = args.Length > 0 ? int.Parse(args[0]) : 1;
        int seconds = args.Length > 1 ? int.Parse(args[1]) : 20;
        var gps = new TavGPSReceiverAX();
        // Events through the source interface; they are raised on this thread, inside
        // WaitForData here (or by the poll timer in a program with a message loop).
        gps.OnConnect += p => Console.WriteLine($"OnConnect {gps.CommPortToString(p)}");
        gps.OnPosition2DChange += (lat, lon) =>
            Console.WriteLine($"OnPosition2DChange {lat:F6} {lon:F6}");
        gps.Port = (TxCommPort)port;
        gps.BaudRate = TxBaudRate.br004800;
        gps.Talkers = "*";  // every talker: GP, GN, GL, GA, GB...
        try
        {
            gps.Open();
        }
        catch (COMException e)
        {
            Console.WriteLine($"Cannot open COM{port}: {e.Message} {gps.LastErrorText}" +
                              $" (0x{e.ErrorCode:X8})");
            return 2;
        }
        // Open only starts reading. IsFix is GGA's quality, 0 for none.
        var until = DateTime.UtcNow.AddSeconds(seconds);
        bool decoded = false;
        while (gps.IsFix() == 0 && DateTime.UtcNow < until)
        {
            if (gps.WaitForData(1000)) decoded = true;
        }
        if (gps.IsFix() == 0)
        {
            Console.WriteLine(decoded
                ? $"No fix after {seconds} s: the receiver sends, but has no position yet."
                : $"No data after {seconds} s: is the receiver on COM{port}?");
        }
        else
        {
            Console.WriteLine($"Latitude  {gps.GetLatitudeAsDecimalDegrees():F6} deg");
            Console.WriteLine($"Longitude {gps.GetLongitudeAsDecimalDegrees():F6} deg");
            Console.WriteLine($"Altitude  {gps.GetAltitude():F1} m");
            Console.WriteLine($"Fix       quality {gps.IsFix()}, mode {gps.GetMode2()}D, " +
                              $"{gps.GetSatelliteCount()} satellites used, HDOP {gps.GetHDOP()}");
        }
        ITavGPSSatellites satellites = gps.Satellites;
        Console.WriteLine($"In view   {satellites.Count} satellites");
        for (int i = 1; i <= satellites.Count; i++)  // the collection counts from 1
        {
            ITavGPSSatellite s = satellites[i];
            Console.WriteLine($"  {s.Talker} {s.PseudoRandomCode}: elevation {s.Elevation}, " +
                              $"azimuth {s.Azimuth}, {s.SignalToNoiseRatio} dB-Hz, used {s.Used}");
        }
        gps.Close();
        Marshal.ReleaseComObject(gps);
        return 0;
    }
}
