#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tolvermarch
{

/** The web pages the program opens in the user's browser. Addresses are settings,
    not literals at the call sites, so a build for another site changes them here. */
struct WebLinks
{
    /** The maker's site (scheme and host). */
    juce::String makerSite { "https://www.tolvermarch.example" };
    /** Path of the manuals page on the maker's site. */
    juce::String manualsPath { "/pages/plug-in-manuals" };
    /** Scheme and host of the installer server; the same server answers the update check. */
    juce::String installerServer { "https://installers.tolvermarch.example" };
    /** Platform folder of the installers on that server. */
    juce::String installerPlatform { "linux/" };
    /** The page of the vendor whose impulse-response library the program reads. */
    juce::String libraryVendorPage { "https://www.irlibrary-vendor.example/cabinets" };

    juce::URL makerHome() const { return juce::URL (makerSite); }
    juce::URL manuals() const { return juce::URL (makerSite + manualsPath); }
    juce::URL installerDownload (const juce::String& installerName) const
    {
        return juce::URL (installerServer + "/installers/" + installerPlatform + installerName);
    }
    juce::URL libraryVendor() const { return juce::URL (libraryVendorPage); }

    /** The settings in force for this process. */
    static const WebLinks& current();
};

/** Opens a page in the default browser. Tests put a recorder in the browser's place,
    so no test ever starts one. */
class BrowserLauncher
{
public:
    using Handler = std::function<void (const juce::URL&)>;

    /** Opens the page (or hands it to the test's handler); failures are ignored. */
    static void open (const juce::URL& page);

    /** Replaces the browser while it lives; the previous handler comes back afterwards. */
    class ScopedHandler
    {
    public:
        explicit ScopedHandler (Handler handler);
        ~ScopedHandler();

    private:
        Handler previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedHandler)
    };
};

} // namespace tolvermarch
