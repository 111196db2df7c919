#pragma once
#include "Framework/Diagnostics/HttpResponseParser.h"

#include <atomic>
#include <string>
#include <thread>

namespace Kit {

// One HTTP/1.1 request over a plain TCP connection, on a worker thread of its own,
// while the owner polls the result. The request text is sent as it is given, so its
// request line, headers and body are the caller's. While the application records a
// demo every change of the result is written into it; while it plays one back no
// connection is made and the results come from the demo.
class HTTPTransfer {
public:
    enum Result {
        Done = 0,          // the response is complete
        NotStarted = 1,    // idle
        Pending = 2,       // the request is under way
        NotFound = 3,      // status 404
        HttpError = 4,     // any status other than 200 and 404 (redirects included)
        Aborted = 5,       // the owner stopped the transfer
        SocketError = 6,   // no socket, or waiting on it failed, or receiving failed
        HostNotFound = 7,  // the host name did not resolve
        ConnectFailed = 8, // the connection failed
        SendFailed = 9,    // sending failed
        BadResponse = 10,  // not an HTTP response, cut short, or beyond the limits
    };

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Prepares the transfer for url ("[scheme://]host[:port][/path]") and starts the
    // worker that sends request.
    void SendRequest(const std::string& url, const std::string& request);
    // Stops any earlier transfer, takes a new id and splits the address.
    void PrepareTransfer(const std::string& url);
    // Demo bookkeeping of the result; call it before reading the result.
    void UpdateStatus();
    // Waits while the transfer is active, polling the status every 20 ms.
    void WaitFor();
    // Stops a running worker, waits for its end and returns to NotStarted.
    void Abort();

    int GetResult() const { return result; }

    // Where the next transfer id comes from; ids repeat between a demo's recording
    // and its playback because both count from 1.
    static int NextTransferId();

    int transferId = 0;
    std::string requestText;
    std::string url;
    std::string scheme;
    std::string host;
    int port = 80;
    std::string path;
    // The last announced Content-Length, 0 when none.
    long long contentLength = 0;
    // The response body; valid once the result is no longer Pending.
    std::string content;
    std::atomic<bool> transferActive{false};
    std::atomic<bool> threadRunning{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> abortRequested{false};
    std::atomic<int> result{NotStarted};
    int lastResult = NotStarted;
    // Bounds on the response; a setting of the owner, read by each new worker.
    HttpLimits limits;

private:
    void Worker();
    // Connects, sends and reads the response; Pending when stopped before an outcome.
    int Exchange(HttpResponseParser& parser);
    void JoinWorker();

    std::thread worker;
};

// The process-wide transfer the crash report upload uses.
extern HTTPTransfer TheHTTPTransfer;

} // namespace Kit
