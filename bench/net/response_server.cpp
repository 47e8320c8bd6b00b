// Benchmark helper: the one-response server over the platform's sockets.
#include "response_server.h"

#include <cstddef>
#include <utility>

#include "runtime/net/socket_table.h"

// Port 0 lets the system choose a free port, and the open error goes unchecked. The thread starts
// last because serve() uses listener_.
ResponseServer::ResponseServer(std::string response) : response_(std::move(response)) {
    int error = 0;
    listener_ = platform::tcpListenAny(0, error);
    port_ = sockAddressPort({0, listener_.localPort()});
    thread_ = std::thread([this] { serve(); });
}

ResponseServer::~ResponseServer() {
    // serve() checks stop_ at least every 50 ms, so join returns soon after this.
    stop_ = true;
    thread_.join();
}

void ResponseServer::serve() {
    while (!stop_) {
        // Waits up to 50 ms for a connection; any other result loops back to check stop_.
        if (listener_.waitReady(false, 50) != 1) continue;
        int error = 0;
        platform::Socket client = listener_.accept(nullptr, error);
        if (!client.valid() || client.setBlocking(true) != 0) continue;
        std::string request;
        uint8_t buffer[1024];
        // Reads only until the blank line that ends the header. A closed or failed read ends the
        // loop, but the response is still sent.
        while (request.find("\r\n\r\n") == std::string::npos) {
            platform::SocketIo io = client.receive(buffer, sizeof buffer);
            if (io.count <= 0) break;
            request.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(io.count));
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(response_.data());
        // send may take only part of the bytes, so it loops from the offset it has reached.
        for (std::size_t sent = 0; sent < response_.size();) {
            platform::SocketIo io = client.send(bytes + sent, response_.size() - sent);
            if (io.count <= 0) break;
            sent += static_cast<std::size_t>(io.count);
        }
        client.close();
    }
}
