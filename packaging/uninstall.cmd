@echo off
rem Unregisters TavGPSReceiverAXControl.ocx: uninstall.cmd [x86^|x64^|both]
rem (the same choice of modules and regsvr32 as install.cmd).
call "%~dp0install.cmd" %* /u
exit /b %errorlevel%
