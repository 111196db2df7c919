/*
 * Runs a TCP client connection over one non-blocking socket, held in fd, which is -1 while there
 * is none. Connect tries the resolved addresses in turn and leaves the socket that worked in fd
 * for Send and Receive. These three do their waiting in Wait, which polls in short slices and
 * watches the caller's stop flag. Wait also returns Ok on a raised stop, so its callers look at
 * the flag themselves.
 */
#include "Platform/TcpConnection.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

struct AddressList {
    addrinfo* first = nullptr;
    ~AddressList() {
        if (first)
            ::freeaddrinfo(first);
    }
};

// The limited broadcast address never names a host.
bool IsBroadcast(const addrinfo& address) {
    if (address.ai_family != AF_INET)
        return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(address.ai_addr);
    return in->sin_addr.s_addr == INADDR_BROADCAST;
}

} // namespace

TcpConnection::~TcpConnection() {
    Close();
}

void TcpConnection::Close() {
    if (fd >= 0)
        ::close(fd);
    // The reset makes a second Close harmless; a stale number could by then belong to another open
    // descriptor.
    fd = -1;
}

TcpStatus TcpConnection::Wait(bool readable, bool writable) {
    if (stop)
        return TcpStatus::Ok;
    // A poll that times out gives 0 and no events, so the loop goes round until the socket is
    // ready or a stop is raised.
    for (;;) {
        pollfd entry{};
        entry.fd = fd;
        entry.events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
        int ready = ::poll(&entry, 1, WaitMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (entry.revents & (POLLERR | POLLNVAL)) != 0)
            return TcpStatus::SocketError;
        // A peer that hung up leaves the socket readable (the read then sees the end).
        if ((entry.revents & (POLLIN | POLLOUT | POLLHUP)) != 0)
            return TcpStatus::Ok;
        if (stop)
            return TcpStatus::Ok;
    }
}

TcpStatus TcpConnection::Connect(const std::string& host, int port) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    AddressList addresses;
    // c_str() would end at an embedded zero and resolve a shorter name. The service "80" only
    // fills the port field, which the loop below overwrites.
    if (host.empty() || host.find('\0') != std::string::npos ||
        ::getaddrinfo(host.c_str(), "80", &hints, &addresses.first) != 0 || !addresses.first ||
        IsBroadcast(*addresses.first))
        return TcpStatus::HostNotFound;
    if (port < 1 || port > 65535)
        return TcpStatus::ConnectFailed;

    for (addrinfo* address = addresses.first; address; address = address->ai_next) {
        if (address->ai_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(address->ai_addr)->sin_port = htons(static_cast<uint16_t>(port));
        else if (address->ai_family == AF_INET6)
            reinterpret_cast<sockaddr_in6*>(address->ai_addr)->sin6_port = htons(static_cast<uint16_t>(port));
        else
            continue;
        fd = ::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0)
            return TcpStatus::SocketError;
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
            return TcpStatus::Ok;
        if (errno == EINPROGRESS && Wait(false, true) == TcpStatus::Ok) {
            if (stop) {
                Close();
                return TcpStatus::Stopped;
            }
            // Writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
            // connected.
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return TcpStatus::Ok;
        }
        Close();
        if (stop)
            return TcpStatus::Stopped;
    }
    return TcpStatus::ConnectFailed;
}

TcpStatus TcpConnection::Send(std::string& text) {
    while (!text.empty()) {
        if (stop)
            return TcpStatus::Stopped;
        // Whether it became writable or not, the send below tells.
        Wait(false, true);
        // MSG_NOSIGNAL turns writing to a closed peer into an error return instead of a SIGPIPE,
        // which by default ends the process.
        ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (sent < 1)
            return TcpStatus::SendFailed;
        // If 4 of 10 bytes went out, 6 stay for the next round or, after a stop, for the caller.
        text.erase(0, static_cast<size_t>(sent));
    }
    return TcpStatus::Ok;
}

// The capacity must be above zero, since a recv result of 0 is taken as the peer's close.
TcpStatus TcpConnection::Receive(char* buffer, size_t capacity, size_t& received) {
    received = 0;
    for (;;) {
        if (Wait(true, false) != TcpStatus::Ok)
            return TcpStatus::SocketError;
        ssize_t count = ::recv(fd, buffer, capacity, 0);
        if (count > 0) {
            received = static_cast<size_t>(count);
            return TcpStatus::Ok;
        }
        if (count == 0)
            return TcpStatus::Closed;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return TcpStatus::SocketError;
        // Checked only after an empty read, so bytes already waiting are still delivered once a
        // stop is raised.
        if (stop)
            return TcpStatus::Stopped;
    }
}

} // namespace Platform
