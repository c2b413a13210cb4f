#include "XmlNesting.h"

#include "../engine/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tolvermarch
{
namespace
{
    // JUCE's XML identifier characters; anything else (including every byte of a
    // multi-byte character) is refused where a name is read.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isSpace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    bool isHexDigit (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
    {
        const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
        return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), [&] (char x, char y) { return lower (x) == lower (y); });
    }

    // JUCE's parser reads a name starting with a digit, '-' or '.' like any other,
    // but its XmlElement asserts on it in a Debug build.
    bool startsAllowedName (char c) noexcept
    {
        return isNameChar (c) && ! isDigit (c) && c != '-' && c != '.';
    }

    struct Walk
    {
        const char* at;
        const char* end;

        bool atEnd() const noexcept { return at == end; }
        size_t left() const noexcept { return (size_t) (end - at); }
        char peek (size_t ahead = 0) const noexcept { return ahead < left() ? at[ahead] : 0; }
        void advance (size_t n = 1) noexcept { at += juce::jmin (n, left()); }

        bool startsWith (const char* s) const noexcept
        {
            const auto n = std::strlen (s);
            return n <= left() && std::memcmp (at, s, n) == 0;
        }

        /** Moves just past the next occurrence of s; false, at the end, when it never comes. */
        bool skipPast (const char* s) noexcept
        {
            const auto n = std::strlen (s);

            for (; left() >= n; ++at)
            {
                if (std::memcmp (at, s, n) == 0)
                {
                    at += n;
                    return true;
                }
            }

            at = end;
            return false;
        }

        void skipWhile (bool (*test) (char) noexcept) noexcept
        {
            while (! atEnd() && test (*at))
                ++at;
        }

        /** Past "&name;", "&#digits;" or "&#xhex;", giving the bytes JUCE decodes it to.
            Anything else ends JUCE's reading of the entity somewhere the walk would not
            follow, or past the text's end; so does a number longer than JUCE reads. */
        bool skipEntity (size_t& decodedBytes) noexcept
        {
            advance();

            if (peek() != '#')
            {
                const auto* start = at;
                skipWhile (isNameChar);
                const std::string_view name (start, (size_t) (at - start));

                if (name.empty() || peek() != ';')
                    return false;

                advance();

                // The five XML names, in any letter case; JUCE keeps any other name as it stands.
                decodedBytes = name.size();

                for (const std::string_view known : { "amp", "quot", "apos", "lt", "gt" })
                    if (equalsIgnoringCase (name, known))
                        decodedBytes = 1;

                return true;
            }

            advance();
            const auto hex = peek() == 'x' || peek() == 'X';

            if (hex)
                advance();

            const auto* start = at;
            skipWhile (hex ? isHexDigit : isDigit);
            const auto digits = (size_t) (at - start);

            if (digits == 0 || digits > (hex ? 8u : 12u) || peek() != ';')
                return false;

            std::uint64_t code = 0;

            for (const auto* c = start; c != at; ++c)
                code = code * (hex ? 16 : 10) + (std::uint64_t) juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *c);

            // JUCE appends the number as a 32-bit character, in UTF-8.
            const auto character = (std::uint32_t) code;
            decodedBytes = character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
            advance();
            return true;
        }

        bool skipEntity() noexcept
        {
            size_t decodedBytes = 0;
            return skipEntity (decodedBytes);
        }
    };

    /** The references in attribute values and what decoding them has cost so far,
        against their bounds. */
    struct Decoding
    {
        std::uint64_t& spent;
        const std::uint64_t bound;
        const int maxReferences;
        int references = 0;

        /** Counts a reference whose decoding copies this many bytes. */
        bool spend (std::uint64_t bytes) noexcept
        {
            if (references++ == maxReferences)
                return false;

            constexpr auto most = std::numeric_limits<std::uint64_t>::max();
            spent = bytes > most - spent ? most : spent + bytes;
            return spent <= bound;
        }
    };

    /** Past a quoted attribute value; false when it holds a refused entity, or when its
        references cost more to decode than is left. */
    bool skipQuoted (Walk& in, Decoding& decoding) noexcept
    {
        const auto quote = in.peek();
        in.advance();
        const auto* start = in.at;
        size_t saved = 0; // what decoding has taken off the value so far

        while (! in.atEnd() && in.peek() != quote)
        {
            if (in.peek() == '&')
            {
                const auto* entity = in.at;
                size_t decodedBytes = 0;

                if (! in.skipEntity (decodedBytes))
                    return false;

                saved += (size_t) (in.at - entity) - decodedBytes;

                // JUCE grows the value by exactly this reference, copying all of it so far.
                if (! decoding.spend ((std::uint64_t) (in.at - start) - saved))
                    return false;
            }
            else
            {
                in.advance();
            }
        }

        in.advance();
        return true;
    }

    // Where names XML does not allow start, when the caller collects them.
    using BadNames = std::vector<const char*>;

    /** The distinct names read so far, up to a limit; nothing is kept without one. */
    class Names
    {
    public:
        explicit Names (int maxNames) noexcept : limit (juce::jmin (maxNames, XmlNesting::Limits::maxNames)),
                                                 counting (maxNames != XmlNesting::Limits::unlimited)
        {
            jassert (! counting || maxNames <= XmlNesting::Limits::maxNames);
        }

        /** False when the name is one more than the limit allows. */
        bool note (const char* start, const char* end) noexcept
        {
            if (! counting)
                return true;

            const std::string_view name (start, (size_t) (end - start));

            for (int i = 0; i < count; ++i)
                if (seen[(size_t) i] == name)
                    return true;

            if (count == limit)
                return false;

            seen[(size_t) count++] = name;
            return true;
        }

    private:
        std::array<std::string_view, XmlNesting::Limits::maxNames> seen;
        int count = 0;
        const int limit;
        const bool counting;
    };

    struct Shape
    {
        const XmlNesting::Limits& limits;
        Names names;
        BadNames* badNames;
        Decoding decoding;
    };

    /** Past a name; false when it is one name too many. */
    bool readName (Walk& in, Shape& shape)
    {
        if (shape.badNames != nullptr && ! startsAllowedName (in.peek()))
            shape.badNames->push_back (in.at);

        const auto* start = in.at;
        in.skipWhile (isNameChar);
        return shape.names.note (start, in.at);
    }

    enum class Tag { open, closed, refused, cutOff };

    /** Past a start tag whose '<' has been passed: its name and attributes. */
    Tag readStartTag (Walk& in, Shape& shape)
    {
        if (! readName (in, shape))
            return Tag::refused;

        for (int attributes = 0;; ++attributes)
        {
            in.skipWhile (isSpace);

            if (in.atEnd())
                return Tag::cutOff;

            const auto c = in.peek();

            if (c == '>')
            {
                in.advance();
                return Tag::open;
            }

            if (c == '/')
            {
                if (in.left() < 2)
                    return Tag::cutOff;

                if (in.peek (1) != '>')
                    return Tag::refused;

                in.advance (2);
                return Tag::closed;
            }

            if (! isNameChar (c) || attributes == shape.limits.attributes || ! readName (in, shape))
                return Tag::refused;

            in.skipWhile (isSpace);

            if (in.atEnd())
                return Tag::cutOff;

            if (in.peek() != '=')
                return Tag::refused;

            in.advance();
            in.skipWhile (isSpace);

            if (in.atEnd())
                return Tag::cutOff;

            if (in.peek() != '"' && in.peek() != '\'')
                return Tag::refused;

            if (! skipQuoted (in, shape.decoding))
                return Tag::refused;
        }
    }

    /** The walk behind fits(); when badNames is given, it collects where element
        and attribute names that XML does not allow start. */
    bool walk (const char* text, size_t numBytes, const XmlNesting::Limits& limits, BadNames* badNames, std::uint64_t& spent)
    {
        if (text == nullptr)
            return true;

        // JUCE's text ends at the first zero byte.
        const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
        Walk in { text, zero != nullptr ? zero : text + numBytes };
        Shape shape { limits, Names (limits.names), badNames, Decoding { spent, limits.decoding, limits.references } };
        int depth = 0;
        int elements = 0;

        for (;;)
        {
            // Character data inside an element; only white space before the root.
            while (! in.atEnd() && in.peek() != '<')
            {
                if (depth == 0 && ! isSpace (in.peek()))
                    return false;

                if (in.peek() == '&')
                {
                    if (! in.skipEntity())
                        return false;
                }
                else
                {
                    in.advance();
                }
            }

            if (in.left() < 2)
                return true;

            if (in.startsWith ("<!--"))
            {
                in.advance (4);

                if (! in.skipPast ("-->"))
                    return true;

                continue;
            }

            if (in.startsWith ("<?"))
            {
                in.advance (2);

                if (! in.skipPast ("?>"))
                    return true;

                continue;
            }

            if (depth > 0 && in.startsWith ("<![CDATA["))
            {
                in.advance (9);

                if (! in.skipPast ("]]>"))
                    return true;

                continue;
            }

            if (in.peek (1) == '/')
            {
                if (depth == 0)
                    return false;

                // JUCE ends a closing tag at its first '>', quotes or not.
                if (! in.skipPast (">") || --depth == 0)
                    return true;

                continue;
            }

            if (! isNameChar (in.peek (1)))
                return false;

            if (depth >= limits.levels || elements++ == limits.elements)
                return false;

            in.advance();

            switch (readStartTag (in, shape))
            {
                case Tag::open:    ++depth; break;
                case Tag::closed:  if (depth == 0) return true; break;
                case Tag::refused: return false;
                case Tag::cutOff:  return true;
            }
        }
    }

    // The program keeps what it reads in ValueTrees, which hold no text:
    // ValueTree::fromXml asserts on text and CDATA elements.
    void dropText (juce::XmlElement& element)
    {
        element.deleteAllTextElements();

        for (auto* child : element.getChildIterator())
            dropText (*child);
    }
}

bool XmlNesting::fits (const char* text, size_t numBytes, const Limits& limits) noexcept
{
    std::uint64_t spent = 0;
    return fits (text, numBytes, limits, spent);
}

bool XmlNesting::fits (const char* text, size_t numBytes, const Limits& limits, std::uint64_t& spent) noexcept
{
    // Without names to collect, the walk allocates nothing.
    return walk (text, numBytes, limits, nullptr, spent);
}

std::unique_ptr<juce::XmlElement> XmlNesting::parse (const char* text, size_t numBytes, const Limits& limits)
{
    if (text == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    // The walk reads bytes and decodes nothing, so it goes first: it refuses a
    // document that is too large for its shape without reading all of it.
    BadNames badNames;
    std::uint64_t spent = 0;

    if (! walk (text, numBytes, limits, &badNames, spent))
        return {};

    // JUCE's string and XML code steps past the end of a truncated multi-byte sequence.
    if (! juce::CharPointer_UTF8::isValidString (text, (int) numBytes))
        return {};

    std::string named;
    named.reserve (numBytes + badNames.size());
    const auto* from = text;

    for (const auto* name : badNames)
    {
        named.append (from, name).push_back ('_');
        from = name;
    }

    named.append (from, text + numBytes);

    auto xml = juce::parseXML (juce::String::fromUTF8 (named.data(), (int) named.size()));

    if (xml != nullptr)
        dropText (*xml);

    return xml;
}

std::unique_ptr<juce::XmlElement> XmlNesting::parse (const juce::File& file, const Limits& limits, size_t maxBytes)
{
    juce::MemoryBlock data;

    if (! RegularFile::read (file, maxBytes, data))
        return {};

    const auto* text = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    return parse (text, size, limits);
}
}
