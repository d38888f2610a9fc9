#include "platform/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

void ProcessEnd::end(int exitCode)
{
    // Settings and the catalogue are written as they change, so there is nothing left to save.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
