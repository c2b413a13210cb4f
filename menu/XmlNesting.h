#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace tolvermarch
{
/** The one way the program reads XML text.

    JUCE's parser, its XmlElement and ValueTree::fromXml all recurse once per
    level of element nesting, so text nested deeply enough overflows the stack
    of whichever thread reads it (a host's thread may have a small one). parse()
    hands text to JUCE only when a flat walk over it finds the nesting within
    what the format can hold.

    The walk reads comments, processing instructions, CDATA, self-closing tags
    and quoted attribute values as JUCE's parser does. Markup that JUCE would
    read differently from the walk is refused as well: a DOCTYPE (JUCE expands
    its entities recursively), an entity that is not a plain name or character
    number followed by ';', a character number longer than JUCE reads (12
    decimal or 8 hexadecimal digits), an unquoted attribute value, markup
    inside a tag, a '<' not followed by a name. Text that ends early is
    measured as far as it goes, except inside an entity, where JUCE reads past
    the end of the text.

    The walk also bounds the shape of a document: JUCE pools every element and
    attribute name it reads in one sorted table for the whole process, and
    finds or sets an attribute by searching the element's attributes one by
    one, so many names or many attributes on one element cost time with their
    square wherever the text goes (parsing, a ValueTree, the next save).

    And it weighs the character and entity references in attribute values:
    JUCE appends each one to the value read so far, growing the string to the
    exact size each time, so a value costs its references times its length.
*/
class XmlNesting
{
public:
    /** What a document may hold. A plain number bounds the nesting alone. */
    struct Limits
    {
        static constexpr int unlimited = std::numeric_limits<int>::max();
        static constexpr std::uint64_t unlimitedCost = std::numeric_limits<std::uint64_t>::max();

        /** The most distinct names a walk can tell apart. */
        static constexpr int maxNames = 64;

        constexpr Limits (int maxLevels) noexcept : levels (maxLevels) {}

        constexpr Limits withAttributes (int n) const noexcept { auto l = *this; l.attributes = n; return l; }
        constexpr Limits withNames (int n) const noexcept      { auto l = *this; l.names = n; return l; }
        constexpr Limits withElements (int n) const noexcept   { auto l = *this; l.elements = n; return l; }
        constexpr Limits withReferences (int n) const noexcept  { auto l = *this; l.references = n; return l; }
        constexpr Limits withDecoding (std::uint64_t bytes) const noexcept { auto l = *this; l.decoding = bytes; return l; }

        int levels;                     ///< the deepest element; the root is level 1
        int attributes = unlimited;     ///< attributes on any one element
        int names = unlimited;          ///< distinct element and attribute names, at most maxNames
        int elements = unlimited;       ///< elements in the whole document
        int references = unlimited;     ///< references in the attribute values of the whole document

        /** What decoding the references in attribute values may cost, in bytes
            copied: each reference weighs its value decoded up to and including it. */
        std::uint64_t decoding = unlimitedCost;
    };

    /** The most that decoding a value of this many bytes can cost: every byte of it
        written as a reference of its own. */
    static constexpr std::uint64_t costOfDecoding (std::uint64_t bytes) noexcept { return bytes * (bytes + 1) / 2; }

    /** True when the text keeps within the limits and nothing in it is refused.
        Reads at most numBytes, stopping at a zero byte, and stops at the end of
        the root element. */
    static bool fits (const char* text, size_t numBytes, const Limits& limits) noexcept;

    /** The same for one of several documents read one after another: the decoding
        bound holds for all of them together. spent carries what decoding cost so far
        and gains what it costs here. */
    static bool fits (const char* text, size_t numBytes, const Limits& limits, std::uint64_t& spent) noexcept;

    /** JUCE's parse of UTF-8 text, or nothing when the text is not valid UTF-8
        or does not fit.

        Nothing JUCE asserts on in a Debug build reaches it or comes out (a host
        running under a debugger would stop there): an element or attribute name
        that XML does not allow (starting with a digit, '-' or '.') is read with
        '_' in front, and text and CDATA, which a ValueTree cannot hold, are left
        out at every level. */
    static std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes, const Limits& limits);

    /** The same for a whole file (a UTF-8 byte-order mark is skipped, as JUCE does).
        Only a regular file (or a link to one) of at most maxBytes is read: anything
        else, and a file that cannot be read, gives nothing. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file, const Limits& limits,
                                                    size_t maxBytes = (size_t) std::numeric_limits<int>::max());
};
}
