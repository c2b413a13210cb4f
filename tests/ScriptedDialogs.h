#pragma once

#include "menu/Dialogs.h"
#include "menu/WebLinks.h"

#include <gtest/gtest.h>

#include <vector>

/** Stands in for the program's dialogs while it lives: records every request and keeps
    its callback until the test answers, so a test can also close the asker while a
    dialog is still open. No real dialog is ever shown. */
class ScriptedDialogs : public tolvermarch::Dialogs
{
public:
    struct FileQuestion
    {
        FileRequest request;
        std::function<void (const juce::File&)> done;
    };

    struct Question
    {
        juce::String title, message, yesText, noText;
        std::function<void (bool)> done;
    };

    struct Message
    {
        juce::String title, message;
    };

    void chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done) override
    {
        fileQuestions.push_back ({ request, std::move (done) });
    }

    void ask (const juce::String& title, const juce::String& message, const juce::String& yesText,
              const juce::String& noText, std::function<void (bool)> done) override
    {
        questions.push_back ({ title, message, yesText, noText, std::move (done) });
    }

    void tell (const juce::String& title, const juce::String& message) override
    {
        messages.push_back ({ title, message });
    }

    /** Answers the last file dialog; an empty File is a cancel. */
    void answerFile (const juce::File& file)
    {
        ASSERT_FALSE (fileQuestions.empty());
        auto done = std::exchange (fileQuestions.back().done, nullptr);
        ASSERT_TRUE (done != nullptr) << "answered twice";
        done (file);
    }

    /** Answers the last question with its first (true) or second button. */
    void answer (bool yes)
    {
        ASSERT_FALSE (questions.empty());
        auto done = std::exchange (questions.back().done, nullptr);
        ASSERT_TRUE (done != nullptr) << "answered twice";
        done (yes);
    }

    std::vector<FileQuestion> fileQuestions;
    std::vector<Question> questions;
    std::vector<Message> messages;

private:
    ScopedReplacement replacement { *this };
};

/** Records the pages the program opens instead of starting a browser. */
class BrowserRecorder
{
public:
    std::vector<juce::URL> opened;

private:
    tolvermarch::BrowserLauncher::ScopedHandler handler { [this] (const juce::URL& page) { opened.push_back (page); } };
};
