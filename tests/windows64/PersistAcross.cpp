// A client of the registered control, built for x86 and for x64, that checks the settings stream
// crosses bitness: one build saves the control's stream to a file and the other loads it.
//
//   PersistAcross <x86|wow64|x64> <module> save <file>   settings of the table below, then save
//   PersistAcross <x86|wow64|x64> <module> load <file>   load, then check every setting
//
// The first argument is the process this must be (pointer size and WOW64), the second the module
// file that CoCreateInstance must have loaded: a client of the wrong bitness, or a registration
// that names the other module, fails instead of passing. Exit status 0 when every check held.
#include <windows.h>

#include <ocidl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "activex/com/ComPtr.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what, HRESULT hr = S_OK) {
  if (ok) return;
  ++failures;
  std::printf("FAIL: %s (hr 0x%08lX)\n", what, static_cast<unsigned long>(hr));
}

void Succeeds(HRESULT hr, const char* what) { Check(SUCCEEDED(hr), what, hr); }

std::string ProcessKind() {
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  if (sizeof(void*) == 8) return wow64 ? "x64 under WOW64?" : "x64";
  return wow64 ? "wow64" : "x86";
}

std::wstring Widen(const char* text) {
  std::wstring out;
  for (; *text; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return out;
}

// The file the process loaded for the control's module, in long form.
std::wstring LoadedModule() {
  HMODULE module = GetModuleHandleW(L"TavGPSReceiverAXControl.ocx");
  if (!module) return L"";
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  wchar_t full[MAX_PATH] = {};
  if (!GetLongPathNameW(path, full, MAX_PATH)) return path;
  return full;
}

// Values that differ from every default, and a legal width/stop pair (5 bits, 1.5 stops).
void Apply(ITavGPSReceiverAX* c) {
  Succeeds(c->put_Port(static_cast<TxCommPort>(12)), "put_Port");
  Succeeds(c->put_BaudRate(br115200), "put_BaudRate");
  Succeeds(c->put_DataWidth(dw5Bits), "put_DataWidth");
  Succeeds(c->put_StopBits(sb1_5Bits), "put_StopBits");
  Succeeds(c->put_Parity(pbMark), "put_Parity");
  Succeeds(c->put_EnableDTROnOpen(VARIANT_FALSE), "put_EnableDTROnOpen");
  Succeeds(c->put_EnableRTSOnOpen(VARIANT_FALSE), "put_EnableRTSOnOpen");
  Succeeds(c->put_ForceCheckSum(VARIANT_FALSE), "put_ForceCheckSum");
  Succeeds(c->put_NMEALog(VARIANT_TRUE), "put_NMEALog");
  Succeeds(c->put_Delay(250), "put_Delay");
}

void Verify(ITavGPSReceiverAX* c) {
  TxCommPort port{};
  TxBaudRate baud{};
  TxDataWidth width{};
  TxStopBits stop{};
  TxParityBits parity{};
  VARIANT_BOOL dtr = 0, rts = 0, sum = 0, log = 0;
  LONG delay = 0;
  c->get_Port(&port);
  c->get_BaudRate(&baud);
  c->get_DataWidth(&width);
  c->get_StopBits(&stop);
  c->get_Parity(&parity);
  c->get_EnableDTROnOpen(&dtr);
  c->get_EnableRTSOnOpen(&rts);
  c->get_ForceCheckSum(&sum);
  c->get_NMEALog(&log);
  c->get_Delay(&delay);
  Check(port == 12, "Port 12");
  Check(baud == br115200, "BaudRate br115200");
  Check(width == dw5Bits, "DataWidth dw5Bits");
  Check(stop == sb1_5Bits, "StopBits sb1_5Bits");
  Check(parity == pbMark, "Parity pbMark");
  Check(dtr == VARIANT_FALSE, "EnableDTROnOpen false");
  Check(rts == VARIANT_FALSE, "EnableRTSOnOpen false");
  Check(sum == VARIANT_FALSE, "ForceCheckSum false");
  Check(log == VARIANT_TRUE, "NMEALog true");
  Check(delay == 250, "Delay 250");

  // The same property late-bound, through the dispatch view of this build's type library.
  TComPtr<IDispatch> dispatch;
  HRESULT hr = c->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid());
  Check(SUCCEEDED(hr), "IDispatch", hr);
  if (!dispatch) return;
  LPOLESTR name = const_cast<LPOLESTR>(L"Delay");
  DISPID id = 0;
  hr = dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  Check(SUCCEEDED(hr), "GetIDsOfNames Delay", hr);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                        nullptr, nullptr);
  Check(SUCCEEDED(hr) && result.vt == VT_I4 && result.lVal == 250, "late-bound Delay 250", hr);
  VariantClear(&result);
}

int Save(ITavGPSReceiverAX* c, const char* file) {
  Apply(c);
  TComPtr<IPersistStreamInit> persist;
  HRESULT hr = c->QueryInterface(IID_IPersistStreamInit, persist.ReceiveVoid());
  Check(SUCCEEDED(hr), "IPersistStreamInit", hr);
  if (!persist) return 1;
  TComPtr<IStream> stream;
  hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive());
  Check(SUCCEEDED(hr), "CreateStreamOnHGlobal", hr);
  if (!stream) return 1;
  hr = persist->Save(stream.Get(), TRUE);
  Check(hr == S_OK, "Save", hr);
  HGLOBAL memory = nullptr;
  GetHGlobalFromStream(stream.Get(), &memory);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  std::ofstream out(file, std::ios::binary);
  out.write(bytes, static_cast<std::streamsize>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  Check(static_cast<bool>(out), "writing the stream file");
  return 0;
}

int Load(ITavGPSReceiverAX* c, const char* file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  Check(!bytes.empty(), "reading the stream file");
  TComPtr<IStream> stream;
  CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive());
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  TComPtr<IPersistStreamInit> persist;
  HRESULT hr = c->QueryInterface(IID_IPersistStreamInit, persist.ReceiveVoid());
  Check(SUCCEEDED(hr), "IPersistStreamInit", hr);
  if (!persist) return 1;
  hr = persist->Load(stream.Get());
  Check(hr == S_OK, "Load", hr);
  ULARGE_INTEGER at{};
  stream->Seek(start, STREAM_SEEK_CUR, &at);
  Check(at.QuadPart == bytes.size(), "Load read the whole stream");
  Verify(c);
  return 0;
}

int Run(int argc, char** argv) {
  if (argc != 5) {
    std::printf("usage: PersistAcross <x86|wow64|x64> <module> save|load <file>\n");
    return 2;
  }
  const std::string kind = ProcessKind();
  Check(kind == argv[1], ("process is " + kind + ", want " + argv[1]).c_str());
  TComPtr<ITavGPSReceiverAX> control;
  HRESULT hr = CoCreateInstance(CLSID_TavGPSReceiverAX, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITavGPSReceiverAX, control.ReceiveVoid());
  Check(SUCCEEDED(hr), "CoCreateInstance by the registered class", hr);
  if (!control) return 1;
  wchar_t want[MAX_PATH] = {};
  GetLongPathNameW(Widen(argv[2]).c_str(), want, MAX_PATH);
  const std::wstring loaded = LoadedModule();
  Check(!loaded.empty() && lstrcmpiW(loaded.c_str(), want) == 0, "the registered module was loaded");
  if (lstrcmpiW(loaded.c_str(), want) != 0)
    std::printf("  loaded %ls\n  wanted %ls\n", loaded.c_str(), want);
  const std::string verb = argv[3];
  if (verb == "save") return Save(control.Get(), argv[4]);
  if (verb == "load") return Load(control.Get(), argv[4]);
  std::printf("unknown verb %s\n", argv[3]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int status = Run(argc, argv);
  CoUninitialize();
  std::printf("%s %s: %d failure(s)\n", argc > 3 ? argv[3] : "?", argc > 1 ? argv[1] : "?",
              failures);
  return status != 0 ? status : (failures != 0 ? 1 : 0);
}
