// Drives the built VST3 bundle through JUCE's VST3 hosting, as a DAW would.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostTestConfig.h"
#include "tests/AudioThreadPool.h"
#include "tests/AutomatedBlocks.h"
#include "tests/RealtimeWatch.h"
#include "tests/ResponseProbe.h"

#include <cstdlib>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace
{
    // Order matters: entry i names the host's parameter i, and parameterById depends on that. The
    // ListsTheParametersInOrder test checks it by name. The last entry, "power", is left out of
    // random automation through nextInt (size - 1). The 42 entries put cabinets1 at 12,
    // microphones1 at 13, pan1 at 15, pan2 at 30 and power at 41, which the tests index directly.
    const char* const expectedIds[] {
        "bass", "mid", "treble", "freq", "gain", "listen", "volume", "mix", "magic", "wowfx", "export",
        "bypass1", "cabinets1", "microphones1", "volume1", "pan1", "offset1", "lowcut1", "highcut1", "linkcut1",
        "phase1", "micAimX1", "micAimZ1", "micDegree1", "easySlider1", "swap1",
        "bypass2", "cabinets2", "microphones2", "volume2", "pan2", "offset2", "lowcut2", "highcut2", "linkcut2",
        "phase2", "micAimX2", "micAimZ2", "micDegree2", "easySlider2", "swap2", "power"
    };

    /** Keeps the plug-in's data folders inside a temporary folder, with a small
        library holding the default cabinets and microphones of both slots. */
    struct TemporaryDataRoot
    {
        /** The generator's options; none gives its default demo library (the one ./run.sh installs). */
        explicit TemporaryDataRoot (const juce::StringArray& libraryOptions = { "--cabinets", "18,23", "--microphones",
                                                                                "57,545D", "--no-default-archive" })
        {
            // The folder must exist before the environment variable points at it. The variable is
            // overwritten (flag 1), so the data root constructed last decides where a plug-in
            // instance created afterwards looks for its data.
            root.createDirectory();
            ::setenv ("BRIMVAULT_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);

            // The generator fills the IR folder under the new root with the library that the
            // options describe; the options are appended after the target folder.
            juce::ChildProcess generator;
            const auto irFolder = root.getChildFile ("common/Tolvermarch/Brimvault/IRfiles");
            juce::StringArray command { BRIMVAULT_LIBRARY_GENERATOR, irFolder.getFullPathName() };
            command.addArray (libraryOptions);
            generator.start (command);
            // Waits up to 60 s. EXPECT rather than ASSERT, because a constructor cannot return
            // early from a test: a failed generation is reported and the test still runs.
            generator.waitForProcessToFinish (60000);
            EXPECT_EQ (generator.getExitCode(), 0u);
        }

        // Removes the folder with the generated library once the owning fixture or test is gone;
        // instances created in a test are destroyed before this runs.
        ~TemporaryDataRoot() { root.deleteRecursively(); }

        // A fresh UUID per object keeps two data roots, in one process or in parallel runs, from
        // sharing or deleting each other's folder.
        juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("brimvault-host-test-" + juce::Uuid().toString());
    };

    /** Plays noise through a plug-in on a thread of its own, as a host's audio
        callback does, until stopped. */
    class BackgroundAudio
    {
    public:
        // The thread starts in the initialiser list, so processing begins as soon as the object
        // exists; the caller must already have called prepareToPlay on the plug-in.
        BackgroundAudio (juce::AudioPluginInstance& pluginToPlay, int samplesPerBlock, int seed)
            : plugin (pluginToPlay), blockSize (samplesPerBlock), random (seed), thread ([this] { run(); })
        {
        }

        // Stopping in the destructor lets a scope end halt the audio: convergesAfter relies on
        // this to join the thread before it probes on its own thread.
        ~BackgroundAudio() { stop(); }

        // Calling this twice is harmless: after the first join the thread is no longer joinable,
        // so the destructor's call does nothing.
        void stop()
        {
            // Clears the loop flag that run checks before each block; the block in progress is
            // finished before the thread exits.
            running = false;

            if (thread.joinable())
                thread.join();
        }

        // Both getters read atomics, so they may be called while the thread runs; the values are
        // final only after stop.
        int blocksProcessed() const { return blocks; }
        bool outputStayedFinite() const { return allFinite; }

    private:
        // Each pass writes fresh noise into the same two-channel buffer, processes it, then
        // records whether either channel's peak stayed finite. The counter rises only after a
        // whole block.
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (running)
            {
                // nextFloat gives 0..1, so every sample lies in [-0.25, 0.25): quiet, but never
                // silent.
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);

                // The MIDI buffer stays empty; only audio reaches the plug-in.
                plugin.processBlock (buffer, midi);

                // A single infinite sample makes the channel's magnitude infinite and clears
                // allFinite for good; nothing sets it back to true.
                for (int channel = 0; channel < 2; ++channel)
                    if (! std::isfinite (buffer.getMagnitude (channel, 0, blockSize)))
                        allFinite = false;

                ++blocks;
                // The 1 ms pause leaves room for the threads that change parameters or run the
                // message loop alongside.
                juce::Thread::sleep (1);
            }
        }

        juce::AudioPluginInstance& plugin;
        const int blockSize;
        juce::Random random;
        // Starts true, so the loop is already running when the thread begins; stop is the only
        // thing that ends it.
        std::atomic<bool> running { true };
        std::atomic<bool> allFinite { true };
        std::atomic<int> blocks { 0 };
        std::thread thread; // last: starts once everything above exists
    };

    // Each test gets its own data root, built as a member before SetUp, and the description of the
    // single plug-in type found in the bundle.
    class HostedVst3 : public ::testing::Test
    {
    protected:
        // Scans the built bundle; ASSERT_EQ ends the test unless exactly one plug-in type is
        // found, so every test can use description.
        void SetUp() override
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, BRIMVAULT_VST3_BUNDLE);
            ASSERT_EQ (found.size(), 1) << "bundle: " << BRIMVAULT_VST3_BUNDLE;
            description = *found[0];
        }

        // Always 48 kHz and 512 samples. EXPECT lets a failure carry the host's error text, so
        // callers still ASSERT on the pointer they get.
        std::unique_ptr<juce::AudioPluginInstance> createInstance()
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        /** Hosts see the VST3 parameter numbers, not the identifiers: find it by its place. */
        static juce::AudioProcessorParameter* parameterById (juce::AudioPluginInstance& instance, const juce::String& id)
        {
            // Linear search over the 42 identifiers: "cabinets2" matches at 27 and yields the
            // host's parameter 27. An unknown identifier records a failure and yields nullptr.
            for (int i = 0; i < (int) std::size (expectedIds); ++i)
                if (id == expectedIds[i])
                    return instance.getParameters()[i];

            ADD_FAILURE() << "no parameter " << id;
            return nullptr;
        }

        /** The processor's own blob inside the wrapper's component state. */
        static juce::MemoryBlock processorBlob (juce::AudioPluginInstance& instance)
        {
            // getStateInformation gives JUCE's binary XML: the wrapper's state element, with the
            // component state base64-encoded in the IComponent child.
            juce::MemoryBlock hostState;
            instance.getStateInformation (hostState);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

            juce::MemoryBlock component;
            if (xml != nullptr)
                component.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {}));

            // Fewer than 9 bytes cannot hold the 8-byte header and terminator that JUCE's binary
            // XML format uses, so an empty block is returned.
            if (component.getSize() < 9)
                return {};

            // Bytes 4..7 hold the XML text's length in little-endian order. Header (8), text and
            // its null byte make length + 9: for length 300 the first 309 bytes are kept and any
            // wrapper trailer after them is dropped.
            const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
            return juce::MemoryBlock (component.getData(), juce::jmin ((size_t) length + 9, component.getSize()));
        }

        // Declared first, so the data root is built before the format and destroyed after it; the
        // environment is in place before any instance is created.
        TemporaryDataRoot dataRoot;
        juce::VST3PluginFormat format;
        juce::PluginDescription description;
    };
}

// Checks only the scanned description, so no instance is created: name, manufacturer, version,
// effect category and two channels each way.
TEST_F (HostedVst3, DescribesItselfWithTheProductIdentity)
{
    EXPECT_EQ (description.name, "Brimvault");
    EXPECT_EQ (description.manufacturerName, "Tolvermarch");
    EXPECT_EQ (description.version, "1.5.0");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

// Each host parameter must carry the identifier with its first letter raised: "micAimX1" is
// expected as "MicAimX1". getName may use up to 100 characters.
TEST_F (HostedVst3, ListsTheParametersInOrderWithTheirNames)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();

    // The wrapper adds its own host bypass after the processor's parameters.
    ASSERT_GE (parameters.size(), (int) std::size (expectedIds));

    for (int i = 0; i < (int) std::size (expectedIds); ++i)
    {
        const juce::String id (expectedIds[i]);
        EXPECT_EQ (parameters[i]->getName (100), id.substring (0, 1).toUpperCase() + id.substring (1)) << i;
    }

    // Anything past the 42 must be the wrapper's bypass; any other extra parameter fails with its
    // name.
    for (int i = (int) std::size (expectedIds); i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i], instance->getBypassParameter()) << "unexpected extra parameter " << parameters[i]->getName (100);

    // Index 12 is cabinets1. 35 steps match the cabinet range 0..34 used elsewhere, and the
    // default value's text must name the expected cabinet.
    auto* cabinets = parameters[12];
    EXPECT_EQ (cabinets->getNumSteps(), 35);
    EXPECT_EQ (cabinets->getCurrentValueAsText(), "4x12 Blackstart Artisan V30");
    // Index 41 is power, which starts switched on.
    EXPECT_EQ (parameters[41]->getCurrentValueAsText(), "On");
}

TEST_F (HostedVst3, StateRoundTripsThroughTheHostInterface)
{
    auto first = createInstance();
    ASSERT_NE (first, nullptr);

    // Normalised host values. Bass is set to 0.8. Cabinets1 gets step 5 of 0..34 (5/34). Pan1 gets
    // 0.25, which is -25 on -50..50. Power is switched off.
    const std::pair<int, float> changes[] { { 0, 0.8f }, { 12, 5.0f / 34.0f }, { 15, 0.25f }, { 41, 0.0f } };
    for (auto [index, value] : changes)
        first->getParameters()[index]->setValueNotifyingHost (value);

    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    // Taken after the full host state, so both describe the same settings.
    const auto blob = processorBlob (*first);
    ASSERT_GT (blob.getSize(), 9u);
    // The blob's last byte is the null that ends its XML text.
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    // Restores from the complete host state, wrapper trailer included, as a host reopening a
    // session would.
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());

    // Compares every processor parameter; the wrapper's bypass after index 41 is not checked.
    for (int i = 0; i < (int) std::size (expectedIds); ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-6f) << expectedIds[i];

    // Byte-for-byte equality: restoring and writing again must produce the very same XML.
    EXPECT_EQ (processorBlob (*second), blob);
}

TEST_F (HostedVst3, ProcessesBlocksOfChangingSizeAndRate)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Rates span 22.05 to 384 kHz. Sizes include 1, 0, an odd 513 and 8192, which equals the
    // maximum announced below.
    const double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 384000.0 };
    const int sizes[] { 512, 1, 0, 8192, 480, 64, 513, 0, 256 };

    for (auto rate : rates)
    {
        // Announces two inputs, two outputs and the rate before prepareToPlay, as a host does when
        // its configuration changes.
        instance->setPlayConfigDetails (2, 2, rate, 8192);
        instance->prepareToPlay (rate, 8192);

        for (auto size : sizes)
        {
            // At least one sample is allocated, so a size of 0 still has memory to point at; the
            // view below then presents exactly size samples.
            juce::AudioBuffer<float> buffer (2, juce::jmax (1, size));
            buffer.clear();
            // A sine on the left channel only; the right stays silent, so the plug-in also gets
            // one silent input channel.
            for (int i = 0; i < size; ++i)
                buffer.setSample (0, i, std::sin ((float) i * 0.05f) * 0.5f);
            // The view refers to the buffer's memory without copying it and must not outlive it.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, size);
            juce::MidiBuffer midi;

            instance->processBlock (view, midi);

            // ASSERT_TRUE ends the whole test at the first non-finite sample, reporting the rate
            // and size.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < size; ++i)
                    ASSERT_TRUE (std::isfinite (view.getSample (channel, i))) << rate << " Hz, block " << size;
        }

        // Both slots loaded in the first blocks; silence in, silence out, nothing left ringing as NaN.
        juce::AudioBuffer<float> silence (2, 256);
        // This overload of getMagnitude spans both channels, so a NaN or infinity left ringing in
        // either channel fails the check.
        silence.clear();
        juce::MidiBuffer midi;
        instance->processBlock (silence, midi);
        EXPECT_TRUE (std::isfinite (silence.getMagnitude (0, 256)));

        // Resources are released before the next rate's prepareToPlay, as a host does between
        // configurations.
        instance->releaseResources();
    }
}

// Only one thread processes here, so probing and the background loading of the response alternate
// through this loop.
TEST_F (HostedVst3, ConvolvesWithTheCabinetsOnceTheResponseIsIn)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    // A cabinet spreads one sample over many. The response is prepared on a
    // background thread and faded in, so keep probing until it is in.
    auto clickSpreads = [&]
    {
        // An impulse on both channels at sample 0. Without a cabinet, samples 1..511 would stay
        // zero and sample 0 would keep the value 1.
        juce::AudioBuffer<float> click (2, 512);
        click.clear();
        click.setSample (0, 0, 1.0f);
        click.setSample (1, 0, 1.0f);
        instance->processBlock (click, midi);

        int nonZero = 0;
        for (int i = 1; i < 512; ++i)
            if (std::abs (click.getSample (0, i)) > 1.0e-6f)
                ++nonZero;

        // Both conditions must hold: more than 100 of the 511 later left-channel samples above
        // 1e-6, and the first sample no longer at full 1.0. A pass-through gives 0 and 1.0 and
        // fails both.
        return nonZero > 100 && std::abs (click.getSample (0, 0)) < 1.0f;
    };

    // A 20 s limit. Each pass feeds 20 silent blocks of 512 (10240 samples, about 213 ms of audio
    // at 48 kHz) and then probes once.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    bool spread = false;

    while (! spread && juce::Time::getMillisecondCounter() < deadline)
    {
        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<float> silence (2, 512);
            silence.clear();
            instance->processBlock (silence, midi);
        }

        spread = clickSpreads();
        // The pause gives the background preparation time on the CPU between passes.
        juce::Thread::sleep (5);
    }

    EXPECT_TRUE (spread);
    instance->releaseResources();
}

// Three automation threads and one audio thread all touch the same instance at once.
TEST_F (HostedVst3, ParametersChangeFromSeveralThreadsWhileAudioRuns)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 128);

    // The audio thread plays 128-sample blocks, matching prepareToPlay.
    BackgroundAudio audio (*instance, 128, 3);

    std::vector<std::thread> automation;
    for (int t = 0; t < 3; ++t)
    {
        // The instance is captured by reference and t by value, so each thread gets its own seed
        // (100, 101, 102): the values are repeatable, their interleaving is not.
        automation.emplace_back ([&instance, t]
        {
            juce::Random random (100 + t);
            auto& parameters = instance->getParameters();

            for (int change = 0; change < 400; ++change)
            {
                // Everything but power, so the engine keeps running.
                auto* parameter = parameters[random.nextInt ((int) std::size (expectedIds) - 1)];
                // 400 changes per thread, 1200 in all, each to a random value in 0..1.
                parameter->setValueNotifyingHost (random.nextFloat());
            }
        });
    }

    for (auto& thread : automation)
        thread.join();

    // Lets the audio thread process blocks after the last change before it is stopped.
    juce::Thread::sleep (100);
    audio.stop();

    EXPECT_GT (audio.blocksProcessed(), 0);
    EXPECT_TRUE (audio.outputStayedFinite());

    // This covers every parameter, the wrapper's bypass too: all must stay within 0..1.
    for (auto* parameter : instance->getParameters())
        EXPECT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f);

    instance->releaseResources();
}

namespace
{
    using responseProbe::peakOf;
    using responseProbe::processSilence;
    using responseProbe::sameWithinRounding;

    // The helpers always use 512-sample blocks, which matches createPrepared's maximum.
    std::vector<float> probe (juce::AudioPluginInstance& instance) { return responseProbe::probe (instance, 512); }

    std::vector<float> settledProbe (juce::AudioPluginInstance& instance)
    {
        // An empty answer means the response never settled. EXPECT records that and still returns,
        // so the callers go on.
        auto answer = responseProbe::settledProbe (instance, 512);
        EXPECT_FALSE (answer.empty()) << "the response never settled";
        return answer;
    }
}

// The reference instances get their value before the first block through createPrepared's hook, so
// they never have to follow a change; the running instances must follow it.
class HostedVst3Following : public HostedVst3
{
protected:
    // The hook runs after prepareToPlay and before any block is processed.
    std::unique_ptr<juce::AudioPluginInstance> createPrepared (const std::function<void (juce::AudioPluginInstance&)>& beforeFirstBlock = {})
    {
        auto instance = createInstance();

        if (instance != nullptr)
        {
            instance->prepareToPlay (48000.0, 512);

            if (beforeFirstBlock)
                beforeFirstBlock (*instance);
        }

        return instance;
    }

    /** Runs the change while the audio thread plays, then keeps it playing until the
        instance answers as the reference does (or a deadline passes). */
    static bool convergesAfter (juce::AudioPluginInstance& running, const std::function<void()>& change,
                                const std::vector<float>& expected)
    {
        {
            // The change happens while the audio thread plays, and at least 20 ms more is played.
            // The closing brace joins that thread, so probing never overlaps it.
            BackgroundAudio audio (running, 512, 5);
            change();
            juce::Thread::sleep (20);
        }

        // Ten seconds for the running instance to match. Each retry probes first; on a mismatch it
        // plays 20 ms more on a new audio thread, stopped again before the next probe.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        for (;;)
        {
            if (sameWithinRounding (probe (running), expected))
                return true;

            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            BackgroundAudio audio (running, 512, 6);
            juce::Thread::sleep (20);
        }
    }
};

// Every source change is compared with a reference built from scratch with the same value. The
// running instance must reach the same response while audio plays.
TEST_F (HostedVst3Following, EachSourceParameterChangedWhileAudioRunsIsHeard)
{
    // The default answer is kept only to show that each value is audible; the reference itself is
    // not needed afterwards.
    auto reference = createPrepared();
    ASSERT_NE (reference, nullptr);
    const auto defaultAnswer = settledProbe (*reference);
    reference.reset();

    // Normalised values: cabinets 0..34, microphones 0..11, micAimX -6..6, micAimZ -2..0, micDegree 0..2, offset 0..100.
    const std::pair<const char*, float> changes[] { { "cabinets1", 23.0f / 34.0f }, { "microphones2", 0.0f },
                                                    { "micAimX1", 10.0f / 12.0f }, { "micAimZ2", 0.5f },
                                                    { "micDegree1", 1.0f }, { "offset2", 1.0f } };

    for (const auto& [id, value] : changes)
    {
        SCOPED_TRACE (id);
        // Init-captures copy the binding's id and value because the lambda runs later through
        // createPrepared and convergesAfter. The raw values are cabinets1 23, microphones2 0,
        // micAimX1 -6 + 10 = 4, micAimZ2 -1, micDegree1 2 and offset2 100.
        const auto set = [id = juce::String (id), value = value] (juce::AudioPluginInstance& instance)
        {
            parameterById (instance, id)->setValueNotifyingHost (value);
        };

        auto fresh = createPrepared (set);
        ASSERT_NE (fresh, nullptr);
        const auto expected = settledProbe (*fresh);
        fresh.reset();
        // A value that sounds like the default would make the convergence check prove nothing.
        ASSERT_FALSE (sameWithinRounding (defaultAnswer, expected)) << "the value must be audible";

        auto running = createPrepared();
        ASSERT_NE (running, nullptr);
        // Settles the running instance on its defaults first, so the change starts from a loaded
        // state; the answer itself is not needed.
        settledProbe (*running);
        EXPECT_TRUE (convergesAfter (*running, [&] { set (*running); }, expected));
    }
}

TEST_F (HostedVst3Following, RestoredStateIsHeard)
{
    juce::MemoryBlock state;
    {
        auto other = createPrepared();
        ASSERT_NE (other, nullptr);
        // Raw values: cabinet 18 for slot 2, micAimX1 at -6 (0 on -6..6) and offset1 at 50.
        parameterById (*other, "cabinets2")->setValueNotifyingHost (18.0f / 34.0f);
        parameterById (*other, "micAimX1")->setValueNotifyingHost (0.0f);
        parameterById (*other, "offset1")->setValueNotifyingHost (0.5f);
        processSilence (*other, 512, 512); // the host hands changes over with a block
        // The state is written only after that block, so it holds the handed-over values.
        other->getStateInformation (state);
    }

    // The state is restored before the first block, so the reference never plays the defaults.
    auto fresh = createPrepared ([&] (auto& p) { p.setStateInformation (state.getData(), (int) state.getSize()); });
    ASSERT_NE (fresh, nullptr);
    const auto expected = settledProbe (*fresh);
    fresh.reset();

    auto running = createPrepared();
    ASSERT_NE (running, nullptr);
    // If the restored state sounded like the defaults, the convergence check would prove nothing.
    ASSERT_FALSE (sameWithinRounding (settledProbe (*running), expected));
    EXPECT_TRUE (convergesAfter (*running, [&] { running->setStateInformation (state.getData(), (int) state.getSize()); },
                                 expected));
}

// Renders 96000 samples, two seconds at 48 kHz, once in fixed 512-sample blocks and once in random
// sizes. Both results must match within rounding.
TEST_F (HostedVst3Following, OutputDoesNotDependOnHowTheHostSlicesItsBlocks)
{
    constexpr int length = 96000;

    // A 220 Hz sine, left and right one after the other.
    const auto render = [&] (const std::function<int()>& nextBlockSize)
    {
        // Each render uses a fresh instance, settled at its defaults before the sine starts.
        auto instance = createInstance();
        instance->prepareToPlay (48000.0, 1024);
        settledProbe (*instance);

        // Planar layout: the left channel fills the first 96000 floats and the right the next
        // 96000.
        std::vector<float> output ((size_t) length * 2);
        juce::MidiBuffer midi;

        for (int start = 0; start < length;)
        {
            // The last block is cut to what remains: 96000 / 512 = 187.5, so the fixed render ends
            // with a block of 256.
            const int numSamples = std::min (length - start, nextBlockSize());
            juce::AudioBuffer<float> block (2, numSamples);

            // The phase comes from the absolute sample index start + i, so the sine runs on
            // without a break however the blocks are cut.
            for (int i = 0; i < numSamples; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f
                                                                  * (float) (start + i) / 48000.0f));

            instance->processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                std::copy (block.getReadPointer (channel), block.getReadPointer (channel) + numSamples,
                           output.begin() + channel * length + start);

            // Advances by the samples actually processed, so the trimmed last block ends the loop
            // exactly at length.
            start += numSamples;
        }

        return output;
    };

    // Fixed blocks of 512 stay within the maximum of 1024 passed to prepareToPlay.
    const auto fixed = render ([] { return 512; });
    juce::Random random (16);
    // Sizes from 16 to 16 + 1008 = 1024, so the random slicing never exceeds the maximum; the seed
    // makes the slicing the same on every run.
    const auto sliced = render ([&] { return 16 + random.nextInt (1009); });

    // The output must be clearly non-silent, or two silent renders would compare equal.
    ASSERT_GT (peakOf (fixed), 0.1f);
    EXPECT_TRUE (sameWithinRounding (sliced, fixed));
}

namespace
{
    /** The final values as a host sets them: normalised, by the plug-in's ranges. */
    float normalisedFinalValue (const juce::String& id)
    {
        // Ranges by base name; an identifier takes one only if everything after the base is made
        // of the characters '1' and '2', as in "pan2".
        static const std::map<juce::String, juce::NormalisableRange<float>> ranges {
            { "cabinets", { 0, 34 } }, { "microphones", { 0, 11 } }, { "pan", { -50, 50 } }, { "micAimX", { -6, 6 } },
            { "micAimZ", { -2, 0 } }, { "micDegree", { 0, 2 } }, { "easySlider", { 0, 10 } }, { "export", { 0, 13 } },
            { "phase", { 0, 1 } }
        };

        // If finalSettings has no entry for the identifier, the raw value stays 0; if it has
        // several, the last one wins.
        float raw = 0;

        for (const auto& [name, value] : automatedBlocks::finalSettings())
            if (id == name)
                raw = value;

        // Identifiers without an entry in the map use 0..100, so a raw 50 becomes 0.5.
        auto range = juce::NormalisableRange<float> (0, 100);

        for (const auto& [base, baseRange] : ranges)
            if (id.startsWith (base) && id.substring (base.length()).containsOnly ("12"))
                range = baseRange;

        const bool isSwitch = id.startsWith ("bypass") || id.startsWith ("linkcut") || id.startsWith ("swap")
                            || id == "listen" || id == "magic" || id == "wowfx" || id == "power";
        // Switches are passed on as given; everything else is normalised, so a raw micAimX1 of 3
        // becomes (3 + 6) / 12 = 0.75.
        return isSwitch ? raw : range.convertTo0to1 (raw);
    }
}

// A DAW runs the plug-in on whichever worker of its pool is free, block by block, and hands a
// block's automation over inside that block's process call, on the same worker.
TEST_F (HostedVst3Following, APoolOfAudioThreadsAutomatingEveryParameterLeavesThePlugInsHeapAndFilesAlone)
{
    // Pairs each of the 42 host parameters with its final value, normalised the way a host would
    // send it.
    const auto finalValues = [] (juce::AudioPluginInstance& instance)
    {
        automatedBlocks::Values values;

        for (const auto& id : expectedIds)
            values.emplace_back (parameterById (instance, id), normalisedFinalValue (id));

        return values;
    };

    // Four threads first, then one that has never processed before, so per-thread first-use
    // allocations get a chance to appear.
    for (const int poolSize : { 4, 1 })
    {
        SCOPED_TRACE (poolSize == 1 ? "one thread that never processed before" : "a pool of four threads");

        // The reference gets every final value before its first block, so its response shows where
        // the automated instance must end up.
        auto reference = createPrepared ([&finalValues] (juce::AudioPluginInstance& instance)
        {
            for (const auto& [parameter, value] : finalValues (instance))
                parameter->setValueNotifyingHost (value);
        });
        ASSERT_NE (reference, nullptr);
        const auto expected = responseProbe::offlineProbe (*reference, 512);
        // If this check on the reference response fails, the final comparison would not show that
        // the settings are heard.
        ASSERT_TRUE (responseProbe::ringsOnAfterTheBurst (expected));
        reference.reset();

        // Prepared for the probe's blocks; the pool plays smaller ones.
        auto instance = createPrepared();
        ASSERT_NE (instance, nullptr);
        // Settling here means slot loading finishes before realtimeWatch::reset and is not
        // counted.
        settledProbe (*instance);

        std::vector<juce::AudioProcessorParameter*> parameters;
        for (const auto& id : expectedIds)
            parameters.push_back (parameterById (*instance, id));

        // Looked up before the pool starts, so the last block only applies prepared pairs.
        const auto lastValues = finalValues (*instance);
        juce::Random random (poolSize);
        juce::AudioBuffer<float> buffer (2, 256);
        bool lastBlock = false, finite = true;
        int blocks = 0;

        // play runs before the && with finite, so it is called on every block; one non-finite
        // block keeps finite false from then on.
        const std::function<void()> block = [&]
        {
            finite = automatedBlocks::play (*instance, parameters, lastBlock ? &lastValues : nullptr, random, buffer)
                  && finite;
            ++blocks;
        };

        {
            // The pool's scope closes before the allocations are read. reset comes after the pool
            // is built, so its own start-up is not recorded.
            AudioThreadPool pool (poolSize);
            realtimeWatch::reset();

            // 375 blocks of random automation, then one block that sets the final values, 376
            // blocks in all.
            for (int i = 0; i < 375; ++i)
                pool.run (block);

            lastBlock = true;
            pool.run (block);
        }

        // Only what the plug-in's module allocated counts: the host's side, the C library
        // and the dynamic loader (which gives each new thread its block of the module's
        // thread-local storage) are left out. JUCE's wrapper allocates 8 bytes of its own
        // in every block.
        int eightByteBlocks = 0;
        // Sizes of the plug-in module's allocations that are not 8 bytes; each one fails the test.
        std::vector<size_t> others;

        for (const auto& allocation : realtimeWatch::recordedAllocations())
        {
            // Only calls from the plug-in's own module are kept; anything the host, the C library
            // or the loader allocates is skipped.
            if (! juce::String (realtimeWatch::moduleOf (allocation.caller)).endsWith ("/Brimvault.so"))
                continue;

            if (allocation.size == 8)
                ++eightByteBlocks;
            else
                others.push_back (allocation.size);
        }

        EXPECT_TRUE (finite);
        // At most one 8-byte allocation per block: with 376 blocks, 377 or more fails.
        EXPECT_LE (eightByteBlocks, blocks) << "more than the wrapper's own allocation";

        // The wrapper's own allocations show that the module's allocations reach the watch.
        if (realtimeWatch::seesMalloc())
            EXPECT_GT (eightByteBlocks, 0);
        // The message reports the count and the size of the first such allocation.
        EXPECT_TRUE (others.empty()) << others.size() << " allocations in the plug-in, the first of "
                                     << (others.empty() ? 0 : others.front()) << " bytes";
        // Any file opened on the audio threads fails the test, naming the first one.
        EXPECT_EQ (realtimeWatch::fileOpens(), 0) << "files opened on the audio threads, the first: "
                                                  << (realtimeWatch::openedFiles().empty() ? std::string()
                                                                                           : realtimeWatch::openedFiles().front());

        // Compared with the reference's offline probe: the final settings, set on the last block,
        // must be what the instance now plays.
        EXPECT_TRUE (sameWithinRounding (responseProbe::offlineProbe (*instance, 512), expected))
            << "the final settings are heard";
    }
}

// One step of the exchange between deliverables; run by StateExchange.cmake.
TEST (StateExchange, RestoreInVst3AndWrite)
{
    // The folder comes from the environment; when it is unset the File is empty and the test is
    // skipped.
    const juce::File folder (juce::SystemStats::getEnvironmentVariable ("BRIMVAULT_STATE_EXCHANGE", {}));
    if (folder == juce::File())
        GTEST_SKIP() << "runs inside the state exchange only";

    // A plain TEST, so it builds its own data root, format and instance instead of using the
    // fixture.
    TemporaryDataRoot dataRoot;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, BRIMVAULT_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    // The component state of a VST3 is the processor's blob (plus the wrapper's trailer, optional on restore).
    juce::MemoryBlock shared;
    // The shared file holds a processor blob, which is all a component state needs on restore.
    ASSERT_TRUE (folder.getChildFile ("shared.bin").loadFileAsData (shared));
    const auto state = std::make_unique<juce::XmlElement> ("VST3PluginState");
    // Wraps the blob the same way processorBlob unwraps it: base64 text in an IComponent child,
    // turned into JUCE binary XML.
    state->createNewChildElement ("IComponent")->addTextElement (shared.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*state, hostState);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());

    auto& parameters = instance->getParameters();
    EXPECT_EQ (parameters[12]->getCurrentValueAsText(), "2x12 Sure Deep Kts70");   // cabinets1 = 12
    EXPECT_EQ (parameters[30]->getCurrentValueAsText(), "-20");                    // pan2
    EXPECT_EQ (parameters[41]->getCurrentValueAsText(), "Off");                    // power

    // Sets the microphone through its text, so the text-to-value lookup is exercised as well.
    parameters[13]->setValueNotifyingHost (parameters[13]->getValueForText ("VR2")); // microphones1 = 11
    parameters[7]->setValueNotifyingHost (0.9f);                                     // mix = 90

    // The component state is written out whole, with the wrapper's trailer, for the next step of
    // the exchange.
    juce::MemoryBlock written;
    instance->getStateInformation (written);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (written.getData(), (int) written.getSize());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {}));
    // ASSERT_TRUE fails the test if the file cannot be written.
    ASSERT_TRUE (folder.getChildFile ("vst3.bin").replaceWithData (component.getData(), component.getSize()));
}

TEST_F (HostedVst3, EditorKeepsItsSizeAndSurvivesTwentyOpeningsWhileAudioAndAutomationRun)
{
    // Without a display the editor cannot be shown, so the test is skipped.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (the test script provides one)";

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    // Audio plays for the whole test in 256-sample blocks, matching prepareToPlay.
    BackgroundAudio audio (*instance, 256, 7);

    std::atomic<bool> automating { true };
    // Roughly one change every 3 ms on a thread of its own, never touching power (index 41), until
    // the flag is cleared.
    std::thread automation ([&]
    {
        juce::Random random (11);
        auto& parameters = instance->getParameters();

        while (automating)
        {
            // Everything but power, so the engine keeps running.
            parameters[random.nextInt ((int) std::size (expectedIds) - 1)]->setValueNotifyingHost (random.nextFloat());
            juce::Thread::sleep (3);
        }
    });

    // Runs the message loop in 5 ms slices for up to 5 s. It returns the condition's last value,
    // so a timeout reads as false.
    auto pumpUntil = [] (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return condition();
    };

    for (int round = 0; round < 20; ++round)
    {
        // Each round creates a new editor, because the previous one was reported as deleted.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1163);
        EXPECT_EQ (editor->getHeight(), 541);

        // A temporary desktop window stands in for the host's editor window.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        EXPECT_TRUE (pumpUntil ([&] { return editor->isShowing(); }));

        // Only the first round tries a resize; the later rounds test repeated opening and closing.
        if (round == 0)
        {
            // The plug-in's view refuses a new size: the window keeps the editor's.
            editor->setSize (600, 300);
            EXPECT_TRUE (pumpUntil ([&] { return editor->getWidth() == 1163 && editor->getHeight() == 541; }))
                << editor->getWidth() << " x " << editor->getHeight();
        }

        // Runs the message loop for 20 ms so timers and repaints happen while the editor is open.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        editor->removeFromDesktop();
        // Tells the processor its editor is going away before it is destroyed, so
        // createEditorIfNeeded builds a fresh one next round.
        instance->editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Shutdown order: stop the automation, then the audio, then release resources, so nothing
    // calls into the instance after releaseResources.
    automating = false;
    automation.join();
    audio.stop();
    EXPECT_GT (audio.blocksProcessed(), 0);
    EXPECT_TRUE (audio.outputStayedFinite());
    instance->releaseResources();
}

namespace
{
    /** What reaches the host from the plug-in on its own: value changes and gestures. */
    class HostSideRecorder : public juce::AudioProcessorListener
    {
    public:
        // Listener callbacks may arrive on any thread, hence the lock. Each index is kept once, in
        // the order first seen.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            const juce::ScopedLock sl (lock);
            changed.addIfNotAlreadyThere (index);
        }

        // Records only gesture begins; gesture ends are ignored, so a begun gesture alone puts its
        // index in the list.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            const juce::ScopedLock sl (lock);
            gestures.addIfNotAlreadyThere (index);
        }

        // Processor-wide change notices are ignored; only per-parameter traffic is compared.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // Both getters copy under the lock, so the caller gets a snapshot.
        std::vector<int> changedParameters() const { const juce::ScopedLock sl (lock); return { changed.begin(), changed.end() }; }
        std::vector<int> gestureParameters() const { const juce::ScopedLock sl (lock); return { gestures.begin(), gestures.end() }; }

    private:
        juce::CriticalSection lock;
        juce::Array<int> changed, gestures;
    };

    struct SlotSettings
    {
        // Raw plug-in values for one slot. x is -6..6, z is -2..0, angle is 0..2, easy is 0..10
        // and offset is 0..100.
        int cabinet, microphone, x, z, angle, easy, offset;
        bool swap, bypass;
    };

    /** Host values (0..1) of one slot's settings, by parameter identifier. */
    std::vector<std::pair<juce::String, float>> hostValues (const SlotSettings& s, int slot)
    {
        // Normalises each raw value over its range. x = -1 gives (-1 + 6) / 12 ≈ 0.417, z = 0
        // gives 1, cabinet 18 gives 18/34. Swap and bypass become 1 or 0.
        const juce::String n (slot);
        return { { "cabinets" + n, (float) s.cabinet / 34.0f }, { "microphones" + n, (float) s.microphone / 11.0f },
                 { "micAimX" + n, (float) (s.x + 6) / 12.0f }, { "micAimZ" + n, (float) (s.z + 2) / 2.0f },
                 { "micDegree" + n, (float) s.angle / 2.0f }, { "easySlider" + n, (float) s.easy / 10.0f },
                 { "offset" + n, (float) s.offset / 100.0f }, { "swap" + n, s.swap ? 1.0f : 0.0f },
                 { "bypass" + n, s.bypass ? 1.0f : 0.0f } };
    }

    /** The processor's own parameter values (raw), read from its state. */
    std::map<juce::String, float> pluginValues (const juce::MemoryBlock& processorBlob)
    {
        std::map<juce::String, float> values;

        // Reads the processor blob as JUCE binary XML and maps each child's "id" attribute to its
        // "value". A blob that does not parse gives an empty map.
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (processorBlob.getData(), (int) processorBlob.getSize()))
            for (auto* child : xml->getChildIterator())
                if (child->hasAttribute ("id"))
                    values[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");

        return values;
    }
}

/** On the demo library: slot cabinets 18 and 23 in their own archives (57, 87, 545D, 906),
    cabinet 11 served from "DEFAULT.cab" (421M, FH). */
class HostedVst3Editor : public HostedVst3
{
protected:
    // Built after the base fixture's data root, so its environment setting wins. With no options,
    // the generator writes its default library.
    TemporaryDataRoot demoLibrary { juce::StringArray() };
};

TEST_F (HostedVst3Editor, OpeningTheEditorChangesNothingTheHostSetOrRestored)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (the test script provides one)";

    // Each row describes one starting state to bring in before the editor opens.
    struct Row
    {
        const char* name;
        SlotSettings slot1, slot2;
        bool restored;               // through a state blob, else set parameter by parameter
        int replacedMicrophone2;     // the microphone slot 2 falls back on, -1 for none
    };

    // Defaults: slot 1 cabinet 18 "57" at X -1, slot 2 cabinet 23 "545D" at X 1.
    constexpr SlotSettings default1 { 18, 0, -1, 0, 0, 5, 0, false, false }, default2 { 23, 8, 1, 0, 0, 5, 0, false, false };

    const Row rows[] {
        { "defaults", default1, default2, false, -1 },
        { "defaults restored", default1, default2, true, -1 },
        { "906 and 87", { 18, 9, 0, 0, 0, 5, 0, false, false }, { 23, 1, 0, 0, 0, 5, 0, false, false }, true, -1 },
        { "23 906 and 11 FH", { 23, 9, 0, 0, 0, 5, 0, false, false }, { 11, 10, 0, 0, 0, 5, 0, false, false }, false, -1 },
        { "positions, bypass, offsets", { 18, 1, -6, -2, 2, 5, 100, false, true }, { 11, 5, 6, -1, 1, 5, 37, false, false }, true, -1 },
        { "swap and easy slider", { 23, 0, 3, 0, 2, 3, 12, true, false }, { 18, 8, 1, 0, 0, 9, 0, true, true }, false, -1 },
        { "545D and 57 swapped", { 23, 8, -3, -1, 1, 0, 50, true, false }, { 18, 9, 4, -2, 2, 10, 3, false, false }, true, -1 },
        // Cabinet 23 lacks "VR2": the editor puts the first microphone it has ("57") in its place.
        { "a microphone the cabinet lacks", default1, { 23, 11, 0, 0, 0, 5, 0, false, false }, true, 0 },
    };

    // microphones2's index in the host's list, 28; it is the only parameter the editor is allowed
    // to change.
    const auto microphones2 = juce::StringArray (expectedIds, (int) std::size (expectedIds)).indexOf ("microphones2");

    // Like pumpUntil, but with a timeout per call: the message loop runs in 5 ms slices and the
    // call returns the condition's last value.
    auto pump = [] (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return condition();
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        // Eighteen host values, nine per slot, applied either directly or through a state written
        // by another instance.
        auto settings = hostValues (row.slot1, 1);
        for (auto& value : hostValues (row.slot2, 2))
            settings.push_back (value);

        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);

        if (row.restored)
        {
            // The writer gets the settings and hands over its state, as a saved session would.
            auto writer = createInstance();
            ASSERT_NE (writer, nullptr);
            writer->prepareToPlay (48000.0, 512);

            for (const auto& [id, value] : settings)
                parameterById (*writer, id)->setValueNotifyingHost (value);

            processSilence (*writer, 512, 512);   // the host hands changes over with a block
            juce::MemoryBlock state;
            writer->getStateInformation (state);
            instance->setStateInformation (state.getData(), (int) state.getSize());
        }
        else
        {
            for (const auto& [id, value] : settings)
                parameterById (*instance, id)->setValueNotifyingHost (value);
        }

        // The processor itself holds the settings (and has loaded both slots) before the editor opens.
        std::map<juce::String, float> before;
        // Processes a block each time it is called, then rereads the processor blob. It passes
        // only when every host value is within 1e-4 of what was set and the blob lists at least 41
        // values.
        const auto holdsTheSettings = [&]
        {
            processSilence (*instance, 512, 512);
            before = pluginValues (processorBlob (*instance));

            for (const auto& [id, value] : settings)
                if (std::abs (parameterById (*instance, id)->getValue() - value) > 1.0e-4f)
                    return false;

            return before.size() >= std::size (expectedIds) - 1;
        };
        // Up to 10 s for the processor to take in the settings before the editor opens.
        ASSERT_TRUE (pump (holdsTheSettings, 10000));

        // Includes the wrapper's bypass, although only the 42 processor parameters are compared
        // afterwards.
        std::vector<float> hostBefore;
        for (auto* parameter : instance->getParameters())
            hostBefore.push_back (parameter->getValue());

        // Added just before the editor opens, so only traffic caused by opening and closing it is
        // recorded.
        HostSideRecorder recorder;
        instance->addListener (&recorder);

        // JUCE's hosting asks for the view (so the plug-in builds its editor) on this thread,
        // before attaching it, while the plug-in's own message thread is still a thread of its
        // own, as in a Linux VST3 host. The editor is opened, closed and opened again.
        for (int opening = 0; opening < 2; ++opening)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            EXPECT_TRUE (pump ([&] { return editor->isShowing(); }, 5000));

            // Time for the first values to arrive and several of the editor's 128 ms refreshes.
            const auto end = juce::Time::getMillisecondCounter() + 800;
            // The condition becomes true after 800 ms; the 5 s limit is never reached.
            pump ([&] { return juce::Time::getMillisecondCounter() >= end; }, 5000);

            editor->removeFromDesktop();
            instance->editorBeingDeleted (editor.get());
            editor.reset();
            // Always false, so the message loop simply runs for 50 ms to let the closed window's
            // events drain.
            pump ([] { return false; }, 50);
        }

        instance->removeListener (&recorder);

        const auto after = pluginValues (processorBlob (*instance));
        const auto& parameters = instance->getParameters();

        for (int i = 0; i < (int) std::size (expectedIds); ++i)
        {
            const auto id = juce::String (expectedIds[i]);

            // In the last row the host value must become 0/11 = 0 and the raw value 0: slot 2's
            // microphone 11 replaced by microphone 0.
            if (i == microphones2 && row.replacedMicrophone2 >= 0)
            {
                EXPECT_NEAR (parameters[i]->getValue(), (float) row.replacedMicrophone2 / 11.0f, 1.0e-4f);
                EXPECT_EQ ((int) after.at (id), row.replacedMicrophone2);
                continue;
            }

            // Every other host value must be unchanged to within 1e-6, and the processor's own
            // values must be unchanged too, with no entry added or lost.
            EXPECT_NEAR (parameters[i]->getValue(), hostBefore[(size_t) i], 1.0e-6f) << id;
            EXPECT_EQ (after.count (id), before.count (id)) << id;

            if (after.count (id) > 0 && before.count (id) > 0)
                EXPECT_EQ (after.at (id), before.at (id)) << id;
        }

        // Opening the editor may notify the host only of the replaced microphone, as both a change
        // and a gesture; every other row expects silence.
        const auto expectedChanges = row.replacedMicrophone2 >= 0 ? std::vector<int> { microphones2 } : std::vector<int>();
        EXPECT_EQ (recorder.changedParameters(), expectedChanges);
        EXPECT_EQ (recorder.gestureParameters(), expectedChanges);

        // Each row uses its own instance, released here before the next row starts.
        instance->releaseResources();
    }
}
