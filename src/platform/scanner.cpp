#include "platform/scanner.h"

namespace Platform
{

Scanner::~Scanner() = default;

} // namespace Platform
