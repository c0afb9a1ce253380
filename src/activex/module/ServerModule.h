#pragma once
// The in-process server's module-wide state: its handle, the counts that decide whether it may
// be unloaded, and its type library.
#include <windows.h>

#include <atomic>
#include <string>

#include "activex/com/LiveObjects.h"
#include "activex/module/ProgId.h"
#include "activex/module/TypeLibrary.h"

class TServerModule {
 public:
  explicit TServerModule(HMODULE module) : module_(module), typeLibrary_(module) {}

  HMODULE Handle() const { return module_; }
  TTypeLibrary& TypeLibrary() { return typeLibrary_; }

  // Every COM object the module hands out (controls and their helpers) counts while it lives.
  long Objects() const { return TLiveObject::Count(); }
  void Lock(bool lock) { lock ? ++locks_ : --locks_; }
  void FactoryReferenced() { ++factoryRefs_; }
  long FactoryReleased() { return --factoryRefs_; }
  bool CanUnload() const { return Objects() == 0 && locks_ == 0 && factoryRefs_ == 0; }

 private:
  HMODULE module_;
  std::atomic<long> locks_{0};
  std::atomic<long> factoryRefs_{0};
  TTypeLibrary typeLibrary_;
};

// The one server object of this module, created when the module is loaded.
TServerModule& Module();

// The full file name of a loaded module; empty when it cannot be read.
std::wstring ModuleFileName(HMODULE module);
