/*
 * Fills a stored-name-to-position-code map once in the constructor from
 * LibrarySettings::storedPositions(). Lookups then only read that map.
 */
#include "CiphManager.h"

#include "LibrarySettings.h"

CiphManager::CiphManager()
{
    // On a duplicate stored name, emplace keeps the first row's code.
    for (const auto& row : LibrarySettings::storedPositions())
        storedNameToCode.emplace (row.storedName, row.positionCode);
}

CiphManager::~CiphManager() = default;

std::optional<juce::String> CiphManager::positionCodeFor (const juce::String& storedName) const
{
    // find(), not operator[]: a lookup must never add a row.
    const auto found = storedNameToCode.find (storedName);

    if (found == storedNameToCode.end())
        return std::nullopt;

    return found->second;
}
