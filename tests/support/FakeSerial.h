#pragma once
// A scripted serial device for what a real one cannot show: refusals, failing status queries,
// short writes, the exact configuration records. Every call goes into one journal, together
// with the events the tests record, so that orders can be compared.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serial/ReceiveBuffer.h"
#include "serial/SerialDevice.h"

namespace tavgps::test {

using TJournal = std::vector<std::string>;

struct TFakeLine {
  explicit TFakeLine(std::string name, TJournal& journal) : Name(std::move(name)), Journal(journal) {}
  std::string Name;
  TJournal& Journal;
  std::string Input;                 // bytes waiting to be read
  std::string Output;                // bytes written by the component
  TDCB Present;                      // what GetCommState reports
  std::vector<TDCB> Applied;         // every record given to SetCommState
  std::vector<TCommTimeouts> Timeouts;
  bool RefuseConfiguration = false;
  bool FailStatus = false;
  std::optional<std::uint32_t> ReadLimit;   // a read returns at most this many
  std::optional<std::uint32_t> WriteLimit;  // a write takes at most this many
  int StatusQueries = 0;
  bool Held = false;                 // an open device exists
  std::string ErrorText;             // what the device says of a failed write or configuration
  // A device with a reader: StartReader makes its buffer, of the size asked, and the test plays
  // the reader's thread with Arrive (the arrival notice then runs on the test's thread).
  bool Streams = false;
  std::shared_ptr<TReceiveBuffer> Reader;
  std::size_t ReaderCapacity = 0;
  std::optional<std::string> LostReason;    // the device is gone, for this reason
  std::optional<std::string> LoseOnWrite;   // the next write finds it gone, for this reason
  void Arrive(const std::string& bytes) {
    Reader->Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  void Lose(const std::string& reason) {
    LostReason = reason;
    if (Reader) Reader->MarkLost(reason);
  }
  std::function<void(TFakeLine&)> OnStatusQuery;  // lets bytes arrive as time goes on
};

class TFakeDevice : public ISerialDevice {
 public:
  explicit TFakeDevice(std::shared_ptr<TFakeLine> line) : L(std::move(line)) { L->Held = true; }
  ~TFakeDevice() override { Close(); }
  bool GetCommState(TDCB& dcb) override {
    Log("GetCommState");
    dcb = L->Present;
    return true;
  }
  bool SetCommState(const TDCB& dcb) override {
    Log("SetCommState");
    L->Applied.push_back(dcb);
    return !L->RefuseConfiguration;
  }
  bool SetupComm(std::uint32_t in, std::uint32_t out) override {
    Log("SetupComm " + std::to_string(in) + " " + std::to_string(out));
    return true;
  }
  bool SetCommTimeouts(const TCommTimeouts& t) override {
    Log("SetCommTimeouts");
    L->Timeouts.push_back(t);
    return true;
  }
  std::optional<std::uint32_t> BytesWaiting() override {
    ++L->StatusQueries;
    if (L->OnStatusQuery) L->OnStatusQuery(*L);
    if (L->FailStatus) return std::nullopt;
    if (L->Reader) return static_cast<std::uint32_t>(L->Reader->Size());
    return static_cast<std::uint32_t>(L->Input.size());
  }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    Log("Read " + std::to_string(count));
    if (L->Reader) return static_cast<std::uint32_t>(L->Reader->Take(buffer, count));
    std::uint32_t n = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(L->Input.size()));
    if (L->ReadLimit) n = std::min(n, *L->ReadLimit);
    std::memcpy(buffer, L->Input.data(), n);
    L->Input.erase(0, n);
    return n;
  }
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    Log("Write " + std::to_string(count));
    if (L->LoseOnWrite) {
      L->Lose(*L->LoseOnWrite);
      L->LoseOnWrite.reset();
    }
    if (L->LostReason) return 0;
    std::uint32_t n = L->WriteLimit ? std::min(count, *L->WriteLimit) : count;
    L->Output.append(reinterpret_cast<const char*>(data), n);
    return n;
  }
  void Purge() override {
    Log("Purge");
    if (L->Reader) L->Reader->Clear();
  }
  std::string LastErrorText() const override { return L->LostReason.value_or(L->ErrorText); }
  bool StartReader(std::size_t capacity) override {
    if (!L->Streams) return false;
    Log("StartReader " + std::to_string(capacity));
    L->ReaderCapacity = capacity;
    L->Reader = std::make_shared<TReceiveBuffer>(capacity);
    return true;
  }
  std::uint64_t DroppedBytes() const override { return L->Reader ? L->Reader->Dropped() : 0; }
  std::uint64_t DroppedBeforeLastRead() const override {
    return L->Reader ? L->Reader->DroppedBeforeLastTake() : 0;
  }
  void SetArrivalNotice(std::function<void()> notice) override {
    if (L->Reader) L->Reader->SetNotice(std::move(notice));
  }
  bool Lost() const override { return L->LostReason.has_value(); }
  void Close() override {
    if (closed_) return;
    closed_ = true;
    Log("Close");
    L->Held = false;
  }

 private:
  void Log(const std::string& what) { L->Journal.push_back(L->Name + " " + what); }
  std::shared_ptr<TFakeLine> L;
  bool closed_ = false;
};

// Ports that exist are those added; a held port cannot be opened again (exclusive access).
// A refusal is explained as Windows words it.
class TFakePorts : public ISerialPorts {
 public:
  explicit TFakePorts(std::map<std::string, std::shared_ptr<TFakeLine>> lines)
      : Lines_(std::move(lines)) {}
  std::unique_ptr<ISerialDevice> Open(const std::string& portName) override {
    auto it = Lines_.find(portName);
    if (it == Lines_.end()) {
      LastErrorText_ = "The system cannot find the file specified.";
      return nullptr;
    }
    if (it->second->Held) {
      LastErrorText_ = "Access is denied.";
      return nullptr;
    }
    LastErrorText_.clear();
    it->second->Journal.push_back(portName + " Open");
    return std::make_unique<TFakeDevice>(it->second);
  }
  std::string LastErrorText() const override { return LastErrorText_; }

 private:
  std::map<std::string, std::shared_ptr<TFakeLine>> Lines_;
  std::string LastErrorText_;
};

}  // namespace tavgps::test
