#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "SliderFollower.h"

#include <memory>

/** What LinearSlider and KnobSlider share: one juce::Slider bound to one parameter.

    The look-and-feels belong to the derived controls and are destroyed before this base,
    so each derived destructor calls release() first. */
class BoundSlider : public juce::Component,
                    public juce::Slider::Listener
{
public:
    ~BoundSlider() override;

    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    std::unique_ptr<juce::Slider> slider;
    juce::AudioProcessorValueTreeState* valueTreeState;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    // Instead of the attachment, for a slider whose changes are costly to show.
    std::unique_ptr<SliderFollower> follower;

protected:
    BoundSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    /** How a change made on another thread reaches the slider: through a message of its
        own, or on the next tick of the ParameterFollower clock. */
    enum class Following { perChange, perTick };

    /** Colours, listener, binding and the parameter's value; after the look-and-feel is set. */
    void bind (Following following = Following::perChange);

    /** Detaches look-and-feel, attachment and slider, in that order; safe in the middle of a drag. */
    void release();

private:
    juce::String boundParameterId;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoundSlider)
};
