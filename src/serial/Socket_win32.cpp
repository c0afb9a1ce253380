// Winsock backend. A socket's readiness is an event (WSAEventSelect) waited on together with a
// stop event, so that Interrupt ends a blocked Receive at once. Each socket holds its own
// WSAStartup, which Winsock counts.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/Win32Handles.h"
#include "serial/BoundedCall.h"
#include "serial/Socket.h"
#include "serial/SocketConnect.h"

namespace tavgps {
namespace {

// The usual reasons in the words the other backend uses; the system's own text for the rest
// (Wine has none for most Winsock codes).
std::string ErrorText(int error) {
  // Winsock's getaddrinfo returns codes of the same family, such as WSAHOST_NOT_FOUND, so this
  // table serves lookups as well as socket calls.
  switch (error) {
    case WSAECONNREFUSED: return "Connection refused";
    case WSAECONNRESET: return "Connection reset by peer";
    case WSAECONNABORTED: return "Connection aborted";
    case WSAETIMEDOUT: return "Connection timed out";
    case WSAENETUNREACH: return "Network is unreachable";
    case WSAEHOSTUNREACH: return "No route to host";
    case WSAEADDRINUSE: return "Address already in use";
    case WSAEADDRNOTAVAIL: return "Cannot assign requested address";
    case WSAHOST_NOT_FOUND: return "No such host is known";
    case WSATRY_AGAIN: return "Temporary failure in name resolution";
    case WSANO_DATA: return "The name has no address";
    default: break;
  }
  char text[512];
  // FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 as they are; there are no
  // arguments to fill them with.
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(error), 0, text, sizeof text,
                                  nullptr);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied", which fits into a longer sentence.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.'))
    --length;
  // Keeps at least the number when the system has no text, so that a failure does not come out
  // with an empty reason.
  if (length == 0) return "Winsock error " + std::to_string(error);
  return std::string(text, length);
}

// Marks the errors after which a further Receive may succeed. On a UDP socket WSAECONNRESET
// reports that an earlier datagram found no listener, and WSAEMSGSIZE that a datagram was longer
// than the buffer; neither ends the socket.
bool Transient(int error) {
  return error == WSAEINTR || error == WSAEWOULDBLOCK || error == WSAENOBUFS ||
         error == WSAECONNRESET || error == WSAEMSGSIZE;  // ICMP unreachable, for a UDP socket
}

void CloseSocketHandle(SOCKET s) { ::closesocket(s); }
// The empty value of a socket handle is INVALID_SOCKET, not null, so the owner type has to be
// told.
struct TInvalidSocket {
  static SOCKET Value() noexcept { return INVALID_SOCKET; }
};
using TUniqueSocket = TUniqueResource<SOCKET, CloseSocketHandle, TInvalidSocket>;
void CloseEvent(WSAEVENT e) { ::WSACloseEvent(e); }
using TUniqueWsaEvent = TUniqueResource<WSAEVENT, CloseEvent>;

// Holds one count of Winsock for as long as it lives. WSACleanup is called just for a start that
// succeeded, and copying is disabled because a copy would give back a count it never took.
class TWinsockUse {
 public:
  TWinsockUse() {
    WSADATA data;
    Started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~TWinsockUse() {
    if (Started_) ::WSACleanup();
  }
  TWinsockUse(const TWinsockUse&) = delete;
  TWinsockUse& operator=(const TWinsockUse&) = delete;
  bool Started() const { return Started_; }

 private:
  bool Started_ = false;
};

// True when the socket became writable (connected) within the time-out; error otherwise.
bool WaitWritable(SOCKET s, int milliseconds, int& error) {
  // Winsock reports a refused connect in the third set, not as writable, so both sets are watched;
  // with the writable set alone a refusal would look like a time-out.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  // Splits the wait into seconds and microseconds: 1500 ms becomes 1 s and 500000 us, a 20 ms
  // slice 0 s and 20000 us.
  timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
  // Winsock ignores the first argument, which on other systems is the highest descriptor plus one.
  const int ready = ::select(0, nullptr, &writable, &failed, &tv);
  if (ready == 0) {
    error = WSAETIMEDOUT;
    return false;
  }
  if (ready == SOCKET_ERROR) {
    error = ::WSAGetLastError();
    return false;
  }
  if (FD_ISSET(s, &failed)) {
    int status = 0;
    int length = sizeof status;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&status), &length);
    // Falls back to a refusal if the socket gives no reason, so that a failure does not carry the
    // code 0.
    error = status != 0 ? status : WSAECONNREFUSED;
    return false;
  }
  return true;
}

// A peer that vanishes without a word is found within about 20 s.
void KeepAlive(SOCKET s) {
  const BOOL on = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  // Switched on, with the times in milliseconds: the first probe after 10 s of silence, then one
  // every 5 s.
  tcp_keepalive values{1, 10000, 5000};
  DWORD returned = 0;
  ::WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr,
             nullptr);
}

// Owns a getaddrinfo result. A copy would free the same list twice, so ownership moves by
// exchanging List for null.
struct TAddressList {
  addrinfo* List = nullptr;
  TAddressList() = default;
  TAddressList(const TAddressList&) = delete;
  TAddressList& operator=(const TAddressList&) = delete;
  ~TAddressList() {
    if (List != nullptr) ::freeaddrinfo(List);
  }
};

// A lookup's inputs and answer, shared with the thread that asks the resolver.
struct TLookup {
  std::string Host, Service;
  addrinfo Hints{};
  TAddressList Answer;
  // Winsock's getaddrinfo returns the full reason itself, so no separate system error is kept.
  int Code = 0;
};

// The resolver may wait far longer than the caller can (an unreachable name server): it asks on
// a thread of its own and is given up at the deadline.
bool Resolve(const std::string& host, std::uint16_t port, int type, bool passive,
             TAddressList& out, std::string& error,
             std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
  // An address written in numbers asks no resolver: it is read at once, on this thread. (The
  // lookup of 127.0.0.1 under WOW64 on a loaded machine has been seen to outlast 5 s.)
  {
    // Winsock has to be started for getaddrinfo. Because starts are counted, the end of this block
    // gives back this one count and leaves the caller's in place.
    const TWinsockUse use;
    addrinfo numeric{};
    numeric.ai_family = AF_UNSPEC;
    numeric.ai_socktype = type;
    numeric.ai_protocol = type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP;
    // AI_NUMERICHOST makes a real name fail here instead of going to the resolver. An empty host
    // is passed as null, which with AI_PASSIVE means the wildcard address.
    numeric.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &numeric,
                      &out.List) == 0) {
      return true;
    }
    // The failed call's List must not reach the destructor, nor be mistaken for an answer.
    out.List = nullptr;
  }
  // Shared ownership with copied inputs lets a lookup that was given up finish later and write
  // into memory that still exists, after `host`, `out` and this call are gone.
  auto lookup = std::make_shared<TLookup>();
  lookup->Host = host;
  lookup->Service = std::to_string(port);
  lookup->Hints.ai_family = AF_UNSPEC;
  lookup->Hints.ai_socktype = type;
  lookup->Hints.ai_protocol = type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP;
  lookup->Hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  const auto ask = [lookup] {
    // Winsock is started for the thread's own use: the caller may have let it go meanwhile.
    const TWinsockUse use;
    lookup->Code = ::getaddrinfo(lookup->Host.empty() ? nullptr : lookup->Host.c_str(),
                                 lookup->Service.c_str(), &lookup->Hints, &lookup->Answer.List);
  };
  // After a time-out or a cancel the function returns without reading the lookup's answer, which
  // the other thread may still be writing.
  switch (RunBounded(ask, deadline, cancel)) {
    case TBoundedResult::Done: break;
    case TBoundedResult::TimedOut: error = LookupTimedOut(host); return false;
    case TBoundedResult::Cancelled: error = CancelledText; return false;
  }
  if (lookup->Code == 0) {
    // Leaves null behind, so that the shared lookup does not free the list now owned by `out`.
    out.List = std::exchange(lookup->Answer.List, nullptr);
    return true;
  }
  error = ErrorText(lookup->Code);
  return false;
}

// For the calls without a time-out or a cancel flag of their own; the 5 s of LookupTimeout start
// here.
bool Resolve(const std::string& host, std::uint16_t port, int type, bool passive,
             TAddressList& out, std::string& error) {
  return Resolve(host, port, type, passive, out, error,
                 std::chrono::steady_clock::now() + LookupTimeout, nullptr);
}

// One socket of either kind with two events: Ready_, signalled by Winsock for incoming data or a
// close, and Stop_, set by Interrupt. Receive tries recv first and waits on both events when there
// is nothing to read; Send uses select for its waiting and leaves the events alone.
class TWinsockSocket : public ISocket {
 public:
  // WSAEventSelect also switches the socket to non-blocking mode, which Receive and Send rely on
  // to get WSAEWOULDBLOCK instead of hanging. Stop_ is a manual-reset event, so once set it stays
  // set for later calls.
  TWinsockSocket(TUniqueSocket s, bool datagram)
      : Socket_(std::move(s)),
        Ready_(::WSACreateEvent()),
        Stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        Datagram_(datagram) {
    ::WSAEventSelect(Socket_.Get(), Ready_.Get(), FD_READ | FD_CLOSE);
  }

  TSocketRead Receive(std::uint8_t* buffer, std::size_t capacity) override {
    TSocketRead result;
    // recv takes an int: a capacity of 0xC0000000 would turn negative in a plain cast, so anything
    // above 0x7fffffff is cut to that.
    const int size = capacity > 0x7fffffff ? 0x7fffffff : static_cast<int>(capacity);
    for (;;) {
      // A look without waiting, before each recv, so that a steady stream cannot hold off
      // Interrupt and a call made after it returns Stopped at once.
      if (::WaitForSingleObject(Stop_.Get(), 0) == WAIT_OBJECT_0) return result;
      // Reading comes before waiting because bytes may already be there, and because it is recv
      // that lets Winsock signal FD_READ again. Waiting without having read could miss data
      // already announced.
      const int n = ::recv(Socket_.Get(), reinterpret_cast<char*>(buffer), size, 0);
      // A count of 0 is an empty datagram on UDP and the peer's orderly close on TCP.
      if (n > 0 || (n == 0 && Datagram_)) {
        result.Kind = TSocketRead::Data;
        result.Count = static_cast<std::size_t>(n);
        return result;
      }
      if (n == 0) {
        result.Kind = TSocketRead::Closed;
        return result;
      }
      const int error = ::WSAGetLastError();
      if (error != WSAEWOULDBLOCK) return Failure(error);
      const WSAEVENT events[2] = {Ready_.Get(), Stop_.Get()};
      // FALSE as the third argument means that either event ends the wait. The result is the index
      // of the event: 0 for Ready_, 1 for Stop_.
      const DWORD woke = ::WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
      if (woke == WSA_WAIT_EVENT_0 + 1) return result;
      if (woke != WSA_WAIT_EVENT_0) return Failure(::WSAGetLastError());
      // WSAEnumNetworkEvents fetches what happened and resets Ready_ in the same step. Left
      // signalled, the event would end each later wait at once and make this loop spin.
      WSANETWORKEVENTS happened{};
      ::WSAEnumNetworkEvents(Socket_.Get(), Ready_.Get(), &happened);
      // A close with an error code fails at once. An orderly close has the code 0 and goes round
      // again, so that recv delivers the bytes still buffered before it returns 0.
      if ((happened.lNetworkEvents & FD_CLOSE) && happened.iErrorCode[FD_CLOSE_BIT] != 0)
        return Failure(happened.iErrorCode[FD_CLOSE_BIT]);
    }
  }

  bool Send(const std::uint8_t* data, std::size_t count, std::chrono::milliseconds timeout,
            std::string& error) override {
    // A single deadline for the whole send; each wait below gets what is left of it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t sent = 0;
    do {
      const int n = ::send(Socket_.Get(), reinterpret_cast<const char*>(data + sent),
                           static_cast<int>(count - sent), 0);
      if (n >= 0) {
        // A stream may take a part of the bytes: if 600 of 1000 are accepted, the next round
        // starts at offset 600 with 400 to go. `continue` leads to the loop's own test, which ends
        // a complete send.
        sent += static_cast<std::size_t>(n);
        continue;
      }
      int code = ::WSAGetLastError();
      if (code != WSAEWOULDBLOCK) {
        error = ErrorText(code);
        return false;
      }
      // Once the deadline has passed the wait is 0 ms: select then just looks, and a buffer that
      // is still full gives WSAETIMEDOUT.
      if (!WaitWritable(Socket_.Get(), MillisecondsLeft(deadline), code)) {
        error = ErrorText(code);
        return false;
      }
    } while (sent < count);
    return true;
  }

  // Nothing resets this event, so the stop is final for the socket.
  void Interrupt() override { ::SetEvent(Stop_.Get()); }

 private:
  // Turns a Winsock code into a Failed result, with the text and the hint whether trying again can
  // help.
  static TSocketRead Failure(int error) {
    TSocketRead result;
    result.Kind = TSocketRead::Failed;
    result.Error = ErrorText(error);
    result.Transient = Transient(error);
    return result;
  }

  TWinsockUse Winsock_;  // before the socket, after it in destruction
  TUniqueSocket Socket_;
  TUniqueWsaEvent Ready_;
  TUniqueHandle Stop_;
  // Tells Receive how to read a count of 0.
  bool Datagram_;
};

// Waits for clients with select and wraps each in a TWinsockSocket. It takes over the Winsock
// count that ListenTcp began with; the member order releases that count after the socket is
// closed.
class TWinsockListener : public ISocketListener {
 public:
  TWinsockListener(std::unique_ptr<TWinsockUse> use, TUniqueSocket s, std::uint16_t port)
      : Winsock_(std::move(use)), Socket_(std::move(s)), Port_(port) {}
  std::unique_ptr<ISocket> Accept(std::chrono::milliseconds timeout, std::string& error) override {
    error.clear();
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Socket_.Get(), &readable);
    const long ms = static_cast<long>(timeout.count());
    // 2500 ms becomes 2 s and 500000 us.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    const int ready = ::select(0, &readable, nullptr, nullptr, &tv);
    // 0 is a plain time-out and leaves the error empty; SOCKET_ERROR adds the reason.
    if (ready <= 0) {
      if (ready == SOCKET_ERROR) error = ErrorText(::WSAGetLastError());
      return nullptr;
    }
    TUniqueSocket client(::accept(Socket_.Get(), nullptr, nullptr));
    if (!client) {
      error = ErrorText(::WSAGetLastError());
      return nullptr;
    }
    KeepAlive(client.Get());
    // The new socket takes a Winsock count of its own, so it can outlive the listener.
    return std::make_unique<TWinsockSocket>(std::move(client), false);
  }
  std::uint16_t Port() const override { return Port_; }

 private:
  std::unique_ptr<TWinsockUse> Winsock_;
  TUniqueSocket Socket_;
  std::uint16_t Port_;
};

bool IsMulticast(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(v4->sin_addr.s_addr) >> 28) == 0xE;
  }
  if (address->sa_family == AF_INET6)
    return reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr.s6_addr[0] == 0xFF;
  return false;
}

// Finds the port the system picked when the listener was asked for port 0. The port is stored in
// network byte order, hence ntohs; 0 means that the query failed.
std::uint16_t BoundPort(SOCKET s) {
  sockaddr_storage address{};
  int length = sizeof address;
  if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// ConnectTcp's non-blocking connects, one address of the lookup after another.
class TWinsockConnects : public IConnectAttempts {
 public:
  explicit TWinsockConnects(const addrinfo* list) : Next_(list) {}
  bool Start(TConnectStep& step, std::string& error) override {
    if (Next_ == nullptr) return false;
    // Moves on to the next address before trying this one, so that each is tried once.
    const addrinfo* address = std::exchange(Next_, Next_->ai_next);
    step = Connect(*address, error);
    return true;
  }
  TConnectStep Wait(int milliseconds, std::string& error) override {
    int code = 0;
    if (WaitWritable(Socket_.Get(), milliseconds, code)) return TConnectStep::Connected;
    // The text is set for a pending connect too, because ConnectFirst returns it unchanged when
    // the deadline ends the attempt.
    error = ErrorText(code);
    // A time-out here is merely the end of one slice, so the connect goes on; any other code is
    // final for this address.
    return code == WSAETIMEDOUT ? TConnectStep::Pending : TConnectStep::Failed;
  }
  std::unique_ptr<ISocket> Take() override {
    KeepAlive(Socket_.Get());
    // The socket changes owner here, so Take is for a connect that has been reported as Connected.
    return std::make_unique<TWinsockSocket>(std::move(Socket_), false);
  }

 private:
  TConnectStep Connect(const addrinfo& address, std::string& error) {
    Socket_ = TUniqueSocket(
        ::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (!Socket_) {
      error = ErrorText(::WSAGetLastError());
      return TConnectStep::Failed;
    }
    // Set before connect, which would otherwise block until the peer answers or the system gives
    // up, out of reach of the deadline and the cancel flag.
    u_long nonBlocking = 1;
    ::ioctlsocket(Socket_.Get(), FIONBIO, &nonBlocking);
    if (::connect(Socket_.Get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0)
      return TConnectStep::Connected;
    const int code = ::WSAGetLastError();
    // Winsock's sign that the connect is under way, where BSD sockets give EINPROGRESS.
    if (code == WSAEWOULDBLOCK) return TConnectStep::Pending;
    error = ErrorText(code);
    return TConnectStep::Failed;
  }

  // Points into the caller's address list and does not own it; the list has to outlive this
  // object.
  const addrinfo* Next_;
  TUniqueSocket Socket_;
};

}  // namespace

std::unique_ptr<ISocket> ConnectTcp(const std::string& host, std::uint16_t port,
                                    std::chrono::milliseconds timeout, std::string& error,
                                    const std::atomic<bool>* cancel) {
  // Covers the lookup and the attempts. A socket that connects takes its own count in its
  // constructor, before this one is given back on return.
  const TWinsockUse use;
  if (!use.Started()) {
    error = ErrorText(::WSAGetLastError());
    return nullptr;
  }
  // Starts before the lookup, so name resolution and all connects share one time-out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_STREAM, false, addresses, error, deadline, cancel))
    return nullptr;
  // Stands if there is no address to try; a failed attempt replaces it with its own reason.
  error = ErrorText(WSAEHOSTUNREACH);
  TWinsockConnects attempts(addresses.List);
  return ConnectFirst(attempts, deadline, cancel, error);
}

std::unique_ptr<ISocket> BindUdp(const std::string& host, std::uint16_t port, std::string& error) {
  const TWinsockUse use;
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_DGRAM, true, addresses, error)) return nullptr;
  // Tries the addresses in order and keeps the first that gets through every step; otherwise the
  // caller receives the reason of the last failure.
  for (const addrinfo* a = addresses.List; a != nullptr; a = a->ai_next) {
    TUniqueSocket s(::socket(a->ai_family, a->ai_socktype, a->ai_protocol));
    if (!s) {
      error = ErrorText(::WSAGetLastError());
      continue;
    }
    const bool group = IsMulticast(a->ai_addr);
    const BOOL on = TRUE;
    if (group)
      ::setsockopt(s.Get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                   sizeof on);
    // Windows binds a group's port on the wildcard address; the group is joined below.
    sockaddr_storage local{};
    // Works on a copy, because the join below still needs the group address that is replaced here
    // by the wildcard.
    std::memcpy(&local, a->ai_addr, a->ai_addrlen);
    if (group && a->ai_family == AF_INET)
      reinterpret_cast<sockaddr_in*>(&local)->sin_addr.s_addr = htonl(INADDR_ANY);
    if (group && a->ai_family == AF_INET6)
      reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr = in6addr_any;
    if (::bind(s.Get(), reinterpret_cast<const sockaddr*>(&local),
               static_cast<int>(a->ai_addrlen)) != 0) {
      error = ErrorText(::WSAGetLastError());
      continue;
    }
    // Binding alone brings no group traffic: the membership makes the system accept it. INADDR_ANY
    // lets the system choose the interface.
    if (group && a->ai_family == AF_INET) {
      ip_mreq request{};
      request.imr_multiaddr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
      request.imr_interface.s_addr = htonl(INADDR_ANY);
      if (::setsockopt(s.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP,
                       reinterpret_cast<const char*>(&request), sizeof request) != 0) {
        error = ErrorText(::WSAGetLastError());
        continue;
      }
    } else if (group) {
      ipv6_mreq request{};
      request.ipv6mr_multiaddr = reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
      if (::setsockopt(s.Get(), IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP,
                       reinterpret_cast<const char*>(&request), sizeof request) != 0) {
        error = ErrorText(::WSAGetLastError());
        continue;
      }
    }
    // Clears what a failed earlier address may have written.
    error.clear();
    return std::make_unique<TWinsockSocket>(std::move(s), true);
  }
  return nullptr;
}

std::unique_ptr<ISocket> AimUdp(const std::string& host, std::uint16_t port, std::string& error) {
  const TWinsockUse use;
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_DGRAM, false, addresses, error)) return nullptr;
  for (const addrinfo* a = addresses.List; a != nullptr; a = a->ai_next) {
    TUniqueSocket s(::socket(a->ai_family, a->ai_socktype, a->ai_protocol));
    // connect on a UDP socket exchanges no packets. It stores the peer, which lets Send work
    // without an address and limits what Receive sees to that peer.
    if (!s || ::connect(s.Get(), a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
      error = ErrorText(::WSAGetLastError());
      continue;
    }
    error.clear();
    return std::make_unique<TWinsockSocket>(std::move(s), true);
  }
  return nullptr;
}

std::unique_ptr<ISocketListener> ListenTcp(const std::string& host, std::uint16_t port,
                                           std::string& error) {
  // On the heap, unlike in the other calls, so that the count can move into the listener and last
  // as long as it does. On failure the pointer gives it back on return.
  auto use = std::make_unique<TWinsockUse>();
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_STREAM, true, addresses, error)) return nullptr;
  for (const addrinfo* a = addresses.List; a != nullptr; a = a->ai_next) {
    TUniqueSocket s(::socket(a->ai_family, a->ai_socktype, a->ai_protocol));
    // SO_REUSEADDR is not set here, unlike in the other backend: on Windows it would let a second
    // socket bind a port already in use. Up to about 8 clients may queue before Accept takes them.
    if (!s || ::bind(s.Get(), a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0 ||
        ::listen(s.Get(), 8) != 0) {
      error = ErrorText(::WSAGetLastError());
      continue;
    }
    error.clear();
    // Asked while `s` still owns the socket; the next line moves it away.
    const std::uint16_t bound = BoundPort(s.Get());
    return std::make_unique<TWinsockListener>(std::move(use), std::move(s), bound);
  }
  return nullptr;
}

}  // namespace tavgps
