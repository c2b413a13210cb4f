#include "DSPmain.h"

#include "CabinetTable.h"
#include "LibrarySettings.h"
#include "MicPositionCode.h"
#include "NonFiniteSamples.h"
#include "RegularFile.h"
#include "XorDecryptionStream.h"

void DSPmain::loadSlot (int slot)
{
    // A slot that was never loaded is read again whatever it was tried with before.
    reloadMarks.fetch_or (slot == 1 ? 1u : 2u);
    wakeBackgroundThread();
}

void DSPmain::loadImpulse (int cabinet, int microphone, const juce::String& positionCode, const juce::String& slot)
{
    auto lock = waitForEngine();

    if (hasRequests())
        applyRequests();

    loadImpulseWhileLocked (cabinet, microphone, positionCode, slot == "1" ? 0 : 1);
    finishAndUnlock (lock);
}

bool DSPmain::SlotSource::operator== (const SlotSource& other) const
{
    return cabinet == other.cabinet && microphone == other.microphone
        && positionCode == other.positionCode && offsetSamples == other.offsetSamples;
}

int DSPmain::currentInt (const juce::RangedAudioParameter* parameter) const
{
    return parameter == nullptr ? 0 : (int) parameter->convertFrom0to1 (parameter->getValue());
}

DSPmain::SlotSource DSPmain::sourceFromParameters (int slotIndex) const
{
    const int first = slotIndex * 5;
    const auto read = [&] (int which) { return currentInt (sourceParameters[first + which]); };

    return { read (0), read (1), MicPositionCode::fromSteps (read (2), read (3), read (4)), slotOffsetSamples[slotIndex] };
}

void DSPmain::loadSlotFromParameters (int slotIndex)
{
    const auto source = sourceFromParameters (slotIndex);
    loadImpulseWhileLocked (source.cabinet, source.microphone, source.positionCode, slotIndex);
}

void DSPmain::reloadMarkedSlots (EngineLock&)
{
    const auto marks = reloadMarks.exchange (0);

    if (marks == 0)
        return;

    if (hasRequests())
        applyRequests();

    for (int slotIndex = 0; slotIndex < 2; ++slotIndex)
    {
        if ((marks & (1u << slotIndex)) == 0)
            continue;

        // The offset's own request may still be on its way; its value is already there.
        if (const int offset = offsetSamples (currentInt (offsetParameters[slotIndex])); offset != slotOffsetSamples[slotIndex])
            slotOffsetSamples[slotIndex] = offset;

        // A burst of changes ends here once: the slot loads the latest values only. A slot
        // that was never loaded is tried whatever it was tried with before.
        if (! slotLoaded[slotIndex].load() || sourceFromParameters (slotIndex) != loadedSource[slotIndex])
            loadSlotFromParameters (slotIndex);
    }
}

DSPmain::OpenArchive& DSPmain::openArchive (int slotIndex, const juce::File& file, bool readAgain)
{
    // Reading an archive's directory converts the date of each of its thousand or more
    // entries, which takes most of a load; the directory is read again only when the file
    // changed (or no longer is a regular file). Each entry is opened from the file afresh.
    auto& open = openArchives[slotIndex];

    if (readAgain || open.zip == nullptr || open.file != file
        || RegularFile::identityOf (file) != open.source->directoryVersion())
    {
        open.zip.reset();
        open.zip = ArchiveSource::openArchive (file, &open.source);
        open.file = file;
        open.partCabinet = -1;
    }

    return open;
}

int DSPmain::findEntry (OpenArchive& open, int cabinet, int microphone, const juce::String& storedName,
                        int listedEntry, bool inDefaultArchive)
{
    const auto holds = [&] (int index)
    {
        const auto* entry = open.zip->getEntry (index);
        return entry != nullptr && IrCatalogue::entryHoldsPosition (entry->filename, cabinet, microphone, storedName);
    };

    // Where the catalogue found it, while that entry is still the one it named.
    if (holds (listedEntry))
        return listedEntry;

    // The archive changed since the catalogue was read: where this directory has it, if
    // anywhere. Never another entry: another microphone's would play unnoticed.
    if (open.partCabinet != cabinet)
    {
        open.part = IrCatalogue::readCabinetPart (*open.zip, cabinet, inDefaultArchive);
        open.partCabinet = cabinet;
    }

    const auto& part = open.part;

    if (part.cabinet != cabinet || ! part.microphoneAvailable[(size_t) microphone])
        return -1;

    const int place = part.positionEntryNames[(size_t) microphone].indexOf (storedName);

    if (place < 0)
        return -1;

    const int entry = part.microphoneEntryIndex[(size_t) microphone] + 1 + place;
    return holds (entry) ? entry : -1;
}

DSPmain::EntryRead DSPmain::readEntry (int slotIndex, const juce::File& archive, int cabinet, int microphone,
                                       const juce::String& storedName, int listedEntry, bool inDefaultArchive,
                                       juce::MemoryOutputStream& plainBytes)
{
    // A file replaced between the look at it and the opening of the entry refuses the entry:
    // its directory is read once more.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        auto& open = openArchive (slotIndex, archive, attempt > 0);
        const int entry = findEntry (open, cabinet, microphone, storedName, listedEntry, inDefaultArchive);

        if (entry < 0)
            return EntryRead::unavailable;

        if (open.zip->getEntry (entry)->uncompressedSize > entryByteLimit)
            return EntryRead::tooLarge;

        // An archive removed or damaged since the catalogue was read gives no stream:
        // that load is treated like a position that is not in the library.
        std::unique_ptr<juce::InputStream> entryStream (open.zip->createStreamForEntry (entry));

        if (open.source->lastStreamRefused())
            continue;

        if (entryStream == nullptr)
            return EntryRead::unavailable;

        // JUCE's entry stream inflates past the size the directory declares: the copy stops
        // at the bound whatever the directory says.
        XorDecryptionStream unscrambled (entryStream, LibrarySettings::scrambleKey());
        char chunk[8192];

        while (! entryStream->isExhausted())
        {
            const int numRead = unscrambled.read (chunk, (int) sizeof (chunk));

            if (numRead <= 0)
                break;

            if ((juce::int64) (plainBytes.getDataSize() + (size_t) numRead) > entryByteLimit)
            {
                plainBytes.reset();
                return EntryRead::tooLarge;
            }

            plainBytes.write (chunk, (size_t) numRead);
        }

        return EntryRead::read;
    }

    return EntryRead::unavailable;
}

void DSPmain::loadImpulseWhileLocked (int cabinet, int microphone, const juce::String& positionCode, int slotIndex)
{
    // The catalogue has no row for an index out of range (the slot editor can pass -1).
    if (! juce::isPositiveAndBelow (cabinet, juce::jmin (positionEntryNames.size(), microphoneEntryIndex.size(),
                                                         cabinetInDefaultArchive.size()))
        || ! juce::isPositiveAndBelow (microphone, juce::jmin (positionEntryNames.getReference (cabinet).size(),
                                                               microphoneEntryIndex.getReference (cabinet).size(),
                                                               CabinetTable::numMicrophones)))
        return;

    const auto& names = positionEntryNames.getReference (cabinet).getReference (microphone);

    int place = -1;

    for (int i = 0; i < names.size() && place < 0; ++i)
        if (names[i].isNotEmpty())
            if (const auto code = ciphManager->positionCodeFor (names[i]); code.has_value() && *code == positionCode)
                place = i;

    if (place < 0)
        return;

    const int listedEntry = microphoneEntryIndex.getReference (cabinet).getUnchecked (microphone) + 1 + place;
    const bool inDefaultArchive = cabinetInDefaultArchive.getUnchecked (cabinet);
    const auto archive = irFolder.getChildFile (inDefaultArchive ? juce::String ("DEFAULT.cab")
                                                                 : CabinetTable::folderName (cabinet) + ".cab");

    // An entry too large to be a response is read as one that holds no audio.
    juce::MemoryOutputStream plainBytes;

    if (readEntry (slotIndex, archive, cabinet, microphone, names[place], listedEntry, inDefaultArchive, plainBytes)
        == EntryRead::unavailable)
        return;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    auto& buffer = slotImpulse[slotIndex];
    buffer.clear();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (plainBytes.getData(), plainBytes.getDataSize(), false)));

    if (reader != nullptr)
    {
        buffer.setSize (1, irLength, false, false, false);

        // Samples beyond the end of the slot are left out rather than written past it.
        const int offset = slotOffsetSamples[slotIndex];
        const int numToRead = (int) juce::jlimit ((juce::int64) 0, (juce::int64) (irLength - offset), reader->lengthInSamples);

        reader->read (&buffer, offset, numToRead, 0, false, false);
        NonFiniteSamples::replaceWithZero (buffer.getWritePointer (0), buffer.getNumSamples());

        slotLoaded[slotIndex].store (true);
    }

    // The buffer now holds what this source gave, even when it decoded to nothing.
    loadedSource[slotIndex] = { cabinet, microphone, positionCode, slotOffsetSamples[slotIndex] };

    reader.reset();

    if (buffer.getNumChannels() > 0)
    {
        const auto peak = buffer.getMagnitude (0, 0, buffer.getNumSamples());

        if (juce::Decibels::gainToDecibels (peak, -100.0f) > -0.1f)
            buffer.applyGain (0.9885f / peak);
    }

    bakeWhileLocked();
}
