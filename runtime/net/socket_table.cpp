// net: the socket table over platform/socket.h; never touches the system's
// socket calls itself.
#include "runtime/net/socket_table.h"

#include <algorithm>  // Required for: std::min
#include <cstdio>   // Required for: std::snprintf
#include <cstring>  // Required for: std::strlen
#include <mutex>    // Required for: std::mutex
#include <optional>  // Required for: std::optional
#include <string>   // Required for: std::string
#include <utility>  // Required for: std::move
#include <vector>   // Required for: std::vector

#include "runtime/net/net_tables.h"
#include "runtime/platform/clock.h"

namespace {

// Keeps the process-wide table of sockets on top of platform sockets. A caller holds an entry's
// index, and each call finds the entry through usedEntry, hands the work to the platform socket
// and stores the resulting code in the layer's shared last error for sockLastError and
// sockErrorText. Entries are taken under the table's lock (sockAdopt) and freed under it
// (sockClose, sockShutdown); sends, receives and option calls look entries up without it. Every
// socket placed in the table goes through sockAdopt, which makes it non-blocking, so sendAll and
// sockRecv loop over would-block results and wait for readiness themselves. Address, list and
// error texts live in the layer's buffers, so each such call overwrites the previous one's text.
SocketLayer& layer() { return netTables().sockets; }

// The last error is one atomic for all threads, so any later call from any thread may replace it.
void storeError(int32_t error) { layer().lastError.store(error); }

// Bounds are 0 to 1023; a slot whose socket is not valid is free, so, for example, both 1024 and
// an index that was closed give null.
SocketEntry* usedEntry(int32_t socket) {
    if (socket < 0 || socket >= kSocketTableSize) return nullptr;
    SocketEntry& entry = layer().entries[static_cast<std::size_t>(socket)];
    return entry.socket.valid() ? &entry : nullptr;
}

// Frees the entry whatever the close reports; the close's error.
int freeEntry(SocketEntry& entry) {
    platform::Socket socket = std::move(entry.socket);
    bool udp = entry.udp != 0;
    entry.udp = 0;
    // A UDP socket is only closed, while TCP goes through shutDownAndClose; the entry is freed
    // whichever one fails.
    return udp ? socket.close() : socket.shutDownAndClose();
}

int32_t closeEntry(SocketEntry& entry) {
    // The close's code is stored even when it is 0, so a successful close clears the last error.
    int error = freeEntry(entry);
    storeError(error);
    return error == 0 ? 0 : -1;
}

// Nanoseconds to whole milliseconds: 2,500,000,000 ns gives 2500.
int64_t millisNow() { return static_cast<int64_t>(platform::monotonicNanos() / 1000000); }

// Sends until all is out; on would-block it waits for room, at most
// `timeoutMs` since the last progress when that is not negative.
int32_t sendAll(SocketEntry& entry, const uint8_t* bytes, int32_t length, const SocketAddress* to, int timeoutMs) {
    bool udp = entry.udp != 0;
    // For UDP a missing or all-zero destination fails before the length test, so even a
    // zero-length UDP send with no address returns -1.
    if (udp && (to == nullptr || (to->ip == 0 && to->port == 0))) return -1;
    if (length <= 0) return 0;
    int32_t sent = 0;
    // The timeout runs from the last progress, not the start: each partial send moves progressAt
    // forward, so a slow but steady peer never times out.
    int64_t progressAt = millisNow();
    while (sent < length) {
        const uint8_t* rest = bytes + sent;
        std::size_t restLength = static_cast<std::size_t>(length - sent);
        platform::SocketIo io =
            udp ? entry.socket.sendTo(rest, restLength, to->ip, to->port) : entry.socket.send(rest, restLength);
        if (io.count > 0) {
            sent += static_cast<int32_t>(io.count);
            progressAt = millisNow();
            continue;
        }
        if (io.count < 0) storeError(io.error);
        // Anything but would-block ends the send with -1; the count of bytes already sent is not
        // returned.
        if (!io.wouldBlock) return -1;
        int wait = -1;
        if (timeoutMs >= 0) {
            // Example: progressAt 5000, timeoutMs 300, now 5200 gives a wait of 100 ms; at now
            // 5300 left is 0 and the send fails with the timeout error.
            int64_t left = progressAt + timeoutMs - millisNow();
            if (left <= 0) {
                storeError(kSockErrorTimedOut);
                return -1;
            }
            wait = static_cast<int>(left);
        }
        // Waits for the socket to become writable; wait stays -1 (no limit) when timeoutMs is
        // negative.
        if (entry.socket.waitReady(true, wait) < 0) return -1;
    }
    return sent;
}

}  // namespace

SocketLayer::~SocketLayer() {
    for (SocketEntry& entry : entries) {
        // Uses freeEntry rather than closeEntry, so destroying the layer leaves the last error
        // untouched.
        if (entry.socket.valid()) freeEntry(entry);
    }
}

int32_t sockInit() {
    SocketLayer& table = layer();
    std::lock_guard<std::mutex> guard(table.lock);
    ++table.references;
    return 1;
}

int32_t sockShutdown() {
    SocketLayer& table = layer();
    std::lock_guard<std::mutex> guard(table.lock);
    // Example: with 3 references this returns 2; with 1 or 0 the count becomes 0 and every open
    // entry is closed.
    if (table.references > 1) return static_cast<int32_t>(--table.references);
    table.references = 0;
    for (SocketEntry& entry : table.entries) {
        if (entry.socket.valid()) closeEntry(entry);
    }
    // After the closes this is the code of the last entry closed, or whatever was stored before
    // when none was open.
    return table.lastError.load();
}

uint32_t sockReferenceCount() {
    SocketLayer& table = layer();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.references;
}

int32_t sockSetBlocking(int32_t socket, uint8_t blocking) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr) return -1;
    int error = entry->socket.setBlocking(blocking != 0);
    storeError(error);
    return error;
}

int32_t sockSetNoDelay(int32_t socket) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr) return -1;
    int error = entry->socket.setNoDelay();
    storeError(error);
    return error;
}

namespace {

// The new socket's entry; -1 with the error when the platform made none.
int32_t adoptNew(platform::Socket socket, int error, bool udp) {
    if (!socket.valid()) {
        storeError(error);
        return -1;
    }
    return sockAdopt(std::move(socket), udp);
}

}  // namespace

int32_t tcpListen(uint16_t port) {
    int error = 0;
    // Passing the port through sockMakeAddress turns the host-order value into network byte order:
    // 8080 (0x1F90) is stored as bytes 0x1F, 0x90.
    platform::Socket socket = platform::tcpListenAny(sockMakeAddress(0, 0, 0, 0, port).port, error);
    return adoptNew(std::move(socket), error, false);
}

int32_t tcpAccept(int32_t listening, SocketAddress* peer, int32_t* error) {
    if (error != nullptr) *error = 0;
    SocketEntry* entry = usedEntry(listening);
    if (entry == nullptr) return -1;
    if (entry->udp != 0) {
        // A UDP entry has nothing to accept; storing 0 keeps an older code from being read as this
        // call's error.
        storeError(0);
        return -1;
    }
    platform::SocketPeer from;
    int failure = 0;
    platform::Socket accepted = entry->socket.accept(&from, failure);
    int32_t number = adoptNew(std::move(accepted), failure, false);
    if (number >= 0 && peer != nullptr) *peer = {from.ip, from.port};
    // When the platform accepted but the table was full, failure is 0, so the caller's error
    // becomes 8 instead.
    if (number < 0 && error != nullptr) *error = failure != 0 ? failure : kSockErrorNoFreeEntry;
    return number;
}

int32_t tcpConnect(SocketAddress address, int timeoutMs) {
    if (address.ip == 0 && address.port == 0) return -1;
    int error = 0;
    platform::Socket socket = platform::tcpConnectTo({address.ip, address.port}, timeoutMs, error);
    return adoptNew(std::move(socket), error, false);
}

int32_t udpOpen(uint16_t port) {
    int error = 0;
    platform::Socket socket = platform::udpOpenAny(sockMakeAddress(0, 0, 0, 0, port).port, error);
    return adoptNew(std::move(socket), error, true);
}

int32_t sockClose(int32_t socket) {
    SocketLayer& table = layer();
    std::lock_guard<std::mutex> guard(table.lock);
    SocketEntry* entry = usedEntry(socket);
    // Freeing under the lock keeps the slot from being taken by a concurrent sockAdopt halfway
    // through the close.
    return entry == nullptr ? -1 : closeEntry(*entry);
}

int32_t sockSend(int32_t socket, const uint8_t* bytes, int32_t length, const SocketAddress* to) {
    return sockSendWithin(socket, bytes, length, to, -1);
}

int32_t sockSendWithin(int32_t socket, const uint8_t* bytes, int32_t length, const SocketAddress* to,
                       int timeoutMs) {
    SocketEntry* entry = usedEntry(socket);
    return entry == nullptr ? -1 : sendAll(*entry, bytes, length, to, timeoutMs);
}

int32_t sockRecv(int32_t socket, uint8_t* buffer, int32_t length, uint8_t waitAll) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr || buffer == nullptr || length <= 0) return -1;
    int32_t received = 0;
    for (;;) {
        platform::SocketIo io =
            entry->socket.receive(buffer + received, static_cast<std::size_t>(length - received));
        // A successful receive stores 0, so the last error always describes this call.
        storeError(io.count < 0 ? io.error : 0);
        // An orderly close (count 0) and a reset are both reported as 0.
        if (io.count == 0 || (io.count < 0 && io.error == kSockErrorReset)) return 0;
        if (io.count < 0 && !io.wouldBlock) return -1;
        if (io.count < 0) {
            // Example: waitAll with length 8, 3 bytes in, then would-block: it waits without limit
            // for readability and continues; without waitAll, or with nothing received yet, it
            // returns -2.
            if (!waitAll || received == 0) return kSockRecvWouldBlock;
            if (entry->socket.waitReady(false, -1) < 0) return -1;
            continue;
        }
        received += static_cast<int32_t>(io.count);
        if (!waitAll || received == length) return received;
    }
}

int32_t sockWaitReadable(int32_t socket, int timeoutMs) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr) return -1;
    int ready = entry->socket.waitReady(false, timeoutMs);
    // Only a timeout stores an error here; a ready result or a failure leaves the last error as it
    // was.
    if (ready == 0) storeError(kSockErrorTimedOut);
    return ready;
}

void sockWaitEvents(SockWait* waits, std::size_t count, const platform::WakeSignal& wake, int timeoutMs) {
    // found and asked run in parallel, asked[i] being the request behind found[i]; skipped numbers
    // make their indexes differ from those of waits.
    std::vector<platform::SocketWait> found;
    std::vector<SockWait*> asked;
    for (std::size_t i = 0; i < count; ++i) {
        // Cleared first so that numbers skipped as unused report not ready.
        waits[i].readable = false;
        waits[i].writable = false;
        SocketEntry* entry = usedEntry(waits[i].socket);
        if (entry == nullptr) continue;
        found.push_back({&entry->socket, waits[i].read, waits[i].write, false, false});
        asked.push_back(&waits[i]);
    }
    platform::waitSockets(found, wake, timeoutMs);
    for (std::size_t i = 0; i < found.size(); ++i) {
        asked[i]->readable = found[i].readable;
        asked[i]->writable = found[i].writable;
    }
}

int32_t sockSendAvailable(int32_t socket, const uint8_t* bytes, int32_t length) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr || entry->udp != 0) return -1;
    int32_t sent = 0;
    // Example: length 100, the socket takes 60 and then would block: returns 60 and stores no
    // error.
    while (sent < length) {
        platform::SocketIo io = entry->socket.send(bytes + sent, static_cast<std::size_t>(length - sent));
        if (io.count > 0) {
            sent += static_cast<int32_t>(io.count);
            continue;
        }
        if (io.wouldBlock) break;
        storeError(io.error);
        return -1;
    }
    return sent;
}

int32_t sockPeerReadsNothing(int32_t socket, int recentMs) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr) return -1;
    return entry->socket.peerReadsNothing(recentMs) ? 1 : 0;
}

bool sockFlight(int32_t socket, platform::SocketFlight& flight) {
    SocketEntry* entry = usedEntry(socket);
    return entry != nullptr && entry->udp == 0 && entry->socket.flight(flight);
}

uint16_t sockLocalPort(int32_t socket) {
    SocketEntry* entry = usedEntry(socket);
    // The platform's local port is read as network byte order and turned into host order.
    return entry == nullptr ? 0 : sockAddressPort({0, entry->socket.localPort()});
}

int32_t sockSetUnacknowledgedLimit(int32_t socket, int ms) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr) return -1;
    int error = entry->socket.setUnacknowledgedLimit(ms);
    storeError(error);
    return error;
}

int32_t sockSetKeepAlive(int32_t socket, int idleMs, int intervalMs) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr || entry->udp != 0) return -1;
    int error = entry->socket.setKeepAlive(idleMs, intervalMs);
    storeError(error);
    return error;
}

int32_t sockSetRetransmitCeiling(int32_t socket, int ms) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr || entry->udp != 0) return -1;
    int error = entry->socket.setRetransmitCeiling(ms);
    storeError(error);
    return error;
}

int32_t sockSetUnsentLimit(int32_t socket, int bytes) {
    SocketEntry* entry = usedEntry(socket);
    if (entry == nullptr || entry->udp != 0) return -1;
    int error = entry->socket.setUnsentLimit(bytes);
    storeError(error);
    return error;
}

int64_t sockIdleSilenceMs(int32_t socket) {
    SocketEntry* entry = usedEntry(socket);
    bool idle = false;
    int64_t silentMs = 0;
    if (entry == nullptr || entry->udp != 0 || !entry->socket.silence(idle, silentMs)) return -1;
    // A peer that still owes an acknowledgement counts as not silent, so this gives 0 rather than
    // its silence.
    return idle ? silentMs : 0;
}

const char* sockAddressText(SocketAddress address) {
    uint32_t ip = sockAddressIp(address);
    // The text lives in the layer's one buffer, shared by all callers and written without the
    // lock.
    char* text = layer().addressText;
    // Example: an ip whose host-order value is 0xC0A80001 prints as 192.168.0.1.
    std::snprintf(text, sizeof layer().addressText, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF,
                  ip & 0xFF);
    return text;
}

uint32_t sockAddressIp(SocketAddress address) {
    // Reads the bytes in memory order, so the result does not depend on the host's byte order:
    // sockMakeAddress(10, 0, 0, 5, p) yields 0x0A000005.
    const auto* octets = reinterpret_cast<const uint8_t*>(&address.ip);
    return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
           static_cast<uint32_t>(octets[2]) << 8 | octets[3];
}

uint16_t sockAddressPort(SocketAddress address) {
    const auto* octets = reinterpret_cast<const uint8_t*>(&address.port);
    // Bytes 0x1F, 0x90 give 8080.
    return static_cast<uint16_t>(octets[0] << 8 | octets[1]);
}

SocketAddress sockMakeAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
    SocketAddress address;
    auto* ip = reinterpret_cast<uint8_t*>(&address.ip);
    ip[0] = a;
    ip[1] = b;
    ip[2] = c;
    ip[3] = d;
    auto* portBytes = reinterpret_cast<uint8_t*>(&address.port);
    portBytes[0] = static_cast<uint8_t>(port >> 8);
    portBytes[1] = static_cast<uint8_t>(port & 0xFF);
    return address;
}

const char* localAddressList(int32_t* count, const char* separator) {
    SocketLayer& table = layer();
    int error = 0;
    std::string name = platform::hostName(error);
    if (count != nullptr) *count = 0;
    if (name.empty()) {
        storeError(error);
        return nullptr;
    }
    std::string list;
    std::string joint = separator == nullptr ? "" : separator;
    for (uint32_t ip : platform::hostAddresses()) {
        std::string text = sockAddressText({ip, 0});
        // The size test comes before the loopback skip and ignores the separator, so the list
        // stops at the first address that would not fit.
        if (list.size() + text.size() > sizeof table.listText - 1) break;
        if (text.rfind("127.", 0) == 0) continue;
        list += text + joint;
        if (count != nullptr) ++*count;
    }
    // The separator may push the last entry over; the buffer keeps what fits.
    std::size_t size = std::min(list.size(), sizeof table.listText - 1);
    list.copy(table.listText, size);
    table.listText[size] = '\0';
    return table.listText;
}

SocketAddress resolveAddress(const char* hostName, uint16_t port) {
    // A null or empty name means this machine.
    std::string name = hostName == nullptr ? "" : hostName;
    bool local = name.empty();
    if (local) {
        const char* list = localAddressList(nullptr, "\n");
        std::string addresses = list == nullptr ? "" : list;
        name = addresses.substr(0, std::min(addresses.find('\n'), std::size_t{1023}));
        if (name.empty()) name = "127.0.0.1";
    }
    int error = 0;
    std::optional<uint32_t> ip = platform::resolveIPv4(name, error);
    // Only for this machine is a failed lookup retried with the loopback address.
    if (!ip && local) ip = platform::resolveIPv4("127.0.0.1", error);
    if (!ip) {
        storeError(error);
        return {};
    }
    // The resolved ip is kept as the platform returns it, and the port is turned into network byte
    // order.
    return {*ip, sockMakeAddress(0, 0, 0, 0, port).port};
}

const char* sockErrorText() {
    SocketLayer& table = layer();
    int32_t code = table.lastError.load();
    std::string text = platform::socketErrorText(code);
    if (text.empty()) {
        table.errorText[0] = '\0';
    } else {
        // The text is cut at 511 characters so that the code, the space and the text together fit
        // the buffer.
        std::snprintf(table.errorText, sizeof table.errorText, "%d %.511s", code, text.c_str());
    }
    return table.errorText;
}

int32_t sockAdopt(platform::Socket socket, bool udp) {
    SocketLayer& table = layer();
    // Made non-blocking before the lock is taken; if that fails, no entry is used and -1 is
    // returned.
    int error = socket.setBlocking(false);
    if (error != 0) {
        storeError(error);
        return -1;
    }
    std::lock_guard<std::mutex> guard(table.lock);
    // A linear scan of all 1024 slots, so the lowest free index is always the one taken.
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
        SocketEntry& entry = table.entries[static_cast<std::size_t>(i)];
        if (entry.socket.valid()) continue;
        entry.socket = std::move(socket);
        entry.udp = udp ? 1 : 0;
        return i;
    }
    storeError(kSockErrorNoFreeEntry);
    return -1;
}

int32_t sockLastError() { return layer().lastError.load(); }
