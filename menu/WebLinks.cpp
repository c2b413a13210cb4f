/*
 * Keeps one process-wide WebLinks and a replaceable browser handler. open() hands the page to the
 * handler when one is set, and otherwise to the default browser.
 */
#include "WebLinks.h"

namespace tolvermarch
{

const WebLinks& WebLinks::current()
{
    static const WebLinks links;
    return links;
}

namespace
{
    // Set and used on the message thread only.
    BrowserLauncher::Handler& handlerInUse()
    {
        static BrowserLauncher::Handler handler;
        return handler;
    }
}

void BrowserLauncher::open (const juce::URL& page)
{
    if (auto& handler = handlerInUse())
        handler (page);
    else
        page.launchInDefaultBrowser();
}

BrowserLauncher::ScopedHandler::ScopedHandler (Handler handler)
    : previous (std::exchange (handlerInUse(), std::move (handler)))
{
}

BrowserLauncher::ScopedHandler::~ScopedHandler()
{
    // Putting back the previous handler, rather than clearing it, lets nested scoped handlers
    // unwind in reverse order.
    handlerInUse() = std::move (previous);
}

} // namespace tolvermarch
