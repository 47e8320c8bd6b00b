// platform: what a TCP connection has on its way, from the kernel's own
// connection record (the C library's copy of it lacks the newer fields).
#include <linux/tcp.h>   // Required for: tcp_info, TCP_INFO
#include <netinet/in.h>  // Required for: IPPROTO_TCP
#include <sys/socket.h>  // Required for: getsockopt

#include "runtime/platform/socket.h"

namespace platform {

bool Socket::flight(SocketFlight& out) const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(descriptor_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    out.unsentBytes = info.tcpi_notsent_bytes;
    out.inFlightBytes = static_cast<int64_t>(info.tcpi_unacked) * info.tcpi_snd_mss;
    out.deliveryRate = info.tcpi_delivery_rate;
    out.rateAppLimited = info.tcpi_delivery_rate_app_limited != 0;
    out.roundTripUs = info.tcpi_rtt;
    out.leastRoundTripUs = info.tcpi_min_rtt;
    return true;
}

}  // namespace platform
