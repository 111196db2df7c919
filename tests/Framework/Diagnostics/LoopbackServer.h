#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 for tests: each connection reads one request
// (its head and a Content-Length body) and answers with the next scripted reply.
class LoopbackServer {
public:
    struct Reply {
        std::string text;
        // Keeps the connection open after the reply until the client closes it.
        bool keepOpen = false;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    void AddReply(const std::string& text, bool keepOpen = false);

    std::vector<std::string> Requests();
    int Connections() const { return connections; }
    // Set once a kept-open connection has sent its reply.
    bool ReplySent() const { return replySent; }
    // Set when the client closed a kept-open connection.
    bool ClientClosed() const { return clientClosed; }

    // A port on which nothing listens.
    static int UnusedPort();

private:
    void Run();
    void Serve(int client);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::atomic<bool> replySent{false};
    std::atomic<bool> clientClosed{false};
    std::mutex lock;
    std::vector<Reply> replies;
    size_t nextReply = 0;
    std::vector<std::string> requests;
    std::thread thread;
};
