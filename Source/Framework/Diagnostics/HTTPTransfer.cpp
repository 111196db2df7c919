/*
 * Runs one HTTP request on a worker thread and publishes the outcome through atomics that the
 * owner polls. SendRequest resets the state, splits the address and starts Worker, which connects,
 * sends and feeds the received bytes to an HttpResponseParser until that reaches an outcome.
 * UpdateStatus passes changes of the result to a demo being recorded, or takes the result from one
 * being played back. Abort waits for the worker before it clears the strings both threads use, as
 * these have no lock.
 */
#include "Framework/Diagnostics/HTTPTransfer.h"

#include "Framework/App/AppBase.h"
#include "Platform/CrashSignals.h"
#include "Platform/TcpConnection.h"

#include <chrono>
#include <cstdlib>

namespace Kit {
namespace {

// Initialized at compile time, so it is ready when the constructor of the global TheHTTPTransfer
// takes an id from it.
std::atomic<int> transferIdCounter{1};

constexpr auto PollInterval = std::chrono::milliseconds(20);

// Reads are made in pieces of this size.
constexpr size_t ReceivePiece = 256;

bool DemoPlayback() {
    return TheAppBase && TheAppBase->demoPlayback;
}

// The caller's failure stands for every status without a case here, so the same status can become
// ConnectFailed after Connect and SendFailed after Send.
int ResultOf(Platform::TcpStatus status, int failure) {
    switch (status) {
    case Platform::TcpStatus::Ok:
        return HTTPTransfer::Pending;
    case Platform::TcpStatus::SocketError:
        return HTTPTransfer::SocketError;
    case Platform::TcpStatus::HostNotFound:
        return HTTPTransfer::HostNotFound;
    case Platform::TcpStatus::Stopped:
        return HTTPTransfer::Pending; // the end of the worker decides
    default:
        return failure;
    }
}

int ResultOf(HttpResponseParser::Outcome outcome) {
    switch (outcome) {
    case HttpResponseParser::Outcome::Complete:
        return HTTPTransfer::Done;
    case HttpResponseParser::Outcome::NotFound:
        return HTTPTransfer::NotFound;
    case HttpResponseParser::Outcome::HttpError:
        return HTTPTransfer::HttpError;
    case HttpResponseParser::Outcome::Malformed:
        return HTTPTransfer::BadResponse;
    default:
        return HTTPTransfer::Pending;
    }
}

} // namespace

HTTPTransfer TheHTTPTransfer;

int HTTPTransfer::NextTransferId() {
    return transferIdCounter++;
}

HTTPTransfer::HTTPTransfer() : transferId(NextTransferId()) {}

HTTPTransfer::~HTTPTransfer() {
    // The worker uses this object's members and must end before they go. Destroying a std::thread
    // that is still joinable would also terminate the program.
    abortRequested = true;
    stopRequested = true;
    JoinWorker();
}

void HTTPTransfer::JoinWorker() {
    if (worker.joinable())
        worker.join();
}

void HTTPTransfer::PrepareTransfer(const std::string& address) {
    Abort();
    // Abort has already taken an id, so each prepared transfer uses up two. Playback asks for
    // results by id, so taking more or fewer here would shift the ids away from those in existing
    // recordings.
    transferId = NextTransferId();
    url = address;
    stopRequested = false;
    abortRequested = false;
    result = Pending;
    content.clear();
    contentLength = 0;
    port = 80;
    scheme.clear();

    size_t hostStart = 0;
    size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        scheme = url.substr(0, slashes > 0 ? slashes - 1 : 0);
        hostStart = slashes + 2;
    }
    size_t slash = url.find('/', hostStart);
    if (slash == std::string::npos) {
        host = url.substr(hostStart);
        path = "/";
    } else {
        host = url.substr(hostStart, slash - hostStart);
        path = url.substr(slash);
    }
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        port = std::atoi(host.c_str() + colon + 1);
        host.erase(colon);
    }
}

void HTTPTransfer::SendRequest(const std::string& address, const std::string& request) {
    PrepareTransfer(address);
    // Must follow PrepareTransfer, whose Abort clears requestText.
    requestText = request;
    transferActive = true;
    if (DemoPlayback())
        return; // the result comes from the demo
    // Set before the thread starts; set afterwards, it could overwrite the false that a quick
    // worker has already stored.
    threadRunning = true;
    worker = std::thread([this] { Worker(); });
}

int HTTPTransfer::Exchange(HttpResponseParser& parser) {
    Platform::TcpConnection connection(stopRequested);
    Platform::TcpStatus status = connection.Connect(host, port);
    if (status != Platform::TcpStatus::Ok)
        return ResultOf(status, ConnectFailed);
    status = connection.Send(requestText);
    if (status != Platform::TcpStatus::Ok)
        return ResultOf(status, SendFailed);
    char piece[ReceivePiece];
    for (;;) {
        size_t received = 0;
        status = connection.Receive(piece, sizeof piece, received);
        HttpResponseParser::Outcome outcome;
        // A closed connection is not an error by itself: the parser knows whether the response may
        // end there.
        if (status == Platform::TcpStatus::Ok)
            outcome = parser.Feed(piece, received);
        else if (status == Platform::TcpStatus::Closed)
            outcome = parser.Close();
        else
            return ResultOf(status, SocketError);
        if (outcome != HttpResponseParser::Outcome::NeedMore)
            return ResultOf(outcome);
        if (stopRequested)
            return Pending;
    }
}

void HTTPTransfer::Worker() {
    Platform::PrepareCrashStack();
    HttpResponseParser parser(limits);
    int outcome = Exchange(parser);
    contentLength = parser.GetContentLength();
    if (outcome == Done)
        content = parser.TakeContent();
    // Stopped before the response was complete: the owner asked for it.
    if (abortRequested || outcome == Pending)
        outcome = Aborted;
    stopRequested = true;
    // Stored after contentLength and content, because an owner that sees a final result may read
    // them at once.
    result = outcome;
    // Cleared before transferActive: WaitFor leaves its loop when transferActive is false, and
    // joins the worker and records the final result only if threadRunning is false by then.
    threadRunning = false;
    transferActive = false;
}

void HTTPTransfer::UpdateStatus() {
    if (!TheAppBase)
        return;
    if (TheAppBase->demoPlayback) {
        int replayed = 0;
        std::string replayedContent;
        if (TheAppBase->DemoTakeTransferResult(transferId, replayed, replayedContent)) {
            content = replayedContent;
            result = replayed;
            lastResult = replayed;
            if (replayed != Pending)
                transferActive = false;
        }
        return;
    }
    if (TheAppBase->demoRecording && result != lastResult) {
        // Read once, as the worker may change the result at any moment. The content is touched
        // only when this value is no longer Pending, when the worker has finished writing it.
        int now = result;
        TheAppBase->DemoRecordTransferResult(transferId, now, now == Pending ? std::string() : content);
        lastResult = now;
    }
}

void HTTPTransfer::WaitFor() {
    // During playback no worker runs: one look at the demo is all there is.
    do {
        UpdateStatus();
        if (!threadRunning)
            break;
        std::this_thread::sleep_for(PollInterval);
    } while (transferActive);
    if (!threadRunning) {
        JoinWorker();
        UpdateStatus(); // the final result too
    }
}

void HTTPTransfer::Abort() {
    if (threadRunning) {
        abortRequested = true;
        stopRequested = true;
        WaitFor();
    }
    // A worker that ended by itself is still joinable, and assigning a new thread over it in
    // SendRequest would terminate the program.
    JoinWorker();
    transferId = NextTransferId();
    result = NotStarted;
    // Reset together with result, so that UpdateStatus does not record the return to idle as a
    // change.
    lastResult = NotStarted;
    content.clear();
    stopRequested = false;
    abortRequested = false;
    transferActive = false;
    url.clear();
    requestText.clear();
    path.clear();
}

} // namespace Kit
