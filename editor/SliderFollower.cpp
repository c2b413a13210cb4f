/*
 * Binds a slider to a ranged parameter in both directions. The constructor gives the slider the
 * parameter's text conversions, default value and value mapping, then sends the parameter's
 * current value and only after that starts listening. Values coming from the parameter go through
 * the follower's callback into setValue, which raises ignoreCallbacks so that sliderValueChanged
 * does not send them back. The user's own moves go the other way, as part of the gesture the drag
 * callbacks open and close.
 */
#include "SliderFollower.h"

namespace
{
    // Copies the range together with its mapping functions and replaces only the bounds, so the
    // parameter's curve can be used over whatever bounds the slider asks for.
    juce::NormalisableRange<float> withBounds (juce::NormalisableRange<float> range, double start, double end)
    {
        range.start = (float) start;
        range.end = (float) end;
        return range;
    }
}

SliderFollower::SliderFollower (juce::RangedAudioParameter& parameter, juce::Slider& sliderToBind)
    : slider (sliderToBind),
      follower (parameter, [this] (float value) { setValue (value); })
{
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    {
        return (double) parameter.convertFrom0to1 (parameter.getValueForText (text));
    };
    slider.textFromValueFunction = [&parameter] (double value)
    {
        return parameter.getText (parameter.convertTo0to1 ((float) value), 0);
    };
    // The default is stored normalised, so it is turned into real units before it becomes the
    // slider's double-click value.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    // The parameter's own mapping, over whatever bounds the slider is given.
    const auto& range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [range] (double start, double end, double proportion) { return (double) withBounds (range, start, end).convertFrom0to1 ((float) proportion); },
        [range] (double start, double end, double value) { return (double) withBounds (range, start, end).convertTo0to1 ((float) value); },
        [range] (double start, double end, double value) { return (double) withBounds (range, start, end).snapToLegalValue ((float) value); }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    follower.sendInitialUpdate();
    slider.addListener (this);
}

SliderFollower::~SliderFollower()
{
    slider.removeListener (this);
}

void SliderFollower::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> following (ignoreCallbacks, true);
    // The synchronous notification makes sliderValueChanged run while the flag is still raised, so
    // a value coming from the parameter is not sent back to it as a user change.
    slider.setValue (newValue, juce::sendNotificationSync);
}

void SliderFollower::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        follower.setValueAsPartOfGesture ((float) slider.getValue());
}
