@echo off
rem Registers TavGPSReceiverAXControl.ocx with the regsvr32 of the module's own bitness.
rem   install.cmd [x86^|x64^|both] [/u]
rem With no architecture: both modules on 64-bit Windows, the x86 one on 32-bit Windows.
rem /u unregisters instead. Exit status 0 when every step succeeded, 1 otherwise.
setlocal EnableExtensions
set "HERE=%~dp0"
set "WHICH="
set "UNDO="
:args
if "%~1"=="" goto parsed
if /i "%~1"=="x86" (set "WHICH=x86" & shift & goto args)
if /i "%~1"=="x64" (set "WHICH=x64" & shift & goto args)
if /i "%~1"=="both" (set "WHICH=both" & shift & goto args)
if /i "%~1"=="/u" (set "UNDO=/u" & shift & goto args)
echo usage: %~nx0 [x86^|x64^|both] [/u] 1>&2
exit /b 2
:parsed

rem A 32-bit cmd on 64-bit Windows sees PROCESSOR_ARCHITEW6432 and a redirected System32; the
rem 64-bit tools are then reached through Sysnative.
set "WIN64="
if /i "%PROCESSOR_ARCHITECTURE%"=="AMD64" set "WIN64=1"
if defined PROCESSOR_ARCHITEW6432 set "WIN64=1"
if defined WIN64 (
  set "REGSVR32_X86=%SystemRoot%\SysWOW64\regsvr32.exe"
  if defined PROCESSOR_ARCHITEW6432 (
    set "REGSVR32_X64=%SystemRoot%\Sysnative\regsvr32.exe"
  ) else (
    set "REGSVR32_X64=%SystemRoot%\System32\regsvr32.exe"
  )
  if not defined WHICH set "WHICH=both"
) else (
  set "REGSVR32_X86=%SystemRoot%\System32\regsvr32.exe"
  set "REGSVR32_X64="
  if not defined WHICH set "WHICH=x86"
)

set "FAILED="
if /i "%WHICH%"=="x64" goto x64
call :one x86 "%REGSVR32_X86%"
if /i "%WHICH%"=="x86" goto done
:x64
if not defined REGSVR32_X64 (
  echo The x64 module needs 64-bit Windows; nothing done for x64. 1>&2
  set "FAILED=1"
  goto done
)
call :one x64 "%REGSVR32_X64%"
:done
if defined FAILED exit /b 1
exit /b 0

rem :one <arch> <regsvr32 path>
:one
set "MODULE=%HERE%%~1\TavGPSReceiverAXControl.ocx"
if not exist "%MODULE%" (
  echo %~1: %MODULE% is missing. 1>&2
  set "FAILED=1"
  goto :eof
)
"%~2" /s %UNDO% "%MODULE%"
if errorlevel 1 (
  if defined UNDO (echo %~1: FAILED to unregister %MODULE% ^(%~2, status %errorlevel%^). 1>&2
  ) else (echo %~1: FAILED to register %MODULE% ^(%~2, status %errorlevel%^). 1>&2)
  set "FAILED=1"
  goto :eof
)
if defined UNDO (echo %~1: unregistered %MODULE% with %~2.) else (echo %~1: registered %MODULE% with %~2.)
goto :eof
