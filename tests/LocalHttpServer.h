/*
 * Runs a small HTTP/1.1 server for tests on a background thread. The constructor binds a listening
 * socket to a free loopback port and starts the thread, whose loop accepts one connection at a
 * time and hands it to serve. serve reads the head and any Content-Length body, stores the parsed
 * Request under the mutex, then answers as the Behaviour fixed at construction says. Tests read
 * the records through requests() from their own thread and unblock delayed replies with release().
 */
#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <mutex>
#include <vector>

/** A one-connection-at-a-time HTTP server on 127.0.0.1 and a free port, for the
    update check's tests. It records every request and answers as it is told:
    at once, only after release(), never, or with a reply that does not end. */
class LocalHttpServer : private juce::Thread
{
public:
    enum class Behaviour { reply, replyAfterRelease, silent, endless };

    struct Request
    {
        juce::String method, target;
        juce::StringArray headerLines;
        juce::MemoryBlock body;

        // Compares the text before each line's first colon, trimmed and ignoring case, so
        // "content-length: 12" matches "Content-Length". Every match is returned in order, and an
        // absent header gives an empty array.
        juce::StringArray headerValues (const juce::String& name) const
        {
            juce::StringArray values;

            for (const auto& line : headerLines)
                if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
                    values.add (line.fromFirstOccurrenceOf (":", false, false).trim());

            return values;
        }
    };

    LocalHttpServer (int statusToSend, juce::String bodyToSend, Behaviour behaviourToUse = Behaviour::reply)
        : juce::Thread ("Local HTTP server"),
          status (statusToSend),
          body (std::move (bodyToSend)),
          behaviour (behaviourToUse)
    {
        // A client that hangs up must not end the test process through a write.
        std::signal (SIGPIPE, SIG_IGN);

        // Port 0 lets the system pick a free port, which port() reads back; the thread is started
        // only when the bind succeeds.
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    // Exit is flagged first so each polling loop in run, serve and receiveSome ends within about
    // 20 ms. Signalling released also wakes a replyAfterRelease wait at once, which then falls
    // through and writes its reply before the thread stops.
    ~LocalHttpServer() override
    {
        signalThreadShouldExit();
        released.signal();
        stopThread (10000);
    }

    /** A port on which nothing listens: connections to it are refused. */
    static int closedPort()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        const auto port = probe.getBoundPort();
        probe.close();
        return port;
    }

    int port() const { return listener.getBoundPort(); }
    juce::String address() const { return "http://127.0.0.1:" + juce::String (port()); }

    // released is a manual-reset event, so once signalled it stays signalled and every later
    // replyAfterRelease connection replies at once.
    void release() { released.signal(); }

    std::vector<Request> requests() const
    {
        // Returns a copy taken under the lock, since the server thread appends to received while
        // tests read.
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    size_t numRequests() const { return requests().size(); }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            // The 20 ms timeout keeps threadShouldExit checked between connections. Connections
            // are served on this thread, so a second client waits until serve returns.
            if (listener.waitUntilReady (true, 20) <= 0)
                continue;

            if (std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
                serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        juce::MemoryBlock incoming;
        int headerEnd = -1;

        // Reads until the blank line that ends the head; for "GET /check HTTP/1.1\r\n\r\n",
        // headerEnd is 19.
        while (headerEnd < 0)
        {
            if (! receiveSome (client, incoming))
                return;

            headerEnd = incoming.toString().indexOf ("\r\n\r\n");
        }

        Request request;
        const auto head = juce::String::fromUTF8 (static_cast<const char*> (incoming.getData()), headerEnd);
        auto lines = juce::StringArray::fromTokens (head, "\r\n", {});
        lines.removeEmptyStrings();
        // The request line is split at its spaces, so "GET /check HTTP/1.1" gives method "GET" and
        // target "/check". The line is then removed so headerLines holds only headers.
        request.method = lines[0].upToFirstOccurrenceOf (" ", false, false);
        request.target = lines[0].fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
        lines.remove (0);
        request.headerLines = lines;

        const auto bodyStart = (size_t) headerEnd + 4;
        // Without a Content-Length header the array is empty, its [0] is an empty string and the
        // length is 0.
        const auto length = (size_t) request.headerValues ("Content-Length")[0].getIntValue();

        // The body starts four bytes after headerEnd: with headerEnd 60 and Content-Length 12,
        // reading goes on until 76 bytes are held. A client that closes first leaves the request
        // unrecorded.
        while (incoming.getSize() < bodyStart + length)
            if (! receiveSome (client, incoming))
                return;

        request.body.append (static_cast<const char*> (incoming.getData()) + bodyStart, length);

        {
            // Recording comes before any reply, so tests see the request even from silent or
            // endless connections.
            const std::lock_guard<std::mutex> lock (mutex);
            received.push_back (request);
        }

        switch (behaviour)
        {
            case Behaviour::replyAfterRelease:
                while (! threadShouldExit() && ! released.wait (20)) {}
                [[fallthrough]];

            case Behaviour::reply:
            {
                juce::String reply;
                // Any status other than 200 gets the reason text "Error". Content-Length counts
                // UTF-8 bytes.
                reply << "HTTP/1.1 " << status << (status == 200 ? " OK" : " Error") << "\r\n"
                      << "Content-Type: text/plain\r\n"
                      << "Content-Length: " << (int) body.getNumBytesAsUTF8() << "\r\n"
                      << "Connection: close\r\n\r\n"
                      << body;
                client.write (reply.toRawUTF8(), (int) reply.getNumBytesAsUTF8());
                break;
            }

            case Behaviour::silent:
                // Holds the connection without a word until the client gives up.
                while (! threadShouldExit() && receiveSome (client, incoming)) {}
                break;

            case Behaviour::endless:
            {
                // The head carries no Content-Length, so the client cannot tell where the body
                // ends.
                const juce::String header ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
                client.write (header.toRawUTF8(), (int) header.getNumBytesAsUTF8());

                // Keeps writing until a write falls short of four bytes, as once the client has
                // closed, or the server stops.
                while (! threadShouldExit() && client.write ("true", 4) == 4) {}
                break;
            }
        }
    }

    // False when the client has gone or the server is stopping.
    bool receiveSome (juce::StreamingSocket& client, juce::MemoryBlock& into)
    {
        while (! threadShouldExit())
        {
            // A negative value means an error, 0 a 20 ms timeout, and a positive one that data or
            // end of stream is ready.
            const auto ready = client.waitUntilReady (true, 20);

            if (ready < 0)
                return false;

            if (ready == 0)
                continue;

            char buffer[4096];
            // A non-blocking read takes whatever has arrived, up to 4096 bytes; 0 means the peer
            // closed.
            const auto numRead = client.read (buffer, (int) sizeof (buffer), false);

            if (numRead <= 0)
                return false;

            into.append (buffer, (size_t) numRead);
            return true;
        }

        return false;
    }

    const int status;
    const juce::String body;
    const Behaviour behaviour;

    juce::StreamingSocket listener;
    juce::WaitableEvent released { true };

    // Guards received, which the server thread and test threads share.
    mutable std::mutex mutex;
    std::vector<Request> received;
};
