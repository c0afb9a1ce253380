// The test programs run in the kind of process their suite is meant for: x86 in a 32-bit prefix,
// WOW64 (a 32-bit program in a 64-bit prefix) or x64. A suite that ran in the wrong prefix would
// otherwise pass every other test and prove nothing about where users run the module.
// WINEARCH is the prefix's architecture, exported by scripts/wine-env.sh.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  const char* prefix = std::getenv("WINEARCH");
  if (!prefix) {
    std::printf("FAIL: WINEARCH is not set (run under scripts/wine-env.sh)\n");
    return 1;
  }
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64)) {
    std::printf("FAIL: IsWow64Process, error %lu\n", GetLastError());
    return 1;
  }
  const std::string got = sizeof(void*) == 8 ? (wow64 ? "x64 under WOW64" : "x64")
                                             : (wow64 ? "wow64" : "x86");
  const std::string want = sizeof(void*) == 8 ? "x64"
                           : std::string(prefix) == "win64" ? "wow64"
                                                            : "x86";
  SYSTEM_INFO native{};
  GetNativeSystemInfo(&native);
  const bool nativeIs64 = native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
  const bool prefixIs64 = std::string(prefix) == "win64";
  std::printf("process %s, %zu-byte pointers, prefix %s, native system %s\n", got.c_str(),
              sizeof(void*), prefix, nativeIs64 ? "x64" : "x86");
  int failures = 0;
  if (got != want) {
    std::printf("FAIL: process is %s, want %s\n", got.c_str(), want.c_str());
    ++failures;
  }
  if (nativeIs64 != prefixIs64) {
    std::printf("FAIL: the system is %s, but WINEARCH says %s\n", nativeIs64 ? "x64" : "x86",
                prefix);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
