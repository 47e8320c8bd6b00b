// platform/posix: IPv4 sockets over the BSD socket calls.
#include "runtime/platform/socket.h"

#include <arpa/inet.h>   // Required for: htonl
#include <cerrno>        // Required for: errno
#include <cstring>       // Required for: strerror
#include <fcntl.h>       // Required for: fcntl
#include <ifaddrs.h>     // Required for: getifaddrs
#include <net/if.h>      // Required for: IFF_UP
#include <netdb.h>       // Required for: getaddrinfo
#include <netinet/in.h>  // Required for: sockaddr_in
#include <linux/sockios.h> // Required for: SIOCOUTQ
#include <netinet/tcp.h> // Required for: TCP_NODELAY, TCP_INFO, keep-alive options
#include <sys/ioctl.h>   // Required for: ioctl
#include <poll.h>        // Required for: poll
#include <sys/socket.h>  // Required for: socket calls
#include <unistd.h>      // Required for: ::close, gethostname

#include "runtime/platform/posix/socket_errors.h"

namespace platform {
namespace {

// Builds an IPv4 address from an address and port that are both already in network order, so they
// are stored without conversion. Zero-initialising the struct leaves its padding bytes zero.
sockaddr_in ipv4Address(uint32_t ipNetworkOrder, uint16_t portNetworkOrder) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = portNetworkOrder;
    address.sin_addr.s_addr = ipNetworkOrder;
    return address;
}

sockaddr_in loopbackAddress(uint16_t portNetworkOrder) { return ipv4Address(htonl(INADDR_LOOPBACK), portNetworkOrder); }

int lastError() { return socketErrorFromErrno(errno); }

// Turns a send or receive count into SocketIo. It must run straight after the call, before
// anything else can overwrite errno. A count of 0, such as a receive after the peer's orderly
// close, sets neither wouldBlock nor error.
SocketIo ioResult(ssize_t count) {
    SocketIo io;
    io.count = static_cast<long>(count);
    if (count < 0) {
        io.wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
        io.error = lastError();
    }
    return io;
}

// The setsockopt result is ignored, so a rejected option goes unnoticed by the caller.
void setIntOption(const Socket& socket, int level, int name, int value) {
    ::setsockopt(socket.descriptor(), level, name, &value, sizeof value);
}

// An interrupted poll is retried with the full timeout again, so each signal restarts the wait.
// Returns 1 for ready, 0 for timeout and -1 for failure with errno kept. Any revents counts as
// ready, error and hang-up included.
int pollOne(int descriptor, short events, int timeoutMs) {
    pollfd entry{descriptor, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace

Socket::~Socket() { close(); }

// The source is left at -1 so that its destructor closes nothing.
Socket::Socket(Socket&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }

// The self-check matters: without it, close() would shut the very descriptor that is then kept.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

// Reads the file status flags and flips only O_NONBLOCK, keeping the others.
int Socket::setBlocking(bool blocking) {
    int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags < 0) return lastError();
    flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return ::fcntl(descriptor_, F_SETFL, flags) < 0 ? lastError() : 0;
}

int Socket::setNoDelay() {
    int on = 1;
    return ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 0 : lastError();
}

// True only when no segment is unacknowledged and the last acknowledgement came less than recentMs
// ago. For example, recentMs 500 and last ack 120 ms ago with nothing unacked gives true. A failed
// TCP_INFO query gives false.
bool Socket::peerReadsNothing(int recentMs) const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(descriptor_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    return info.tcpi_unacked == 0 && info.tcpi_last_ack_recv < static_cast<uint32_t>(recentMs);
}

int Socket::setUnacknowledgedLimit(int ms) {
    // A negative ms becomes 0, which TCP_USER_TIMEOUT takes as the system default.
    unsigned int limit = ms < 0 ? 0u : static_cast<unsigned int>(ms);
    return ::setsockopt(descriptor_, IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, sizeof limit) == 0 ? 0 : lastError();
}

int Socket::setKeepAlive(int idleMs, int intervalMs) {
    int on = 1;
    // The keep-alive options take whole seconds. Values under 1000 ms become 1 s and others are
    // truncated, so 2500 ms becomes 2 s.
    int idle = idleMs < 1000 ? 1 : idleMs / 1000;
    int interval = intervalMs < 1000 ? 1 : intervalMs / 1000;
    // The && stops at the first failing call, so lastError reports that call's errno.
    bool set = ::setsockopt(descriptor_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
               ::setsockopt(descriptor_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 &&
               ::setsockopt(descriptor_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0;
    return set ? 0 : lastError();
}

int Socket::setRetransmitCeiling(int ms) {
    // The ceiling of the retransmission timeout, in kernels since 6.15; older
    // headers lack the name.
    constexpr int kRtoMaxMs = 44;
    int ceiling = ms;
    // If the kernel rejects this option, the fallback below turns on linear timeouts for thin
    // streams instead, and ms is then not used.
    if (::setsockopt(descriptor_, IPPROTO_TCP, kRtoMaxMs, &ceiling, sizeof ceiling) == 0) return 0;
    int on = 1;
    return ::setsockopt(descriptor_, IPPROTO_TCP, TCP_THIN_LINEAR_TIMEOUTS, &on, sizeof on) == 0 ? 0 : lastError();
}

int Socket::setUnsentLimit(int bytes) {
    int limit = bytes;
    return ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &limit, sizeof limit) == 0 ? 0 : lastError();
}

// Sets idle when the send queue holds no bytes. Sets silentMs to the smaller of the times since
// data and since an ack was received. For example, data 900 ms ago and an ack 300 ms ago give 300.
// On failure it returns false, and the outputs may be partly set: idle is untouched, and silentMs
// too.
bool Socket::silence(bool& idle, int64_t& silentMs) const {
    tcp_info info{};
    socklen_t size = sizeof info;
    int queued = 0;
    if (::getsockopt(descriptor_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    if (::ioctl(descriptor_, SIOCOUTQ, &queued) != 0) return false;
    idle = queued == 0;
    silentMs = static_cast<int64_t>(info.tcpi_last_data_recv < info.tcpi_last_ack_recv ? info.tcpi_last_data_recv
                                                                                        : info.tcpi_last_ack_recv);
    return true;
}

SocketIo Socket::send(const uint8_t* bytes, std::size_t length) {
    // MSG_NOSIGNAL stops a write to a closed connection from raising SIGPIPE; the failure comes
    // back as an error instead.
    return ioResult(::send(descriptor_, bytes, length, MSG_NOSIGNAL));
}

SocketIo Socket::sendTo(const uint8_t* bytes, std::size_t length, uint32_t ipNetworkOrder,
                        uint16_t portNetworkOrder) {
    sockaddr_in address = ipv4Address(ipNetworkOrder, portNetworkOrder);
    return ioResult(::sendto(descriptor_, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                             sizeof address));
}

SocketIo Socket::receive(uint8_t* buffer, std::size_t length) {
    return ioResult(::recv(descriptor_, buffer, length, 0));
}

// On failure it returns an invalid Socket with error set. The peer, in network order, is filled
// only on success and only when a peer pointer is given.
Socket Socket::accept(SocketPeer* peer, int& error) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    Socket accepted(::accept(descriptor_, reinterpret_cast<sockaddr*>(&address), &size));
    error = accepted.valid() ? 0 : lastError();
    if (accepted.valid() && peer != nullptr) *peer = {address.sin_addr.s_addr, address.sin_port};
    return accepted;
}

int Socket::waitReady(bool forWrite, int timeoutMs) const {
    // Any negative timeout becomes -1, which waits without end.
    return pollOne(descriptor_, forWrite ? POLLOUT : POLLIN, timeoutMs < 0 ? -1 : timeoutMs);
}

// Returns the bound port in network order, or 0 when getsockname fails.
uint16_t Socket::localPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return address.sin_port;
}

// The zeroed linger struct turns lingering off. The setsockopt and shutdown results are ignored;
// only close()'s result is returned.
int Socket::shutDownAndClose() {
    if (descriptor_ < 0) return socketErrorFromErrno(EBADF);
    linger off{};
    ::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    ::shutdown(descriptor_, SHUT_RDWR);
    return close();
}

// Safe to call again: the descriptor is set to -1 even when ::close fails, so a second call
// returns 0.
int Socket::close() {
    if (descriptor_ < 0) return 0;
    int result = ::close(descriptor_) == 0 ? 0 : lastError();
    descriptor_ = -1;
    return result;
}

// SO_REUSEADDR is set before bind so that the bind can succeed on a port still held by earlier
// connections. The backlog is 10. On failure the local socket closes in its destructor and an
// empty Socket is returned.
Socket tcpListenAny(uint16_t portNetworkOrder, int& error) {
    Socket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address = ipv4Address(htonl(INADDR_ANY), portNetworkOrder);
    if (socket.valid()) setIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    if (!socket.valid() ||
        ::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.descriptor(), 10) != 0) {
        error = lastError();
        return Socket();
    }
    error = 0;
    return socket;
}

// Connects without blocking so the wait can be bounded. An immediate success skips the wait.
// EINPROGRESS waits for writability for up to timeoutMs, then reads SO_ERROR for the outcome. The
// socket is switched back to blocking before it is returned.
Socket tcpConnectTo(SocketPeer peer, int timeoutMs, int& error) {
    Socket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!socket.valid()) {
        error = lastError();
        return Socket();
    }
    sockaddr_in address = ipv4Address(peer.ip, peer.port);
    // Connecting without blocking lets the wait for the answer have a limit.
    socket.setBlocking(false);
    int result = ::connect(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        int ready = socket.waitReady(true, timeoutMs);
        int pending = 0;
        socklen_t size = sizeof pending;
        if (ready == 0) {
            error = kSocketTimedOut;
            return Socket();
        }
        if (ready < 0 || ::getsockopt(socket.descriptor(), SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
            error = lastError();
            return Socket();
        }
        // Copying the pending error into errno lets lastError below report the connection's own
        // failure.
        if (pending != 0) errno = pending;
        result = pending == 0 ? 0 : -1;
    }
    if (result != 0) {
        error = lastError();
        return Socket();
    }
    error = socket.setBlocking(true);
    return error == 0 ? std::move(socket) : Socket();
}

// Port 0 skips bind, leaving the system to choose a port when the socket is first used. Broadcast
// is enabled with its result ignored.
Socket udpOpenAny(uint16_t portNetworkOrder, int& error) {
    Socket socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!socket.valid()) {
        error = lastError();
        return Socket();
    }
    setIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in address = ipv4Address(htonl(INADDR_ANY), portNetworkOrder);
    if (portNetworkOrder != 0 &&
        ::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = lastError();
        return Socket();
    }
    setIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1);
    error = 0;
    return socket;
}

// Only the first result is used, returned in network order. SOCK_STREAM in the hints keeps one
// entry per address rather than one per socket type. Every getaddrinfo failure is reported as
// kSocketHostNotFound.
std::optional<uint32_t> resolveIPv4(const std::string& name, int& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        error = kSocketHostNotFound;
        return std::nullopt;
    }
    uint32_t ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    error = 0;
    return ip;
}

std::string hostName(int& error) {
    char name[128] = {};
    // Passing one byte less than the zeroed buffer keeps a truncated name terminated.
    if (::gethostname(name, sizeof name - 1) != 0) {
        error = lastError();
        return "";
    }
    error = 0;
    return name;
}

// Collects the network-order address of every IPv4 entry on an interface that is up, loopback
// included. An interface with several addresses contributes each one. A getifaddrs failure gives
// an empty list.
std::vector<uint32_t> hostAddresses() {
    std::vector<uint32_t> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0) continue;
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    }
    ::freeifaddrs(list);
    return addresses;
}

std::string socketErrorText(int error) {
    // Host-not-found has no errno, so it uses the resolver's text. Codes that map to errno 0 give
    // an empty string.
    if (error == kSocketHostNotFound) return ::gai_strerror(EAI_NONAME);
    int errnoValue = errnoFromSocketError(error);
    return errnoValue == 0 ? std::string() : std::string(std::strerror(errnoValue));
}

// Binds a listener to loopback port 0 and learns the chosen port through getsockname. It then
// connects with a blocking client and accepts that connection. The listener closes on return,
// leaving the pair as (client, accepted). Any failure gives nullopt.
std::optional<std::pair<Socket, Socket>> tcpLoopbackPair() {
    Socket listener(::socket(AF_INET, SOCK_STREAM, 0));
    if (!listener.valid()) return std::nullopt;
    sockaddr_in address = loopbackAddress(0);
    socklen_t size = sizeof address;
    if (::bind(listener.descriptor(), reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(listener.descriptor(), 1) != 0 ||
        ::getsockname(listener.descriptor(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return std::nullopt;
    }
    Socket client(::socket(AF_INET, SOCK_STREAM, 0));
    if (!client.valid() ||
        ::connect(client.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return std::nullopt;
    }
    Socket accepted(::accept(listener.descriptor(), nullptr, nullptr));
    if (!accepted.valid()) return std::nullopt;
    return std::make_pair(std::move(client), std::move(accepted));
}

// The port is in network order. A bind failure, such as a port already in use, gives nullopt.
std::optional<Socket> udpBindLoopback(uint16_t portNetworkOrder) {
    Socket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!socket.valid()) return std::nullopt;
    sockaddr_in address = loopbackAddress(portNetworkOrder);
    if (::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return std::nullopt;
    }
    return socket;
}

}  // namespace platform
