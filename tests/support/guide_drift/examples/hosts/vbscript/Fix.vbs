WScript.Echo gps.IsFix()
