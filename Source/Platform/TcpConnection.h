#pragma once
#include <atomic>
#include <cstddef>
#include <string>

namespace Platform {

// Outcome of a step of a TCP connection.
enum class TcpStatus {
    Ok,
    SocketError,   // no socket could be made, or waiting on it failed
    HostNotFound,  // the host name did not resolve
    ConnectFailed, // no address of the host took the connection
    SendFailed,    // the peer took nothing more
    Closed,        // the peer closed the connection (receiving)
    Stopped,       // the stop flag was raised while waiting
};

// A TCP client on a non-blocking socket. Every wait lasts at most 100 ms and then
// looks at the stop flag, so that a stop is noticed within about that time. The
// stop flag belongs to the caller and may be raised from any thread.
class TcpConnection {
public:
    explicit TcpConnection(const std::atomic<bool>& stopRequested) : stop(stopRequested) {}
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Resolves the host (a name or a numeric address) and connects to the first of
    // its addresses that answers. A port outside 1..65535 cannot be connected to.
    TcpStatus Connect(const std::string& host, int port);
    // Sends as much of text as the peer takes, removing what went out from its front;
    // Ok once text is empty.
    TcpStatus Send(std::string& text);
    // Waits until bytes arrive and reads at most capacity of them into buffer.
    // Ok with received > 0, Closed when the peer closed, SocketError on a failure,
    // Stopped when the stop flag was raised and nothing was waiting.
    TcpStatus Receive(char* buffer, size_t capacity, size_t& received);
    void Close();

    // The longest single wait on the socket.
    static constexpr int WaitMilliseconds = 100;

private:
    // Waits until the socket is readable or writable as wished. Ok when it is, or
    // when the stop flag was raised (the caller then finds out by trying);
    // SocketError when the wait fails or the socket reports an error.
    TcpStatus Wait(bool readable, bool writable);

    const std::atomic<bool>& stop;
    int fd = -1;
};

} // namespace Platform
