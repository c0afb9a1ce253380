// BSD sockets backend (Linux). Every wait is a poll() that also watches an eventfd, so that
// Interrupt ends a blocked Receive at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "base/PosixHandles.h"
#include "serial/BoundedCall.h"
#include "serial/Socket.h"
#include "serial/SocketConnect.h"

namespace tavgps {
namespace {

// Callers pass errno by value before any other call can change it.
std::string ErrorText(int error) { return std::strerror(error); }

// Marks the errors after which a further Receive on the same socket may still succeed; Failure
// copies the answer into TSocketRead::Transient.
bool Transient(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS ||
         error == ENOMEM || error == ECONNREFUSED;  // a UDP socket's ICMP port-unreachable
}

// A peer that vanishes without a word (power off, cable out) is found within about 20 s.
void KeepAlive(int fd) {
  // Probing starts after 10 s of silence and repeats every 5 s; three unanswered probes end the
  // connection. TCP_NODELAY sends small writes at once instead of gathering them.
  const int on = 1, idle = 10, interval = 5, count = 3;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Owns a getaddrinfo result. Copying is disabled because two owners would free the same list
// twice; ownership moves by exchanging List for null.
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
  // SystemError holds the errno of the asking thread, since errno is per thread and the caller's
  // own copy would say nothing about the lookup.
  int Code = 0, SystemError = 0;
};

// The resolver may wait far longer than the caller can (an unreachable name server): it asks on
// a thread of its own and is given up at the deadline.
bool Resolve(const std::string& host, std::uint16_t port, int type, bool passive,
             TAddressList& out, std::string& error,
             std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
  // An address written in numbers asks no resolver: it is read at once, on this thread.
  addrinfo numeric{};
  numeric.ai_family = AF_UNSPEC;
  numeric.ai_socktype = type;
  // AI_NUMERICHOST makes a real name fail here instead of reaching the resolver. With an empty
  // host the node is null: AI_PASSIVE then yields the wildcard address for binding, and without it
  // the loopback address comes back.
  numeric.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &numeric,
                    &out.List) == 0) {
    return true;
  }
  // A failed call need not leave List null, and the destructor would free whatever is there.
  out.List = nullptr;
  // The lambda holds its own reference and the inputs are copies, so a lookup given up at the
  // deadline can still finish and write its answer after this function and its arguments are gone.
  // The last reference frees the list.
  auto lookup = std::make_shared<TLookup>();
  lookup->Host = host;
  lookup->Service = std::to_string(port);
  lookup->Hints.ai_family = AF_UNSPEC;
  lookup->Hints.ai_socktype = type;
  lookup->Hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  const auto ask = [lookup] {
    lookup->Code = ::getaddrinfo(lookup->Host.empty() ? nullptr : lookup->Host.c_str(),
                                 lookup->Service.c_str(), &lookup->Hints, &lookup->Answer.List);
    lookup->SystemError = errno;
  };
  switch (RunBounded(ask, deadline, cancel)) {
    case TBoundedResult::Done: break;
    case TBoundedResult::TimedOut: error = LookupTimedOut(host); return false;
    case TBoundedResult::Cancelled: error = CancelledText; return false;
  }
  if (lookup->Code == 0) {
    // Takes the list out of the shared lookup, which would otherwise free it along with `out`.
    out.List = std::exchange(lookup->Answer.List, nullptr);
    return true;
  }
  // EAI_SYSTEM means that the cause is in errno; the other codes have their text in gai_strerror.
  error = lookup->Code == EAI_SYSTEM ? ErrorText(lookup->SystemError)
                                     : std::string(::gai_strerror(lookup->Code));
  return false;
}

// For the calls that take neither a time-out nor a cancel flag: the lookup gets LookupTimeout, 5
// s, counted from here.
bool Resolve(const std::string& host, std::uint16_t port, int type, bool passive,
             TAddressList& out, std::string& error) {
  return Resolve(host, port, type, passive, out, error,
                 std::chrono::steady_clock::now() + LookupTimeout, nullptr);
}

// One socket of either kind, plus an eventfd that serves as its stop signal. Both transfers pass
// MSG_DONTWAIT and do their waiting in poll(), so it makes no difference whether the descriptor
// itself is blocking (BindUdp, Accept) or not (ConnectTcp).
class TPosixSocket : public ISocket {
 public:
  TPosixSocket(TUniqueFd fd, bool datagram)
      : Fd_(std::move(fd)), Stop_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), Datagram_(datagram) {}

  TSocketRead Receive(std::uint8_t* buffer, std::size_t capacity) override {
    TSocketRead result;
    for (;;) {
      // The wait has no time-out: data, a hang-up or an error on the socket ends it, or the stop
      // signal in the second entry.
      pollfd p[2] = {{Fd_.Get(), POLLIN, 0}, {Stop_.Get(), POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return Failure(errno);
      }
      // The stop signal is looked at before the data, so that a steady stream cannot hold off
      // Interrupt. The result still has its initial kind, Stopped.
      if (p[1].revents != 0) return result;  // Stopped
      // poll() may report a datagram that the kernel then drops for a bad checksum. MSG_DONTWAIT
      // turns that into EAGAIN and another poll; a blocking recv would sit there deaf to
      // Interrupt.
      const ssize_t n = ::recv(Fd_.Get(), buffer, capacity, MSG_DONTWAIT);
      // A count of 0 has two meanings: an empty datagram on UDP, which is valid data, and the end
      // of the stream on TCP.
      if (n > 0 || (n == 0 && Datagram_)) {
        result.Kind = TSocketRead::Data;
        result.Count = static_cast<std::size_t>(n);
        return result;
      }
      if (n == 0) {
        result.Kind = TSocketRead::Closed;
        return result;
      }
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return Failure(errno);
    }
  }

  bool Send(const std::uint8_t* data, std::size_t count, std::chrono::milliseconds timeout,
            std::string& error) override {
    // One deadline covers the whole send, however many parts it takes.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t sent = 0;
    do {
      // The kernel may accept a part of a stream write: of 1000 bytes with 600 taken, the next
      // round sends the last 400. MSG_NOSIGNAL makes a closed peer an EPIPE error here, where
      // SIGPIPE would by default end the process.
      const ssize_t n = ::send(Fd_.Get(), data + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) {
        sent += static_cast<std::size_t>(n);
        // In a do-while, `continue` jumps to the `sent < count` test, so a complete send leaves
        // the loop here.
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        error = ErrorText(errno);
        return false;
      }
      pollfd p{Fd_.Get(), POLLOUT, 0};
      // The send buffer is full: wait for room for as long as the deadline allows. A poll() that
      // fails, for example with EINTR, falls through to another send and a freshly computed wait.
      const int wait = MillisecondsLeft(deadline);
      if (wait == 0 || ::poll(&p, 1, wait) == 0) {
        error = ErrorText(ETIMEDOUT);
        return false;
      }
    } while (sent < count);
    return true;
  }

  void Interrupt() override {
    const std::uint64_t one = 1;
    // The counter is never read back, so the eventfd stays readable and later Receive calls stop
    // too.
    const ssize_t written = ::write(Stop_.Get(), &one, sizeof one);
    static_cast<void>(written);
  }

 private:
  TSocketRead Failure(int error) const {
    TSocketRead result;
    result.Kind = TSocketRead::Failed;
    result.Error = ErrorText(error);
    result.Transient = Transient(error);
    return result;
  }

  TUniqueFd Fd_;
  // An eventfd, readable once Interrupt has written to it.
  TUniqueFd Stop_;
  // Tells Receive how to read a count of 0.
  bool Datagram_;
};

class TPosixListener : public ISocketListener {
 public:
  TPosixListener(TUniqueFd fd, std::uint16_t port) : Fd_(std::move(fd)), Port_(port) {}
  std::unique_ptr<ISocket> Accept(std::chrono::milliseconds timeout, std::string& error) override {
    error.clear();
    pollfd p{Fd_.Get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    // 0 is a plain time-out and leaves the error empty, as the interface promises; a negative
    // result carries a reason.
    if (ready <= 0) {
      if (ready < 0) error = ErrorText(errno);
      return nullptr;
    }
    TUniqueFd client(::accept4(Fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) {
      error = ErrorText(errno);
      return nullptr;
    }
    KeepAlive(client.Get());
    return std::make_unique<TPosixSocket>(std::move(client), false);
  }
  std::uint16_t Port() const override { return Port_; }

 private:
  TUniqueFd Fd_;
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

// Asks the system for the port really bound, which is how a listener opened on port 0 learns its
// number; 0 when the query fails.
std::uint16_t BoundPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// ConnectTcp's non-blocking connects, one address of the lookup after another.
class TPosixConnects : public IConnectAttempts {
 public:
  explicit TPosixConnects(const addrinfo* list) : Next_(list) {}
  bool Start(TConnectStep& step, std::string& error) override {
    if (Next_ == nullptr) return false;
    // Steps on before connecting, so that a failed address is not tried again.
    const addrinfo* address = std::exchange(Next_, Next_->ai_next);
    step = Connect(*address, error);
    return true;
  }
  TConnectStep Wait(int milliseconds, std::string& error) override {
    pollfd p{Fd_.Get(), POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      // Set even though the connect is still pending: if the deadline has passed, ConnectFirst
      // turns this into a failure and returns the text as it stands.
      error = ErrorText(ETIMEDOUT);
      return TConnectStep::Pending;
    }
    if (ready < 0) {
      error = ErrorText(errno);
      return TConnectStep::Failed;
    }
    // poll() wakes for a refused connect as well as for a successful one. SO_ERROR tells them
    // apart: 0 means connected, anything else is the reason.
    int status = 0;
    socklen_t length = sizeof status;
    if (::getsockopt(Fd_.Get(), SOL_SOCKET, SO_ERROR, &status, &length) != 0) status = errno;
    if (status != 0) {
      error = ErrorText(status);
      return TConnectStep::Failed;
    }
    return TConnectStep::Connected;
  }
  std::unique_ptr<ISocket> Take() override {
    KeepAlive(Fd_.Get());
    // Hands the descriptor over, so this object has no socket left until the next Start.
    return std::make_unique<TPosixSocket>(std::move(Fd_), false);
  }

 private:
  TConnectStep Connect(const addrinfo& address, std::string& error) {
    // SOCK_NONBLOCK lets connect() return at once with EINPROGRESS, which leaves the waiting to
    // Wait and its slices.
    Fd_ = TUniqueFd(::socket(address.ai_family,
                             address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             address.ai_protocol));
    if (!Fd_) {
      error = ErrorText(errno);
      return TConnectStep::Failed;
    }
    if (::connect(Fd_.Get(), address.ai_addr, address.ai_addrlen) == 0)
      return TConnectStep::Connected;
    if (errno == EINPROGRESS) return TConnectStep::Pending;
    error = ErrorText(errno);
    return TConnectStep::Failed;
  }

  // Borrowed from the caller's address list, which has to outlive this object.
  const addrinfo* Next_;
  TUniqueFd Fd_;
};

}  // namespace

std::unique_ptr<ISocket> ConnectTcp(const std::string& host, std::uint16_t port,
                                    std::chrono::milliseconds timeout, std::string& error,
                                    const std::atomic<bool>* cancel) {
  // Taken before the lookup, so that a slow resolver uses up part of the same time: with 5 s
  // allowed and 2 s spent on the name, 3 s remain for connecting.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_STREAM, false, addresses, error, deadline, cancel))
    return nullptr;
  // The answer if the lookup gave an empty list, since ConnectFirst then leaves the error
  // untouched; a failed attempt overwrites it.
  error = ErrorText(EHOSTUNREACH);
  TPosixConnects attempts(addresses.List);
  return ConnectFirst(attempts, deadline, cancel, error);
}

std::unique_ptr<ISocket> BindUdp(const std::string& host, std::uint16_t port, std::string& error) {
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_DGRAM, true, addresses, error)) return nullptr;
  // The first address that passes every step wins. A failure moves on to the next one, and the
  // last reason is what the caller gets if none works.
  for (const addrinfo* a = addresses.List; a != nullptr; a = a->ai_next) {
    TUniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    if (!fd) {
      error = ErrorText(errno);
      continue;
    }
    const bool group = IsMulticast(a->ai_addr);
    const int on = 1;
    // A group is shared with the other listeners on this machine.
    if (group) ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd.Get(), a->ai_addr, a->ai_addrlen) != 0) {
      error = ErrorText(errno);
      continue;
    }
    if (group && a->ai_family == AF_INET) {
      ip_mreq request{};
      request.imr_multiaddr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
      // INADDR_ANY leaves the choice of the network interface to the system.
      request.imr_interface.s_addr = htonl(INADDR_ANY);
      if (::setsockopt(fd.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) {
        error = ErrorText(errno);
        continue;
      }
    } else if (group) {
      ipv6_mreq request{};
      request.ipv6mr_multiaddr = reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
      if (::setsockopt(fd.Get(), IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request) != 0) {
        error = ErrorText(errno);
        continue;
      }
    }
    // An earlier address may have left its reason here although this one succeeded.
    error.clear();
    return std::make_unique<TPosixSocket>(std::move(fd), true);
  }
  return nullptr;
}

std::unique_ptr<ISocket> AimUdp(const std::string& host, std::uint16_t port, std::string& error) {
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_DGRAM, false, addresses, error)) return nullptr;
  for (const addrinfo* a = addresses.List; a != nullptr; a = a->ai_next) {
    TUniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    // connect() on a UDP socket sends nothing: it fixes the peer, so that Send needs no address
    // and datagrams from other senders are filtered out.
    if (!fd || ::connect(fd.Get(), a->ai_addr, a->ai_addrlen) != 0) {
      error = ErrorText(errno);
      continue;
    }
    error.clear();
    return std::make_unique<TPosixSocket>(std::move(fd), true);
  }
  return nullptr;
}

std::unique_ptr<ISocketListener> ListenTcp(const std::string& host, std::uint16_t port,
                                           std::string& error) {
  TAddressList addresses;
  if (!Resolve(host, port, SOCK_STREAM, true, addresses, error)) return nullptr;
  for (const addrinfo* a = addresses.List; a != nullptr; a = a->ai_next) {
    TUniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    const int on = 1;
    // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
    if (fd) ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!fd || ::bind(fd.Get(), a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd.Get(), 8) != 0) {
      error = ErrorText(errno);
      continue;
    }
    error.clear();
    // Read before the descriptor is moved into the listener.
    const std::uint16_t bound = BoundPort(fd.Get());
    return std::make_unique<TPosixListener>(std::move(fd), bound);
  }
  return nullptr;
}

}  // namespace tavgps
