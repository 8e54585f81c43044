#include "platform/mixer.h"

namespace Platform
{

AudioMixer::~AudioMixer() = default;

} // namespace Platform
