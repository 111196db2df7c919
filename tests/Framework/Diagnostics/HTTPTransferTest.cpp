/*
 * Drives HTTPTransfer from address parsing to a finished, failed or aborted transfer, with a
 * LoopbackServer in the same process as the peer. A test queues replies with AddReply, starts the
 * worker with SendRequest, waits in Finish until it has ended, then compares the result code and
 * the content. Replies are queued before the request goes out, because the server takes the next
 * one as soon as a request is complete and sends nothing if the queue is empty.
 */
#include "Framework/Diagnostics/HTTPTransfer.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Kit::HTTPTransfer;

// There is no Content-Length, so the server takes the request as complete at the blank line.
const std::string Request = "GET /report HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";
const std::string OkLine = "HTTP/1.1 200 OK\r\n";

// A host name the resolver refuses without asking the network: a label longer
// than 63 characters.
const std::string UnresolvableHost = std::string(70, 'x') + ".invalid";

// Polls until the worker has ended (the test's own time limit guards a hang).
int Finish(HTTPTransfer& transfer) {
    while (transfer.transferActive)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    transfer.UpdateStatus();
    return transfer.GetResult();
}

TEST(HTTPTransfer, SplitsTheAddress) {
    // A missing port gives 80 even for ftp, and a missing path gives "/". In "h: 12x/" the space
    // before the digits is skipped and the number ends at the x, which leaves port 12.
    const struct {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"host:8080/a/b", "", "host", 8080, "/a/b"},
        {"host", "", "host", 80, "/"},
        {"ftp://h/x", "ftp", "h", 80, "/x"},
        {"http://127.0.0.1:81", "http", "127.0.0.1", 81, "/"},
        {"h: 12x/", "", "h", 12, "/"},
    };
    for (const auto& c : cases) {
        HTTPTransfer transfer;
        int before = transfer.transferId;
        transfer.PrepareTransfer(c.url);
        EXPECT_EQ(transfer.scheme, c.scheme) << c.url;
        EXPECT_EQ(transfer.host, c.host) << c.url;
        EXPECT_EQ(transfer.port, c.port) << c.url;
        EXPECT_EQ(transfer.path, c.path) << c.url;
        EXPECT_EQ(transfer.GetResult(), HTTPTransfer::Pending) << c.url;
        // Aborting the idle transfer and preparing the new one each take an id.
        EXPECT_EQ(transfer.transferId, before + 2) << c.url;
    }
}

TEST(HTTPTransfer, ResponsesFromALoopbackServer) {
    // The kept-open rows show that the transfer ends by itself: the server would hold the
    // connection until the client closes it, so a client waiting for the close would hang in
    // Finish. The chunked row joins 5 and 6 bytes into "hello world". The last row promises 100
    // bytes and sends 9. Each failing row must leave the content empty, even the 404 that has a
    // body.
    const struct {
        const char* name;
        std::string reply;
        bool keepOpen;
        int result;
        std::string content;
    } cases[] = {
        {"200 with a length, kept open", OkLine + "Content-Length: 5\r\n\r\nhello", true, HTTPTransfer::Done,
         "hello"},
        {"chunked", OkLine + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         false, HTTPTransfer::Done, "hello world"},
        {"until closed", OkLine + "\r\n" + std::string(1000, 'z'), false, HTTPTransfer::Done,
         std::string(1000, 'z')},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, HTTPTransfer::NotFound,
         ""},
        {"301", "HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere/\r\n\r\n", false,
         HTTPTransfer::HttpError, ""},
        {"over-long chunk", OkLine + "Transfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFF\r\nhello", true,
         HTTPTransfer::BadResponse, ""},
        {"negative chunk", OkLine + "Transfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n", false,
         HTTPTransfer::BadResponse, ""},
        {"cut short", OkLine + "Content-Length: 100\r\n\r\nonly this", false, HTTPTransfer::BadResponse, ""},
    };
    for (const auto& c : cases) {
        // A new server for each row starts with empty lists, so the one recorded request belongs
        // to this row.
        LoopbackServer server;
        server.AddReply(c.reply, c.keepOpen);
        HTTPTransfer transfer;
        transfer.SendRequest("http://" + server.Address() + "/report", Request);
        EXPECT_EQ(Finish(transfer), c.result) << c.name;
        EXPECT_EQ(transfer.content, c.content) << c.name;
        ASSERT_EQ(server.Requests().size(), 1u) << c.name;
        EXPECT_EQ(server.Requests()[0], Request) << c.name << ": the request goes out unchanged";
    }
}

TEST(HTTPTransfer, ConnectionFailures) {
    LoopbackServer server;
    HTTPTransfer transfer;
    // The port is the live server's, so the connection count at the end would show a connection
    // made in spite of the bad name.
    transfer.SendRequest(UnresolvableHost + ":" + std::to_string(server.Port()), Request);
    EXPECT_EQ(Finish(transfer), HTTPTransfer::HostNotFound);
    transfer.SendRequest("127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()), Request);
    EXPECT_EQ(Finish(transfer), HTTPTransfer::ConnectFailed);
    transfer.SendRequest("127.0.0.1:0", Request);
    EXPECT_EQ(Finish(transfer), HTTPTransfer::ConnectFailed);
    EXPECT_EQ(server.Connections(), 0);
}

TEST(HTTPTransfer, AbortMidBodyWaitsForTheWorkerAndLeavesNotStarted) {
    LoopbackServer server;
    // Only 15 of the promised 1000 bytes are sent and the connection stays open, which keeps the
    // transfer pending until it is aborted.
    server.AddReply(OkLine + "Content-Length: 1000\r\n\r\nthe first bytes", true);
    HTTPTransfer transfer;
    transfer.SendRequest(server.Address(), Request);
    while (!server.ReplySent())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::Pending);
    int id = transfer.transferId;
    transfer.Abort();
    // Checked straight after Abort without polling: the worker must have ended by the time Abort
    // returns.
    EXPECT_FALSE(transfer.threadRunning);
    EXPECT_FALSE(transfer.transferActive);
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::NotStarted);
    EXPECT_TRUE(transfer.content.empty());
    EXPECT_NE(transfer.transferId, id);
    // The server notices the close on its own thread, a little later, so this has to be polled.
    while (!server.ClientClosed())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(HTTPTransfer, BodyLimitIsASetting) {
    LoopbackServer server;
    server.AddReply(OkLine + "Content-Length: 5\r\n\r\nhello");
    server.AddReply(OkLine + "Content-Length: 5\r\n\r\nhello");
    HTTPTransfer transfer;
    // The limit is inclusive: the 5-byte body is refused at 4 and accepted at 5. The change
    // between the two requests takes effect on the same object.
    transfer.limits.maxBodyBytes = 4;
    transfer.SendRequest(server.Address(), Request);
    EXPECT_EQ(Finish(transfer), HTTPTransfer::BadResponse);
    transfer.limits.maxBodyBytes = 5;
    transfer.SendRequest(server.Address(), Request);
    EXPECT_EQ(Finish(transfer), HTTPTransfer::Done);
    EXPECT_EQ(transfer.content, "hello");
}

} // namespace
