/*
 * Serves scripted replies on one background thread: Run accepts a connection and Serve reads its
 * request, records it and sends the next reply. Connections are handled one after another, so a
 * kept-open one holds up the next until its client closes. The test's thread shares the reply and
 * request lists under the lock and reads the progress flags as atomics. Waits are short polls, so
 * that stop is noticed soon.
 */
#include "LoopbackServer.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    address.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0)
        std::abort();
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Waits up to 100 ms for the socket to become readable.
bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 100) > 0;
}

} // namespace

LoopbackServer::LoopbackServer() {
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns.
    listener = ListenOnLoopback(port);
    thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
    // The thread uses the listener until it has been joined, so the socket is closed last.
    stop = true;
    thread.join();
    ::close(listener);
}

int LoopbackServer::UnusedPort() {
    int port = 0;
    int fd = ListenOnLoopback(port);
    ::close(fd);
    return port;
}

void LoopbackServer::AddReply(const std::string& text, bool keepOpen) {
    std::lock_guard<std::mutex> guard(lock);
    replies.push_back({text, keepOpen});
}

std::vector<std::string> LoopbackServer::Requests() {
    std::lock_guard<std::mutex> guard(lock);
    return requests;
}

void LoopbackServer::Run() {
    while (!stop) {
        if (!Readable(listener))
            continue;
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        ++connections;
        Serve(client);
        ::close(client);
    }
}

void LoopbackServer::Serve(int client) {
    std::string request;
    size_t wanted = std::string::npos;
    char piece[4096];
    while (!stop && request.size() < wanted) {
        if (!Readable(client))
            continue;
        ssize_t got = ::recv(client, piece, sizeof piece, 0);
        if (got <= 0)
            break;
        request.append(piece, static_cast<size_t>(got));
        size_t head = request.find("\r\n\r\n");
        // The total is worked out once, when the head is complete: a head ending at 30 with a
        // Content-Length of 5 gives 30 + 4 + 5 = 39.
        if (head != std::string::npos && wanted == std::string::npos) {
            size_t length = 0;
            size_t field = request.find("Content-Length: ");
            if (field != std::string::npos && field < head)
                length = std::strtoul(request.c_str() + field + 16, nullptr, 10);
            wanted = head + 4 + length;
        }
    }
    Reply reply;
    {
        // Recorded before the reply is sent, so a client that has its answer finds its request in
        // the list.
        std::lock_guard<std::mutex> guard(lock);
        requests.push_back(request);
        if (nextReply < replies.size())
            reply = replies[nextReply++];
    }
    ::send(client, reply.text.data(), reply.text.size(), MSG_NOSIGNAL);
    if (!reply.keepOpen)
        return;
    replySent = true;
    while (!stop) {
        if (!Readable(client))
            continue;
        if (::recv(client, piece, sizeof piece, 0) <= 0) {
            clientClosed = true;
            return;
        }
    }
}
