/*
 * Holds the out-of-line destructor of the abstract screen capture class.
 */
#include "platform/screencapture.h"

namespace Platform
{

ScreenCapture::~ScreenCapture() = default;

} // namespace Platform
