/*
 * Presents a TCP, UDP or gpsd source as a serial device. Once StartReader has run, a reader thread
 * receives from the socket, and Deliver shapes the bytes by kind of source and appends them to
 * Buffer_, from which the host's calls read without touching the socket. Writes go straight from
 * the caller to the socket, and only for TCP. A connection that ends is recorded as a lost reason
 * in Buffer_, which both sides consult. OpenNetworkDevice sends a gpsd source's watch request
 * before it hands the device out, so before the reader can start.
 */
#include "serial/NetworkDevice.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "base/JoiningThread.h"
#include "serial/GpsdReplies.h"
#include "serial/ReceiveBuffer.h"
#include "serial/Socket.h"

namespace tavgps {
namespace {

// A UDP datagram is at most this long; a TCP read takes what fits.
constexpr std::size_t ReadChunk = 64 * 1024;
// Counts failures in a row, since received data sets the count back to zero. The eighth ends a UDP
// source, after seven pauses of 10 ms.
constexpr int FailuresBeforeLoss = 8;
constexpr std::chrono::milliseconds PauseAfterFailure(10);

class TNetworkDevice : public ISerialDevice {
 public:
  // Gpsd_ reads the path from Source_, not from the moved-from parameter; this relies on Source_
  // being declared before Gpsd_.
  TNetworkDevice(TNetworkSource source, std::unique_ptr<ISocket> socket)
      : Source_(std::move(source)), Socket_(std::move(socket)), Gpsd_(Source_.Device) {}
  ~TNetworkDevice() override { Close(); }

  // The line settings are kept, so that a host reads back what it set; they change nothing.
  bool GetCommState(TDCB& dcb) override {
    dcb = Dcb_;
    return static_cast<bool>(Socket_);
  }
  bool SetCommState(const TDCB& dcb) override {
    Dcb_ = dcb;
    return static_cast<bool>(Socket_);
  }
  bool SetupComm(std::uint32_t, std::uint32_t) override { return static_cast<bool>(Socket_); }
  bool SetCommTimeouts(const TCommTimeouts& timeouts) override {
    Timeouts_ = timeouts;
    return static_cast<bool>(Socket_);
  }

  // Gives no count only after Close. A lost connection is not checked for, so bytes still in the
  // buffer can be read out.
  std::optional<std::uint32_t> BytesWaiting() override {
    if (!Socket_) return std::nullopt;
    return static_cast<std::uint32_t>(std::min<std::size_t>(Buffer_.Size(), UINT32_MAX));
  }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    if (!Socket_) return 0;
    return static_cast<std::uint32_t>(Buffer_.Take(buffer, count));
  }

  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    if (!Socket_ || Lost() || count == 0) return 0;
    if (Source_.Kind != TSourceKind::Tcp) {
      LastErrorText_ = WriteRefusal();
      return 0;
    }
    // Widened to 64 bits before multiplying, as a long write overflows 32 bits. With the 5000 ms
    // that TComThread sets for every timeout, 10 bytes get 5000 * 10 + 5000 = 55000 ms. A sum of
    // zero falls back to ConnectTimeout instead of not waiting at all.
    const auto limit = std::chrono::milliseconds(
        static_cast<std::uint64_t>(Timeouts_.WriteTotalTimeoutMultiplier) * count +
        Timeouts_.WriteTotalTimeoutConstant);
    std::string error;
    if (Socket_->Send(data, count, limit.count() > 0 ? limit : ConnectTimeout, error))
      return count;
    LastErrorText_ = error;
    // A stream that cannot take bytes is broken for good (reset, closed, timed out).
    Buffer_.MarkLost("Sending to " + Source_.Where() + " failed: " + error);
    return 0;
  }

  // An empty text means that writes are accepted, which holds for TCP only.
  std::string WriteRefusal() const override {
    switch (Source_.Kind) {
      case TSourceKind::Udp:
        return "A udp:// source only receives: it sends nothing to the receiver.";
      case TSourceKind::Gpsd:
        return "A gpsd:// source only receives: gpsd passes no writes to the receiver.";
      case TSourceKind::Tcp: break;
    }
    return {};
  }

  void Purge() override { Buffer_.Clear(); }

  void Close() override {
    if (!Socket_) return;
    // The order matters: the reader may be blocked in Receive, so it is interrupted before the
    // join, and the socket is freed only after the join because the read loop uses Socket_ without
    // a check.
    Socket_->Interrupt();
    Reader_.Join();
    Socket_.reset();
  }

  std::string LastErrorText() const override {
    // The reason for a loss goes before the text of an earlier refused or failed write. The reader
    // thread reports through Buffer_ only and never touches LastErrorText_.
    return Buffer_.LostReason().value_or(LastErrorText_);
  }

  bool StartReader(std::size_t capacity) override {
    if (!Socket_) return false;
    // A second call keeps the running reader and the capacity it was started with.
    if (Reader_) return true;
    Buffer_.SetCapacity(capacity);
    Reader_ = TJoiningThread([this] { ReadContinuously(); });
    return true;
  }
  std::uint64_t DroppedBytes() const override { return Buffer_.Dropped(); }
  void SetArrivalNotice(std::function<void()> notice) override {
    Buffer_.SetNotice(std::move(notice));
  }
  bool WaitForInput(std::chrono::milliseconds timeout) override {
    return Reader_ && Buffer_.WaitForInput(timeout);
  }
  bool Lost() const override { return Buffer_.LostReason().has_value(); }

  // Sends the watch request of a gpsd source; false with the reason.
  bool StartWatch(std::string& error) {
    if (Source_.Kind != TSourceKind::Gpsd) return true;
    const std::string request = Gpsd_.WatchRequest();
    return Socket_->Send(reinterpret_cast<const std::uint8_t*>(request.data()), request.size(),
                         ConnectTimeout, error);
  }

 private:
  void ReadContinuously() {
    std::vector<std::uint8_t> chunk(ReadChunk);
    std::string nmea;
    int failures = 0;
    for (;;) {
      const TSocketRead got = Socket_->Receive(chunk.data(), chunk.size());
      switch (got.Kind) {
        case TSocketRead::Stopped:
          // An interrupted read ends the thread without marking the connection lost.
          return;
        case TSocketRead::Closed:
          Buffer_.MarkLost(Source_.Kind == TSourceKind::Gpsd
                               ? "gpsd at " + Source_.Where() + " closed the connection."
                               : "The peer at " + Source_.Where() + " closed the connection.");
          return;
        case TSocketRead::Failed:
          // A stream's error ends it; a datagram socket shrugs off a few.
          if (Source_.Kind != TSourceKind::Udp || !got.Transient ||
              ++failures >= FailuresBeforeLoss) {
            Buffer_.MarkLost("The connection to " + Source_.Where() + " failed: " + got.Error);
            return;
          }
          std::this_thread::sleep_for(PauseAfterFailure);
          continue;
        case TSocketRead::Data:
          failures = 0;
          if (!Deliver(chunk.data(), got.Count, nmea)) return;
          continue;
      }
    }
  }

  // False once the source is over.
  bool Deliver(const std::uint8_t* data, std::size_t count, std::string& nmea) {
    switch (Source_.Kind) {
      case TSourceKind::Tcp:
        Buffer_.Append(data, count);
        return true;
      case TSourceKind::Udp: {
        // An empty datagram is valid in UDP and is no end of the source; without this check the
        // index count - 1 would wrap around.
        if (count == 0) return true;
        // The datagram's end ends its last sentence: nothing carries into the next one.
        const char last = static_cast<char>(data[count - 1]);
        if (last == '\n' || last == '\r') {
          Buffer_.Append(data, count);
        } else {
          nmea.assign(reinterpret_cast<const char*>(data), count);
          nmea.append("\r\n");
          Buffer_.Append(reinterpret_cast<const std::uint8_t*>(nmea.data()), nmea.size());
        }
        return true;
      }
      case TSourceKind::Gpsd: {
        nmea.clear();
        const std::optional<std::string> over =
            Gpsd_.Feed(std::string_view(reinterpret_cast<const char*>(data), count), nmea);
        // Sentences that came before the end of the watch are buffered first, so they are not lost
        // with it.
        if (!nmea.empty())
          Buffer_.Append(reinterpret_cast<const std::uint8_t*>(nmea.data()), nmea.size());
        if (!over) return true;
        Buffer_.MarkLost(*over);
        return false;
      }
    }
    return true;
  }

  TNetworkSource Source_;
  std::unique_ptr<ISocket> Socket_;
  TGpsdReplies Gpsd_;
  TDCB Dcb_;
  TCommTimeouts Timeouts_;
  std::string LastErrorText_;
  TReceiveBuffer Buffer_;
  TJoiningThread Reader_;
};

}  // namespace

std::unique_ptr<ISerialDevice> OpenNetworkDevice(const TNetworkSource& source,
                                                 std::string& error,
                                                 const std::atomic<bool>* cancel) {
  // The cancel flag reaches only the TCP connect; binding a UDP port and sending the watch request
  // do not look at it. When the request fails, the device is destroyed on return, which closes the
  // socket.
  std::unique_ptr<ISocket> socket =
      source.Kind == TSourceKind::Udp
          ? BindUdp(source.Host, source.Port, error)
          : ConnectTcp(source.Host, source.Port, ConnectTimeout, error, cancel);
  if (!socket) return nullptr;
  auto device = std::make_unique<TNetworkDevice>(source, std::move(socket));
  if (!device->StartWatch(error)) return nullptr;
  return device;
}

}  // namespace tavgps

namespace tavgps {

std::unique_ptr<ISerialDevice> MakeSocketDevice(const TNetworkSource& where,
                                                std::unique_ptr<ISocket> socket) {
  TNetworkSource stream = where;
  // Whatever kind the caller names, the socket is treated as a plain stream: bytes pass unchanged,
  // writes are allowed and no watch request is sent. The rest of the source then serves only to
  // name the peer in messages.
  stream.Kind = TSourceKind::Tcp;
  return std::make_unique<TNetworkDevice>(stream, std::move(socket));
}

}  // namespace tavgps
