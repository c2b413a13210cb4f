/*
 * Tests the update checker against a local HTTP server. Each test points the checker's settings at
 * the server, asks on behalf of a component, and pumps the JUCE message loop until the callback
 * fires or a wait runs out. The tests check the request's method, path, header and JSON body. Only
 * status 200 with the exact body "true" counts as an update, and a refused or silent connection
 * answers false. Asking must not block the message thread, and answers go only to askers that
 * still exist. Later askers reuse the one answer, and destroying a checker drops its pending
 * request promptly.
 */
#include "LocalHttpServer.h"

#include "menu/UpdateChecker.h"

#include <gtest/gtest.h>

#include <optional>

using tolvermarch::UpdateChecker;

namespace
{
    // Runs the message loop, where the answers arrive, until done() or the time is up.
    void runMessagesUntil (const std::function<bool()>& done, int timeoutMs)
    {
        // The deadline is an absolute counter value; timeoutMs is cast so the sum stays in the
        // counter's unsigned 32-bit type.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        // Each pass dispatches messages for at most 10 ms, so done() is checked again about every
        // 10 ms and the wait can overrun the deadline by up to one pass.
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // timeoutMs is the checker's own request timeout, separate from how long askAndWait pumps the
    // loop (15000 ms by default).
    UpdateChecker::Settings settingsFor (const juce::String& server, int timeoutMs = 3000)
    {
        UpdateChecker::Settings settings;
        settings.server = server;
        settings.timeoutMs = timeoutMs;
        return settings;
    }

    // An empty optional means no answer arrived within waitMs, which lets tests tell "answered
    // false" apart from "never answered".
    std::optional<bool> askAndWait (UpdateChecker& checker, int waitMs = 15000)
    {
        juce::Component asker;
        std::optional<bool> answer;
        // The callback only records the answer; the loop below stops as soon as it has been set.
        checker.ask ("brimvault", asker, [&] (bool updateAvailable) { answer = updateAvailable; });
        runMessagesUntil ([&] { return answer.has_value(); }, waitMs);
        return answer;
    }
}

TEST (UpdateCheck, PostsTheProductAndVersionAsJsonToTheUpdatePath)
{
    LocalHttpServer server (200, "true");
    UpdateChecker checker (settingsFor (server.address()));

    // The server replies 200 with "true", so the checker must report an update before the request
    // itself is examined.
    EXPECT_EQ (askAndWait (checker), std::optional<bool> (true));

    const auto requests = server.requests();
    // Exactly one request: the checker neither retries nor sends a second one.
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.target, "/installers/update/");
    EXPECT_EQ (request.headerValues ("Content-Type"), juce::StringArray ("application/json; charset=utf-8"));

    // The body must equal requestBody byte for byte, and that body must span more than one line.
    const auto expectedBody = UpdateChecker::requestBody ("brimvault");
    EXPECT_EQ (request.body, juce::MemoryBlock (expectedBody.toRawUTF8(), expectedBody.getNumBytesAsUTF8()));
    EXPECT_TRUE (expectedBody.contains ("\n"));

    const auto json = juce::JSON::parse (request.body.toString());
    auto* object = json.getDynamicObject();
    ASSERT_NE (object, nullptr);
    const auto& properties = object->getProperties();
    // Exactly two JSON properties, "code" then "version", in that order; the code must be a JSON
    // string, not a number or other value.
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "code");
    EXPECT_EQ (properties.getName (1).toString(), "version");
    EXPECT_TRUE (properties.getValueAt (0).isString());
    EXPECT_EQ (properties.getValueAt (0).toString(), "brimvault");
    EXPECT_EQ (properties.getValueAt (1).toString(), "1.5.0");
}

TEST (UpdateCheck, OnlyAPlainTrueWithStatusOkMeansAnUpdate)
{
    using Behaviour = LocalHttpServer::Behaviour;
    struct Case { const char* what; int status; const char* body; Behaviour behaviour; bool update; };
    // The cases show that matching is exact: "TRUE" and "true\n" both fail, an empty body fails,
    // status 500 with "true" fails, and a reply that never ends fails.
    const Case cases[] {
        { "true", 200, "true", Behaviour::reply, true },
        { "false", 200, "false", Behaviour::reply, false },
        { "capitals", 200, "TRUE", Behaviour::reply, false },
        { "empty body", 200, "", Behaviour::reply, false },
        { "line end after it", 200, "true\n", Behaviour::reply, false },
        { "server error saying true", 500, "true", Behaviour::reply, false },
        { "reply without end", 200, "", Behaviour::endless, false },
    };

    for (const auto& c : cases)
    {
        // A fresh server and checker for each case, so no answer stored by the checker carries
        // over from the previous case.
        LocalHttpServer server (c.status, c.body, c.behaviour);
        UpdateChecker checker (settingsFor (server.address()));

        EXPECT_EQ (askAndWait (checker), std::optional<bool> (c.update)) << c.what;
        // Even the failing cases made exactly one request, so a bad answer is not retried.
        EXPECT_EQ (server.numRequests(), 1u) << c.what;
    }
}

TEST (UpdateCheck, NoConnectionOrNoAnswerMeansNoUpdate)
{
    {
        // closedPort gives a port where nothing listens, so the connection is refused at once.
        UpdateChecker checker (settingsFor ("http://127.0.0.1:" + juce::String (LocalHttpServer::closedPort())));
        EXPECT_EQ (askAndWait (checker), std::optional<bool> (false)) << "refused port";
    }

    {
        LocalHttpServer server (200, "true", LocalHttpServer::Behaviour::silent);
        // A 1000 ms request timeout lets the silent case end well inside askAndWait's 15-second
        // pump.
        UpdateChecker checker (settingsFor (server.address(), 1000));
        EXPECT_EQ (askAndWait (checker), std::optional<bool> (false)) << "silent server";
        // The request did reach the server; the false answer comes from the timeout, not from a
        // failed connection.
        EXPECT_EQ (server.numRequests(), 1u);
    }
}

TEST (UpdateCheck, AsksOnceOffTheMessageThreadAndAnswersOnlyAskersStillThere)
{
    LocalHttpServer server (200, "true", LocalHttpServer::Behaviour::replyAfterRelease);
    UpdateChecker checker (settingsFor (server.address()));

    // The server answers only once the test releases it, after both questions have
    // been asked: asking on the message thread must not wait for the reply.
    juce::Component staying;
    auto leaving = std::make_unique<juce::Component>();
    std::optional<bool> stayingAnswer, leavingAnswer;
    checker.ask ("brimvault", staying, [&] (bool a) { stayingAnswer = a; });
    checker.ask ("brimvault", *leaving, [&] (bool a) { leavingAnswer = a; });

    // Both asks are pending at this point, yet the server has seen only one request: the checker
    // shares it between the askers.
    runMessagesUntil ([&] { return server.numRequests() == 1; }, 5000);
    // Destroying the leaving asker before the reply is released means its callback must never run.
    leaving.reset();
    server.release();
    runMessagesUntil ([&] { return stayingAnswer.has_value(); }, 15000);

    EXPECT_EQ (stayingAnswer, std::optional<bool> (true));
    EXPECT_FALSE (leavingAnswer.has_value());

    // A later asker gets the same answer without a second question.
    EXPECT_EQ (askAndWait (checker), std::optional<bool> (true));
    // Still one request in total: the third ask was answered from the stored result.
    EXPECT_EQ (server.numRequests(), 1u);
}

TEST (UpdateCheck, ACheckerDeletedWhileWaitingAbandonsTheQuestionAtOnce)
{
    LocalHttpServer server (200, "true", LocalHttpServer::Behaviour::silent);
    juce::Component asker;
    bool answered = false;
    const auto start = juce::Time::getMillisecondCounter();

    {
        // A 60 s timeout, so only abandoning the request can make the destructor return quickly.
        UpdateChecker checker (settingsFor (server.address(), 60000));
        checker.ask ("brimvault", asker, [&] (bool) { answered = true; });
        runMessagesUntil ([&] { return server.numRequests() == 1; }, 5000);
        // Confirms the request is in flight before the checker goes out of scope.
        ASSERT_EQ (server.numRequests(), 1u);
    }

    // Far less than the minute the checker would otherwise have waited.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 30000u);

    // Pumps once more so that any callback already queued by the destroyed checker would have a
    // chance to run.
    runMessagesUntil ([] { return false; }, 100);
    EXPECT_FALSE (answered);
}

TEST (UpdateCheck, DefaultAddressIsHttpsOnTheInstallerServer)
{
    const UpdateChecker checker;
    // toString (false) leaves out URL parameters, so only the scheme, host and path are checked.
    const auto address = checker.endpoint().toString (false);

    EXPECT_TRUE (address.startsWith ("https://"));
    EXPECT_TRUE (address.endsWith ("/installers/update/"));
}
