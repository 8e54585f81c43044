/*
 * Tells whether standard error is connected to a terminal, by asking isatty.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace Platform
{

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace Platform
